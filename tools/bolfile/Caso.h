#pragma once
// A case of the bolfile tool: a JSON object whose keys are the boleto model's
// own property names, applied to a boleto component in the order the file
// gives them (the setters depend on the order), and the JSON the
// tool prints back.
//
// The mapping is a table per model class (Propriedades.cpp): a row names a
// property, how the case sets it and how it is printed. A bank's own settings
// are rows added to the tables, not code paths. Values: dates "YYYY-MM-DD"
// (null or "" for no date), date-times "YYYY-MM-DDTHH:MM:SS", money as a
// decimal text ("123.45"), enumerations by name ("tbCliEmite"), lists of text
// as arrays. A key no row knows, a value of the wrong kind, or a value a
// setter refuses raises ErroCaso naming the property's path and the line of
// the case, with the model's message.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "boleto/BolBoleto.h"
#include "boleto/BolData.h"
#include "tools/bolfile/Json.h"

namespace bolfile {

// One property of a model object T as the case names it.
template <class T>
struct Propriedade {
  std::string_view nome;
  // Sets the property from the case's value; null when it cannot be set.
  void (*ler)(T& objeto, const Json& valor, const std::string& caminho);
  // Writes its value (a whole sub-object for an object property; with
  // `soRetorno`, only the sub-object's rows marked `retorno`).
  void (*escrever)(const T& objeto, SaidaJson& saida, bool soRetorno);
  // Printed by "bolfile retorno": the return readers fill it.
  bool retorno = false;
};

// One run of the tool: the component, the remittance number and the clock.
class Sessao {
 public:
  Sessao();
  ~Sessao();
  Sessao(const Sessao&) = delete;
  Sessao& operator=(const Sessao&) = delete;

  bol::TBolBoleto boleto;
  int NumeroRemessa = 1;

  // "Agora": the model's clock stops at this moment (restored on destruction).
  void FixarRelogio(bol::TDateTime agora);

 private:
  std::unique_ptr<bol::FixedClock> relogio_;
};

// The tables. Each is built once; rows keep the order they are printed in.
std::span<const Propriedade<Sessao>> PropriedadesSessao();
std::span<const Propriedade<bol::TBolBanco>> PropriedadesBanco();
std::span<const Propriedade<bol::TBolCedente>> PropriedadesCedente();
std::span<const Propriedade<bol::TBolTitulo>> PropriedadesTitulo();
std::span<const Propriedade<bol::TBolSacado>> PropriedadesSacado();
std::span<const Propriedade<bol::TBolSacadoAvalista>> PropriedadesAvalista();

// Applies a whole case (a JSON object) to the session. "Agora" is applied
// before anything else wherever it stands, so that every date the model takes
// from the clock (a title's DataProcessamento, a header's date) is the case's.
void AplicarCaso(Sessao& sessao, const Json& caso);

// What "bolfile boletos" prints: for each title NossoNumero as stored,
// MontarCampoNossoNumero, MontarCodigoBarras, MontarLinhaDigitavel and
// QrCode (its EMV text) when the title has one.
std::string JsonBoletos(Sessao& sessao);

// What "bolfile retorno" prints after LerRetorno: the component's return
// header fields, the bank and the beneficiary as the readers left them, and
// under ListadeBoletos every title's return properties.
std::string JsonRetorno(Sessao& sessao);
// The same written to `destino` as it is made.
void JsonRetorno(Sessao& sessao, std::ostream& destino);

}  // namespace bolfile
