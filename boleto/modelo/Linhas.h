#pragma once
// Lines of the boleto model (boleto/BolBoleto.h): a remittance's and a
// message's lines, a return file's lines as its readers take them, and the
// reading of a long return in parts side by side.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "boleto/modelo/Arena.h"
#include "boleto/modelo/Declaracoes.h"

namespace bol {

// Lines of text (message lines, motive codes, remittance and return records).
using TBolLinhas = std::vector<std::string>;

// Lines of a title that most titles leave empty (the informative and detail
// lines of a printed boleto): a pointer's room (8 bytes) instead of a
// vector's 24 until lines are given, as TBolTextoRaro is for a text. Reads
// as the TBolLinhas it holds (an empty one before any was given), takes
// lines by assignment or one at a time; emptied (clear, or an empty list),
// it keeps its memory.
class TBolLinhasRaras {
 public:
  // An empty list given to lines never given any makes nothing.
  TBolLinhasRaras& operator=(const TBolLinhas& linhas) {
    if (JaTeveLinhas() || !linhas.empty()) *linhas_ = linhas;
    return *this;
  }
  TBolLinhasRaras& operator=(TBolLinhas&& linhas) {
    if (JaTeveLinhas() || !linhas.empty()) *linhas_ = std::move(linhas);
    return *this;
  }
  TBolLinhasRaras& operator=(std::initializer_list<std::string> linhas) { return *this = TBolLinhas(linhas); }

  const TBolLinhas& Linhas() const noexcept { return *std::as_const(linhas_); }
  operator const TBolLinhas&() const noexcept { return Linhas(); }

  std::size_t size() const noexcept { return Linhas().size(); }
  bool empty() const noexcept { return Linhas().empty(); }
  const std::string& operator[](std::size_t i) const { return Linhas()[i]; }
  const std::string& front() const { return Linhas().front(); }
  const std::string& back() const { return Linhas().back(); }
  TBolLinhas::const_iterator begin() const noexcept { return Linhas().begin(); }
  TBolLinhas::const_iterator end() const noexcept { return Linhas().end(); }

  void push_back(std::string linha) { linhas_->push_back(std::move(linha)); }
  template <class... A>
  std::string& emplace_back(A&&... a) {
    return linhas_->emplace_back(std::forward<A>(a)...);
  }
  void clear() noexcept {
    if (TBolLinhas* l = linhas_.Feito()) l->clear();
  }
  // False only for lines never given any (no memory of their own): told
  // from the others without a look at any memory but their own.
  bool JaTeveLinhas() const noexcept { return linhas_.Feito() != nullptr; }

 private:
  SobDemanda<TBolLinhas> linhas_;
};

// The lines of a return file as its readers take them: views over text held
// elsewhere, which must outlive them. TBolBoleto::LerRetorno gives views
// over the file's text, held for the length of the read (no line is copied);
// a caller that holds the lines as strings passes those (the views then
// look into its strings).
class TBolLinhasRetorno {
 public:
  TBolLinhasRetorno() = default;
  TBolLinhasRetorno(const TBolLinhas& linhas) : linhas_(linhas.begin(), linhas.end()) {}  // views over the caller's lines
  TBolLinhasRetorno(std::initializer_list<std::string_view> linhas) : linhas_(linhas) {}
  // `ascii`: every line is known to hold only ASCII bytes (so that a
  // position in characters is one in bytes), as the file's reading found.
  // `primeiros`, when given, holds the first byte of every line (0 for an
  // empty one), as the file's reading kept them.
  explicit TBolLinhasRetorno(std::vector<std::string_view> linhas, bool ascii = false, std::vector<char> primeiros = {})
      : linhas_(std::move(linhas)), primeiros_(std::move(primeiros)), ascii_(ascii) {
    if (primeiros_.size() != linhas_.size()) primeiros_.clear();
  }

  bool Ascii() const { return ascii_; }
  std::size_t size() const { return linhas_.size(); }
  bool empty() const { return linhas_.empty(); }
  std::string_view operator[](std::size_t i) const { return linhas_[i]; }
  // The first byte of line `i` (0 for an empty line), from the small list
  // the reading kept when there is one, without reading the line itself.
  char Primeiro(std::size_t i) const {
    if (!primeiros_.empty()) return primeiros_[i];
    return linhas_[i].empty() ? '\0' : linhas_[i][0];
  }
  std::string_view front() const { return linhas_.front(); }
  std::string_view back() const { return linhas_.back(); }
  auto begin() const { return linhas_.begin(); }
  auto end() const { return linhas_.end(); }
  // Hands its lists over to `linhas` and `primeiros` (their memory for the
  // lines of another file), and is left empty.
  void Devolver(std::vector<std::string_view>& linhas, std::vector<char>& primeiros) {
    linhas.swap(linhas_);
    primeiros.swap(primeiros_);
    linhas_.clear();
    primeiros_.clear();
  }
  // The first `n` lines.
  TBolLinhasRetorno Primeiras(std::size_t n) const {
    const auto ate = static_cast<std::ptrdiff_t>(n);
    return TBolLinhasRetorno(std::vector<std::string_view>(linhas_.begin(), linhas_.begin() + ate), ascii_,
                             primeiros_.empty() ? std::vector<char>() : std::vector<char>(primeiros_.begin(), primeiros_.begin() + ate));
  }

 private:
  std::vector<std::string_view> linhas_;
  std::vector<char> primeiros_;  // empty, or one per line
  bool ascii_ = false;
};

// While a long return's titles are read in parts side by side
// (TBolBoleto::LerEmPartes), the part the calling thread reads (0, 1, ...);
// -1 on any other thread and at any other time. What a reading remembers
// from one title to the next (the layout's texts, the list's carteira and
// motive memory) is then the part's own.
inline thread_local int tParteDaLeitura = -1;
// The processors the process may use (its affinity mask), at least 1: the
// threads a long return is read with.
int ProcessadoresDaLeitura();
// Runs parte(0) to parte(n - 1) side by side, as a long return is read and
// checked: each on a thread of its own but the first, which the calling
// thread runs, and after it any part no thread could be made for. Returns
// once every part has ended. `parte` must not throw; std::bad_alloc only
// when the threads' list cannot be had, before any part has run.
void EmPartes(std::size_t n, const std::function<void(std::size_t)>& parte);

// One line of a return file: its 1-based number and its text.
struct TBolRegistroRetorno {
  int Linha = 0;
  std::string Texto;
};

}  // namespace bol
