// The generic CNAB 400 records of the layout base class: header, trailer, message record "2" and the return reader.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <tuple>
#include <utility>

#include "boleto/BolBancoClass.h"
#include "boleto/BolCnab.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

// The integer value of a text's digits (0 without digits); a value too long
// for 18 digits keeps 0, and the number field then shows it as zeros rather
// than failing on a text that was never a number.
int64_t ValorDosDigitos(std::string_view s) {
  return StrToInt64Def(OnlyNumbers(s), 0);
}

// Occurrence codes whose first motive is always taken, even when it is 00.
bool PrimeiroMotivoSempre(int64_t codigo) {
  switch (codigo) {
    case 2: case 6: case 9: case 10: case 12: case 13: case 14: case 15: case 17:
      return true;
    default:
      return false;
  }
}

// Every two-character code of `codigos` is "00" or two blanks. Eight
// bytes (four codes) at a time where there are eight: each byte is '0' or a
// blank, and each code's two bytes are the same.
bool SoZerosOuBrancos(std::string_view codigos) {
  if constexpr (std::endian::native == std::endian::little) {
    if (codigos.size() >= 8 && codigos.size() % 2 == 0) {
      // What is not so in the word x: bits of the bytes that are neither
      // '0' nor a blank, and of the codes whose two bytes differ.
      const auto fora = [](std::uint64_t x) {
        constexpr std::uint64_t kSemBit4 = ~0x1010101010101010ULL, kBrancos = 0x2020202020202020ULL;
        return ((x & kSemBit4) ^ kBrancos) | ((x ^ (x >> 8)) & 0x0010001000100010ULL);
      };
      // The words at 0, 8, ... and the one that ends the text (each starts
      // on a code), the first and the last tested at once: the five codes
      // of a CNAB 400 detail are these two.
      const char* p = codigos.data();
      const std::size_t n = codigos.size();
      for (std::size_t i = 8; i + 8 < n; i += 8)
        if (fora(reg::detail::Load8(p + i)) != 0) return false;
      return (fora(reg::detail::Load8(p)) | fora(reg::detail::Load8(p + n - 8))) == 0;
    }
  }
  for (std::size_t i = 0; i + 1 < codigos.size(); i += 2) {
    const std::string_view par = codigos.substr(i, 2);
    if (par != "00" && par != "  ") return false;
  }
  return codigos.size() % 2 == 0;
}

}  // namespace

namespace cnab {

Header400 ContextoHeader400(TBolBancoClass& layout, int NumeroRemessa) {
  const TBolBoleto& boleto = *layout.BolBanco()->BolBoleto();
  const TBolCedente& cedente = boleto.Cedente();
  Header400 c;
  c.codigoCedente = cedente.CodigoCedente;
  c.nomeCedente = cedente.Nome;
  c.numeroBanco = layout.Numero();
  c.nomeBanco = layout.Nome();
  c.dataArquivo = boleto.DataArquivo != 0 ? boleto.DataArquivo : Today();
  c.codParametroMovimento = layout.CodParametroMovimento();
  c.numeroRemessa = NumeroRemessa;
  return c;
}

}  // namespace cnab

// ---------------------------------------------------------------------------
// Remittance records

void TBolBancoClass::GerarRegistroHeader400(int NumeroRemessa, TBolLinhas& ARemessa) {
  const cnab::Header400 c = cnab::ContextoHeader400(*this, NumeroRemessa);
  ARemessa.emplace_back(cnab::Escritor().Write<cnab::kRegHeader400>(c));
}

void TBolBancoClass::GerarRegistroTrailler400(TBolLinhas& ARemessa) {
  const cnab::Trailer400 c{static_cast<int64_t>(ARemessa.size()) + 1};
  ARemessa.emplace_back(cnab::Escritor().Write<cnab::kRegTrailer400>(c));
}

std::string TBolBancoClass::MontaInstrucoesCNAB400(const TBolTitulo& ATitulo, int nRegistro) {
  // The first line of Mensagem goes elsewhere (the detail or the boleto);
  // the record carries lines 2 to 5.
  if (ATitulo.Mensagem.size() <= 1) return {};
  const TBolCedente& cedente = Cedente();
  cnab::Mensagem400 c;
  const std::size_t linhas = std::min<std::size_t>(ATitulo.Mensagem.size() - 1, 4);
  for (std::size_t i = 0; i < linhas; ++i) c.linha[i] = ATitulo.Mensagem[i + 1];
  c.carteira = StrToInt64Def(Trim(ATitulo.Carteira()), 0);
  c.agencia = ValorDosDigitos(cedente.Agencia());
  c.conta = ValorDosDigitos(cedente.Conta());
  c.contaDigito = cedente.ContaDigito;
  TBolNossoNumeroRemessa nn = DefineNossoNumeroRemessa(ATitulo);
  c.nossoNumero = std::move(nn.NossoNumero);
  c.digito = std::move(nn.Digito);
  c.sequencia = static_cast<int64_t>(nRegistro) + 1;
  return std::string(cnab::Escritor().Write<cnab::kRegMensagem400>(c));
}

