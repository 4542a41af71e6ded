// The remittance and return frame of the boleto component: the order of the records, the file's name, folder, characters and
// line ends; and the recognition of a return file's layout and bank. Every
// record itself is written or read by the selected layout.
//
// The remittance is built in memory and written in one piece to a stream
// (GerarRemessaStream); or to a temporary file in the target folder, a block
// at a time, that is renamed over the final name once complete
// (GerarRemessa), so a failure leaves no file and no half file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <istream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <system_error>
#include <thread>

#include "boleto/BolBancoClass.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolErroArquivo.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"
#include "boleto/HugePages.h"
#include "boleto/Win1252.h"

namespace bol {

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// Characters of the remittance

// Accent removal on a Windows-1252 byte: the accented letters
// to their base letter (× to x, Ø ø to 0, Þ þ to b, ß to B, ÷ to /), then
// every byte outside 32..126 other than CR, LF and backspace to a blank.
constexpr unsigned char SemAcento(unsigned char c) {
  if ((c >= 32 && c <= 126) || c == 8 || c == 10 || c == 13) return c;
  if (c >= 0xC0 && c <= 0xC6) return 'A';
  if (c == 0xC7) return 'C';
  if (c >= 0xC8 && c <= 0xCB) return 'E';
  if (c >= 0xCC && c <= 0xCF) return 'I';
  if (c == 0xD0) return 'D';
  if (c == 0xD1) return 'N';
  if (c >= 0xD2 && c <= 0xD6) return 'O';
  if (c == 0xD7) return 'x';
  if (c == 0xD8 || c == 0xF8) return '0';
  if (c >= 0xD9 && c <= 0xDC) return 'U';
  if (c == 0xDD) return 'Y';
  if (c == 0xDE || c == 0xFE) return 'b';
  if (c == 0xDF) return 'B';
  if (c >= 0xE0 && c <= 0xE6) return 'a';
  if (c == 0xE7) return 'c';
  if (c >= 0xE8 && c <= 0xEB) return 'e';
  if (c >= 0xEC && c <= 0xEF) return 'i';
  if (c == 0xF0 || (c >= 0xF2 && c <= 0xF6)) return 'o';
  if (c == 0xF1) return 'n';
  if (c == 0xF7) return '/';
  if (c >= 0xF9 && c <= 0xFC) return 'u';
  if (c == 0xFD || c == 0xFF) return 'y';
  return ' ';
}

struct TabelaSemAcento {
  unsigned char byte[256];
  constexpr TabelaSemAcento() : byte() {
    for (int c = 0; c < 256; ++c) byte[c] = SemAcento(static_cast<unsigned char>(c));
  }
};
constexpr TabelaSemAcento kSemAcento;

// The position of the first byte of p[0, n) that is not printable ASCII
// (below 32, 127, or outside ASCII), n when there is none: the bytes before
// it go to the file as they are. Records are printable ASCII but for the
// line breaks inside a CNAB 240 item, so most of a file is copied in runs
// found sixteen bytes at a time.
std::size_t FimDoAscii(const char* p, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // The mask has a bit set for every printable byte.
  const auto imprimiveis = [&](std::size_t k) {
    return reg::detail::Printable16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k)));
  };
  // Sixty-four bytes at a time while all are printable (a record is 240 or
  // 400), then sixteen to find the first that is not.
  for (; i + 64 <= n; i += 64) {
    const __m128i todos = _mm_and_si128(_mm_and_si128(imprimiveis(i), imprimiveis(i + 16)),
                                        _mm_and_si128(imprimiveis(i + 32), imprimiveis(i + 48)));
    if (_mm_movemask_epi8(todos) != 0xFFFF) break;
  }
  for (; i + 16 <= n; i += 16) {
    const unsigned m = ~static_cast<unsigned>(_mm_movemask_epi8(imprimiveis(i))) & 0xFFFFu;
    if (m != 0) return i + static_cast<std::size_t>(__builtin_ctz(m));
  }
#endif
  for (; i < n; ++i) {
    const auto c = static_cast<unsigned char>(p[i]);
    if (c < 32 || c >= 127) return i;
  }
  return n;
}

// The bytes of the remittance: the list's items joined by CR LF, converted to
// Windows-1252 (with the accent removal, or with '?' for what the code page
// lacks), split again at CR LF, CR or LF, and every line, the last included,
// ended by CR LF. Items are converted one by one, as they are made.
//
// The bytes gather in `buf`; with a sink (Descarregar) every block of them
// goes to it as soon as the block is full, and the buffer is reused for the
// next one, so a large file is never held whole.
//
// It is also the line writer's target while the file is made (reg::LineWriter
// ::Target): a record is written straight after the file's bytes, where the
// line end before it leaves room, and taken into the file where it stands
// (ItemNoLugar) instead of being copied there. `buf` is used as a region:
// its size is the room made so far, `usado_` the bytes of the file in it.
class ArquivoRemessa final : public reg::LineWriter::Target {
 public:
  // Receives the next bytes of the file; false keeps them in the buffer
  // (the sink cannot take them yet).
  using Sink = std::function<bool(std::string_view)>;

  // buf: where the bytes go; emptied first, its memory reused.
  ArquivoRemessa(bool removerAcentos, std::string& buf) : buf_(buf), remover_(removerAcentos) {
    buf_.clear();
  }
  ArquivoRemessa(const ArquivoRemessa&) = delete;
  ArquivoRemessa& operator=(const ArquivoRemessa&) = delete;

