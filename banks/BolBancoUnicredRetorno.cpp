// Unicred do Brasil (136) return files: the bank's own CNAB 400 reader
// (header, details "1") and the hooks this bank gives the generic CNAB 240
// reader (segment T positions, beneficiary document, movement complement,
// liquidation channel of segment U).
//
// Both readers widen TamanhoMaximoNossoNum while they read (the return
// carries the "nosso número" in 17 or 19 positions) and set it back to 10 on
// every way out. A short line, a field out of the line or a number that must
// be one and is not raises EBolError naming the line; on any failure the
// title list is left empty.
#include "banks/BolBancoComum.h"
#include "banks/BolBancoUnicred.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using reg::LineReader;

constexpr int kTamanhoNossoNumero = 10;
constexpr int kTamanhoNossoNumero400 = 17;
constexpr int kTamanhoNossoNumero240 = 19;

// TamanhoMaximoNossoNum is widened while a return is read, back to 10
// however the reading ends.
using banco_comum::TamanhoDuranteLeitura;

// Characters [pos, pos + n) of a line, pos 1-based; what there is when the
// line is shorter.
std::string Copiar(std::string_view linha, int pos, int n) {
  return std::string(Utf8Mid(linha, static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(n)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Occurrence code of the file


// ---------------------------------------------------------------------------
// CNAB 400

void TBolBancoUnicredES::LerRetorno400(const TBolLinhasRetorno& ARetorno) {
  TBolBoleto& boleto = Boleto();
  TBolCedente& cedente = boleto.Cedente();
  TListadeBoletos& lista = boleto.ListadeBoletos();
  cnab::ListaVaziaSeFalhar guarda(lista);
  const TamanhoDuranteLeitura tamanho(*this, kTamanhoNossoNumero400, kTamanhoNossoNumero);

  // A file of its header alone has no beneficiary data to check: refused.
  const LineReader header = HeaderDoRetorno(ARetorno, 77, 79, "número do banco");

  const std::string codigoEmpresa(header.Text(108, 121, "código da empresa"));
  const std::string nomeEmpresa(header.Text(47, 76, "nome da empresa"));
  boleto.NumeroArquivo = static_cast<int>(cnab::Numero(header, 101, 107, "número do arquivo"));
  if (const auto d = cnab::DataInformada(header, 95, 100, "ddmmyy", "data de gravação")) boleto.DataArquivo = *d;

  // The beneficiary's agency, account and document come from the first
  // detail; a file of header and trailer has none to check or to take.
  const cnab::Beneficiario400 b =
      cnab::LerBeneficiario400(ARetorno, [&](const LineReader& primeiro, cnab::Beneficiario400& d) {
        d.cpf = primeiro.IntOr(2, 3, 0, "tipo de inscrição da empresa") == 1;
        d.documento = d.cpf ? primeiro.Raw(7, 17, "CPF da empresa") : primeiro.Raw(4, 17, "CNPJ da empresa");
        d.agencia = primeiro.Text(18, 18 + fTamanhoAgencia - 1, "agência");
        d.conta = primeiro.Text(23, 30, "conta corrente");
        d.contaDigito = primeiro.Raw(31, 31, "dígito da conta");
      });

  ValidarDadosRetorno(b.agencia, b.conta);
  if (!boleto.LeCedenteRetorno && codigoEmpresa != PadLeft(cedente.CodigoCedente, 14, '0'))
    throw EBolError("Código da Empresa do arquivo inválido");
  cnab::AssumirBeneficiario400(boleto, b, &codigoEmpresa, nomeEmpresa);

  cnab::LerDetalhes400(boleto, ARetorno, "registro de detalhe CNAB 400",
                       [&](const LineReader& r, TBolTitulo& titulo) { LerDetalhe400(r, titulo); });
  guarda.Concluir();
}

void TBolBancoUnicredES::LerDetalhe400(const LineReader& r, TBolTitulo& t) {
  t.SeuNumero = r.Raw(280, 305, "seu número");
  t.NumeroDocumento = r.Raw(117, 126, "número do documento");
  // An instruction of the beneficiary answered by the bank carries its
  // remittance command at 327-328; any other detail its occurrence. A
  // refusal stays the refusal its occurrence code says, and keeps the
  // command it refuses apart.
  const int64_t instrucao = cnab::Numero(r, 327, 328, "código da instrução de origem");
  const int codigo = static_cast<int>(cnab::Numero(r, 109, 110, "código de ocorrência"));
  const bool recusa = RecusaInstrucao(codigo) != TBolRecusaInstrucao::riNenhuma;
  if (instrucao >= 2 && !recusa)
    t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipoRemessa(static_cast<int>(instrucao));
  else
    t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(codigo);
  GuardarCodigoOcorrencia(t, r.Raw(109, 110, "código de ocorrência"));
  if (recusa && instrucao >= 2) {
    // Two digits, as the field holds them (0 to 99).
    const char comando[] = {static_cast<char>('0' + instrucao / 10 % 10), static_cast<char>('0' + instrucao % 10)};
    t.OcorrenciaOriginal.ComandoRecusado.assign(comando, 2);
  }

  // Four complements, each with its text at the same place of the other
  // list ("00" and a code without a row have an empty text).
  for (int pos = 319; pos <= 325; pos += 2) {
    std::string codigo(r.Raw(pos, pos + 1, "complemento do movimento"));
    if (codigo == "  ") codigo = "00";
    t.DescricaoMotivoRejeicaoComando.push_back(codigo == "00" ? std::string() : CodComplementoMovimento(codigo));
    t.MotivoRejeicaoComando.push_back(std::move(codigo));
  }

  if (const auto d = cnab::DataInformada(r, 111, 116, "ddmmyy", "data da ocorrência")) t.DataOcorrencia = *d;
  if (const auto d = cnab::DataInformada(r, 147, 152, "ddmmyy", "data de vencimento")) t.SetVencimento(*d);
  t.SetValorDocumento(cnab::Valor(r, 153, 165, "valor do título"));
  t.ValorAbatimento = cnab::Valor(r, 228, 240, "valor do abatimento");
  t.ValorDesconto = cnab::Valor(r, 241, 253, "valor do desconto");
  t.ValorMoraJuros = cnab::Valor(r, 267, 279, "valor dos juros de mora");
  t.ValorRecebido = cnab::Valor(r, 306, 318, "valor recebido");
  t.ValorPago = cnab::Valor(r, 254, 266, "valor pago");
  cnab::NossoNumero(t, r.Number(), r.Raw(46, 62, "nosso número"));
  t.ValorDespesaCobranca = cnab::Valor(r, 182, 188, "tarifa de cobrança");
  t.Liquidacao.Banco = static_cast<int>(r.IntOr(166, 168, -1, "banco recebedor"));
  t.Liquidacao.Agencia = r.Raw(169, 172, "agência recebedora");
  t.Liquidacao.Origem.clear();
  if (const auto d = cnab::DataInformada(r, 176, 181, "ddmmyy", "data do crédito")) t.DataCredito = *d;
}

// ---------------------------------------------------------------------------
// CNAB 240: the generic reader with this bank's hooks

void TBolBancoUnicredES::LerRetorno240(const TBolLinhasRetorno& ARetorno) {
  const TamanhoDuranteLeitura tamanho(*this, kTamanhoNossoNumero240, kTamanhoNossoNumero);
  TBolBancoClass::LerRetorno240(ARetorno);
}

void TBolBancoUnicredES::LerRetorno240SegmentoT(const LineReader& ALinha, TBolTitulo& ATitulo) {
  TBolBancoClass::LerRetorno240SegmentoT(ALinha, ATitulo);
  GuardarCodigoOcorrencia(ATitulo, ALinha.Raw(16, 17, "código de movimento"));
}

int TBolBancoUnicredES::DefinePosicaoNossoNumeroRetorno() {
  return Boleto().LayoutRemessa == TBolLayoutRemessa::c240 ? 39 : 71;
}

std::string TBolBancoUnicredES::DefineSeuNumeroRetorno(std::string_view ARetorno) {
  if (Boleto().LayoutRemessa == TBolLayoutRemessa::c240) return Copiar(ARetorno, 59, 15);
  return TBolBancoClass::DefineSeuNumeroRetorno(ARetorno);
}

std::string TBolBancoUnicredES::DefinerCnpjCPFRetorno240(std::string_view ARetorno) {
  if (Copiar(ARetorno, 18, 1) == "1") return OnlyNumbers(Copiar(ARetorno, 22, 11));
  return OnlyNumbers(Copiar(ARetorno, 19, 14));
}

void TBolBancoUnicredES::LerRetorno240SegmentoU(const LineReader& ALinha, TBolTitulo& ATitulo) {
  TBolBancoClass::LerRetorno240SegmentoU(ALinha, ATitulo);
  const Money pago = cnab::Valor(ALinha, 78, 92, "valor pago pelo sacado");
  const Money liquido = cnab::Valor(ALinha, 93, 107, "valor líquido a ser creditado");
  // A record without payment has neither.
  if (pago.IsZero() && liquido.IsZero()) return;
  if (liquido != pago - ATitulo.ValorDespesaCobranca)
    throw EBolError("segmento U, campo valor líquido a ser creditado (posições 93 a 107): R$ " + liquido.FormatBR() +
                    " não é o valor pago (R$ " + pago.FormatBR() + ") menos a tarifa do segmento T (R$ " +
                    ATitulo.ValorDespesaCobranca.FormatBR() + "); o arquivo de retorno está danificado");
}

void TBolBancoUnicredES::DefineRejeicaoComplementoRetorno(std::string_view ALinha, TBolTitulo& Titulo) {
  const std::string campo = Copiar(ALinha, 214, 8);
  const std::string codigo(Trim(campo));
  if (!codigo.empty() && !ComplementoDaTabela(codigo))
    throw EBolError("segmento T, campo complemento do movimento (posições 214 a 221): esperado um código da "
                    "tabela do banco, há \"" + ControlesVisiveis(campo) + "\"; o arquivo de retorno está danificado");
  Titulo.DescricaoMotivoRejeicaoComando.push_back(CodComplementoMovimento(codigo));
  Titulo.MotivoRejeicaoComando.push_back(codigo);
}

void TBolBancoUnicredES::DefineCanalLiquidacaoRetorno240(std::string_view ALinha, TBolTitulo& Titulo) {
  Titulo.CodigoLiquidacao = Copiar(ALinha, 108, 3);
  Titulo.CodigoLiquidacaoDescricao = CodigoLiquidacaoDescricao(StrToIntDef(Titulo.CodigoLiquidacao, 0));
  Titulo.ValorOutrasDespesas = Money();
}

// The CNAB 400 return grammar (see TBolRegraRetorno): details "1", each
// followed by its records "5", which the reader skips: their fields are
// the bank's, free text, and they stand right after the detail.
namespace {
using cnab::Data;
using cnab::Valor400;
using reg::Conteudo;
// The detail with the credit date at 176 and the fee in seven digits, the
// amount received at 306; no other expenses (189-201), IOF (215-227) or
// other credits (280-292): those positions are the bank's own.
inline constexpr reg::Campo kRecebido[] = {Valor400(306, "valor recebido")};
inline constexpr cnab::Livre kLivres[] = {{189, 201}, {215, 227}, {280, 292}};
inline constexpr auto kCamposDetalhe = cnab::Sobrepor(cnab::kCamposDetalhe400Tarifa7, kRecebido, kLivres);
static_assert(reg::Declarada(kCamposDetalhe, 400));
inline constexpr TBolRegraRetorno kGramatica400[] = {
    {'1', TBolPapelRetorno::Titulo, false, kCamposDetalhe},
    {'5', TBolPapelRetorno::Anexo, false, {}, "1"},
};
}  // namespace

TBolGramaticaRetorno TBolBancoUnicredES::GramaticaRetorno400() const { return kGramatica400; }

// CNAB 240: segment T as every layout declares it up to the fee; this bank
// writes its movement complement at 214-221 as one code, read trimmed, and
// its codes run to three characters ("101", "E10"): a pair-by-pair shape
// would refuse them, so the complement and 222-223 are its own text. The
// "uso exclusivo" (224-240) is blank.
namespace {
using cnab::Valor240;
inline constexpr reg::Campo kCamposSegmentoT[] = {
    {16, 17, Conteudo::DigitosOuBrancos, {}, "código de movimento"},
    Data(74, "ddmmyyyy", "data de vencimento"),
    Valor240(82, "valor nominal do título"),
    Valor240(199, "valor da tarifa"),
    {224, 240, Conteudo::Brancos, {}, "uso exclusivo FEBRABAN/CNAB"},
};
static_assert(reg::Declarada(kCamposSegmentoT, 240));
inline constexpr TBolRegraRetorno kGramatica240[] = {
    {'T', TBolPapelRetorno::Titulo, false, kCamposSegmentoT},
    {'U', TBolPapelRetorno::Complemento, true, cnab::kCamposSegmentoU},
    {'W', TBolPapelRetorno::Anexo},
    {'Y', TBolPapelRetorno::Anexo},
};
}  // namespace

TBolGramaticaRetorno TBolBancoUnicredES::GramaticaRetorno240() const { return kGramatica240; }

}  // namespace bol