// ---------------------------------------------------------------------------
// Return reader

void TBolBancoClass::LerRetorno400(const TBolLinhasRetorno& ARetorno) {
  TBolBoleto& boleto = Boleto();
  TBolCedente& cedente = boleto.Cedente();
  TListadeBoletos& lista = boleto.ListadeBoletos();
  cnab::ListaVaziaSeFalhar guarda(lista);

  const reg::LineReader header = HeaderDoRetorno(ARetorno, 77, 79, "número do banco");

  // Header and first detail, before any title is read.
  const std::string codigoEmpresa(header.Text(27, 46, "código da empresa"));
  const std::string nomeEmpresa(header.Text(47, 76, "nome da empresa"));
  if (const auto d = cnab::DataInformada(header, 95, 100, "ddmmyy", "data de gravação")) boleto.DataArquivo = *d;
  boleto.NumeroArquivo = static_cast<int>(cnab::Numero(header, 109, 113, "número do arquivo"));
  if (const auto d = cnab::DataInformada(header, 380, 385, "ddmmyy", "data do crédito")) boleto.DataCreditoLanc = *d;

  // The beneficiary's document, agency and account come from the first
  // detail "1": a detail of another type before it (Bradesco's "4" with PIX
  // data) holds other fields at those positions. A return without any detail
  // "1" has no title and nothing to compare or to take them from.
  const cnab::Beneficiario400 b =
      cnab::LerBeneficiario400(ARetorno, [&](const reg::LineReader& primeiro, cnab::Beneficiario400& d) {
        // The inscription value (11 or 14 digits), not the type codes 01 and 02.
        d.cpf = primeiro.IntOr(2, 3, 0, "tipo de inscrição da empresa") == 11;
        d.documento = d.cpf ? primeiro.Raw(7, 17, "CPF da empresa") : primeiro.Raw(4, 17, "CNPJ da empresa");
        const int tamanhoConta = DefineTamanhoContaRetorno();
        d.agencia = primeiro.Text(26, 26 + fTamanhoAgencia - 1, "agência");
        d.conta = primeiro.Text(30, 30 + tamanhoConta - 1, "conta");
        d.contaDigito = primeiro.Raw(30 + tamanhoConta, 30 + tamanhoConta, "dígito da conta");
      });

  ValidarDadosRetorno(b.agencia, b.conta);
  if (!boleto.LeCedenteRetorno && codigoEmpresa != PadLeft(cedente.CodigoCedente, 20, '0'))
    throw EBolError("Código da Empresa do arquivo inválido");
  cnab::AssumirBeneficiario400(boleto, b, &codigoEmpresa, nomeEmpresa);

  lista.Clear();
  cnab::LerTitulos(
      boleto, ARetorno, [&](std::size_t i) { return ARetorno.Primeiro(i) == '1'; },
      [&](std::size_t de, std::size_t ate, auto& criarTitulo) {
        TBolTitulo* titulo = nullptr;  // the title of the latest type "1" detail
        for (std::size_t i = de; i < ate; ++i) {
          const int numero = static_cast<int>(i) + 1;
          const std::string_view linha = ARetorno[i];
          // An empty line cannot be classified, and a type "4" before any
          // type "1" has no title to go to: both are skipped, as details of
          // other types are.
          if (linha.empty()) continue;
          if (linha[0] == '4') {
            if (titulo) cnab::NaLinha(numero, [&] { LerRetorno400Transacao4(*titulo, linha); });
            continue;
          }
          if (linha[0] != '1') continue;
          const reg::LineReader r(linha, numero, ARetorno.Ascii());
          cnab::ExigirLargura(r, 400, "registro de detalhe CNAB 400");
          titulo = &criarTitulo();
          cnab::NaLinha(numero, [&] { LerRetorno400Transacao1(r, *titulo); });
        }
      });
  guarda.Concluir();
}