  void Descarregar(std::size_t bloco, Sink sink) {
    bloco_ = bloco;
    sink_ = std::move(sink);
  }

  std::size_t Tamanho() const { return escritos_ + usado_; }
  // Room for `bytes` bytes of the file (no more than a block with a sink).
  void Reservar(std::size_t bytes) {
    buf_.reserve(sink_ ? std::min(bytes, bloco_ + 64 * 1024) : bytes);
  }

  void Item(std::string_view item) {
    NovoItem();
    // Runs of printable ASCII are copied whole; line breaks end a line, and
    // anything else is converted a character at a time.
    while (!item.empty()) {
      const std::size_t n = FimDoAscii(item.data(), item.size());
      if (n > 0) {
        Acrescentar(item.data(), n);
        Texto();
        item.remove_prefix(n);
        if (item.empty()) break;
      }
      const char c = item[0];
      if (c == '\r' || c == '\n') {
        Quebra(c);
        item.remove_prefix(1);
      } else {
        item.remove_prefix(Caractere(item));
        Texto();
      }
    }
    EntregarBloco();
  }

  // An item the line writer made of printable ASCII only
  // (reg::LineWriter::PlainAscii): its bytes go as they are, as Item would
  // copy them after looking at them.
  void ItemAscii(std::string_view item) {
    NovoItem();
    if (!item.empty()) {
      Acrescentar(item.data(), item.size());
      Texto();
    }
    EntregarBloco();
  }

  // Room for a record of up to `bytes` bytes at the end of the file, after
  // the line end that will come before it. Valid until the next item.
  char* Room(std::size_t bytes) override { return Espaco(bytes + 2) + 2; }

  // Whether `item` is where Room puts a record.
  bool NaCauda(std::string_view item) const { return item.data() == buf_.data() + usado_ + 2; }

  // The record of `bytes` bytes written where Room put it, printable ASCII
  // (reg::LineWriter::PlainAscii), taken into the file where it stands: the
  // same bytes and state as ItemAscii of a copy.
  void ItemNoLugar(std::size_t bytes) {
    const std::size_t registro = usado_ + 2;
    NovoItem();  // the line end, in the room left before the record
    if (usado_ != registro) std::memmove(buf_.data() + usado_, buf_.data() + registro, bytes);  // the first item
    usado_ += bytes;
    if (bytes > 0) Texto();
    EntregarBloco();
  }

  // The bytes not yet given to the sink (all of them without one), valid
  // while the object lives.
  std::string_view Concluir() {
    if (aberta_) Acrescentar("\r\n", 2);
    aberta_ = false;
    buf_.resize(usado_);
    return buf_;
  }

 private:
  // An item after the first starts on a line of its own.
  void NovoItem() {
    if (!primeiro_) {
      Quebra('\r');
      Quebra('\n');
    }
    primeiro_ = false;
  }

  // A full block to the sink.
  void EntregarBloco() {
    if (sink_ && usado_ >= bloco_ && sink_(std::string_view(buf_.data(), usado_))) {
      escritos_ += usado_;
      usado_ = 0;
    }
  }

  // At least `bytes` of room after the file's bytes.
  char* Espaco(std::size_t bytes) {
    if (bytes > buf_.size() - usado_) Crescer(usado_ + bytes);
    return buf_.data() + usado_;
  }
  // The region made `bytes` long or more: zero-filled only a little ahead of
  // what is written (a reserved file's capacity is not filled at once).
  [[gnu::noinline]] void Crescer(std::size_t bytes) {
    constexpr std::size_t kPasso = 256 * 1024;
    buf_.resize(std::max(bytes, std::min(buf_.size() + kPasso, std::max(buf_.capacity(), bytes))));
  }
  void Acrescentar(const char* p, std::size_t n) {
    std::memcpy(Espaco(n), p, n);
    usado_ += n;
  }

  void Byte(unsigned char b) {
    *Espaco(1) = static_cast<char>(remover_ ? kSemAcento.byte[b] : b);
    ++usado_;
  }

  // Text after the last line end.
  void Texto() {
    aberta_ = true;
    crAnterior_ = false;
  }

  // The character at the start of t, which is not printable ASCII nor a line
  // break: a control character through the accent removal, Latin-1 letters
  // directly, the rest through the code page's table. Returns its bytes.
  std::size_t Caractere(std::string_view t) {
    const auto c = static_cast<unsigned char>(t[0]);
    if (c < 0x80) {
      Byte(c);
      return 1;
    }
    // A two-byte sequence of U+00A0..U+00FF is the same byte in
    // Windows-1252; other characters and stray bytes go to the table.
    if ((c == 0xC2 || c == 0xC3) && t.size() > 1 && (static_cast<unsigned char>(t[1]) & 0xC0) == 0x80) {
      const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(t[1]) & 0x3Fu);
      if (cp >= 0xA0) {
        Byte(static_cast<unsigned char>(cp));
        return 2;
      }
    }
    std::size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    bool valido = n > 1 && n <= t.size();
    for (std::size_t k = 1; valido && k < n; ++k) valido = (static_cast<unsigned char>(t[k]) & 0xC0) == 0x80;
    if (!valido) n = 1;
    for (const char b : Utf8ToWin1252(t.substr(0, n))) Byte(static_cast<unsigned char>(b));
    return n;
  }

  // A line ends at CR LF, CR or LF, and is written with CR LF.
  void Quebra(char c) {
    if (c == '\n' && crAnterior_) {
      crAnterior_ = false;
      return;
    }
    Acrescentar("\r\n", 2);
    crAnterior_ = c == '\r';
    aberta_ = false;
  }

  std::string& buf_;
  std::size_t usado_ = 0;  // the file's bytes in buf_ (not yet given to the sink)
  bool remover_;
  bool primeiro_ = true;
  bool crAnterior_ = false;  // the last line ended with a CR: an LF after it is its pair
  bool aberta_ = false;      // text after the last line end
  std::size_t bloco_ = 0;
  Sink sink_;
  std::size_t escritos_ = 0;  // bytes given to the sink
};

