#pragma once
// Windows-1252, the code page of every CNAB file, with our own 256-entry table
// (iconv refuses the five unassigned bytes; here they map to the C1 control of
// the same number, so every byte survives a round trip).
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace bol {

// UTF-8 to Windows-1252 bytes; a character the code page lacks becomes '?'.
std::string Utf8ToWin1252(std::string_view utf8);
// Windows-1252 bytes to UTF-8.
std::string Win1252ToUtf8(std::string_view bytes);

// Text of a file read from outside: UTF-8 or UTF-16 (LE or BE) when it starts
// with the matching byte-order mark (the mark is dropped), Windows-1252
// otherwise. Always returns UTF-8.
std::string DecodeTextFile(std::string_view bytes);

// Lines of a text ended by CR LF, LF or CR (a missing last terminator is
// fine; a final terminator adds no empty line).
std::vector<std::string> SplitLines(std::string_view text);
// The same into `lines`, whose strings are overwritten in place: a caller
// that keeps the vector between files reuses the memory of its lines instead
// of allocating (and the system faulting in) every line again.
void SplitLines(std::string_view text, std::vector<std::string>& lines);

// Splits a text that arrives in pieces (a file read a block at a time) into
// `lines` exactly as SplitLines splits it whole; the strings of `lines` are
// overwritten in place, and it holds the lines found once Finish is called.
// With `win1252`, the pieces are Windows-1252 bytes and every line is given
// in UTF-8 (the lines of DecodeTextFile's text without a byte-order mark);
// without, the text is kept as it is.
class LineSplitter {
 public:
  LineSplitter(std::vector<std::string>& lines, bool win1252) : lines_(&lines), win1252_(win1252) {}

  // Lines as views instead of strings, for a caller that keeps every piece
  // it adds alive (and in place) while it uses the lines: a line inside one
  // piece is a view into that piece; a line split between pieces, and a
  // Windows-1252 line outside ASCII (decoded), is copied into `copias` and
  // the view looks there.
  LineSplitter(std::vector<std::string_view>& vistas, std::deque<std::string>& copias, bool win1252)
      : vistas_(&vistas), copias_(&copias), win1252_(win1252) {}
  // For a file from outside whose lines are records: empty lines (and
  // lines of blanks and Ctrl-Z, the old end-of-file mark) are held back and
  // kept, as empty lines, only when a line with text follows them, so those
  // at the end cost nothing; Ctrl-Z at the end of the last line is dropped;
  // and once the lines kept would take more memory than `porByte` times the
  // bytes read so far (and a little more), Add raises EBolError naming the
  // line: no file of records is made of so many empty or short lines.
  void LimitarMemoria(std::size_t porByte) { porByte_ = porByte; }
  // Also the first byte of every line kept, in `primeiros` (0 for an empty
  // line): a check that looks only at the record types then reads this
  // small list instead of a line of the file for each type.
  void GuardarPrimeiros(std::vector<char>& primeiros) { primeiros_ = &primeiros; }
  LineSplitter(const LineSplitter&) = delete;
  LineSplitter& operator=(const LineSplitter&) = delete;

  void Add(std::string_view piece);
  void Finish();  // the last line when no terminator ends it
  // Every line kept so far is known to be ASCII: Windows-1252 text none of
  // whose lines needed decoding.
  bool TodasAscii() const { return todasAscii_; }

 private:
  // `noPedaco`: the line is a view into the piece being added (else into
  // partial_); `ascii`: it holds no byte outside ASCII.
  void Line(std::string_view line, bool noPedaco, bool ascii);
  void Keep(std::string_view line, bool noPedaco, bool ascii);

  std::vector<std::string>* lines_ = nullptr;
  std::vector<std::string_view>* vistas_ = nullptr;
  std::deque<std::string>* copias_ = nullptr;
  std::vector<char>* primeiros_ = nullptr;
  bool win1252_;

  std::size_t n_ = 0;       // lines filled so far
  std::size_t porByte_ = 0;     // LimitarMemoria, 0 without
  std::size_t bytes_ = 0;       // bytes added so far
  std::size_t pendentes_ = 0;   // empty lines held back
  std::string partial_;     // the start of a line whose end has not arrived
  bool partialAscii_ = true;  // partial_ holds no byte outside ASCII
  bool crPending_ = false;  // the last piece ended with a CR: an LF that starts the next one is its pair
  std::size_t largura_ = 0;  // bytes of the last line that started in its piece
  bool todasAscii_ = true;
};

// Whether LineSplitter scans lines, and a compiled declaration
// (reg::Molde) checks them, with AVX2 (on processors that have it, by
// default) or with the plain 16-byte instructions every x86-64 has; the
// choice is the tests', to check both on one machine.
bool LinhasComAvx2();
void UsarAvx2NasLinhas(bool usar);

// Lines joined with CR LF after every line (the last included), converted once
// to Windows-1252: the bytes of a remittance file.
std::string JoinRecordsWin1252(const std::vector<std::string>& lines);

}  // namespace bol