void TBolBancoClass::LerRetorno400Transacao1(const reg::LineReader& r, TBolTitulo& t) {
  Atribuir(t.SeuNumero, r.Raw(38, 62, "identificação do título na empresa"));
  Atribuir(t.NumeroDocumento, r.Raw(117, 126, "número do documento"));
  // Two blanks read as "00"; a code that is not a number as 0.
  const int64_t codigo = cnab::Numero(r, 109, 110, "código de ocorrência");
  t.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(static_cast<int>(codigo));
  GuardarCodigoOcorrencia(t, r.Raw(109, 110, "código de ocorrência"));
  LerRetorno400Motivos(r, t, codigo);
  // A date field of zeros leaves the title's own; one that is no calendar
  // date reads as no date.
  if (const auto d = cnab::DataInformada(r, 111, 116, "ddmmyy", "data da ocorrência")) t.DataOcorrencia = *d;
  if (const auto d = cnab::DataInformada(r, 147, 152, "ddmmyy", "data de vencimento")) t.SetVencimento(*d);
  t.SetValorDocumento(cnab::Valor(r, 153, 165, "valor do título"));
  // The amounts two by two, in the order they are checked.
  std::tie(t.ValorIOF, t.ValorAbatimento) =
      cnab::DoisValores(r, {215, 227, "valor do IOF"}, {228, 240, "valor do abatimento"});
  std::tie(t.ValorDesconto, t.ValorMoraJuros) =
      cnab::DoisValores(r, {241, 253, "valor do desconto"}, {267, 279, "valor dos juros de mora"});
  std::tie(t.ValorOutrosCreditos, t.ValorRecebido) =
      cnab::DoisValores(r, {280, 292, "valor de outros créditos"}, {254, 266, "valor pago"});
  t.ValorPago = t.ValorRecebido;
  cnab::NossoNumero(t, r.Number(), NossoNumeroDoRetorno(r));
  const int posCarteira = DefinePosicaoCarteiraRetorno();
  t.SetCarteira(r.Raw(posCarteira, posCarteira + 2, "carteira"));
  std::tie(t.ValorDespesaCobranca, t.ValorOutrasDespesas) =
      cnab::DoisValores(r, {176, 188, "despesas de cobrança"}, {189, 201, "outras despesas"});
  t.Liquidacao.Banco = static_cast<int>(r.IntOr(166, 168, -1, "banco cobrador"));
  Atribuir(t.Liquidacao.Agencia, r.Raw(169, 172, "agência cobradora"));
  t.Liquidacao.Origem.clear();
  if (const auto d = cnab::DataInformada(r, 296, 301, "ddmmyy", "data do crédito")) t.DataCredito = *d;
}

void TBolBancoClass::LerRetorno400Motivos(const reg::LineReader& r, TBolTitulo& t, int64_t codigoOcorrencia) {
  auto adicionar = [&](std::string_view codigo, std::string_view descricao) { t.AcrescentarMotivo(codigo, descricao); };
  if (codigoOcorrencia == 19) {  // answer to a protest instruction
    const std::string_view resposta = r.Raw(295, 295, "confirmação da instrução de protesto");
    adicionar(resposta, resposta == "A" ? "A - Aceito" : "D - Desprezado");
    return;
  }
  // The usual field: the five codes zero or blank. Only the first then
  // gives the title a motive (its "no motive" or the bank's text for 00), as
  // the codes one by one below would.
  if (const std::string_view todos = r.Raw(319, 328, "motivo da ocorrência"); SoZerosOuBrancos(todos)) {
    if (PrimeiroMotivoSempre(codigoOcorrencia))
      adicionar("00", DescricaoMotivoDoRetorno(t.OcorrenciaOriginal.Tipo, std::string_view("00")));
    else
      adicionar("00", "Sem Motivo");
    return;
  }
  for (int n = 0; n < 5; ++n) {
    const int pos = 319 + 2 * n;
    std::string_view codigo = r.Raw(pos, pos + 1, "motivo da ocorrência");
    if (codigo == "  ") codigo = "00";
    // A code that is not a number is not 0: it is kept with its text.
    const bool zero = codigo == "00" || r.IntOr(pos, pos + 1, -1, "motivo da ocorrência") == 0;
    if (n == 0 && zero && !PrimeiroMotivoSempre(codigoOcorrencia)) {
      adicionar("00", "Sem Motivo");
      continue;
    }
    if (n > 0 && zero) continue;
    adicionar(codigo, DescricaoMotivoDoRetorno(t.OcorrenciaOriginal.Tipo, codigo));
  }
}

}  // namespace bol
