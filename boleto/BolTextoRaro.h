#pragma once
// TBolTextoRaro: a text field that most titles, payers and guarantors leave
// empty (a guarantor's address, a payer's phone, a return's hour of
// write-off). Empty, it takes a pointer's room (8 bytes) instead of a
// std::string's 32; given a text, it holds a std::string of its own. A long
// remittance or return holds every title and payer at once, and these
// fields were a fifth of their size.
//
// It reads as the text it holds: as a const std::string& (an empty one
// before it was given a text) and as a std::string_view, compares with
// texts, and takes any text by assignment. Emptied (clear, or an empty
// text), it keeps its memory for the next text, as a std::string does.
//
// TBolTextoRaroDe<P> is the same for a field that most titles leave at a
// text of their own other than the empty one (a title's kind of document,
// "DM"): until it is given another text it reads as P::kTexto, without
// memory of its own.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace bol {

// The text of a TBolTextoRaro that was given none: the empty one.
struct TBolSemTexto {
  static constexpr std::string_view kTexto{};
};

template <class P>
class TBolTextoRaroDe {
 public:
  TBolTextoRaroDe() noexcept = default;
  TBolTextoRaroDe(std::string_view texto) { assign(texto); }
  TBolTextoRaroDe(const std::string& texto) { assign(texto); }
  TBolTextoRaroDe(std::string&& texto) { assign(std::move(texto)); }
  TBolTextoRaroDe(const char* texto) { assign(std::string_view(texto)); }
  TBolTextoRaroDe(const TBolTextoRaroDe& outro) { assign(outro.view()); }
  TBolTextoRaroDe(TBolTextoRaroDe&& outro) noexcept : p_(std::exchange(outro.p_, nullptr)) {}
  ~TBolTextoRaroDe() { delete p_; }

  TBolTextoRaroDe& operator=(const TBolTextoRaroDe& outro) {
    if (this != &outro) assign(outro.view());
    return *this;
  }
  TBolTextoRaroDe& operator=(TBolTextoRaroDe&& outro) noexcept {
    std::swap(p_, outro.p_);  // ours goes with the other
    return *this;
  }
  TBolTextoRaroDe& operator=(std::string_view texto) { return assign(texto); }
  TBolTextoRaroDe& operator=(const std::string& texto) { return assign(std::string_view(texto)); }
  TBolTextoRaroDe& operator=(std::string&& texto) { return assign(std::move(texto)); }
  TBolTextoRaroDe& operator=(const char* texto) { return assign(std::string_view(texto)); }

  // The text it was made with (P::kTexto) takes no memory.
  TBolTextoRaroDe& assign(std::string_view texto) {
    if (p_)
      p_->assign(texto);
    else if (texto != P::kTexto)
      p_ = new std::string(texto);
    return *this;
  }
  TBolTextoRaroDe& assign(std::string&& texto) {
    if (p_)
      *p_ = std::move(texto);
    else if (texto != P::kTexto)
      p_ = new std::string(std::move(texto));
    return *this;
  }
  void clear() noexcept(P::kTexto.empty()) {
    if (p_)
      p_->clear();
    else if constexpr (!P::kTexto.empty())
      p_ = new std::string();
  }

  const std::string& str() const noexcept { return p_ ? *p_ : Inicial(); }
  std::string_view view() const noexcept { return p_ ? std::string_view(*p_) : P::kTexto; }
  operator const std::string&() const noexcept { return str(); }
  operator std::string_view() const noexcept { return view(); }

  bool empty() const noexcept { return p_ ? p_->empty() : P::kTexto.empty(); }
  std::size_t size() const noexcept { return p_ ? p_->size() : P::kTexto.size(); }
  // False only for a text that was never given one other than P::kTexto (no
  // memory of its own): such texts are told from the others without a look
  // at any memory but their own.
  bool JaTeveTexto() const noexcept { return p_ != nullptr; }

  friend bool operator==(const TBolTextoRaroDe& a, std::string_view b) noexcept { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& os, const TBolTextoRaroDe& t) { return os << t.view(); }

 private:
  static const std::string& Inicial() noexcept {
    static const std::string inicial(P::kTexto);
    return inicial;
  }

  std::string* p_ = nullptr;
};

using TBolTextoRaro = TBolTextoRaroDe<TBolSemTexto>;

}  // namespace bol