// ---------------------------------------------------------------------------
// Files

// The blocks already written, flushed to the disk while the next ones are
// made. sync_file_range only hands the pages to the device; the device's own
// cache is emptied by an fsync alone, and one fsync at the end would wait for
// the whole file to leave it (some 20 ms for 40 MB here, proportional to the
// size). A thread of its own calls fdatasync whenever blocks were written
// since its last call, so the final fsync finds little left. A failure is
// kept for Concluir: the kernel reports a write-back error once per open
// file, to whichever call comes first, and that may be this thread's.
class DescargaEmSegundoPlano {
 public:
  explicit DescargaEmSegundoPlano(int fd) : fd_(fd) {
    try {
      thread_ = std::thread([this] { Rodar(); });
    } catch (const std::system_error&) {
      // No thread: the final fsync does it all.
    }
  }
  ~DescargaEmSegundoPlano() { Parar(); }
  DescargaEmSegundoPlano(const DescargaEmSegundoPlano&) = delete;
  DescargaEmSegundoPlano& operator=(const DescargaEmSegundoPlano&) = delete;

  // More blocks were written.
  void Pedir() {
    {
      std::lock_guard<std::mutex> l(m_);
      ++pedidos_;
    }
    cv_.notify_one();
  }

  // Waits for the flush under way, if any, and ends the thread. Returns the
  // error of a flush that failed (0 if none did).
  int Parar() {
    if (thread_.joinable()) {
      {
        std::lock_guard<std::mutex> l(m_);
        fim_ = true;
      }
      cv_.notify_one();
      thread_.join();
    }
    return erro_;
  }

 private:
  void Rodar() {
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
      cv_.wait(l, [this] { return fim_ || pedidos_ != feitos_; });
      if (fim_) return;
      const std::size_t pedidos = pedidos_;
      l.unlock();
      const int erro = ::fdatasync(fd_) == 0 ? 0 : errno;
      l.lock();
      feitos_ = pedidos;
      if (erro != 0 && erro_ == 0) erro_ = erro;
    }
  }

  int fd_;
  std::mutex m_;
  std::condition_variable cv_;
  std::size_t pedidos_ = 0, feitos_ = 0;
  bool fim_ = false;
  int erro_ = 0;  // the first flush that failed, read after the join
  std::thread thread_;
};

