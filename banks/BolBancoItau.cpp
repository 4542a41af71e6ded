// Itaú (341): construction values, "nosso número" and its check digit, the
// barcode free field, the printed fields, and the codes both remittance
// layouts share (document kind, person kind, protest instruction and term,
// movement codes).
#include "banks/BolBancoItau.h"
#include "banks/BolBancoBradescoItau.h"

#include <algorithm>

#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using TO = TBolTipoOcorrencia;

// Carteiras whose check digit weighs only the carteira and the number; every
// other carteira also weighs the beneficiary's agency and account.
constexpr std::string_view kCarteirasSemConta[] = {"116", "117", "119", "134", "135", "136",
                                                   "104", "147", "105", "112", "212", "166",
                                                   "113", "126", "131", "145", "150", "168"};

struct EspecieItau {
  std::string_view codigo;
  std::string_view cnab240;  // compared without regard to case, untrimmed
  std::string_view cnab400;  // compared trimmed and exactly; empty: none
};

constexpr EspecieItau kEspecies[] = {
    {"01", "DM", "DM"},   {"02", "NP", "NP"},  {"03", "NS", "NS"}, {"04", "ME", "ME"},  {"05", "RC", "RC"},
    {"06", "CTR", "CT"},  {"07", "CSG", "CS"}, {"08", "DS", "DS"}, {"09", "LC", "LC"},  {"13", "ND", "ND"},
    {"15", "DD", "DD"},   {"16", "EC", "EC"},  {"17", "CPS", "PS"}, {"18", "BDP", ""},
};

// Movement codes of the remittance commands; any other command is "01".
constexpr banco_comum::CodigoMovimento kMovimentos[] = {
    {TO::toRemessaBaixar, "02", "02"},
    {TO::toRemessaConcederAbatimento, "04", "04"},
    {TO::toRemessaCancelarAbatimento, "05", "05"},
    {TO::toRemessaAlterarVencimento, "06", "06"},
    {TO::toRemessaSustarProtesto, "18", "18"},
    {TO::toRemessaCancelarInstrucaoProtesto, "10", "01"},
    {TO::toRemessaProtestar, "01", "09"},
    {TO::toRemessaAlterarSeuNumero, "01", "08"},
    {TO::toRemessaAlterarUsoEmpresa, "01", "07"},
    {TO::toRemessaNaoProtestar, "01", "10"},
    {TO::toRemessaProtestoFinsFalimentares, "01", "11"},
    {TO::toRemessaBaixaporPagtoDiretoCedente, "01", "34"},
    {TO::toRemessaCancelarInstrucao, "01", "35"},
    {TO::toRemessaAlterarVencSustarProtesto, "01", "37"},
    {TO::toRemessaCedenteDiscordaSacado, "01", "38"},
    {TO::toRemessaCedenteSolicitaDispensaJuros, "01", "47"},
    {TO::toRemessaOutrasAlteracoes, "01", "31"},
    {TO::toRemessaHibrido, "01", "71"},
};
constexpr banco_comum::IndiceMovimentos kIndiceMovimentos(kMovimentos);

}  // namespace

TBolBancoItau::TBolBancoItau(TBolBanco* AOwner) : TBolBancoClass(AOwner) {
  fDigito = 7;
  fNome = "BANCO ITAU SA";
  fNumero = 341;
  fTamanhoMaximoNossoNum = 8;
  fTamanhoAgencia = 4;
  fTamanhoConta = 5;
  fTamanhoCarteira = 3;
  fTamanhoNumeroDocumento = 10;
  fLayoutVersaoArquivo = 40;
  fLayoutVersaoLote = 30;
  fDensidadeGravacao.assign(1, '0');
  fModuloMultiplicadorInicial = 1;
  fModuloMultiplicadorFinal = 2;
  fModuloMultiplicadorAtual = 2;  // weights 2, 1, 2, 1 ... from the right
  fCodigosMoraAceitos = "123590919305";
}

