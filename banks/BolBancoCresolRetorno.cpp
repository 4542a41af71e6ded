// Cresol family return files: the CNAB 400 reader of the family base (header,
// first detail, details "1" and their motives) and bank 133's hooks of the
// generic CNAB 240 reader (segment T's code kept, motive texts).
#include "banks/BolBancoComum.h"
#include "banks/BolBancoCresol.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

// Occurrence codes whose first motive is always taken, even when it is 00.
bool PrimeiroMotivoSempre(int64_t codigo) {
  switch (codigo) {
    case 2:
    case 6:
    case 9:
    case 10:
    case 15:
    case 17:
      return true;
    default:
      return false;
  }
}

// The file's own occurrence code kept where the tables do not give it back
// (a code outside them, CNAB 240's code 20 read as the type of 46).

}  // namespace

// ---------------------------------------------------------------------------
// CNAB 400 (family base)

void TBolBancoCresolSCRS::LerRetorno400(const TBolLinhasRetorno& ARetorno) {
  TBolBoleto& boleto = Boleto();
  TBolCedente& cedente = boleto.Cedente();
  TListadeBoletos& lista = boleto.ListadeBoletos();
  cnab::ListaVaziaSeFalhar guarda(lista);

  const reg::LineReader header = HeaderDoRetorno(ARetorno, 77, 79, "número do banco");

  // Header and first detail, read before anything changes.
  const std::string codigoEmpresa(header.Text(27, 46, "código da empresa"));
  const std::string nomeEmpresa(header.Text(47, 76, "nome da empresa"));
  const int numeroArquivo = static_cast<int>(cnab::Numero(header, 109, 113, "número do arquivo"));
  const TDate dataArquivo = cnab::Data(header, 95, 100, "ddmmyy", "data de gravação");
  const TDate dataCredito = cnab::Data(header, 380, 385, "ddmmyy", "data do crédito");

  // The beneficiary's document, agency and account come from the first
  // detail "1". A return without any has no title and nothing to compare.
  const cnab::Beneficiario400 b =
      cnab::LerBeneficiario400(ARetorno, [&](const reg::LineReader& primeiro, cnab::Beneficiario400& d) {
        // The inscription value (11 or 14 digits), not the type codes 01 and 02.
        d.cpf = primeiro.IntOr(2, 3, 0, "tipo de inscrição da empresa") == 11;
        d.documento = d.cpf ? primeiro.Raw(7, 17, "CPF da empresa") : primeiro.Raw(4, 17, "CNPJ da empresa");
        d.agencia = primeiro.Text(25, 25 + fTamanhoAgencia - 1, "agência");
        d.conta = primeiro.Text(30, 30 + fTamanhoConta - 1, "conta");
        d.contaDigito = primeiro.Raw(30 + fTamanhoConta, 30 + fTamanhoConta, "dígito da conta");
      });

  ValidarDadosRetorno(b.agencia, b.conta);
  // The company code is the beneficiary's agreement with the cooperative.
  if (!boleto.LeCedenteRetorno && codigoEmpresa != PadLeft(OnlyNumbers(cedente.Convenio), 20, '0'))
    throw EBolError("Código da Empresa do arquivo inválido");

  cnab::LerDetalhes400(boleto, ARetorno, "registro de detalhe CNAB 400",
                       [&](const reg::LineReader& r, TBolTitulo& titulo) { LerRetorno400Transacao1(r, titulo); });

  // Every title read: the beneficiary and the component take the file's data
  // (the company code stays the beneficiary's own).
  cnab::AssumirBeneficiario400(boleto, b, nullptr, nomeEmpresa);
  boleto.NumeroArquivo = numeroArquivo;
  boleto.DataArquivo = dataArquivo;
  boleto.DataCreditoLanc = dataCredito;
  guarda.Concluir();
}

void TBolBancoCresolSCRS::LerRetorno400Transacao1(const reg::LineReader& ALinha, TBolTitulo& ATitulo) {
  TBolBancoClass::LerRetorno400Transacao1(ALinha, ATitulo);
}

void TBolBancoCresolSCRS::LerRetorno400Motivos(const reg::LineReader& r, TBolTitulo& t,
                                               int64_t CodOcorrencia) {
  auto adicionar = [&](std::string_view codigo, std::string descricao) {
    t.MotivoRejeicaoComando.emplace_back(codigo);
    t.DescricaoMotivoRejeicaoComando.push_back(std::move(descricao));
  };
  if (CodOcorrencia == 19) {  // answer to a protest instruction
    const std::string_view resposta = r.Raw(295, 295, "confirmação da instrução de protesto");
    adicionar(resposta, resposta == "A" ? "A - Aceito" : "D - Desprezado");
    return;
  }
  for (int n = 0; n < 5; ++n) {
    const int pos = 319 + 2 * n;
    std::string_view codigo = r.Raw(pos, pos + 1, "motivo da ocorrência");
    const bool vazio = Trim(codigo).empty();
    if (n > 0) {
      if (!vazio && codigo != "00")
        adicionar(codigo, CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, codigo));
      continue;
    }
    // A blank first code is no motive, as "00" is.
    if (vazio) codigo = "00";
    if (codigo == "00" && !PrimeiroMotivoSempre(CodOcorrencia))
      adicionar("00", "Sem Motivo");
    else
      adicionar(codigo, CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, codigo));
  }
}

// ---------------------------------------------------------------------------
// CNAB 240 (bank 133)

void TBolBancoCresol::LerRetorno240SegmentoT(const reg::LineReader& ALinha, TBolTitulo& ATitulo) {
  TBolBancoCresolSCRS::LerRetorno240SegmentoT(ALinha, ATitulo);
  // This segment T has no carteira: the generic place (39-40) lies inside the
  // "nosso número" (38-48), whose digits are no carteira.
  ATitulo.SetCarteira({});
  GuardarCodigoOcorrencia(ATitulo, ALinha.Raw(16, 17, "código de movimento"));
}

void TBolBancoCresol::DefineRejeicaoComplementoRetorno(std::string_view ALinha, TBolTitulo& Titulo) {
  // The bank's motive table is keyed by the code as written: every code,
  // digits or letters, is looked up there.
  for (std::size_t pos = 214; pos <= 222; pos += 2) {
    const std::string_view codigo = Utf8Mid(ALinha, pos - 1, 2);
    if (Trim(codigo).empty() || codigo == "00") continue;
    Titulo.MotivoRejeicaoComando.emplace_back(codigo);
    Titulo.DescricaoMotivoRejeicaoComando.push_back(
        CodMotivoRejeicaoToDescricao(Titulo.OcorrenciaOriginal.Tipo, codigo));
  }
}

// The CNAB 400 return grammar (see TBolRegraRetorno): details "1", whose
// fields are where the generic detail has them, each followed by its
// records "7", which the reader skips: their fields are the bank's, free
// text, and they stand right after the detail.
namespace {
inline constexpr TBolRegraRetorno kGramatica400[] = {
    {'1', TBolPapelRetorno::Titulo, false, cnab::kCamposDetalhe400},
    {'7', TBolPapelRetorno::Anexo, false, {}, "1"},
};
}  // namespace

TBolGramaticaRetorno TBolBancoCresolSCRS::GramaticaRetorno400() const { return kGramatica400; }

}  // namespace bol
