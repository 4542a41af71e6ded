/*
 * Checks a collection account before it is saved, and supplies the fixed lists and small
 * conversions its screens use. VerificarContaCobranca runs in a set order: the configuration type,
 * whether a type-1 account's bank is in BancosBol, the general rules, and then, for type 1 only,
 * the kCamposInternos table. In that table each row's member pointer into TPerfilBanco decides,
 * bank by bank, whether the field is needed. A refusal carries a message and, for table fields,
 * the page and column whose control takes the focus. VerificarCamposObrigatorios is a separate
 * check that reports only the first empty field.
 */
#include "accounts/RegrasContaCobranca.h"

#include "accounts/PerfisBanco.h"
#include "accounts/BancosBolBoleto.h"
#include "boleto/BolEnumeracoes.h"

namespace {

// Only a zero-length text counts as empty, so a field holding just a blank passes every check that
// uses this.
bool Vazio(const QString& texto) {
  return texto.isEmpty();
}

// An absent value reads as 0, so a missing day count and an explicit 0 are refused alike.
int Numero(const std::optional<int>& valor) {
  return valor.value_or(0);
}

// A field that the boleto-model engine needs: the rule of the bank's profile
// that asks for it (nullptr: every bank), the page holding its control and
// the message. In the order the checks are made.
struct TCampoInterno {
  TCampoTexto Campo;
  const char* Coluna;
  // A null pointer here means the field is needed for every bank.
  bool TPerfilBanco::*Exigido;
  const char* Pagina;
  const char* Mensagem;
};

// clang-format off
const TCampoInterno kCamposInternos[] = {
    {&TContaCobranca::DIG_CONTA_CC,     "DIG_CONTA_CC",     nullptr,                           "Dados",  "É necessário informar o Dígito da Conta."},
    {&TContaCobranca::DIG_AGENCIA_CC,   "DIG_AGENCIA_CC",   nullptr,                           "Dados",  "É necessário informar o Dígito da Agência."},
    {&TContaCobranca::TIPO_CARTEIRA_CC, "TIPO_CARTEIRA_CC", nullptr,                           "Outros", "É necessário informar o Tipo de Carteira."},
    {&TContaCobranca::CARAC_TITULO_CC,  "CARAC_TITULO_CC",  nullptr,                           "Outros", "É necessário informar a Característica do Título."},
    {&TContaCobranca::MODALIDADE_CC,    "MODALIDADE_CC",    &TPerfilBanco::ExigeModalidade,    "Outros", "É necessário informar a Modalidade."},
    {&TContaCobranca::CONVENIO_CC,      "CONVENIO_CC",      &TPerfilBanco::ExigeConvenio,      "Outros", "É necessário informar o Convênio."},
    {&TContaCobranca::OPERACAO_CC,      "OPERACAO_CC",      &TPerfilBanco::ExigeOperacao,      "Outros", "É necessário informar a Operação."},
    {&TContaCobranca::TIPO_DOCTO_CC,    "TIPO_DOCTO_CC",    &TPerfilBanco::ExigeTipoDocumento, "Outros", "É necessário informar o Tipo de Documento."},
};
// clang-format on

bool ExigidoPara(const TCampoInterno& campo, const QString& banco) {
  // An unknown bank text gets the empty profile, whose Exige flags are all false, so only the four
  // unconditional rows apply to it. For "001" the Modalidade, Convênio and Tipo de Documento rows
  // apply but the Operação row does not, because that row leaves ExigeOperacao false.
  return !campo.Exigido || PerfilBanco(banco).*campo.Exigido;
}

std::optional<TRecusaConta> Recusa(const char* mensagem) {
  // Page and column stay empty, so refusals from the general rules name no control to focus.
  return TRecusaConta{QString::fromUtf8(mensagem), {}, {}};
}

std::optional<TRecusaConta> VerificarGerais(const TContaCobranca& c, const TContaErpGravacao& erp) {
  // Write-off set to "1" with an absent or zero day count is refused; any other write-off value
  // skips the days.
  if (c.BAIXAR_COBRANCA == QLatin1String("1") && Numero(c.BAIXAR_COBRANCA_DIAS_CC) == 0)
    return Recusa("É necessário informar os dias para baixa e devolução.");
  const bool protesta = c.PROTESTO_CC == QLatin1String("S");
  const TPerfilBanco& perfil = PerfilBanco(erp.Banco);
  // With protest "S" and 0 days, only banks with ProtestoSemDias (rows 707 and 756) pass.
  if (protesta && Numero(c.PROTESTO_DIAS_CC) == 0 && !perfil.ProtestoSemDias)
    return Recusa("É necessário informar o número de dias para protesto.");
  // Bank 104's row sets 5, so a protesting account of it with 10 days is refused here. With 0 days
  // it is refused one check earlier, because that row does not set ProtestoSemDias.
  if (protesta && perfil.DiasProtestoUnico != 0 && Numero(c.PROTESTO_DIAS_CC) != perfil.DiasProtestoUnico)
    return Recusa("Esta conta aceita apenas 5 dias para protesto.");
  if (c.GERAR_PDF_BOLETO_CC == QLatin1String("S") && Vazio(c.CAMINHO_SALVAR_PDF_BOLETO_CC))
    return Recusa("É necessário informar o caminho para salvar os arquivos PDF.");
  // An absent interest rate, or one not greater than a default-built Money, is refused for banks
  // with ExigeJuros.
  if (perfil.ExigeJuros && !(c.JUROS_CC && *c.JUROS_CC > bol::Money()))
    return Recusa("É necessário informar o percentual de juros cobrados para boletos vencidos.");
  // A guarantor name without its document is refused; a document without a name passes.
  if (!Vazio(erp.Avalista) && Vazio(erp.NumInscAvalista))
    return Recusa("É necessário informar o número do documento do Avalista.");
  // The order of the checks above decides which single message the user sees when several rules
  // fail.
  return std::nullopt;
}

}  // namespace

