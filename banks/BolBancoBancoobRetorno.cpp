// Sicoob (756) return files: the CNAB 240 reader (file header, batch header,
// segments T, U and W) and the CNAB 400 reader (header, details "1").
//
// Both readers work all or nothing: the header is read and, for a Sicoob
// account (LeCedenteRetorno off), checked against the beneficiary; every
// detail is read into a new title; only then do the beneficiary and the
// component's header fields take what the file says. A short line, a field
// out of the line or a number that must be one and is not raises EBolError
// naming the line; on any failure the title list is left empty and the
// beneficiary and the component as they were.
//
// The beneficiary's data are compared as digits without their leading
// zeros, so a file of the same beneficiary written with other zero-padding
// is read, and a file of another beneficiary is refused.
#include <algorithm>
#include <cstdint>
#include <tuple>

#include "banks/BolBancoBancoob.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

using reg::LineReader;

// A text without the zeros on its left ("000123" is "123", "000" is "").
std::string_view SemZerosAEsquerda(std::string_view s) {
  s = Trim(s);
  while (!s.empty() && s.front() == '0') s.remove_prefix(1);
  return s;
}

bool MesmoNumero(std::string_view a, std::string_view b) { return SemZerosAEsquerda(a) == SemZerosAEsquerda(b); }

// The first six characters of the eight-digit date at `first` (day, month
// and century) read as a number that is not 0: IntOr(first, first + 5, 0) !=
// 0. A field of eight digits (the usual one) is read as one word: its first
// six are not all zeros when its number is 100 or more.
bool DiaOuMesInformado(const LineReader& r, int first) {
  if (first >= 1 && r.AsciiThrough(first + 7)) {
    const std::uint64_t campo = reg::detail::Load8(r.Line().data() + (first - 1));
    if (std::uint64_t v = 0; reg::detail::Digits8(campo, v)) return v >= 100;
  }
  return r.IntOr(first, first + 5, 0) != 0;
}

// What the file says about the beneficiary, and the component's header
// fields; applied only when the whole file has been read.
struct CedenteArquivo {
  std::string nome;
  std::string documento;
  TBolPessoaCedente tipoInscricao = TBolPessoaCedente::pJuridica;
  std::string agencia;
  std::string agenciaDigito;
  std::string conta;
  std::string contaDigito;
  std::string codigoCedente;
};

// The beneficiary's identification as it was, put back when taking the
// file's fails half-way (a document the validator refuses, say).
class CedenteSalvo {
 public:
  explicit CedenteSalvo(TBolCedente& c)
      : c_(c),
        nome_(c.Nome),
        cnpjcpf_(c.CNPJCPF()),
        tipo_(c.TipoInscricao()),
        agencia_(c.Agencia()),
        agenciaDigito_(c.AgenciaDigito),
        conta_(c.Conta()),
        contaDigito_(c.ContaDigito),
        codigo_(c.CodigoCedente) {}

  void Restaurar() const {
    // Each value was accepted once, under the same kind: none is refused.
    const auto tentar = [](auto&& f) {
      try {
        f();
      } catch (const EBolError&) {
      }
    };
    c_.Nome = nome_;
    c_.SetTipoInscricao(tipo_);
    tentar([&] { c_.SetCNPJCPF(cnpjcpf_); });
    tentar([&] { c_.SetAgencia(agencia_); });
    tentar([&] { c_.SetConta(conta_); });
    c_.AgenciaDigito = agenciaDigito_;
    c_.ContaDigito = contaDigito_;
    c_.CodigoCedente = codigo_;
  }

 private:
  TBolCedente& c_;
  std::string nome_, cnpjcpf_;
  TBolPessoaCedente tipo_;
  std::string agencia_, agenciaDigito_, conta_, contaDigito_, codigo_;
};

// Takes the file's identification; the beneficiary is left as it was when
// one of its setters refuses a value.
void TomarCedente(TBolCedente& c, const CedenteArquivo& a, bool comConta) {
  const CedenteSalvo salvo(c);
  try {
    c.CodigoCedente = a.codigoCedente;
    c.Nome = a.nome;
    if (!comConta) return;
    c.SetTipoInscricao(a.tipoInscricao);  // first: it decides CPF or CNPJ
    c.SetCNPJCPF(a.documento);
    c.SetAgencia(a.agencia);
    c.AgenciaDigito = a.agenciaDigito;
    c.SetConta(a.conta);
    c.ContaDigito = a.contaDigito;
  } catch (...) {
    salvo.Restaurar();
    throw;
  }
}