// The remittance file under a temporary name in its folder, renamed over the
// final name by Concluir once complete (an existing file is replaced only
// then); destroyed before that, it removes the temporary file.
class ArquivoTemporario {
 public:
  explicit ArquivoTemporario(std::string caminho) : caminho_(std::move(caminho)) {
    static std::atomic<unsigned> sequencia{0};
    for (int tentativa = 0; fd_ < 0 && tentativa < 100; ++tentativa) {
      temporario_ = caminho_ + ".tmp" + IntToStr(::getpid()) + "-" + IntToStr(sequencia.fetch_add(1));
      // 0666 less the umask, as the final file would have been created.
      fd_ = ::open(temporario_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) Falhar(errno, "criar");
  }
  ~ArquivoTemporario() {
    descarga_.reset();  // no flush left on the descriptor
    if (fd_ >= 0) ::close(fd_);
    if (!concluido_) ::unlink(temporario_.c_str());
  }
  ArquivoTemporario(const ArquivoTemporario&) = delete;
  ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;

  void Escrever(std::string_view bytes) {
    for (std::size_t feito = 0; feito < bytes.size();) {
      const ssize_t n = ::write(fd_, bytes.data() + feito, bytes.size() - feito);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Falhar(n < 0 ? errno : EIO, "gravar");
      feito += static_cast<std::size_t>(n);
    }
    // The disk starts on these bytes while the next ones are made. Only a
    // start: a failure shows in the fsync.
#if defined(SYNC_FILE_RANGE_WRITE)
    ::sync_file_range(fd_, static_cast<off_t>(tamanho_), static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
#endif
    tamanho_ += bytes.size();
  }

  // A block of a file that goes on: written, and flushed in the background.
  void EscreverBloco(std::string_view bytes) {
    Escrever(bytes);
    if (!descarga_) descarga_.emplace(fd_);
    descarga_->Pedir();
  }

  void Concluir() {
    const int erro = descarga_ ? descarga_->Parar() : 0;
    if (erro != 0) Falhar(erro, "gravar");
    if (::fsync(fd_) != 0) Falhar(errno, "gravar");
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Falhar(errno, "gravar");
    if (::rename(temporario_.c_str(), caminho_.c_str()) != 0) Falhar(errno, "gravar");
    concluido_ = true;
  }

 private:
  [[noreturn]] void Falhar(int erro, const char* acao) const {
    throw EBolError(std::string("Não foi possível ") + acao + " o arquivo de remessa " + caminho_ + ": " +
                    CausaErroArquivo(erro) + ".");
  }

  std::string caminho_;
  std::string temporario_;
  int fd_ = -1;
  std::size_t tamanho_ = 0;  // bytes written
  bool concluido_ = false;
  std::optional<DescargaEmSegundoPlano> descarga_;
};

// The remittance goes to its file in blocks of this size: small enough to
// stay in the processor's cache between being made and being written.
constexpr std::size_t kBlocoRemessa = 1024 * 1024;

// A return is read in blocks of this size, each split into lines while it
// is still in the processor's cache (copying the whole file into memory
// first and reading it again to split it costs a pass over memory each).
constexpr std::streamsize kBlocoRetorno = 256 * 1024;

// A return's lines may take at most this many bytes of line list per byte of
// the file (LineSplitter::LimitarMemoria): a file of records has lines of
// hundreds of bytes, for which the list costs a small part of the file.
constexpr std::size_t kMemoriaPorByte = 2;

// A return file's text for as long as it is read: its blocks as they were
// read, or the stream's own buffer when that holds the whole file (for a
// UTF-16 file the text decoded from them), the copies of the
// lines that a block could not hold whole or that were decoded, and the lines
// as views over these. Nothing of it outlives the read.
//
// A stream of known size is read into one region of that size (and a byte
// more, where the end of the stream shows), block after block. A large file
// goes to the component's buffer of huge pages (HugePageBuffer): a few page
// faults instead of one per 4 KB for a new component, none for the next file
// of a component that read one before, and its pages offered back to the
// system when the read ends, whatever the allocator's thresholds are at the
// time. Bytes past the size found at the start (a file that grew) go to
// blocks of their own.
// What a return file's first bytes say of its text: UTF-16 (read whole,
// decoded) or UTF-8 (its mark left out); else Windows-1252.
bool ComecaUtf16(std::string_view bytes) { return StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF"); }
bool ComecaUtf8(std::string_view bytes) { return StartsWith(bytes, "\xEF\xBB\xBF"); }

// The lists of a file's lines (their views and first bytes) of the last
// read on this thread, kept for the next: a long file's are megabytes, and
// memory new to the process costs a page fault for each of its pages.
// Beyond a size they are given back.
struct ListasDeLinhas {
  std::vector<std::string_view> vistas;
  std::vector<char> primeiros;

  static ListasDeLinhas& DaThread() {
    thread_local ListasDeLinhas l;
    return l;
  }
  // Empty lists, with the memory of the last read's.
  static void Tomar(std::vector<std::string_view>& v, std::vector<char>& p) {
    ListasDeLinhas& l = DaThread();
    v.swap(l.vistas);
    p.swap(l.primeiros);
    v.clear();
    p.clear();
  }
  static void Guardar(TBolLinhasRetorno& linhas) {
    constexpr std::size_t kGuardadas = std::size_t{1} << 20;  // lines
    ListasDeLinhas& l = DaThread();
    linhas.Devolver(l.vistas, l.primeiros);
    if (l.vistas.capacity() > kGuardadas) {
      std::vector<std::string_view>().swap(l.vistas);
      std::vector<char>().swap(l.primeiros);
    }
  }
};

class TextoRetorno {
 public:
  explicit TextoRetorno(HugePageBuffer& buffer) : regiao_(buffer) {}
  ~TextoRetorno() { ListasDeLinhas::Guardar(linhas_); }
  TextoRetorno(const TextoRetorno&) = delete;
  TextoRetorno& operator=(const TextoRetorno&) = delete;
  const TBolLinhasRetorno& Linhas() const { return linhas_; }

  // The lines of the whole stream from position 0, decoded by the file's
  // byte-order mark when it has one (UTF-8, UTF-16), else as Windows-1252.
  // Empty lines at the end are left out (LineSplitter::LimitarMemoria).
  // False when the stream failed while reading.
  bool Ler(std::istream& s) {
    s.clear();
    s.seekg(0, std::ios::end);
    const std::streamoff total = s.tellg();
    s.clear();
    s.seekg(0);
    s.clear();  // a stream that cannot seek is read from where it stands
    std::vector<std::string_view> vistas;
    std::vector<char> primeiros;
    ListasDeLinhas::Tomar(vistas, primeiros);
    if (total > 0) {
      vistas.reserve(static_cast<std::size_t>(total) / 240 + 16);
      primeiros.reserve(vistas.capacity());
    }
    // A stream whose buffer holds the whole file (a string stream, a view
    // over bytes in memory) is read where its bytes are, whole; any
    // other in blocks.
    const std::string_view inteiro = total > 0 ? TomarBufferInteiro(s, total) : std::string_view();
    if (inteiro.empty() && total > 0) regiao_.Reservar(static_cast<std::size_t>(total) + 1);
    std::string_view pedaco = inteiro.empty() ? LerBloco(s) : inteiro;
    bool todasAscii = false;
    // A read shorter than asked for met the end of the stream.
    auto haMais = [&] { return inteiro.empty() && s && pedaco.size() == pedido_; };
    if (ComecaUtf16(pedaco)) {  // UTF-16: converted whole
      std::string bytes(pedaco);
      while (haMais()) bytes += (pedaco = LerBloco(s));
      blocos_.clear();
      texto_ = DecodeTextFile(bytes);
      std::string().swap(bytes);
      LineSplitter divisor(vistas, copias_, false);
      divisor.LimitarMemoria(kMemoriaPorByte);
      divisor.GuardarPrimeiros(primeiros);
      divisor.Add(texto_);
      divisor.Finish();
    } else {
      // Each block is split into lines while it is still in the processor's
      // cache.
      const bool utf8 = ComecaUtf8(pedaco);
      LineSplitter divisor(vistas, copias_, !utf8);
      divisor.LimitarMemoria(kMemoriaPorByte);
      divisor.GuardarPrimeiros(primeiros);
      divisor.Add(utf8 ? pedaco.substr(3) : pedaco);
      while (haMais()) divisor.Add(pedaco = LerBloco(s));
      divisor.Finish();
      todasAscii = divisor.TodasAscii();
    }
    linhas_ = TBolLinhasRetorno(std::move(vistas), todasAscii, std::move(primeiros));
    return !s.bad();
  }

  // The lines of the file open on `fd`, of `total` bytes, as Ler reads them
  // from a stream over it: the same blocks, given to the splitter in the
  // same order, but copied from the file by other threads, block after
  // block, while this one splits the blocks before them. False (the object
  // then no longer of use: the caller reads the file with Ler, into a new
  // one) for a file too short for it, a UTF-16 file, a process with one
  // processor, or a file whose size changed while it was read. What the
  // splitter raises is raised, as Ler would raise it.
  bool LerEmParalelo(int fd, std::size_t total);

 private:
  // The bytes of the stream from where it stands to its end when its get
  // area holds all of them (`total` bytes), taken as read: the stream then
  // stands at its end with eofbit and failbit set, as after reading it in
  // blocks. Empty (and nothing taken) otherwise. The bytes stay the
  // stream's, which outlives the read.
  static std::string_view TomarBufferInteiro(std::istream& s, std::streamoff total) {
    // A class of the buffer's own reaches its get area's pointers on any
    // buffer through pointers to members.
    struct Acesso : std::streambuf {
      static char* Atual(std::streambuf& b) { return (b.*&Acesso::gptr)(); }
      static char* Fim(std::streambuf& b) { return (b.*&Acesso::egptr)(); }
      static void Avancar(std::streambuf& b, int n) { (b.*&Acesso::gbump)(n); }
    };
    std::streambuf* b = s.rdbuf();
    if (!b || !s.good()) return {};
    const char* atual = Acesso::Atual(*b);
    if (!atual || Acesso::Fim(*b) - atual != total) return {};
    for (std::streamoff falta = total; falta > 0;) {
      const int passo = static_cast<int>(std::min<std::streamoff>(falta, std::numeric_limits<int>::max()));
      Acesso::Avancar(*b, passo);
      falta -= passo;
    }
    s.setstate(std::ios::eofbit | std::ios::failbit);
    return {atual, static_cast<std::size_t>(total)};
  }

  // The next block of the stream, in the region while it has room.
  std::string_view LerBloco(std::istream& s) {
    char* bloco = regiao_.Tomar(static_cast<std::size_t>(kBlocoRetorno), pedido_);
    if (!bloco) {
      bloco = blocos_.emplace_back(new char[static_cast<std::size_t>(kBlocoRetorno)]).get();
      pedido_ = static_cast<std::size_t>(kBlocoRetorno);
    }
    s.read(bloco, static_cast<std::streamsize>(pedido_));
    return {bloco, static_cast<std::size_t>(s.gcount())};
  }

  // Memory for the file's bytes, taken block after block from its start: a
  // large file's in the component's buffer of huge pages, a small one's an
  // allocation of its own.
  class Regiao {
   public:
    explicit Regiao(HugePageBuffer& buffer) : buffer_(buffer) {}
    Regiao(const Regiao&) = delete;
    Regiao& operator=(const Regiao&) = delete;
    ~Regiao() {
      if (grande_) buffer_.Discard();
      else delete[] p_;
    }
    void Reservar(std::size_t bytes) {
      grande_ = bytes >= kHugePage;
      tamanho_ = bytes;
      p_ = grande_ ? buffer_.Obtain(bytes) : new char[bytes];
    }
    char* Inicio() const { return p_; }
    // Up to `bytes` of the region not yet taken (their number in `tomados`),
    // or nullptr when none is left.
    char* Tomar(std::size_t bytes, std::size_t& tomados) {
      if (usados_ >= tamanho_) return nullptr;
      tomados = std::min(bytes, tamanho_ - usados_);
      char* p = p_ + usados_;
      usados_ += tomados;
      return p;
    }

   private:
    HugePageBuffer& buffer_;
    char* p_ = nullptr;
    std::size_t tamanho_ = 0, usados_ = 0;
    bool grande_ = false;
  };

  Regiao regiao_;
  std::size_t pedido_ = 0;  // the bytes the latest block asked the stream for
  std::vector<std::unique_ptr<char[]>> blocos_;
  std::string texto_;
  std::deque<std::string> copias_;
  TBolLinhasRetorno linhas_;
};

// A file is read by other threads from this size on (LerEmParalelo), by
// up to this many threads.
constexpr std::size_t kLeituraEmParalelo = 16 * static_cast<std::size_t>(kBlocoRetorno);
constexpr int kThreadsDaLeitura = 4;

bool TextoRetorno::LerEmParalelo(int fd, std::size_t total) {
  const auto bloco = static_cast<std::size_t>(kBlocoRetorno);
  if (total < kLeituraEmParalelo) return false;
  const int threads = std::min(ProcessadoresDaLeitura() - 1, kThreadsDaLeitura);
  if (threads < 1) return false;
  // The whole blocks Ler reads and its last, shorter one (empty when the
  // size is a multiple of a block).
  const std::size_t blocos = total / bloco + 1;
  const auto tamanho = [&](std::size_t b) { return std::min(bloco, total - b * bloco); };
  regiao_.Reservar(total + 1);
  char* const inicio = regiao_.Inicio();

  // Block b in the region: true once all its bytes are there.
  const auto copiar = [&](std::size_t b) {
    for (std::size_t feito = 0, falta = tamanho(b); falta > 0;) {
      const ssize_t n = ::pread(fd, inicio + b * bloco + feito, falta, static_cast<off_t>(b * bloco + feito));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      feito += static_cast<std::size_t>(n);
      falta -= static_cast<std::size_t>(n);
    }
    return true;
  };
  // The first block here, for the byte-order mark: a UTF-16 file is
  // converted whole, by Ler.
  if (!copiar(0)) return false;
  const std::string_view primeiro(inicio, tamanho(0));
  if (ComecaUtf16(primeiro)) return false;

  // Per block: 0 not yet copied, 1 copied, 2 not copied whole (the file
  // changed). Thread t copies the blocks 1 + t, 1 + t + threads, ..., so the
  // blocks arrive about in order.
  std::unique_ptr<std::atomic<int>[]> estado(new std::atomic<int>[blocos]);
  for (std::size_t b = 0; b < blocos; ++b) estado[b].store(b == 0 ? 1 : 0, std::memory_order_relaxed);
  std::atomic<bool> parar{false};
  struct Copiadores {
    std::vector<std::thread> threads;
    std::atomic<bool>& parar;
    ~Copiadores() {
      parar.store(true);
      for (std::thread& t : threads) t.join();
    }
  } copiadores{{}, parar};
  copiadores.threads.reserve(static_cast<std::size_t>(threads));
  for (int t = 0; t < threads; ++t) {
    try {
      copiadores.threads.emplace_back([&, t] {
        for (std::size_t b = 1 + static_cast<std::size_t>(t); b < blocos && !parar.load(std::memory_order_relaxed);
             b += static_cast<std::size_t>(threads)) {
          estado[b].store(copiar(b) ? 1 : 2, std::memory_order_release);
          estado[b].notify_one();
        }
      });
    } catch (const std::system_error&) {
      break;  // the blocks of the threads not made are copied here
    }
  }
  const std::size_t feitas = copiadores.threads.size();

  std::vector<std::string_view> vistas;
  std::vector<char> primeiros;
  ListasDeLinhas::Tomar(vistas, primeiros);
  vistas.reserve(total / 240 + 16);
  primeiros.reserve(vistas.capacity());
  const bool utf8 = ComecaUtf8(primeiro);
  LineSplitter divisor(vistas, copias_, !utf8);
  divisor.LimitarMemoria(kMemoriaPorByte);
  divisor.GuardarPrimeiros(primeiros);
  for (std::size_t b = 0; b < blocos; ++b) {
    if (b > 0 && (b - 1) % static_cast<std::size_t>(threads) >= feitas) estado[b].store(copiar(b) ? 1 : 2);
    int e = estado[b].load(std::memory_order_acquire);
    while (e == 0) {
      estado[b].wait(0, std::memory_order_acquire);
      e = estado[b].load(std::memory_order_acquire);
    }
    if (e != 1) return false;
    const std::string_view pedaco(inicio + b * bloco, tamanho(b));
    divisor.Add(b == 0 && utf8 ? pedaco.substr(3) : pedaco);
  }
  // A file that grew since its size was taken is read by Ler, which reads
  // on past that size.
  char mais = 0;
  ssize_t n;
  do {
    n = ::pread(fd, &mais, 1, static_cast<off_t>(total));
  } while (n < 0 && errno == EINTR);
  if (n != 0) return false;
  divisor.Finish();
  linhas_ = TBolLinhasRetorno(std::move(vistas), divisor.TodasAscii(), std::move(primeiros));
  return true;
}

// A file's lines into `texto` (made here, on the component's buffer).
void LerArquivo(const std::string& caminho, std::optional<TextoRetorno>& texto, HugePageBuffer& buffer) {
  texto.emplace(buffer);
  if (const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    struct Fechar {
      int fd;
      ~Fechar() { ::close(fd); }
    } fechar{fd};
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
        texto->LerEmParalelo(fd, static_cast<std::size_t>(st.st_size)))
      return;
  }
  texto.emplace(buffer);
  std::ifstream f(caminho, std::ios::binary);
  if (!f) throw EBolError("Não foi possível abrir o arquivo de retorno " + caminho);
  if (!texto->Ler(f)) throw EBolError("Não foi possível ler o arquivo de retorno " + caminho);
}

void LerStream(std::istream& s, TextoRetorno& texto) {
  if (!texto.Ler(s)) throw EBolError("Não foi possível ler o retorno do stream");
}

bool ArquivoExiste(const std::string& caminho) {
  std::error_code erro;
  return !caminho.empty() && fs::is_regular_file(caminho, erro);
}

std::string NumeroBanco3(int numero) {
  return PadLeft(IntToStr(numero), 3, '0');
}

}  // namespace

// ---------------------------------------------------------------------------
// Remittance

namespace {

// The destination of the records of the file being made: its list of lines,
// the file, and how many of the lines are in it.
class DestinoArquivo final : public cnab::DestinoRegistros {
 public:
  DestinoArquivo(TBolLinhas& linhas, ArquivoRemessa& arquivo) : linhas_(linhas), arquivo_(arquivo) {}

