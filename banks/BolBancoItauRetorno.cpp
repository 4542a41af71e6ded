// Itaú (341) return files. CNAB 400 is read here; CNAB 240 by the generic
// reader of TBolBancoClass, which asks this layout where the "nosso número"
// and the carteira of a segment T are; a segment T whose code the tables do
// not give back keeps the file's code, as a CNAB 400 detail does.
//
// The CNAB 400 reader works all or nothing: the header and the first detail
// are read and checked against the beneficiary, then every detail is read
// into a new title, and only then is the beneficiary updated from the file.
// A short line, a field out of the line, or an amount or date that is
// damaged (letters, signs: read as 0 it would settle a title with a wrong
// value) raises EBolError naming the line and the field; on any failure the
// title list is left empty and the beneficiary and the component's file data
// as they were. Blanks still read as 0 or no date, and digits that form no
// calendar date as no date.
#include "banks/BolBancoItau.h"
#include "banks/BolBancoBradescoItau.h"

#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using TO = TBolTipoOcorrencia;
using reg::LineReader;

// Occurrences whose motive is one four-digit code at positions 302-305; the
// others carry up to four two-digit motives at positions 378-385.
bool MotivoDeQuatroDigitos(TO tipo) {
  return tipo == TO::toRetornoAlegacaoDoSacado || tipo == TO::toRetornoInstrucaoCancelada ||
         tipo == TO::toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente;
}

// What the header and the first detail say about the beneficiary and the file.
struct CabecalhoItau {
  std::string nome;
  std::string agencia;
  std::string conta;
  std::string contaDigito;
  int numeroArquivo = 0;
  TDate dataArquivo = 0;
  TDate dataCredito = 0;
  bool temDocumento = false;  // the file has a detail to take the document from
  bool pessoaFisica = false;
  std::string documento;
};

}  // namespace

void TBolBancoItau::LerRetorno240SegmentoT(const reg::LineReader& ALinha, TBolTitulo& ATitulo) {
  TBolBancoClass::LerRetorno240SegmentoT(ALinha, ATitulo);
}

int TBolBancoItau::DefinePosicaoNossoNumeroRetorno() { return Cnab240() ? 41 : 63; }
int TBolBancoItau::DefinePosicaoCarteiraRetorno() { return Cnab240() ? 38 : 83; }

void TBolBancoItau::LerRetorno400(const TBolLinhasRetorno& ARetorno) {
  TBolBoleto& boleto = Boleto();
  TListadeBoletos& lista = boleto.ListadeBoletos();
  lista.Clear();  // whatever happens below, no title of an earlier file stays
  if (ARetorno.empty())
    throw EBolError("O Arquivo de Retorno:\r\n" + boleto.NomeArqRetorno + "\r\nestá vazio.\r\n Não há dados para processar");

  const LineReader header(ARetorno[0], 1);
  if (header.IntOr(77, 79, -1, "código do banco") != fNumero)
    throw EBolError(boleto.NomeArqRetorno + "não é um arquivo de retorno do " + fNome);

  CabecalhoItau cab;
  cab.agencia = header.Text(27, 30, "agência");
  cab.conta = header.Text(33, 37, "conta");
  cab.contaDigito = header.Text(38, 38, "dac");
  cab.nome = header.Text(47, 76, "nome da empresa");
  cab.dataArquivo = cnab::Data(header, 95, 100, "ddmmyy", "data de geração");
  cab.numeroArquivo = static_cast<int>(cnab::Numero(header, 109, 113, "número sequencial do arquivo"));
  cab.dataCredito = cnab::Data(header, 114, 119, "ddmmyy", "data de crédito");

  // The beneficiary's document comes from the first detail. A file of header
  // and trailer only has none: then the document is neither checked nor
  // taken, and the file simply brings no title.
  if (const std::size_t i = cnab::PrimeiroRegistro(ARetorno); i + 1 < ARetorno.size()) {
    const LineReader primeiro(ARetorno[i], static_cast<int>(i) + 1);
    cab.temDocumento = true;
    cab.pessoaFisica = primeiro.IntOr(2, 3, 0, "código de inscrição") == 1;
    cab.documento = cab.pessoaFisica ? primeiro.Raw(7, 17, "número de inscrição")
                                     : primeiro.Raw(4, 17, "número de inscrição");
  }

  ValidarDadosRetorno(cab.agencia, cab.conta, cab.temDocumento ? std::string_view(cab.documento) : std::string_view());

  TBolCedente& cedente = Cedente();
  const TBolPessoaCedente tipoAnterior = cedente.TipoInscricao();
  try {
    TBolTitulo* atual = nullptr;
    for (std::size_t i = 1; i + 1 < ARetorno.size(); ++i) {
      const std::string_view linha = ARetorno[i];
      const int numero = static_cast<int>(i) + 1;
      if (StartsWith(linha, "1")) {
        atual = &boleto.CriarTituloNaLista();
        LerDetalhe400(LineReader(linha, numero), *atual);
      } else if (StartsWith(linha, "3") && atual) {
        // PIX payload of the title above; one before any title has nowhere to go.
        atual->QrCode().emv = std::string(LineReader(linha, numero).Text(2, 391, "emv do PIX"));
      }
    }
    if (cab.temDocumento) {
      cedente.SetTipoInscricao(cab.pessoaFisica ? TBolPessoaCedente::pFisica : TBolPessoaCedente::pJuridica);
      cedente.SetCNPJCPF(cab.documento);  // may refuse the document: nothing changed yet but the kind
    }
  } catch (...) {
    lista.Clear();
    cedente.SetTipoInscricao(tipoAnterior);
    throw;
  }
  cedente.Nome = cab.nome;
  cedente.SetAgencia(cab.agencia);
  cedente.AgenciaDigito.assign(1, '0');
  cedente.SetConta(cab.conta);
  cedente.ContaDigito = cab.contaDigito;
  boleto.NumeroArquivo = cab.numeroArquivo;
  boleto.DataArquivo = cab.dataArquivo;
  boleto.DataCreditoLanc = cab.dataCredito;
}

