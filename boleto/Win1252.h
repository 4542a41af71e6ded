#pragma once
// Windows-1252, the code page of every CNAB file, with our own 256-entry table
// (iconv refuses the five unassigned bytes; here they map to the C1 control of
// the same number, so every byte survives a round trip).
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
// SplitLines of a text that is all ASCII: false, with `lines` left half
// filled, as soon as a byte is not (the text then needs decoding first).
bool SplitAsciiLines(std::string_view text, std::vector<std::string>& lines);

// Lines joined with CR LF after every line (the last included), converted once
// to Windows-1252: the bytes of a remittance file.
std::string JoinRecordsWin1252(const std::vector<std::string>& lines);

}  // namespace bol