std::string NaoEhRetorno(const TBolBoleto& b, std::string_view nome) {
  return b.NomeArqRetorno + "não é um arquivo de retorno do " + std::string(nome);
}

// A field that must hold a number (the agency of a header, compared with the
// beneficiary's): else EBolError naming the line and the positions.
std::string_view Numerico(const LineReader& r, int first, int last, std::string_view campo) {
  const std::string_view v = r.Text(first, last, campo);
  if (v.empty() || !IsAllDigits(v))
    throw EBolError("Linha " + IntToStr(r.Number()) + ": campo " + std::string(campo) + " (posições " +
                    IntToStr(first) + " a " + IntToStr(last) + ") não é numérico: \"" + std::string(v) + "\"");
  return v;
}

}  // namespace

// ---------------------------------------------------------------------------
// Occurrence of a return line

void TBolBancoob::LerOcorrencia(TBolTitulo& ATitulo, std::string_view CodigoArquivo) {
  // The tables do not lead back to every code (17, paid after write-off,
  // reads as a type whose code is "02"): the file's own code stays on the
  // title wherever the type's code differs from it.
  LerCodigoOcorrencia(ATitulo, CodigoArquivo);
}

// ---------------------------------------------------------------------------
// CNAB 240

void TBolBancoob::LerRetorno240(const TBolLinhasRetorno& ARetorno) {
  TBolBoleto& boleto = Boleto();
  TBolCedente& cedente = boleto.Cedente();
  TListadeBoletos& lista = boleto.ListadeBoletos();
  cnab::ListaVaziaSeFalhar guarda(lista);

  if (ARetorno.empty()) cnab::ExigirLinhasAposHeader(ARetorno);
  const LineReader header(ARetorno[0], 1);
  if (!header.Reaches(3) || header.Raw(1, 3) != "756") throw EBolError(NaoEhRetorno(boleto, fNome));
  cnab::ExigirLinhasAposHeader(ARetorno);
  const std::size_t iLote = std::min(cnab::PrimeiroRegistro(ARetorno), ARetorno.size() - 1);
  const LineReader lote(ARetorno[iLote], static_cast<int>(iLote) + 1);
  cnab::ExigirLargura(header, 240, "header de arquivo CNAB 240");
  cnab::ExigirLargura(lote, 240, "header de lote CNAB 240");

  const bool leCedente = boleto.LeCedenteRetorno;
  CedenteArquivo arq;
  arq.tipoInscricao = leCedente ? (lote.Raw(18, 18, "tipo de inscrição") == "1" ? TBolPessoaCedente::pFisica
                                                                                 : TBolPessoaCedente::pJuridica)
                                : cedente.TipoInscricao();
  arq.nome = header.Text(73, 102, "nome da empresa");
  arq.agencia = header.Text(53, 57, "prefixo da cooperativa");
  arq.agenciaDigito.assign(1, '0');
  arq.conta = header.Text(59, 70, "conta corrente");
  arq.contaDigito = header.Raw(71, 71, "dígito da conta");
  arq.codigoCedente = arq.conta + arq.contaDigito;
  const int numeroArquivo = static_cast<int>(cnab::Numero(header, 158, 163, "número sequencial do arquivo"));
  const TDate dataArquivo = cnab::Data(header, 144, 151, "ddmmyyyy", "data de geração do arquivo");
  TDate dataCredito = boleto.DataCreditoLanc;
  if (const TDate d = cnab::Data(lote, 200, 207, "ddmmyyyy", "data do crédito"); lote.IntOr(200, 205, 0) != 0)
    dataCredito = d;
  arq.documento = arq.tipoInscricao == TBolPessoaCedente::pJuridica
                      ? std::string(Utf8Right(lote.Text(19, 33, "número de inscrição"), 14))
                      : std::string(Utf8Right(lote.Text(23, 33, "número de inscrição"), 11));

  if (!leCedente) {
    if (!MesmoNumero(arq.documento, OnlyNumbers(cedente.CNPJCPF())))
      throw EBolError("CNPJ\\CPF do arquivo inválido");
    const std::string agencia = OnlyNumbers(cedente.Agencia());
    if (!MesmoNumero(Numerico(header, 53, 57, "prefixo da cooperativa"), agencia))
      throw EBolError("Agencia do arquivo " + arq.agencia + " inválida, config " + agencia);
    const std::string conta = OnlyNumbers(cedente.Conta());
    if (!MesmoNumero(arq.conta + arq.contaDigito, conta + std::string(Trim(cedente.ContaDigito))))
      throw EBolError("Conta do arquivo " + arq.conta + " inválida, config " + conta + cedente.ContaDigito);
  }

  lista.Clear();
  cnab::LerTitulos(
      boleto, ARetorno,
      [&](std::size_t i) { return cnab::Segmento240(ARetorno, i, 'T'); },
      [&](std::size_t de, std::size_t ate, auto& criarTitulo) {
        TBolTitulo* atual = nullptr;  // the title of the latest segment T
        for (std::size_t i = de; i < ate; ++i) {
          const int numero = static_cast<int>(i) + 1;
          const std::string_view linha = ARetorno[i];
          if (cnab::LinhaVazia(linha)) continue;  // carries no record
          const LineReader r(linha, numero, ARetorno.Ascii());
          const std::string_view segmento = r.Raw(14, 14, "código do segmento");
          if (segmento == "T") {
            cnab::ExigirLargura(r, 240, "segmento T");
            atual = &criarTitulo();
            cnab::NaLinha(numero, [&] { LerSegmentoT(r, *atual); });
          } else if (atual && segmento == "U") {
            cnab::ExigirLargura(r, 240, "segmento U");
            cnab::NaLinha(numero, [&] { LerSegmentoU(r, *atual); });
          } else if (atual && segmento == "W") {
            cnab::ExigirLargura(r, 240, "segmento W");
            cnab::NaLinha(numero, [&] { LerSegmentoW(r, *atual); });
          }
        }
      });

  if (leCedente) cnab::NaLinha(2, [&] { TomarCedente(cedente, arq, true); });
  // The account is kept without the zeros a file may add: a numeric one is
  // zero-filled again to the layout's twelve digits.
  const std::string_view conta = SemZerosAEsquerda(cedente.Conta());
  if (!conta.empty()) cedente.SetConta(std::string(conta));
  boleto.NumeroArquivo = numeroArquivo;
  boleto.DataArquivo = dataArquivo;
  boleto.DataCreditoLanc = dataCredito;
  guarda.Concluir();
}