  // Every line not yet in the file converted into it, in order, and its
  // text released (an empty entry keeps its place in the count).
  void Converter() {
    for (; convertidas_ < linhas_.size(); ++convertidas_) {
      arquivo_.Item(linhas_[convertidas_]);
      std::string().swap(linhas_[convertidas_]);
    }
  }

  void Acrescentar(TBolLinhas& linhas, std::string_view registro) override {
    if (&linhas != &linhas_) {
      linhas.emplace_back(registro);
      return;
    }
    const bool ascii = cnab::Escritor().PlainAscii(registro);
    if (arquivo_.NaCauda(registro)) {
      // Written by the line writer where the file goes on: taken in where it
      // stands, unless lines appended before it go first or it is to be
      // converted, which would write over it; it is then copied out first.
      if (ascii && convertidas_ == linhas.size()) {
        arquivo_.ItemNoLugar(registro.size());
      } else {
        const std::string copia(registro);
        Converter();
        ascii ? arquivo_.ItemAscii(copia) : arquivo_.Item(copia);
      }
    } else {
      Converter();
      ascii ? arquivo_.ItemAscii(registro) : arquivo_.Item(registro);
    }
    linhas.emplace_back();
    ++convertidas_;
  }

 private:
  TBolLinhas& linhas_;
  ArquivoRemessa& arquivo_;
  std::size_t convertidas_ = 0;
};

// The file as the target of the thread's line writer, for as long as it
// lives.
class AlvoDoEscritor {
 public:
  explicit AlvoDoEscritor(ArquivoRemessa& arquivo) : anterior_(cnab::Escritor().SetTarget(&arquivo)) {}
  ~AlvoDoEscritor() { cnab::Escritor().SetTarget(anterior_); }
  AlvoDoEscritor(const AlvoDoEscritor&) = delete;
  AlvoDoEscritor& operator=(const AlvoDoEscritor&) = delete;