std::optional<TRecusaConta> VerificarContaCobranca(const TContaCobranca& c, const TContaErpGravacao& erp) {
  // An absent type is refused before the bank or any field is looked at.
  if (!c.TIPO_CONFIG_CC) return Recusa("É necessário informar o tipo de configuração da conta.");
  // Only type 1 is checked against BancosBol and the field table; any other value stops after the
  // general rules.
  const bool interno = *c.TIPO_CONFIG_CC == 1;
  // Comes before the general rules, so an unsupported bank is reported even when other fields are
  // also wrong.
  if (interno && !BancosBol().contains(erp.Banco)) return TRecusaConta{MensagemBancoNaoSuportado(), {}, {}};
  if (auto recusa = VerificarGerais(c, erp)) return recusa;
  if (!interno) return std::nullopt;
  // Every missing field is named in one message, so that the user fills
  // them all at once; the page and control of the first get the focus.
  std::optional<TRecusaConta> recusa;
  for (const TCampoInterno& campo : kCamposInternos) {
    if (!ExigidoPara(campo, erp.Banco) || !Vazio(c.*campo.Campo)) continue;
    if (!recusa) {
      // Only the first missing field sets the page and column. With modalidade and convênio both
      // empty for "001", the result is the two messages joined by a line break, with page "Outros"
      // and column "MODALIDADE_CC".
      recusa = TRecusaConta{QString::fromUtf8(campo.Mensagem), QString::fromLatin1(campo.Pagina),
                            QString::fromLatin1(campo.Coluna)};
      continue;
    }
    recusa->Mensagem += QLatin1Char('\n') + QString::fromUtf8(campo.Mensagem);
  }
  // Stays nullopt when every field the bank needs is filled.
  return recusa;
}

std::optional<QString> VerificarCamposObrigatorios(const TContaCobranca& c) {
  // Only "N" makes FIM_NOSSO_NUM_CC and CEDENTE_CC mandatory; any other value, including empty,
  // leaves them optional.
  const bool empresaNumera = c.BANCO_NOSSONUMERO_CC == QLatin1String("N");
  // Every test is evaluated up front, and the loop returns the message of the first empty field in
  // this order.
  const struct {
    bool vazio;
    const char* mensagem;
  } kChecagens[] = {
      {Vazio(c.NOME_CC), "É necessário informar um nome para a cobrança"},
      {Vazio(c.TIPO_EMISSAO_CC), "É necessário informar o tipo da cobrança"},
      {Vazio(c.CONTA_CC), "É necessário informar a conta para da cobrança"},
      {Vazio(c.CARTEIRA_CC), "É necessário informar a carteira da cobrança"},
      {Vazio(c.LAYOUT_ENVIO_CC), "É necessário informar o layout de envio da cobrança"},
      {Vazio(c.LAYOUT_RETORNO_CC), "É necessário informar o layout de retorno da cobrança"},
      {Vazio(c.INICIO_NOSSO_NUM_CC), "É necessário informar o início nosso número"},
      {empresaNumera && Vazio(c.FIM_NOSSO_NUM_CC), "É necessário informar o fim nosso número"},
      {empresaNumera && Vazio(c.CEDENTE_CC), "É necessário informar o código do cedente"},
  };
  for (const auto& checagem : kChecagens)
    if (checagem.vazio) return QString::fromUtf8(checagem.mensagem);
  return std::nullopt;
}