void TBolBancoob::LerSegmentoT(const LineReader& r, TBolTitulo& t) {
  Atribuir(t.SeuNumero, r.Text(106, 130, "identificação do título na empresa"));
  Atribuir(t.NumeroDocumento, r.Raw(59, 73, "número do documento de cobrança"));
  const std::string_view codigo = r.Raw(16, 17, "código de movimento retorno");
  LerOcorrencia(t, codigo);
  t.SetVencimento(cnab::Data(r, 74, 81, "ddmmyyyy", "data de vencimento do título"));
  // The amounts two by two, in the order they are checked.
  const auto [valor, tarifa] =
      cnab::DoisValores(r, {82, 96, "valor nominal do título"}, {199, 213, "valor da tarifa/custas"});
  t.SetValorDocumento(valor);
  t.ValorDespesaCobranca = tarifa;
  cnab::NossoNumero(t, r.Number(), r.Raw(40, 47, "nosso número"));
  t.SetCarteira(r.Raw(58, 58, "código da carteira"));
  const std::string_view pessoa = r.Raw(133, 133, "tipo de inscrição do pagador");
  TBolSacado& sacado = *t.Sacado;  // made here, if it was not, as its fields are always read
  if (pessoa == "1") {
    sacado.Pessoa = TBolPessoa::pFisica;
    Atribuir(sacado.CNPJCPF, r.Raw(138, 148, "número de inscrição do pagador"));
  } else if (pessoa == "2") {
    sacado.Pessoa = TBolPessoa::pJuridica;
    Atribuir(sacado.CNPJCPF, r.Raw(135, 148, "número de inscrição do pagador"));
  } else {
    sacado.Pessoa = TBolPessoa::pOutras;
  }
  Atribuir(sacado.NomeSacado, r.Text(149, 188, "nome do pagador"));
  // A liquidation or write-off names its channel in the first motive.
  if (codigo == "06" || codigo == "09" || codigo == "17")
    Atribuir(t.CodigoLiquidacao, r.Raw(214, 215, "canal de liquidação"));
  for (int pos = 214; pos <= 222; pos += 2) {
    const std::int64_t motivo = r.IntOr(pos, pos + 1, 0, "motivo da ocorrência");
    if (motivo <= 0) continue;  // "00", blanks or no number: no motive
    t.MotivoRejeicaoComando.push_back(FormatarNumero(motivo, 2, "Motivo da ocorrência"));
    t.DescricaoMotivoRejeicaoComando.push_back(
        CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(motivo)));
  }
}

