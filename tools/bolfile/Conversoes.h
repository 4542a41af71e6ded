/*
 * Turns case values into model values and back, and builds the rows of the property tables. Each
 * converter pairs Ler (JSON to model, throwing std::invalid_argument on a wrong kind or refused
 * text) with Escrever (model to SaidaJson). Padrao picks the converter from a member's or getter's
 * type. Campo, Metodo and Leitura turn pointers to members into Propriedade rows whose function
 * pointers come from captureless lambdas. Aplicar walks an object's members in the case's order,
 * finds each row by name and turns every failure into an ErroCaso carrying the path and line.
 * Escrever prints the rows in table order.
 */
#pragma once
// How a case's JSON value becomes a model value and back, and the row
// builders of the property tables:
//   Campo<&TBolTitulo::SeuNumero>("SeuNumero", true)         a data member
//   Campo<&TBolTitulo::DataCredito, conv::Data>("DataCredito") a date member
//   Metodo<&TBolTitulo::NossoNumero, &TBolTitulo::SetNossoNumero>("NossoNumero")
// The converter follows the member's type (text, integer, Boolean, double,
// Money, lines, enumeration); dates (TDate is an int) and date-times (TDateTime
// is a double) name theirs. A value of the wrong kind throws
// std::invalid_argument; the table's applier adds the property's path.
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "boleto/BolBoleto.h"
#include "boleto/BolData.h"
#include "boleto/BolEnumeracoes.h"
#include "boleto/BolMoney.h"
#include "boleto/BolTexto.h"
#include "tools/bolfile/Caso.h"