QStringList LayoutsArquivoInternos() {
  return {QStringLiteral("CNAB240"), QStringLiteral("CNAB400")};
}

QStringList LayoutsImpressaoInternos() {
  QStringList nomes;
  // Keeps the enumeration's order. The explicit size is needed because a string_view need not end
  // in a null character.
  for (std::string_view nome : bol::EnumNames<bol::TBolBolLayOut>::kNomes)
    nomes << QString::fromLatin1(nome.data(), static_cast<qsizetype>(nome.size()));
  return nomes;
}

QString NomeLayoutImpressao(const QString& layout) {
  static const struct {
    const char* interno;
    const char* nome;
  } kNomes[] = {
      {"lPadrao", "Padrão"},
      {"lCarne", "Carnê"},
      {"lFatura", "Fatura"},
      {"lPadraoEntrega", "Padrão com canhoto de entrega"},
      {"lReciboTopo", "Recibo no topo"},
      {"lPadraoEntrega2", "Padrão com canhoto de entrega 2"},
      {"lFaturaDetal", "Fatura detalhada"},
      {"lTermica80mm", "Térmica 80 mm"},
      {"lPadraoPIX", "Padrão com PIX"},
      {"lPrestaServicos", "Prestação de serviços"},
      {"lCarneA5", "Carnê A5"},
  };
  for (const auto& n : kNomes)
    if (layout == QLatin1String(n.interno)) return QString::fromUtf8(n.nome);
  // An unknown internal name is shown unchanged; an empty text stays empty.
  return layout;
}

QStringList NomesProcedimentos() {
  return {QStringLiteral("Reutilizar"),
          QStringLiteral("Baixar"),
          QStringLiteral("Cartório"),
          QStringLiteral("Protesto"),
          QStringLiteral("Abatimento Confirmado"),
          QStringLiteral("Desconto confirmado"),
          QStringLiteral("Entrada confirmada"),
          QStringLiteral("Ignorar"),
          QStringLiteral("Abatimento Cancelado"),
          QStringLiteral("Vencimento Alterado"),
          QStringLiteral("Não baixar"),
          QStringLiteral("Transferência de Carteira"),
          QStringLiteral("Agendar"),
          QStringLiteral("Exclusão de Agendamento"),
          QStringLiteral("Ratear Tarifas"),
          QStringLiteral("Liquidação em cartório")};
}

// Names in kFicam give false; every other name, unknown ones included, gives true. The comparison
// is exact and case-sensitive, and qstrcmp treats a null name as unequal to each entry.
bool CopiadaComConta(const char* nome) {
  static constexpr const char* kFicam[] = {
      "COD_CC",
      "ORDEM_NOME_ARQ_PDF_CC",
      "UTILIZAR_NUM_REM_CONTA_COB_CC",
      "NO_REM_COB_CC",
      "INATIVO_CC",
      "NOSSONUM_NUMDUP_CC",
      "CAMINHO_MSGPADRAO_EMAIL",
      "ENDER_BENEF_RUA_CC",
      "ENDER_BENEF_NUMERO_CC",
      "ENDER_BENEF_COMPLEMENTO_CC",
      "ENDER_BENEF_BAIRRO_CC",
      "ENDER_BENEF_CIDADE_CC",
      "ENDER_BENEF_CEP_CC",
      "ENDER_BENEF_UF_CC",
  };
  for (const char* f : kFicam)
    if (qstrcmp(nome, f) == 0) return false;
  return true;
}

QString FormatarCepBeneficiario(const QString& cep) {
  // Only an eight-character text without a hyphen is reformatted, so "12345678" becomes
  // "12345-678". Digits are not checked, and "1234-567" or a nine-character text is returned as it
  // is.
  if (cep.size() == 8 && !cep.contains(QLatin1Char('-')))
    return cep.left(5) + QLatin1Char('-') + cep.right(3);
  return cep;
}
