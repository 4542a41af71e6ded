// Banco BS2 (218) CNAB 400 return reader.
//
// Works all or nothing: every detail "1" is read into a new title, and only
// when the whole file has been read does the component take the file's date.
// A detail shorter than 400 characters, or an amount or date field holding
// something other than digits or blanks, raises EBolError naming the line
// and the positions: a damaged amount read as 0 would settle a title with a
// wrong value. Blank amounts read as 0, blank or zero dates as no date.
#include "banks/BolBancoBS2.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

void LerDetalhe(TBolBancoBS2& layout, const reg::LineReader& r, TBolTitulo& t) {
  t.SeuNumero = r.Raw(35, 59, "identificação do título na empresa");
  t.NumeroDocumento = r.Raw(120, 129, "número do documento");
  cnab::NossoNumero(t, r.Number(), r.Raw(60, 70, "nosso número"));
  t.SetCarteira(r.Raw(108, 109, "carteira"));
  t.OcorrenciaOriginal.Tipo =
      layout.CodOcorrenciaToTipo(static_cast<int>(cnab::Numero(r, 110, 111, "código de ocorrência")));
  layout.GuardarCodigoOcorrencia(t, r.Raw(110, 111, "código de ocorrência"));
  t.EspecieDoc = "DM";
  t.SetValorDocumento(cnab::Valor(r, 154, 166, "valor do título"));
  t.ValorPago = cnab::Valor(r, 253, 265, "valor pago");
  t.ValorRecebido = t.ValorPago;
  t.ValorAbatimento = cnab::Valor(r, 228, 240, "valor do abatimento");
  t.ValorDesconto = cnab::Valor(r, 241, 252, "valor do desconto");
  t.ValorDespesaCobranca = cnab::Valor(r, 182, 194, "despesas de cobrança");
  // Interest in two parts: the interest itself and the other charges.
  t.ValorMoraJuros = cnab::Valor(r, 266, 278, "juros de mora") + cnab::Valor(r, 279, 293, "outros acréscimos");
  if (const auto d = cnab::DataInformada(r, 146, 153, "ddmmyyyy", "data de vencimento")) t.SetVencimento(*d);
  t.DataOcorrencia = cnab::Data(r, 112, 119, "ddmmyyyy", "data da ocorrência");
  if (const auto d = cnab::DataInformada(r, 167, 174, "ddmmyyyy", "data do crédito")) t.DataCredito = *d;
}

}  // namespace

void TBolBancoBS2::LerRetorno400(const TBolLinhasRetorno& ARetorno) {
  TBolBoleto& boleto = Boleto();
  TListadeBoletos& lista = boleto.ListadeBoletos();
  cnab::ListaVaziaSeFalhar guarda(lista);

  const reg::LineReader header = HeaderDoRetorno(ARetorno, 77, 79, "número do banco");
  const TDate dataArquivo = cnab::Data(header, 95, 102, "ddmmyyyy", "data de gravação");

  cnab::LerDetalhes400(boleto, ARetorno, "registro de detalhe CNAB 400",
                       [&](const reg::LineReader& r, TBolTitulo& titulo) { LerDetalhe(*this, r, titulo); });
  boleto.DataArquivo = dataArquivo;
  guarda.Concluir();
}

// The CNAB 400 return grammar (see TBolRegraRetorno): details "1", with the
// fields the reader turns into values at this layout's own positions.
namespace {
using reg::Conteudo;
inline constexpr reg::Campo kCamposDetalhe[] = {
    {110, 111, Conteudo::DigitosOuBrancos, {}, "código de ocorrência"},
    cnab::Data(112, "ddmmyyyy", "data da ocorrência"),
    cnab::Data(146, "ddmmyyyy", "data de vencimento"),
    cnab::Valor400(154, "valor do título"),
    cnab::Data(167, "ddmmyyyy", "data do crédito"),
    cnab::Valor400(182, "despesas de cobrança"),
    cnab::Valor400(228, "valor do abatimento"),
    {241, 252, Conteudo::DigitosOuBrancos, {}, "valor do desconto"},
    cnab::Valor400(253, "valor pago"),
    cnab::Valor400(266, "juros de mora"),
    {279, 293, Conteudo::DigitosOuBrancos, {}, "outros acréscimos"},
};
static_assert(reg::Declarada(kCamposDetalhe, 400));
inline constexpr TBolRegraRetorno kGramatica400[] = {
    {'1', TBolPapelRetorno::Titulo, false, kCamposDetalhe},
    {'4', TBolPapelRetorno::Complemento, false, cnab::kCamposPix400},
};
}  // namespace

TBolGramaticaRetorno TBolBancoBS2::GramaticaRetorno400() const { return kGramatica400; }

}  // namespace bol
