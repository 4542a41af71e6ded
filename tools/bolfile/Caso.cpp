/*
 * Applies a parsed JSON case to a session's boleto component and builds the JSON the tool prints.
 * AplicarCaso checks that the root is an object, fixes the model clock from "Agora" before
 * anything else, and then runs the session's property table over the members in the case's order.
 * JsonBoletos asks the bank for each title's computed fields, and JsonRetorno prints the session
 * table limited to the rows marked for return. A Sessao owns the fixed clock it installs in the
 * model and resets the model's clock only if it installed one.
 */
#include "tools/bolfile/Caso.h"

#include "boleto/BolBancoClass.h"
#include "tools/bolfile/Conversoes.h"

namespace bolfile {

Sessao::Sessao() = default;

Sessao::~Sessao() {
  // Only a session that fixed the clock resets it; a case without "Agora" leaves the model's clock
  // untouched.
  if (relogio_) bol::SetClock(nullptr);
}

void Sessao::FixarRelogio(bol::TDateTime agora) {
  // The clock object is created once and then moved to each new moment. The pointer handed to
  // SetClock stays valid because relogio_ owns the clock until destruction.
  if (!relogio_) relogio_ = std::make_unique<bol::FixedClock>(agora);
  relogio_->Set(agora);
  bol::SetClock(relogio_.get());
}

std::string Caminho(const std::string& pai, std::string_view nome) {
  // "Banco" and "Numero" give "Banco.Numero"; with an empty parent the name stands alone.
  return pai.empty() ? std::string(nome) : pai + "." + std::string(nome);
}

void ErroNaPropriedade(const std::string& caminho, const Json& valor, std::string_view texto) {
  // Always throws. An empty path is reported as "caso", as in "caso (linha 1): o caso deve ser um
  // objeto JSON".
  throw ErroCaso((caminho.empty() ? std::string("caso") : caminho) + " (linha " + std::to_string(valor.linha) +
                 "): " + std::string(texto));
}

void AplicarCaso(Sessao& sessao, const Json& caso) {
  if (caso.tipo != Json::Tipo::Objeto) ErroNaPropriedade("", caso, "o caso deve ser um objeto JSON");
  // The clock first, wherever the case has it: the model reads it while the
  // other properties are set (a new title's DataProcessamento).
  if (const Json* agora = caso.Membro("Agora")) {
    try {
      sessao.FixarRelogio(conv::DataHora::Ler(*agora));
    } catch (const std::exception& e) {
      // A bad "Agora" value is reported with the path "Agora" and its line, like any other
      // property.
      ErroNaPropriedade("Agora", *agora, e.what());
    }
  }
  Aplicar(PropriedadesSessao(), sessao, caso, "");
}

std::string JsonBoletos(Sessao& sessao) {
  bol::TBolBanco& banco = sessao.boleto.Banco();
  const bol::TListadeBoletos& lista = sessao.boleto.ListadeBoletos();
  SaidaJson s;
  s.InicioObjeto();
  s.Chave("ListadeBoletos");
  s.InicioLista();
  for (int i = 0; i < lista.Count(); ++i) {
    const bol::TBolTitulo& t = lista[i];
    try {
      // The digitable line is built from the bar code, so the bar code comes first. Both are
      // computed before the title's object is opened.
      const std::string codigoBarras = banco.MontarCodigoBarras(t);
      const std::string linhaDigitavel = banco.MontarLinhaDigitavel(codigoBarras, t);
      s.InicioObjeto();
      s.Chave("NossoNumero");
      s.Texto(t.NossoNumero());
      s.Chave("MontarCampoNossoNumero");
      s.Texto(banco.MontarCampoNossoNumero(t));
      s.Chave("MontarCodigoBarras");
      s.Texto(codigoBarras);
      s.Chave("MontarLinhaDigitavel");
      s.Texto(linhaDigitavel);
      // QrCode is written only for titles whose EMV text is not empty.
      if (!t.QrCode().emv.empty()) {
        s.Chave("QrCode");
        s.Texto(t.QrCode().emv);
      }
      s.FimObjeto();
    } catch (const std::exception& e) {
      // Any model error is rethrown with the title's index, e.g. "ListadeBoletos[1]: ...".
      throw ErroCaso("ListadeBoletos[" + std::to_string(i) + "]: " + e.what());
    }
  }
  s.FimLista();
  s.FimObjeto();
  return s.Levar();
}

std::string JsonRetorno(Sessao& sessao) {
  SaidaJson s;
  // soRetorno keeps only the rows marked retorno, at every level of nesting.
  Escrever(PropriedadesSessao(), sessao, s, /*soRetorno=*/true);
  return s.Levar();
}

void JsonRetorno(Sessao& sessao, std::ostream& destino) {
  SaidaJson s(destino);
  Escrever(PropriedadesSessao(), sessao, s, /*soRetorno=*/true);
  // Whatever Levar still holds is appended to destino after the table is written.
  destino << s.Levar();
}

}  // namespace bolfile