void TBolBancoob::LerSegmentoU(const LineReader& r, TBolTitulo& t) {
  if (const TDate d = cnab::Data(r, 138, 145, "ddmmyyyy", "data da ocorrência"); DiaOuMesInformado(r, 138))
    t.DataOcorrencia = d;
  if (const TDate d = cnab::Data(r, 146, 153, "ddmmyyyy", "data do crédito"); DiaOuMesInformado(r, 146))
    t.DataCredito = d;
  // The amounts two by two, in the order they are checked.
  std::tie(t.ValorPago, t.ValorMoraJuros) =
      cnab::DoisValores(r, {78, 92, "valor pago pelo pagador"}, {18, 32, "juros/multa/encargos"});
  std::tie(t.ValorDesconto, t.ValorAbatimento) =
      cnab::DoisValores(r, {33, 47, "valor do desconto concedido"}, {48, 62, "valor do abatimento concedido"});
  std::tie(t.ValorIOF, t.ValorRecebido) =
      cnab::DoisValores(r, {63, 77, "valor do IOF recolhido"}, {93, 107, "valor líquido a ser creditado"});
  std::tie(t.ValorOutrasDespesas, t.ValorOutrosCreditos) =
      cnab::DoisValores(r, {108, 122, "valor de outras despesas"}, {123, 137, "valor de outros créditos"});
}

void TBolBancoob::LerSegmentoW(const LineReader& r, TBolTitulo& t) {
  const std::string_view motivo = r.Raw(29, 30, "motivo da ocorrência");
  const int codigo = static_cast<int>(r.Int(29, 30, "motivo da ocorrência"));  // not a number: refused
  const TBolTipoOcorrencia tipo = CodOcorrenciaToTipo(static_cast<int>(cnab::Numero(r, 16, 17, "código de movimento")));
  t.MotivoRejeicaoComando.emplace_back(motivo);
  t.DescricaoMotivoRejeicaoComando.push_back(CodMotivoRejeicaoToDescricao(tipo, codigo));
}

// ---------------------------------------------------------------------------
// CNAB 400

void TBolBancoob::LerRetorno400(const TBolLinhasRetorno& ARetorno) {
  TBolBoleto& boleto = Boleto();
  TBolCedente& cedente = boleto.Cedente();
  TListadeBoletos& lista = boleto.ListadeBoletos();
  cnab::ListaVaziaSeFalhar guarda(lista);

  if (ARetorno.empty()) cnab::ExigirLinhasAposHeader(ARetorno);
  const LineReader header(ARetorno[0], 1);
  if (!header.Reaches(9) || header.Raw(1, 9) != "02RETORNO") throw EBolError(NaoEhRetorno(boleto, fNome));
  cnab::ExigirLinhasAposHeader(ARetorno);
  cnab::ExigirLargura(header, 400, "header CNAB 400");

  const bool leCedente = boleto.LeCedenteRetorno;
  CedenteArquivo arq;
  // The beneficiary code with its check digit, as the remittance header
  // writes it.
  arq.codigoCedente = header.Text(32, 40, "código do cliente/beneficiário");
  arq.nome = header.Text(47, 76, "nome do beneficiário");
  const TDate dataArquivo = cnab::Data(header, 95, 100, "ddmmyy", "data da gravação");
  const int numeroArquivo = static_cast<int>(cnab::Numero(header, 101, 107, "sequencial do retorno"));
  TDate dataCredito = boleto.DataCreditoLanc;

  // The beneficiary's document, agency and account come from the first
  // detail; a file of header and trailer only has none.
  const std::size_t iPrimeiro = cnab::PrimeiroRegistro(ARetorno);
  const bool temDetalhe = iPrimeiro + 1 < ARetorno.size();
  if (temDetalhe) {
    const LineReader primeiro(ARetorno[iPrimeiro], static_cast<int>(iPrimeiro) + 1);
    cnab::ExigirLargura(primeiro, 400, "detalhe CNAB 400");
    dataCredito = cnab::Data(primeiro, 111, 116, "ddmmyy", "data do crédito");
    arq.documento = primeiro.Text(4, 17, "número do CPF/CNPJ do beneficiário");
    // "01" and the CPF length 11 mean a natural person; anything else a
    // legal entity.
    const std::int64_t tipo = primeiro.IntOr(2, 3, 0, "tipo de inscrição do beneficiário");
    arq.tipoInscricao = tipo == 1 || tipo == 11 ? TBolPessoaCedente::pFisica : TBolPessoaCedente::pJuridica;
    arq.agencia = primeiro.Text(18, 21, "prefixo da cooperativa");
    arq.agenciaDigito = primeiro.Text(22, 22, "dígito verificador do prefixo");
    arq.conta = primeiro.Text(23, 30, "conta corrente");
    arq.contaDigito = primeiro.Text(31, 31, "dígito verificador da conta");
    if (!leCedente) {
      if (!MesmoNumero(arq.documento, OnlyNumbers(cedente.CNPJCPF())))
        throw EBolError("CNPJ\\CPF do arquivo inválido");
      const std::string agencia = OnlyNumbers(cedente.Agencia());
      if (!MesmoNumero(Numerico(primeiro, 18, 21, "prefixo da cooperativa"), agencia))
        throw EBolError("Agencia do arquivo " + arq.agencia + " inválida, config " + agencia);
    }
  }
  if (!leCedente && !MesmoNumero(arq.codigoCedente, OnlyNumbers(cedente.CodigoCedente)))
    throw EBolError("Código da Empresa do arquivo inválido");

  cnab::LerDetalhes400(boleto, ARetorno, "detalhe CNAB 400",
                       [&](const LineReader& r, TBolTitulo& titulo) { LerDetalhe400(r, titulo); });

  if (leCedente) cnab::NaLinha(temDetalhe ? 2 : 1, [&] { TomarCedente(cedente, arq, temDetalhe); });
  boleto.NumeroArquivo = numeroArquivo;
  boleto.DataArquivo = dataArquivo;
  boleto.DataCreditoLanc = dataCredito;
  guarda.Concluir();
}

