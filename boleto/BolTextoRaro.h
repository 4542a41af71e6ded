#pragma once
// TBolTextoRaro: a text field that most titles, payers and guarantors leave
// empty (a guarantor's address, a payer's phone, a return's hour of
// write-off). Empty, it takes a pointer's room (8 bytes) instead of a
// std::string's 32; given a text, it holds a std::string of its own. A long
// remittance holds every title and payer at once, and these fields were a
// fifth of their size.
//
// It reads as the text it holds: as a const std::string& (an empty one
// before it was given a text) and as a std::string_view, compares with
// texts, and takes any text by assignment. Emptied (clear, or an empty
// text), it keeps its memory for the next text, as a std::string does.
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace bol {

class TBolTextoRaro {
 public:
  TBolTextoRaro() noexcept = default;
  TBolTextoRaro(std::string_view texto) { assign(texto); }
  TBolTextoRaro(const std::string& texto) { assign(texto); }
  TBolTextoRaro(std::string&& texto) { assign(std::move(texto)); }
  TBolTextoRaro(const char* texto) { assign(std::string_view(texto)); }
  TBolTextoRaro(const TBolTextoRaro& outro) { assign(outro.view()); }
  TBolTextoRaro(TBolTextoRaro&& outro) noexcept : p_(std::exchange(outro.p_, nullptr)) {}
  ~TBolTextoRaro() { delete p_; }

  TBolTextoRaro& operator=(const TBolTextoRaro& outro) {
    if (this != &outro) assign(outro.view());
    return *this;
  }
  TBolTextoRaro& operator=(TBolTextoRaro&& outro) noexcept {
    std::swap(p_, outro.p_);  // ours goes with the other
    return *this;
  }
  TBolTextoRaro& operator=(std::string_view texto) { return assign(texto); }
  TBolTextoRaro& operator=(const std::string& texto) { return assign(std::string_view(texto)); }
  TBolTextoRaro& operator=(std::string&& texto) { return assign(std::move(texto)); }
  TBolTextoRaro& operator=(const char* texto) { return assign(std::string_view(texto)); }

  TBolTextoRaro& assign(std::string_view texto) {
    if (p_)
      p_->assign(texto);
    else if (!texto.empty())
      p_ = new std::string(texto);
    return *this;
  }
  TBolTextoRaro& assign(std::string&& texto) {
    if (p_)
      *p_ = std::move(texto);
    else if (!texto.empty())
      p_ = new std::string(std::move(texto));
    return *this;
  }
  void clear() noexcept {
    if (p_) p_->clear();
  }

  const std::string& str() const noexcept { return p_ ? *p_ : Vazio(); }
  std::string_view view() const noexcept { return p_ ? std::string_view(*p_) : std::string_view(); }
  operator const std::string&() const noexcept { return str(); }
  operator std::string_view() const noexcept { return view(); }

  bool empty() const noexcept { return !p_ || p_->empty(); }
  std::size_t size() const noexcept { return p_ ? p_->size() : 0; }
  // False only for a text that never held one (no memory of its own): such
  // texts are told from the others without a look at any memory but
  // their own.
  bool JaTeveTexto() const noexcept { return p_ != nullptr; }

  friend bool operator==(const TBolTextoRaro& a, std::string_view b) noexcept { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& os, const TBolTextoRaro& t) { return os << t.view(); }

 private:
  static const std::string& Vazio() noexcept {
    static const std::string vazio;
    return vazio;
  }

  std::string* p_ = nullptr;
};

}  // namespace bol