void TBolBancoItau::LerDetalhe400(const reg::LineReader& r, TBolTitulo& t) {
  t.SeuNumero = r.Raw(38, 62, "uso da empresa");
  t.NumeroDocumento = r.Raw(117, 126, "número do documento");
  t.SetCarteira(r.Raw(83, 85, "carteira"));
  const int codigo = static_cast<int>(cnab::Numero(r, 109, 110, "código de ocorrência"));
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(codigo);
  GuardarCodigoOcorrencia(t, r.Raw(109, 110, "código de ocorrência"));
  t.Sacado->NomeSacado = r.Raw(325, 354, "nome do pagador");
  LerMotivos400(r, t);
  t.DataOcorrencia = cnab::Data(r, 111, 116, "ddmmyy", "data de ocorrência");
  t.EspecieDoc = CodEspecieToEspecieDoc(static_cast<int>(r.IntOr(174, 175, 0, "espécie")));
  t.SetVencimento(cnab::Data(r, 147, 152, "ddmmyy", "vencimento"));
  t.SetValorDocumento(cnab::Valor(r, 153, 165, "valor do título"));
  t.ValorDespesaCobranca = cnab::Valor(r, 176, 188, "tarifa de cobrança");
  t.ValorIOF = cnab::Valor(r, 215, 227, "valor do IOF");
  t.ValorAbatimento = cnab::Valor(r, 228, 240, "valor do abatimento");
  t.ValorDesconto = cnab::Valor(r, 241, 253, "descontos");
  t.ValorRecebido = cnab::Valor(r, 254, 266, "valor principal");
  t.ValorMoraJuros = cnab::Valor(r, 267, 279, "juros de mora/multa");
  t.ValorOutrosCreditos = cnab::Valor(r, 280, 292, "outros créditos");
  cnab::NossoNumero(t, r.Number(), r.Raw(63, 70, "nosso número"));
  t.CodigoLiquidacao = r.Raw(393, 394, "código de liquidação");
  t.CodigoLiquidacaoDescricao = CodigoLiquidacao_Descricao(t.CodigoLiquidacao);
  t.Liquidacao.Banco = static_cast<int>(r.IntOr(166, 168, -1, "banco cobrador"));
  t.Liquidacao.Agencia = r.Raw(169, 172, "agência cobradora");
  t.Liquidacao.Origem.clear();
  const TDate credito = cnab::Data(r, 296, 301, "ddmmyy", "data de crédito");
  if (r.IntOr(296, 301, 0, "data de crédito") != 0) t.DataCredito = credito;
  if (r.IntOr(111, 116, 0, "data de ocorrência") != 0) t.DataBaixa = t.DataOcorrencia;
}

void TBolBancoItau::LerMotivos400(const reg::LineReader& r, TBolTitulo& t) {
  const TO tipo = t.OcorrenciaOriginal.Tipo;
  const auto adicionar = [&](int first, int last) {
    const std::int64_t motivo = r.IntOr(first, last, 0, "motivo");
    if (motivo == 0) return;  // zero or blank: no motive, so both lists stay parallel
    t.MotivoRejeicaoComando.emplace_back(r.Raw(first, last, "motivo"));
    t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(tipo, static_cast<int>(motivo)));
  };
  if (MotivoDeQuatroDigitos(tipo)) {
    adicionar(302, 305);
    return;
  }
  for (int pos = 378; pos <= 384; pos += 2) adicionar(pos, pos + 1);
}

// The CNAB 400 return grammar (see TBolRegraRetorno): details "1", the
// PIX payload "3" right after its detail (positions 2-391, the payload as
// the bank writes it), and the records "4", which the reader skips (their
// fields are the bank's, free text) right after the detail or its "3".
namespace {
using cnab::Data;
using cnab::Valor400;
using reg::Conteudo;
// 189-201 is the bank's own: the reader takes no other expenses there.
inline constexpr cnab::Livre kLivres[] = {{189, 201}};
inline constexpr auto kCamposDetalhe = cnab::Sobrepor(cnab::kCamposDetalhe400, {}, kLivres);
static_assert(reg::Declarada(kCamposDetalhe, 400));
inline constexpr TBolRegraRetorno kGramatica400[] = {
    {'1', TBolPapelRetorno::Titulo, false, kCamposDetalhe},
    {'3', TBolPapelRetorno::Complemento, false, {}, "1"},
    {'4', TBolPapelRetorno::Anexo, false, {}, "13"},
};
}  // namespace

TBolGramaticaRetorno TBolBancoItau::GramaticaRetorno400() const { return kGramatica400; }

}  // namespace bol