 private:
  reg::LineWriter::Target* anterior_;
};

// The records of the component's remittance, in the frame's order, after the
// checks, converted into `arquivo` (which hands full blocks to its sink);
// `caminho` receives the file's path before the first record is made.
//
// The layouts append records to a list and look only at how many there are
// (sequence numbers, trailer counts). Each record is converted as soon as its
// call returns and its text released, an empty entry keeping its place in
// the count: one record's memory serves the next, instead of the records of
// the whole file being held, freed, and faulted in again by the next one.
void MontarArquivo(TBolBoleto& boleto, int NumeroRemessa, std::string& caminho, ArquivoRemessa& arquivo) {
  caminho.clear();
  if (boleto.ListadeBoletos().Count() == 0) throw EBolError("Lista de Boletos está vazia");
  boleto.ChecarDadosObrigatorios();
  TBolBanco& banco = boleto.Banco();
  caminho = !boleto.NomeArqRemessa.empty()
                ? (fs::path(boleto.DirArqRemessa) / boleto.NomeArqRemessa).string()
                : banco.CalcularNomeArquivoRemessa();

  banco.BancoClass().IniciarRemessa();
  TListadeBoletos& titulos = boleto.ListadeBoletos();
  const auto n = static_cast<std::size_t>(titulos.Count());
  TBolLinhas linhas;
  linhas.reserve(n + 2);
  DestinoArquivo destino(linhas, arquivo);
  const AlvoDoEscritor alvo(arquivo);
  auto converter = [&] { destino.Converter(); };
  // Room for the whole file and its list of lines, from the size of the
  // header and first title (a title of several records would otherwise
  // move the list a few times).
  std::size_t aposHeader = 0, linhasHeader = 0;
  auto reservar = [&] {
    arquivo.Reservar(arquivo.Tamanho() + (arquivo.Tamanho() - aposHeader) * n + 1024);
    linhas.reserve(linhas.size() + (linhas.size() - linhasHeader) * (n - 1) + 2);
  };
  const bool cnab240 = boleto.LayoutRemessa == TBolLayoutRemessa::c240;
  // CNAB 240: one item per call, the header text, one text per title, the
  // trailers. CNAB 400: the layout appends its records.
  if (cnab240)
    linhas.push_back(banco.GerarRegistroHeader240(NumeroRemessa));
  else
    banco.GerarRegistroHeader400(NumeroRemessa, linhas);
  converter();
  aposHeader = arquivo.Tamanho();
  linhasHeader = linhas.size();
  for (std::size_t i = 0; i < n; ++i) {
    TBolTitulo& titulo = titulos[static_cast<int>(i)];
    if (cnab240)
      linhas.push_back(banco.GerarRegistroTransacao240(titulo));
    else
      banco.BancoClass().EscreverTransacao400(titulo, linhas, destino);
    converter();
    if (i == 0) reservar();
  }
  if (cnab240) {
    std::string trailer = banco.GerarRegistroTrailler240(linhas);
    linhas.push_back(std::move(trailer));
  } else {
    banco.GerarRegistroTrailler400(linhas);
  }
  converter();
}

}  // namespace

std::string TBolBoleto::GerarRemessaStream(int NumeroRemessa, std::ostream& Stream) {
  std::string caminho;
  ArquivoRemessa arquivo(RemoveAcentosArqRemessa, bytesArquivo_);
  MontarArquivo(*this, NumeroRemessa, caminho, arquivo);
  const std::string_view bytes = arquivo.Concluir();
  Stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!Stream) throw EBolError("Não foi possível gravar a remessa no stream");
  return caminho;
}