void TBolBancoob::LerDetalhe400(const LineReader& r, TBolTitulo& t) {
  Atribuir(t.SeuNumero, r.Raw(38, 62, "número de controle do participante"));
  Atribuir(t.NumeroDocumento, r.Raw(117, 126, "seu número"));
  LerOcorrencia(t, r.Raw(109, 110, "comando/movimento"));
  t.DataOcorrencia = cnab::Data(r, 111, 116, "ddmmyy", "data da ocorrência");
  t.SetVencimento(cnab::Data(r, 147, 152, "ddmmyy", "data de vencimento"));
  t.SetValorDocumento(cnab::Valor(r, 153, 165, "valor do título"));
  t.ValorIOF = cnab::Valor(r, 215, 227, "valor do IOF");
  t.ValorAbatimento = cnab::Valor(r, 228, 240, "valor do abatimento");
  t.ValorDesconto = cnab::Valor(r, 241, 253, "valor do desconto");
  t.ValorRecebido = cnab::Valor(r, 254, 266, "valor recebido");
  t.ValorMoraJuros = cnab::Valor(r, 267, 279, "valor dos juros de mora");
  t.ValorOutrosCreditos = cnab::Valor(r, 280, 292, "valor de outros recebimentos");
  // The last digits of the eleven: the "nosso número" as the title holds it.
  const std::string_view nosso = cnab::Digitos(r.Number(), r.Raw(63, 73, "nosso número"), "nosso número");
  t.SetNossoNumero(Utf8Right(nosso, static_cast<std::size_t>(std::max(fTamanhoMaximoNossoNum, 0))));
  t.SetCarteira(r.Raw(86, 88, "carteira/modalidade"));
  t.ValorDespesaCobranca = cnab::Valor(r, 182, 188, "valor da tarifa de cobrança");
  t.ValorOutrasDespesas = cnab::Valor(r, 189, 201, "valor de outras despesas");
  if (const TDate d = cnab::Data(r, 176, 181, "ddmmyy", "data do crédito"); r.IntOr(176, 181, 0) != 0)
    t.DataCredito = d;
}

// The CNAB 400 return grammar (see TBolRegraRetorno): details "1" only.
namespace {
inline constexpr TBolRegraRetorno kGramatica400[] = {
    {'1', TBolPapelRetorno::Titulo, false, cnab::kCamposDetalhe400Tarifa7},
};
}  // namespace

TBolGramaticaRetorno TBolBancoob::GramaticaRetorno400() const { return kGramatica400; }

}  // namespace bol