bool TBolBancoItau::Cnab240() const { return Boleto().LayoutRemessa == TBolLayoutRemessa::c240; }

std::string TBolBancoItau::NossoNumero8(const TBolTitulo& ATitulo) {
  return FormatarCodigo(ATitulo.NossoNumero(), 8, "Nosso número");
}

// ---------------------------------------------------------------------------
// Numbering, barcode, printed fields

// The agency, account and carteira the nosso número is weighed after (the
// carteiras without account weigh the carteira alone).
std::array<std::string_view, 3> TBolBancoItau::PrefixoNossoNumero(const TBolTitulo& ATitulo) {
  const std::string& carteira = ATitulo.Carteira();
  // Looked up again only when the carteira changes: most titles share it.
  thread_local banco_comum::PorTexto<bool> semConta;
  if (semConta.Obter(carteira, [&] { return banco_comum::UmDosCodigos(kCarteirasSemConta, carteira); }))
    return {std::string_view(), std::string_view(), carteira};
  return {Cedente().Agencia(), Cedente().Conta(), carteira};
}

void TBolBancoItau::DocumentoNossoNumero(std::string& documento, const TBolTitulo& ATitulo) {
  fModulo.FormulaDigito = TBolCalcDigFormula::frModulo10;
  const auto [agencia, conta, carteira] = PrefixoNossoNumero(ATitulo);
  const std::string& nosso = ATitulo.NossoNumero();
  if (nosso.size() > 8 || !IsAllDigits(nosso)) {  // NossoNumero8 pads it or refuses it
    documento.assign(agencia).append(conta).append(carteira).append(NossoNumero8(ATitulo));
    return;
  }
  // A plain number zero-filled to eight in place: the parts copied once.
  documento.resize(agencia.size() + conta.size() + carteira.size() + 8);
  char* p = documento.data();
  for (const std::string_view parte : {agencia, conta, carteira}) p = std::copy(parte.begin(), parte.end(), p);
  p = std::fill_n(p, 8 - nosso.size(), '0');
  std::copy(nosso.begin(), nosso.end(), p);
}

std::string TBolBancoItau::MontarDocumentoNossoNumero(const TBolTitulo& ATitulo) {
  std::string documento;
  DocumentoNossoNumero(documento, ATitulo);
  return documento;
}

char TBolBancoItau::DigitoNossoNumero(const TBolTitulo& ATitulo) {
  TBolCalcDigito& modulo = banco_comum::ModuloDoNossoNumero(*this);
  const std::string& nosso = ATitulo.NossoNumero();
  if (nosso.size() > 8 || !IsAllDigits(nosso)) {
    // The document built in the calculator's own buffer (NossoNumero8
    // refuses what is not a number).
    DocumentoNossoNumero(modulo.Documento, ATitulo);
    modulo.Calcular();
  } else {
    // The beneficiary's part weighed once per file, the eight digits of the
    // number looked up.
    modulo.FormulaDigito = TBolCalcDigFormula::frModulo10;
    const auto [agencia, conta, carteira] = PrefixoNossoNumero(ATitulo);
    fDigitoNossoNumero.Calcular(modulo, {agencia, conta, carteira}, nosso, 8);
  }
  return static_cast<char>('0' + modulo.DigitoFinal);
}

std::string TBolBancoItau::CalcularDigitoVerificador(const TBolTitulo& ATitulo) {
  return std::string(1, DigitoNossoNumero(ATitulo));
}

std::string TBolBancoItau::DefineCampoLivreCodigoBarras(const TBolTitulo& ATitulo) {
  const TBolCedente& c = Cedente();
  return ATitulo.Carteira() + NossoNumero8(ATitulo) + CalcularDigitoVerificador(ATitulo) +
         OnlyNumbers(c.Agencia() + c.Conta() + c.ContaDigito) + "000";
}