std::string TBolBoleto::GerarRemessa(int NumeroRemessa) {
  if (ListadeBoletos().Count() == 0) throw EBolError("Lista de Boletos está vazia");
  ChecarDadosObrigatorios();
  std::error_code erro;
  if (!fs::is_directory(DirArqRemessa, erro)) {
    fs::create_directories(DirArqRemessa, erro);
    if (!fs::is_directory(DirArqRemessa, erro)) throw EBolError("Diretório inválido:\r\n" + DirArqRemessa);
  }
  std::string caminho;
  ArquivoRemessa arquivo(RemoveAcentosArqRemessa, bytesArquivo_);
  // A file of up to a block is made whole before it is created: a layout
  // that fails leaves nothing behind. A larger one goes to the temporary
  // file a block at a time as its records are made (the disk writing the
  // first blocks while the next are made); a failure then removes the
  // temporary file.
  std::optional<ArquivoTemporario> temporario;
  arquivo.Descarregar(kBlocoRemessa, [&](std::string_view bytes) {
    if (caminho.empty()) return false;
    if (!temporario) temporario.emplace(caminho);
    temporario->EscreverBloco(bytes);
    return true;
  });
  MontarArquivo(*this, NumeroRemessa, caminho, arquivo);
  if (!caminho.empty()) {
    if (!temporario) temporario.emplace(caminho);
    temporario->Escrever(arquivo.Concluir());
    temporario->Concluir();
  }
  return caminho;
}

