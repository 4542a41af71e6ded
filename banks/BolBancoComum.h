#pragma once
// Small functions that several bank layouts share word for word: numbers and
// digits put into zero-filled fields, the integer value of a numeric text,
// address parts joined by blanks, the first character of a text, the
// amount the records write for a value that may be negative, the file's own
// occurrence code kept on a return title whose code the layout's tables do
// not give back, the "nosso número" width of a layout while a return is
// read, and a date of a six-digit field. Internal to banks/.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

#include "boleto/BolBancoClass.h"
#include "boleto/BolData.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol::banco_comum {

// Digits `digitos` zero-filled to `largura`: zeros on their left that do not
// fit are dropped, any other digit that does not fit raises EBolError naming
// the field (a cut number would name another account or title).
inline std::string DigitosEncaixados(std::string_view digitos, std::size_t largura, std::string_view campo) {
  std::string_view v = digitos;
  while (v.size() > largura && v.front() == '0') v.remove_prefix(1);
  if (v.size() > largura)
    throw EBolError(std::string(campo) + ": o valor " + std::string(v) + " não cabe em " +
                    IntToStr(static_cast<int64_t>(largura)) + " dígitos");
  return PadLeft(v, largura, '0');
}

// A number given as text in a zero-filled place of `largura` digits: the
// trimmed value must be digits (else EBolError "<campo>: "<valor>" não é
// numérico"), then as DigitosEncaixados.
inline std::string NumeroNoCampo(std::string_view valor, std::size_t largura, std::string_view campo) {
  const std::string_view v = Trim(valor);
  if (!IsAllDigits(v)) throw EBolError(std::string(campo) + ": \"" + std::string(v) + "\" não é numérico");
  return DigitosEncaixados(v, largura, campo);
}

// The digits of a text (anything else left out) as DigitosEncaixados.
inline std::string DigitosNoCampo(std::string_view valor, std::size_t largura, std::string_view campo) {
  const std::string digitos = OnlyNumbers(valor);
  return DigitosEncaixados(digitos, largura, campo);
}

// The digits of a text without the zeros on their left, for zero-filled
// fields: a field refuses only significant digits it cannot hold.
inline std::string_view Significativos(reg::Scratch& s, std::string_view texto) {
  std::string_view d = s.Digits(texto);
  while (!d.empty() && d.front() == '0') d.remove_prefix(1);
  return d;
}

// The integer value of a number given as text ("0009" is 9); an empty text is
// 0. A text that is not a number is refused naming the field: it would
// otherwise go into a numeric field as garbage.
inline int64_t ValorInteiro(std::string_view texto, std::string_view campo) {
  const std::string_view t = Trim(texto);
  const std::string_view semZeros = t.substr(std::min(t.find_first_not_of('0'), t.size()));
  int64_t v = 0;
  if (!IsAllDigits(t) || semZeros.size() > 18 ||
      std::from_chars(semZeros.data(), semZeros.data() + semZeros.size(), v).ec != std::errc())
    throw EBolError(std::string(campo) + ": \"" + std::string(t) + "\" não é um número");
  return v;
}

// The parts of an address joined by single blanks, as the layouts print them
// (an empty part still takes its blank); JuntarEm writes them into `destino`
// (emptied first), whose memory a caller keeps from title to title.
inline std::string_view JuntarEm(std::string& destino, std::initializer_list<std::string_view> partes) {
  // Sized once, the parts copied inline (most are a few bytes).
  std::size_t total = partes.size() > 0 ? partes.size() - 1 : 0;
  for (const std::string_view p : partes) total += p.size();
  destino.resize(total);
  char* q = destino.data();
  bool primeira = true;
  for (const std::string_view p : partes) {
    if (!primeira) *q++ = ' ';
    primeira = false;
    reg::detail::CopyBytes(q, p.data(), p.size());
    q += p.size();
  }
  return destino;
}
inline std::string Juntar(std::initializer_list<std::string_view> partes) {
  std::string s;
  JuntarEm(s, partes);
  return s;
}

// The first character of a text, or `seVazio`.
inline std::string_view Primeiro(std::string_view texto, std::string_view seVazio) {
  return texto.empty() ? seVazio : Utf8Left(texto, 1);
}

// The integer with zeros on its left up to `digitos`; a longer number is
// written whole.
inline std::string ComZeros(int valor, std::size_t digitos) {
  const std::string s = IntToStr(valor);
  return s.size() < digitos ? PadLeft(s, digitos, '0') : s;
}

// A money value, or zero when it is not above zero (the records write no
// negative amounts).
inline Money Positivo(Money v) { return v > Money() ? v : Money(); }

// TamanhoMaximoNossoNum set to `durante` while a return is read, and to
// `depois` however the reading ends.
class TamanhoDuranteLeitura {
 public:
  TamanhoDuranteLeitura(TBolBancoClass& layout, int durante, int depois) : layout_(layout), depois_(depois) {
    layout_.SetTamanhoMaximoNossoNum(durante);
  }
  ~TamanhoDuranteLeitura() { layout_.SetTamanhoMaximoNossoNum(depois_); }
  TamanhoDuranteLeitura(const TamanhoDuranteLeitura&) = delete;
  TamanhoDuranteLeitura& operator=(const TamanhoDuranteLeitura&) = delete;

 private:
  TBolBancoClass& layout_;
  int depois_;
};

// A date for a six-digit field, or no date (0, written as zeros) before
// 1 Jan 2000: six digits cannot tell such a date from one of this century.
inline TDate DesteSeculo(TDate d) {
  static const TDate k2000 = EncodeDate(2000, 1, 1);
  return d >= k2000 ? d : 0;
}

}  // namespace bol::banco_comum