std::string TBolBancoItau::MontarCampoNossoNumero(const TBolTitulo& ATitulo) {
  std::string campo = ATitulo.Carteira() + NossoNumero8(ATitulo);
  // "/" becomes the 4th character and "-" the 13th: 109/00000001-6.
  campo.insert(std::min<std::size_t>(3, campo.size()), 1, '/');
  campo.insert(std::min<std::size_t>(12, campo.size()), 1, '-');
  return campo + CalcularDigitoVerificador(ATitulo);
}

std::string TBolBancoItau::MontarCampoCodigoCedente(const TBolTitulo& ATitulo) {
  (void)ATitulo;
  const TBolCedente& c = Cedente();
  return c.Agencia() + "/" + c.Conta() + "-" + c.ContaDigito;
}

void TBolBancoItau::EhObrigatorioAgenciaDV() {}

// ---------------------------------------------------------------------------
// Codes shared by both remittance layouts

std::string TBolBancoItau::DefineEspecieDoc(const TBolTitulo& ATitulo) {
  if (Cnab240()) {
    for (const auto& e : kEspecies)
      if (SameText(e.cnab240, ATitulo.EspecieDoc)) return std::string(e.codigo);
  } else {
    const std::string_view especie = Trim(ATitulo.EspecieDoc);
    for (const auto& e : kEspecies)
      if (!e.cnab400.empty() && e.cnab400 == especie) return std::string(e.codigo);
  }
  return "99";
}

std::string TBolBancoItau::DefineTipoInscricaoSacado(const TBolTitulo& ATitulo) {
  switch (ATitulo.Sacado->Pessoa) {
    case TBolPessoa::pFisica: return "1";
    case TBolPessoa::pJuridica: return "2";
    default: return "9";
  }
}

std::string TBolBancoItau::DefineInstrucoesProtesto(const TBolTitulo& ATitulo) {
  const TDate vencimento = ATitulo.Vencimento();
  if (ATitulo.DataProtesto() > 0 && ATitulo.DataProtesto() > vencimento) {
    switch (ATitulo.TipoDiasProtesto()) {
      case TBolTipoDiasIntrucao::diCorridos: return "81";
      case TBolTipoDiasIntrucao::diUteis: return "82";
      default: return {};
    }
  }
  if (ATitulo.DataNegativacao > 0 && ATitulo.DataNegativacao > vencimento) return "66";
  return {};
}

void TBolBancoItau::AplicarInstrucaoProtesto(TBolTitulo& ATitulo) {
  const std::string codigo = DefineInstrucoesProtesto(ATitulo);
  if (codigo.empty()) return;
  const std::string_view atual = Trim(ATitulo.Instrucao1);
  if (atual.empty() || atual == "0" || atual == "00") ATitulo.Instrucao1 = codigo;
}

void TBolBancoItau::DefineDataProtestoNegativacao(const TBolTitulo& ATitulo) {
  const std::string codigo = DefineCodigoProtesto(ATitulo);
  if (codigo == "7") {
    fDataProtestoNegativacao = ATitulo.DataNegativacao;
    fDiasProtestoNegativacao = ATitulo.DiasDeNegativacao;
  } else if (codigo == "3" || codigo == "8") {
    fDataProtestoNegativacao = 0;
    fDiasProtestoNegativacao = 0;
  } else {
    fDataProtestoNegativacao = ATitulo.DataProtesto();
    fDiasProtestoNegativacao = ATitulo.DiasDeProtesto();
  }
}

int TBolBancoItau::DiasProtestoNegativacaoImpressos(const TBolTitulo& ATitulo) const {
  if (fDataProtestoNegativacao != 0 && fDataProtestoNegativacao > ATitulo.Vencimento())
    return fDiasProtestoNegativacao;
  return 0;
}

std::string TBolBancoItau::TipoOcorrenciaToCodRemessa(TBolTipoOcorrencia TipoOcorrencia) {
  return std::string(CodigoMovimento(TipoOcorrencia));
}

std::string_view TBolBancoItau::CodigoMovimento(TBolTipoOcorrencia TipoOcorrencia) const {
  return kIndiceMovimentos.Codigo(TipoOcorrencia, Boleto().LayoutRemessa);
}

}  // namespace bol