namespace bolfile {

namespace conv {

// Always throws, with a message like "esperado true ou false, veio texto".
[[noreturn]] inline void Tipo(const Json& j, std::string_view esperado) {
  throw std::invalid_argument("esperado " + std::string(esperado) + ", veio " +
                              std::string(Json::NomeDoTipo(j.tipo)));
}

struct Texto {
  static std::string Ler(const Json& j) {
    if (j.tipo != Json::Tipo::Texto) Tipo(j, "um texto");
    return j.texto;
  }
  static void Escrever(SaidaJson& s, std::string_view v) { s.Texto(v); }
};

template <class I = int>
struct Inteiro {
  static I Ler(const Json& j) {
    // JSON numbers are accepted too; for either kind the digits are read from j.texto.
    if (j.tipo != Json::Tipo::Numero && j.tipo != Json::Tipo::Texto) Tipo(j, "um número inteiro");
    const int64_t def = std::numeric_limits<int64_t>::min();
    const int64_t v = bol::StrToInt64Def(j.texto, def);
    // The int64 minimum marks a failed parse, so that exact value is refused as well. The range is
    // then checked against I: with I = int, "3000000000" is refused.
    if (v == def || v < std::numeric_limits<I>::min() || v > std::numeric_limits<I>::max())
      throw std::invalid_argument("\"" + j.texto + "\" não é um número inteiro válido");
    return static_cast<I>(v);
  }
  static void Escrever(SaidaJson& s, int64_t v) { s.Numero(v); }
};

struct Booleano {
  static bool Ler(const Json& j) {
    if (j.tipo != Json::Tipo::Booleano) Tipo(j, "true ou false");
    return j.booleano;
  }
  static void Escrever(SaidaJson& s, bool v) { s.Booleano(v); }
};

struct Real {
  static double Ler(const Json& j) {
    if (j.tipo != Json::Tipo::Numero && j.tipo != Json::Tipo::Texto) Tipo(j, "um número");
    // Parsed as an exact decimal first, so the same texts as money are accepted, and only then
    // converted to double.
    const auto m = bol::Money::Parse(j.texto);  // exact decimal, then the double
    if (!m) throw std::invalid_argument("\"" + j.texto + "\" não é um número");
    return m->ToDouble();
  }
  // Printed as decimal text through Money rather than as a JSON number.
  static void Escrever(SaidaJson& s, double v) { s.Texto(bol::Money::FromDouble(v).ToString()); }
};

struct Dinheiro {
  static bol::Money Ler(const Json& j) {
    if (j.tipo != Json::Tipo::Texto && j.tipo != Json::Tipo::Numero) Tipo(j, "um valor em texto decimal (\"123.45\")");
    const auto m = bol::Money::Parse(j.texto);
    if (!m) throw std::invalid_argument("\"" + j.texto + "\" não é um valor decimal (\"123.45\")");
    return *m;
  }
  // At least two decimals, four when the value has them: "100.50", "0.1234".
  static void Escrever(SaidaJson& s, bol::Money v) {
    const int64_t raw = v.Raw();
    // The magnitude is taken in unsigned arithmetic, so the int64 minimum negates without
    // overflow. Raw holds four decimal places.
    const uint64_t a = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    char buf[40];
    // Raw 1005000 ends in 00, so it prints "100.50"; raw 1234 does not, so it prints "0.1234".
    if (a % 100 == 0)
      std::snprintf(buf, sizeof buf, "%s%llu.%02llu", raw < 0 ? "-" : "", static_cast<unsigned long long>(a / 10000),
                    static_cast<unsigned long long>(a % 10000 / 100));
    else
      std::snprintf(buf, sizeof buf, "%s%llu.%04llu", raw < 0 ? "-" : "", static_cast<unsigned long long>(a / 10000),
                    static_cast<unsigned long long>(a % 10000));
    s.Texto(buf);
  }
};

struct Data {
  static bol::TDate Ler(const Json& j) {
    // Null or "" means no date, stored as 0; Escrever prints 0 back as null.
    if (j.tipo == Json::Tipo::Nulo || (j.tipo == Json::Tipo::Texto && j.texto.empty())) return 0;
    if (j.tipo != Json::Tipo::Texto) Tipo(j, "uma data \"AAAA-MM-DD\"");
    const bol::TDate d = bol::ParseIsoDate(j.texto);
    // The parser returns 0 for text it refuses, such as a day the month does not have.
    if (d == 0) throw std::invalid_argument("\"" + j.texto + "\" não é uma data \"AAAA-MM-DD\"");
    return d;
  }
  static void Escrever(SaidaJson& s, bol::TDate d) {
    if (d == 0)
      s.Nulo();
    else
      s.Texto(bol::FormatDate(d, "yyyy-mm-dd"));
  }
};

struct DataHora {
  static bol::TDateTime Ler(const Json& j) {
    if (j.tipo == Json::Tipo::Nulo || (j.tipo == Json::Tipo::Texto && j.texto.empty())) return 0;
    if (j.tipo != Json::Tipo::Texto) Tipo(j, "uma data e hora \"AAAA-MM-DDTHH:MM:SS\"");
    const std::string& t = j.texto;
    int h = 0, mi = 0, se = 0;
    const bol::TDate d = bol::ParseIsoDate(t.substr(0, 10));
    char sobra = 0;
    // Only a 19-character text with 'T' at position 10 and three two-digit fields in range counts
    // as a time. The trailing %c makes any extra character raise sscanf's count to 4.
    const bool hora = t.size() == 19 && t[10] == 'T' &&
                      std::sscanf(t.c_str() + 11, "%2d:%2d:%2d%c", &h, &mi, &se, &sobra) == 3 && h < 24 &&
                      mi < 60 && se < 60 && h >= 0 && mi >= 0 && se >= 0;
    // A bare "YYYY-MM-DD" is also accepted, with the time left at 00:00:00; any other length is
    // refused.
    if (d == 0 || !(t.size() == 10 || hora))
      throw std::invalid_argument("\"" + t + "\" não é uma data e hora \"AAAA-MM-DDTHH:MM:SS\"");
    int a = 0, m = 0, di = 0;
    // The date is split and encoded again together with the time.
    bol::DecodeDate(d, a, m, di);
    return bol::EncodeDateTime(a, m, di, h, mi, se);
  }
  static void Escrever(SaidaJson& s, bol::TDateTime v) {
    // 0 means no date-time and is printed as null.
    if (v == 0)
      s.Nulo();
    else
      s.Texto(bol::FormatDateTime(v, "yyyy-mm-dd") + "T" + bol::FormatDateTime(v, "hh:nn:ss"));
  }
};

template <bol::BolEnum E>
struct Enum {
  static E Ler(const Json& j) {
    if (j.tipo != Json::Tipo::Texto) Tipo(j, "o nome de um valor");
    if (const auto v = bol::EnumFromString<E>(j.texto)) return *v;
    std::string nomes;
    // The message lists at most 12 names and then adds ", ...", e.g. "(pFisica, pJuridica)" for a
    // two-value enumeration.
    for (std::size_t i = 0; i < bol::EnumCount<E>() && i < 12; ++i)
      nomes += (i ? ", " : "") + std::string(bol::EnumNames<E>::kNomes[i]);
    if (bol::EnumCount<E>() > 12) nomes += ", ...";
    throw std::invalid_argument("\"" + j.texto + "\" não é um valor conhecido (" + nomes + ")");
  }
  static void Escrever(SaidaJson& s, E v) { s.Texto(bol::ToString(v)); }
};

struct Linhas {
  static bol::TBolLinhas Ler(const Json& j) {
    if (j.tipo != Json::Tipo::Lista) Tipo(j, "uma lista de textos");
    bol::TBolLinhas l;
    // Every item must be text; a bad item raises Texto's own message.
    for (const Json& item : j.lista) l.push_back(Texto::Ler(item));
    return l;
  }
  static void Escrever(SaidaJson& s, const bol::TBolLinhas& l) {
    s.InicioLista();
    for (const auto& x : l) s.Texto(x);
    s.FimLista();
  }
};

// The converter of a value type.
template <class V, class = void>
struct Padrao;
template <>
struct Padrao<std::string> {
  using T = Texto;
};
template <class P>
struct Padrao<bol::TBolTextoRaroDe<P>> {
  using T = Texto;
};
template <>
struct Padrao<int> {
  using T = Inteiro<int>;
};
template <>
struct Padrao<bool> {
  using T = Booleano;
};
template <>
struct Padrao<double> {
  using T = Real;
};
template <>
struct Padrao<bol::Money> {
  using T = Dinheiro;
};
template <>
struct Padrao<bol::TBolLinhas> {
  using T = Linhas;
};
template <>
struct Padrao<bol::TBolLinhasRaras> {
  using T = Linhas;
};
// Enumeration types are matched through the second template parameter. A value type with no
// specialization stops compiling at the row that uses it.
template <class E>
struct Padrao<E, std::enable_if_t<bol::BolEnum<E>>> {
  using T = Enum<E>;
};

}  // namespace conv

// ------------------------------------------------------------- row builders

template <auto>
struct MembroDe;
// Splits a pointer to a data member into its class and its value type.
template <class C, class V, V C::*M>
struct MembroDe<M> {
  using Classe = C;
  using Valor = V;
};

// A data member M of the objects of class C (M may be declared in a base of C).
template <class C, auto M, class Conv = typename conv::Padrao<typename MembroDe<M>::Valor>::T>
Propriedade<C> CampoDe(std::string_view nome, bool retorno = false) {
  // M and Conv are template arguments, so the lambdas capture nothing and convert to the row's
  // function pointers; the path is not used.
  return {nome, [](C& o, const Json& j, const std::string&) { o.*M = Conv::Ler(j); },
          [](const C& o, SaidaJson& s, bool) { Conv::Escrever(s, o.*M); }, retorno};
}

template <auto M, class Conv = typename conv::Padrao<typename MembroDe<M>::Valor>::T>
Propriedade<typename MembroDe<M>::Classe> Campo(std::string_view nome, bool retorno = false) {
  // The row's class is the one named in the member pointer, so a member declared in a base gives a
  // row for the base; CampoDe names the class explicitly.
  return CampoDe<typename MembroDe<M>::Classe, M, Conv>(nome, retorno);
}

template <auto>
struct GetterDe;
// Matches only const getters with no arguments. The value type loses const and reference, so a
// getter returning const std::string& picks Texto.
template <class C, class R, R (C::*G)() const>
struct GetterDe<G> {
  using Classe = C;
  using Valor = std::remove_cvref_t<R>;
};

template <auto Get, auto Set, class Conv = typename conv::Padrao<typename GetterDe<Get>::Valor>::T>
Propriedade<typename GetterDe<Get>::Classe> Metodo(std::string_view nome, bool retorno = false) {
  using C = typename GetterDe<Get>::Classe;
  return {nome, [](C& o, const Json& j, const std::string&) { (o.*Set)(Conv::Ler(j)); },
          [](const C& o, SaidaJson& s, bool) { Conv::Escrever(s, (o.*Get)()); }, retorno};
}

// A property that is only printed.
template <auto Get, class Conv = typename conv::Padrao<typename GetterDe<Get>::Valor>::T>
Propriedade<typename GetterDe<Get>::Classe> Leitura(std::string_view nome, bool retorno = false) {
  using C = typename GetterDe<Get>::Classe;
  // A null ler makes Aplicar refuse the key as "propriedade só de leitura".
  return {nome, nullptr, [](const C& o, SaidaJson& s, bool) { Conv::Escrever(s, (o.*Get)()); }, retorno};
}

// Applies the members of a JSON object to `objeto` through the table, in the
// object's order. `caminho` names the object in messages ("Cedente").
template <class T>
void Aplicar(std::span<const Propriedade<T>> tabela, T& objeto, const Json& valor, const std::string& caminho);

// Writes the table's rows of `objeto` as a JSON object (with `soRetorno`,
// only the rows marked retorno).
template <class T>
void Escrever(std::span<const Propriedade<T>> tabela, const T& objeto, SaidaJson& saida, bool soRetorno) {
  saida.InicioObjeto();
  for (const auto& p : tabela) {
    // Rows without a writer are skipped. soRetorno is passed on, so nested objects filter their
    // own rows as well.
    if (!p.escrever || (soRetorno && !p.retorno)) continue;
    saida.Chave(p.nome);
    p.escrever(objeto, saida, soRetorno);
  }
  saida.FimObjeto();
}

std::string Caminho(const std::string& pai, std::string_view nome);
[[noreturn]] void ErroNaPropriedade(const std::string& caminho, const Json& valor, std::string_view texto);

template <class T>
void Aplicar(std::span<const Propriedade<T>> tabela, T& objeto, const Json& valor, const std::string& caminho) {
  // A non-object where an object belongs, such as "Cedente": 1, is reported with the kind that
  // came.
  if (valor.tipo != Json::Tipo::Objeto)
    ErroNaPropriedade(caminho, valor, "esperado um objeto, veio " + std::string(Json::NomeDoTipo(valor.tipo)));
  // Members are applied in the case's order, so a setter sees whatever earlier members already set
  // (the Carteira test depends on this).
  for (const auto& [nome, v] : valor.objeto) {
    const std::string aqui = Caminho(caminho, nome);
    const Propriedade<T>* linha = nullptr;
    // The scan keeps the last row with a matching name.
    for (const auto& p : tabela)
      if (p.nome == nome) linha = &p;
    if (!linha) ErroNaPropriedade(aqui, v, "propriedade desconhecida");
    if (!linha->ler) ErroNaPropriedade(aqui, v, "propriedade só de leitura");
    try {
      linha->ler(objeto, v, aqui);
    } catch (const ErroCaso&) {
      // An ErroCaso from a nested Aplicar already names the deeper path and line, so it passes
      // through unchanged. Any other exception gets this member's path and line.
      throw;
    } catch (const std::exception& e) {
      ErroNaPropriedade(aqui, v, e.what());
    }
  }
}

}  // namespace bolfile