// ---------------------------------------------------------------------------
// Return

void TBolBoleto::LerRetorno(std::istream* Stream) {
  ListadeBoletos().Clear();
  registrosSegmentoW_.clear();
  avisosDoRetorno_.clear();
  // Every read starts from a cleared header: a layout whose file does not
  // carry one of these leaves it empty, never the previous file's. A file
  // refused leaves them as they were.
  struct Cabecalho {
    TBolBoleto& b;
    int numero = b.NumeroArquivo;
    TDate data = b.DataArquivo, credito = b.DataCreditoLanc;
    bool lido = false;
    ~Cabecalho() {
      if (lido) return;
      b.NumeroArquivo = numero;
      b.DataArquivo = data;
      b.DataCreditoLanc = credito;
    }
  } cabecalho{*this};
  NumeroArquivo = 0;
  DataArquivo = 0;
  DataCreditoLanc = 0;

  // The file's blocks and lines are the read's own: nothing of the file is
  // kept once its titles are read (or the file refused).
  std::string caminho;
  if (!bufferRetorno_) bufferRetorno_ = std::make_unique<HugePageBuffer>();
  std::optional<TextoRetorno> texto;
  if (Stream) {
    texto.emplace(*bufferRetorno_);
    LerStream(*Stream, *texto);
  } else {
    if (NomeArqRetorno.empty()) throw EBolError("NomeArqRetorno deve ser informado.");
    caminho = ArquivoExiste(NomeArqRetorno) ? NomeArqRetorno : (fs::path(DirArqRetorno) / NomeArqRetorno).string();
    if (!ArquivoExiste(caminho)) throw EBolError("Arquivo não encontrado:\r\n" + caminho);
    LerArquivo(caminho, texto, *bufferRetorno_);
  }
  const TBolLinhasRetorno& linhas = texto->Linhas();
  // A stream has no path: the file is named as the caller gave it.
  if (linhas.empty())
    throw EBolError("O Arquivo de Retorno:\r\n" + (caminho.empty() ? NomeArqRetorno : caminho) +
                    "\r\nestá vazio.\r\n Não há dados para processar");

  // The layout and the bank, from the first line (positions in characters).
  const std::string_view primeira = linhas[0];
  const std::size_t largura = Utf8Length(primeira);
  std::string_view codigoBanco;
  if (largura == 240) {
    if (Utf8Mid(primeira, 142, 1) != "2")
      throw EBolError(caminho + "\r\nNão é um arquivo de Retorno de cobrança com layout CNAB240");
    codigoBanco = Utf8Mid(primeira, 0, 3);
    LayoutRemessa = TBolLayoutRemessa::c240;
  } else if (largura == 400) {
    if (!StartsWith(primeira, "02RETORNO"))
      throw EBolError(caminho + "\r\nNão é um arquivo de Retorno de cobrança com layout CNAB400");
    codigoBanco = Utf8Mid(primeira, 76, 3);
    LayoutRemessa = TBolLayoutRemessa::c400;
  } else {
    throw EBolError(caminho + "\r\nNão é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400");
  }

  if (codigoBanco != NumeroBanco3(Banco().Numero()) && codigoBanco != NumeroBanco3(Banco().NumeroCorrespondente())) {
    if (!LeCedenteRetorno) throw EBolError("Arquivo de retorno de banco diferente do Cedente");
    Banco().SetTipoCobranca(GetTipoCobranca(StrToIntDef(codigoBanco, 0)));
  }

  if (LayoutRemessa == TBolLayoutRemessa::c240)
    Banco().LerRetorno240(linhas);
  else
    Banco().LerRetorno400(linhas);

  cabecalho.lido = true;
}

}  // namespace bol
