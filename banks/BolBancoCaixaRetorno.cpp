// Caixa's return readers: CNAB 240 (file header, batch header, segments T, U
// and W) and CNAB 400 (header and details "1" and "7"). Each reader turns the
// lines into titles of the component's list and stops; matching and
// settlement are the application's.
//
// Defensive reading: a line shorter than the fields read, or a field that
// must be a number and is not, raises EBolError naming the line. The titles
// are read first and the beneficiary and the component's header fields are
// changed only after every title was read, so a failure leaves no half-filled
// list and no half-changed beneficiary.
#include <algorithm>
#include <tuple>

#include "banks/BolBancoCaixa.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

namespace reg = bol::reg;
using TO = TBolTipoOcorrencia;

// A line that holds fewer positions than its record must.
void ExigirLargura(const reg::LineReader& linha, int largura, std::string_view registro) {
  if (linha.Reaches(largura)) return;
  throw EBolError("Linha " + IntToStr(linha.Number()) + ": registro com " +
                  IntToStr(static_cast<int64_t>(linha.Length())) + " caracteres; o " + std::string(registro) +
                  " tem " + IntToStr(largura));
}

// An EBolError raised while a line is read (a setter's refusal, a modality
// the bank does not know) names the line.
template <class F>
void NaLinha(int numero, F&& ler) {
  try {
    ler();
  } catch (const EBolError& e) {
    const std::string_view texto = e.what();
    if (StartsWith(texto, "Linha ")) throw;
    throw EBolError("Linha " + IntToStr(numero) + ": " + std::string(texto));
  }
}

// Empties the title list unless the reading was concluded.
class ListaVaziaSeFalhar {
 public:
  explicit ListaVaziaSeFalhar(TListadeBoletos& lista) : lista_(lista) {}
  ~ListaVaziaSeFalhar() {
    if (!concluida_) lista_.Clear();
  }
  ListaVaziaSeFalhar(const ListaVaziaSeFalhar&) = delete;
  ListaVaziaSeFalhar& operator=(const ListaVaziaSeFalhar&) = delete;
  void Concluir() { concluida_ = true; }

 private:
  TListadeBoletos& lista_;
  bool concluida_ = false;
};

// Date of three pairs of positions read as "dd/mm/yy"; none when the pairs
// read "00/00/00" (the field is then left as it was).
bool LerDataEmPares(const reg::LineReader& l, int dd, int mm, int yy, std::string_view campo, TDate& data) {
  // Three pairs of digits (the usual date) are read here; anything else
  // below, as the text of the pairs.
  const std::string_view dia = l.Raw(dd, dd + 1, campo), mes = l.Raw(mm, mm + 1, campo), ano = l.Raw(yy, yy + 1, campo);
  const auto doisDigitos = [](std::string_view par, int& v) {
    const unsigned a = static_cast<unsigned char>(par[0]) - '0', b = static_cast<unsigned char>(par[1]) - '0';
    v = static_cast<int>(a * 10 + b);
    return a <= 9 && b <= 9;
  };
  if (int d, m, y; doisDigitos(dia, d) && doisDigitos(mes, m) && doisDigitos(ano, y)) {
    if ((d | m | y) == 0) return false;
    data = cnab::detail::DataDoSeculo(y, m, d);  // ParseDate's "ddmmyy": the year 20yy
    // Digits of no calendar day are a damaged date, not a missing one.
    if (data == 0) cnab::detail::DataImpossivel(l, dd, yy + 1, campo);
    return true;
  }
  std::string texto;
  texto.append(l.Raw(dd, dd + 1, campo)).append(l.Raw(mm, mm + 1, campo)).append(l.Raw(yy, yy + 1, campo));
  if (texto.find_first_not_of("0 ") == std::string::npos) return false;  // zeros and blanks: no date
  // A pair that is not digits is a damaged date, not a missing one.
  for (const int pos : {dd, mm, yy}) cnab::Numero(l, pos, pos + 1, campo);
  data = ParseDate(texto, "ddmmyy");
  if (data == 0) cnab::detail::DataImpossivel(l, dd, yy + 1, campo);
  return true;
}

// The beneficiary's identification, saved before a reader changes it and put
// back when the change fails half-way.
struct CedenteSalvo {
  explicit CedenteSalvo(const TBolCedente& c)
      : nome(c.Nome),
        cnpjcpf(c.CNPJCPF()),
        agencia(c.Agencia()),
        agenciaDigito(c.AgenciaDigito),
        conta(c.Conta()),
        contaDigito(c.ContaDigito),
        codigoCedente(c.CodigoCedente),
        tipoInscricao(c.TipoInscricao()) {}

  void Restaurar(TBolCedente& c) const {
    c.Nome = nome;
    c.SetTipoInscricao(tipoInscricao);
    // The stored values passed these setters before, under the same layout.
    c.SetCNPJCPF(cnpjcpf);
    c.SetAgencia(agencia);
    c.SetConta(conta);
    c.AgenciaDigito = agenciaDigito;
    c.ContaDigito = contaDigito;
    c.CodigoCedente = codigoCedente;
  }

  std::string nome, cnpjcpf, agencia, agenciaDigito, conta, contaDigito, codigoCedente;
  TBolPessoaCedente tipoInscricao;
};

template <class F>
void AlterarCedente(TBolCedente& cedente, F&& alterar) {
  const CedenteSalvo salvo(cedente);
  try {
    alterar();
  } catch (...) {
    salvo.Restaurar(cedente);
    throw;
  }
}

TBolPessoaCedente PessoaCedente(std::string_view codigo) {
  return codigo == "1" ? TBolPessoaCedente::pFisica : TBolPessoaCedente::pJuridica;
}

}  // namespace

// ---------------------------------------------------------------------------
// Occurrence of a return line

void TBolCaixaEconomica::LerOcorrencia(TBolTitulo& ATitulo, std::string_view CodigoArquivo, int Codigo) {
  ATitulo.OcorrenciaOriginal.Tipo = CodOcorrenciaToTipo(Codigo);
  GuardarCodigoOcorrencia(ATitulo, CodigoArquivo);
}

// ---------------------------------------------------------------------------
// CNAB 240

void TBolCaixaEconomica::LerRetorno240(const TBolLinhasRetorno& ARetorno) {
  TBolBoleto& boleto = Boleto();
  TBolCedente& cedente = boleto.Cedente();
  TListadeBoletos& lista = boleto.ListadeBoletos();
  ListaVaziaSeFalhar guarda(lista);

  const std::string banco = FormatarNumero(fNumero, 3, "Número do banco");
  if (ARetorno.empty() || !reg::LineReader(ARetorno[0], 1).Reaches(3) ||
      reg::LineReader(ARetorno[0], 1).Raw(1, 3) != banco)
    throw EBolError(boleto.NomeArqRetorno + "não é um arquivo de retorno do " + fNome);
  if (ARetorno.size() < 2)
    throw EBolError("Linha 2: o arquivo de retorno termina no header (linha 1); falta o header de lote");

  const reg::LineReader h(ARetorno[0], 1);
  const std::size_t iLote = std::min(cnab::PrimeiroRegistro(ARetorno), ARetorno.size() - 1);
  const reg::LineReader lote(ARetorno[iLote], static_cast<int>(iLote) + 1);
  ExigirLargura(h, 240, "header de arquivo CNAB 240");
  ExigirLargura(lote, 240, "header de lote CNAB 240");

  const std::string nome(h.Text(73, 102, "nome da empresa"));
  const std::string agencia(h.Text(53, 57, "agência"));
  // Version 047 has a six-digit code with its check digit at 65, and so has
  // version 107 (seven-digit codes: the six and the seventh make the code
  // the beneficiary knows); the others a five-digit code and its digit at 64.
  const std::string_view versao = h.Raw(164, 166, "versão do layout do arquivo");
  const bool codigoLongo = versao == "047" || versao == "107";
  const std::string codigo(codigoLongo ? h.Text(59, 64, "código do cedente")
                                       : h.Text(59, 63, "código do cedente"));
  const std::string digito(codigoLongo ? h.Raw(65, 65, "dígito do cedente")
                                       : h.Raw(64, 64, "dígito do cedente"));
  const int numeroArquivo = static_cast<int>(cnab::Numero(h, 158, 163, "número sequencial do arquivo"));
  TDate dataArquivo = boleto.DataArquivo;
  TDate dataCredito = boleto.DataCreditoLanc;
  LerDataEmPares(lote, 192, 194, 198, "data de gravação", dataArquivo);
  LerDataEmPares(lote, 200, 202, 206, "data do crédito", dataCredito);

  const TBolPessoaCedente pessoa = PessoaCedente(h.Raw(18, 18, "tipo de inscrição da empresa"));
  const std::string documento(pessoa == TBolPessoaCedente::pJuridica
                                  ? Utf8Right(lote.Text(19, 33, "número de inscrição da empresa"), 14)
                                  : Utf8Right(lote.Text(23, 33, "número de inscrição da empresa"), 11));
  const TBolPessoaCedente pessoaLote = PessoaCedente(lote.Raw(18, 18, "tipo de inscrição da empresa"));

  // Against the beneficiary as it is (nothing is compared while
  // LeCedenteRetorno is set).
  ValidarDadosRetorno(agencia, codigo + digito, documento, true);

  lista.Clear();
  cnab::LerTitulos(
      boleto, ARetorno,
      [&](std::size_t i) { return cnab::Segmento240(ARetorno, i, 'T'); },
      [&](std::size_t de, std::size_t ate, auto& criarTitulo) {
        TBolTitulo* titulo = nullptr;
        for (std::size_t i = de; i < ate; ++i) {
          if (cnab::LinhaVazia(ARetorno[i])) continue;  // carries no record
          const int numero = static_cast<int>(i) + 1;
          const reg::LineReader l(ARetorno[i], numero, ARetorno.Ascii());
          if (!l.Reaches(14)) ExigirLargura(l, 240, "registro CNAB 240");
          const std::string_view segmento = l.Raw(14, 14, "código do segmento");
          if (segmento == "T") {
            ExigirLargura(l, 240, "segmento T");
            titulo = &criarTitulo();
            NaLinha(numero, [&] { LerSegmentoT(l, *titulo); });
          } else if (segmento == "U" && titulo) {
            ExigirLargura(l, 240, "segmento U");
            NaLinha(numero, [&] { LerSegmentoU(l, *titulo); });
          } else if (segmento == "W" && titulo) {
            ExigirLargura(l, 240, "segmento W");
            NaLinha(numero, [&] {
              const TO tipo = CodOcorrenciaToTipo(static_cast<int>(cnab::Numero(l, 16, 17, "código de movimento")));
              const std::string_view motivo = l.Raw(29, 30, "motivo da ocorrência");
              const int64_t codigoMotivo = l.Int(29, 30, "motivo da ocorrência");
              titulo->MotivoRejeicaoComando.emplace_back(motivo);
              titulo->DescricaoMotivoRejeicaoComando.push_back(
                  CodMotivoRejeicaoToDescricao(tipo, static_cast<int>(codigoMotivo)));
            });
          }
        }
      });

  AlterarCedente(cedente, [&] {
    cedente.SetTipoInscricao(pessoa);
    if (!boleto.LeCedenteRetorno) return;
    cedente.SetCNPJCPF(documento);
    cedente.SetAgencia(agencia);
    cedente.SetConta(codigo);
    cedente.Nome = nome;
    cedente.AgenciaDigito.assign(1, '0');
    cedente.ContaDigito = digito;
    cedente.CodigoCedente = codigo + digito;
    cedente.SetTipoInscricao(pessoaLote);
  });
  boleto.NumeroArquivo = numeroArquivo;
  boleto.DataArquivo = dataArquivo;
  boleto.DataCreditoLanc = dataCredito;
  guarda.Concluir();
}

void TBolCaixaEconomica::LerSegmentoT(const reg::LineReader& l, TBolTitulo& t) {
  Atribuir(t.SeuNumero, l.Text(106, 130, "identificação do título na empresa"));
  Atribuir(t.NumeroDocumento, l.Raw(59, 69, "número do documento de cobrança"));
  const std::string_view codigoArquivo = l.Raw(16, 17, "código de movimento");
  LerOcorrencia(t, codigoArquivo, static_cast<int>(cnab::Numero(l, 16, 17, "código de movimento")));
  const std::string_view pessoa = l.Raw(133, 133, "tipo de inscrição do sacado");
  TBolSacado& sacado = *t.Sacado;  // made here, if it was not, as its fields are always read
  if (pessoa == "0") sacado.Pessoa = TBolPessoa::pOutras;
  if (pessoa == "1") sacado.Pessoa = TBolPessoa::pFisica;
  if (pessoa == "2") sacado.Pessoa = TBolPessoa::pJuridica;
  Atribuir(sacado.CNPJCPF, l.Raw(134, 148, "número de inscrição do sacado"));
  Atribuir(sacado.NomeSacado, l.Raw(149, 188, "nome do sacado"));
  TDate vencimento = 0;
  if (LerDataEmPares(l, 74, 76, 80, "data de vencimento", vencimento)) t.SetVencimento(vencimento);
  // The amounts two by two, in the order they are checked.
  const auto [valor, tarifa] =
      cnab::DoisValores(l, {82, 96, "valor nominal do título"}, {199, 213, "valor da tarifa/custas"});
  t.SetValorDocumento(valor);
  t.ValorDespesaCobranca = tarifa;
  cnab::NossoNumero(t, l.Number(), l.Raw(42, 56, "identificação do título no banco"));
  const int64_t modalidade = l.IntOr(40, 41, -1, "modalidade da carteira");
  t.SetCarteira(modalidade == 0 ? std::string() : ModalidadeToCarteira(static_cast<int>(modalidade)));

  int64_t bancoCobrador = l.IntOr(97, 99, -1, "banco cobrador/recebedor");
  if (bancoCobrador == 0) bancoCobrador = fNumero;
  t.Liquidacao.Banco = static_cast<int>(bancoCobrador);
  Atribuir(t.Liquidacao.Agencia, l.Raw(100, 104, "agência cobradora/recebedora"));
  t.Liquidacao.Origem.clear();

  if (codigoArquivo == "06" || codigoArquivo == "09" || codigoArquivo == "17") {
    Atribuir(t.CodigoLiquidacao, l.Raw(214, 215, "canal de liquidação"));
    // Into the memory the title's text has kept (a table's text, not a copy
    // made for each title).
    Atribuir(t.CodigoLiquidacaoDescricao,
             CodigoLiquidacao_Descricao(static_cast<int>(cnab::Numero(l, 214, 215, "canal de liquidação"))));
    const int64_t forma = l.IntOr(216, 217, 0, "forma de pagamento");
    // Mostly the text the title holds already (none, in a title set back).
    if (const std::string_view texto = forma == 1   ? std::string_view("Dinheiro")
                                       : forma == 2 ? std::string_view("Cheque")
                                                    : std::string_view();
        t.Liquidacao.FormaPagto != texto)
      t.Liquidacao.FormaPagto.assign(texto);
  } else if (codigoArquivo == "02" || codigoArquivo == "03" || codigoArquivo == "26" ||
             codigoArquivo == "30") {
    const int64_t motivo = cnab::Numero(l, 214, 215, "motivo da ocorrência");
    if (motivo != 0) {
      t.MotivoRejeicaoComando.push_back(IntToStr(motivo));
      t.DescricaoMotivoRejeicaoComando.push_back(
          CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(motivo)));
    }
  }
}

void TBolCaixaEconomica::LerSegmentoU(const reg::LineReader& l, TBolTitulo& t) {
  if (const auto d = cnab::DataInformada(l, 138, 145, "ddmmyyyy", "data da ocorrência")) t.DataOcorrencia = *d;
  if (const auto d = cnab::DataInformada(l, 146, 153, "ddmmyyyy", "data do crédito")) t.DataCredito = *d;
  // The amounts two by two, in the order they are checked.
  std::tie(t.ValorMoraJuros, t.ValorDesconto) =
      cnab::DoisValores(l, {18, 32, "juros/multa/encargos"}, {33, 47, "valor do desconto concedido"});
  std::tie(t.ValorAbatimento, t.ValorIOF) =
      cnab::DoisValores(l, {48, 62, "valor do abatimento concedido"}, {63, 77, "valor do IOF recolhido"});
  std::tie(t.ValorPago, t.ValorRecebido) =
      cnab::DoisValores(l, {78, 92, "valor pago pelo sacado"}, {93, 107, "valor líquido a ser creditado"});
  std::tie(t.ValorOutrasDespesas, t.ValorOutrosCreditos) =
      cnab::DoisValores(l, {108, 122, "valor de outras despesas"}, {123, 137, "valor de outros créditos"});
}

// ---------------------------------------------------------------------------
// CNAB 400

void TBolCaixaEconomica::LerRetorno400(const TBolLinhasRetorno& ARetorno) {
  TBolBoleto& boleto = Boleto();
  TBolCedente& cedente = boleto.Cedente();
  TListadeBoletos& lista = boleto.ListadeBoletos();
  ListaVaziaSeFalhar guarda(lista);
  fTamanhoMaximoNossoNum = 15;

  if (ARetorno.empty()) throw EBolError(boleto.NomeArqRetorno + "não é um arquivo de retorno do " + fNome);
  const reg::LineReader h(ARetorno[0], 1);
  const int64_t banco = h.Reaches(79) ? h.IntOr(77, 79, -1, "código do banco") : -1;
  if (banco != fNumero) throw EBolError(boleto.NomeArqRetorno + "não é um arquivo de retorno do " + fNome);
  ExigirLargura(h, 400, "header CNAB 400");

  const std::string nome(h.Text(47, 76, "nome da empresa"));
  const std::string agencia(h.Raw(27, 30, "código da agência"));
  const std::string codigo(h.Text(31, 37, "código do beneficiário"));
  const int numeroArquivo = static_cast<int>(cnab::Numero(h, 390, 394, "número sequencial da remessa"));
  TDate dataArquivo = boleto.DataArquivo;
  LerDataEmPares(h, 95, 97, 99, "data de geração", dataArquivo);

  ValidarDadosRetorno(agencia, codigo, "", true);

  lista.Clear();
  const int ultima = static_cast<int>(ARetorno.size()) - 1;  // the trailer
  for (int i = 1; i < ultima; ++i) {
    const std::string_view linha = ARetorno[static_cast<std::size_t>(i)];
    if (linha.empty() || (linha[0] != '1' && linha[0] != '7')) continue;
    const int numero = i + 1;
    const reg::LineReader l(linha, numero, ARetorno.Ascii());
    ExigirLargura(l, 400, "registro de detalhe CNAB 400");
    TBolTitulo& t = boleto.CriarTituloNaLista();
    NaLinha(numero, [&] { LerDetalhe400(l, t); });
  }

  AlterarCedente(cedente, [&] {
    if (!boleto.LeCedenteRetorno) return;
    cedente.SetAgencia(agencia);
    cedente.Nome = nome;
    cedente.CodigoCedente = codigo;
  });
  boleto.NumeroArquivo = numeroArquivo;
  boleto.DataArquivo = dataArquivo;
  fTamanhoMaximoNossoNum = 15;
  guarda.Concluir();
}

void TBolCaixaEconomica::LerDetalhe400(const reg::LineReader& l, TBolTitulo& t) {
  Atribuir(t.SeuNumero, l.Raw(32, 56, "identificação do título na empresa"));
  Atribuir(t.NumeroDocumento, l.Raw(117, 126, "número do documento"));
  LerOcorrencia(t, l.Raw(109, 110, "código de ocorrência"),
                static_cast<int>(cnab::Numero(l, 109, 110, "código de ocorrência")));
  TDate data = 0;
  if (LerDataEmPares(l, 111, 113, 115, "data da ocorrência", data)) t.DataOcorrencia = data;
  if (LerDataEmPares(l, 147, 149, 151, "data de vencimento", data)) t.SetVencimento(data);
  t.SetValorDocumento(cnab::Valor(l, 153, 165, "valor nominal do título"));
  t.ValorIOF = cnab::Valor(l, 215, 227, "valor do IOF");
  t.ValorAbatimento = cnab::Valor(l, 228, 240, "valor do abatimento");
  t.ValorDesconto = cnab::Valor(l, 241, 253, "valor do desconto");
  t.ValorRecebido = cnab::Valor(l, 254, 266, "valor recebido");
  t.ValorMoraJuros = cnab::Valor(l, 267, 279, "valor dos juros de mora");
  t.ValorOutrosCreditos = cnab::Valor(l, 280, 292, "valor da multa");
  const int64_t modalidade = l.IntOr(57, 58, -1, "modalidade de identificação");
  t.SetCarteira(modalidade == 0 ? std::string() : ModalidadeToCarteira(static_cast<int>(modalidade)));
  cnab::NossoNumero(t, l.Number(), l.Raw(59, 73, "identificação do título na CAIXA"));
  t.ValorDespesaCobranca = cnab::Valor(l, 176, 188, "valor da tarifa");
  if (LerDataEmPares(l, 294, 296, 298, "data do crédito", data)) t.DataCredito = data;

  if (t.OcorrenciaOriginal.Tipo == TO::toRetornoRegistroRecusado) {
    const int64_t motivo = cnab::Numero(l, 80, 81, "motivo da rejeição");
    if (motivo != 0) {
      t.MotivoRejeicaoComando.push_back(IntToStr(motivo));
      t.DescricaoMotivoRejeicaoComando.push_back(
          CodMotivoRejeicaoToDescricao(t.OcorrenciaOriginal.Tipo, static_cast<int>(motivo)));
    }
  }
}

// The CNAB 400 return grammar (see TBolRegraRetorno): details "1" and "7",
// each followed by its records "3", which the reader skips: their fields
// are the bank's, free text, and they stand right after the detail.
namespace {
using cnab::Data;
using cnab::Valor400;
using reg::Conteudo;
// The credit date stands at 294-299; 189-201 is the bank's own: the reader
// takes no other expenses there.
inline constexpr reg::Campo kCredito[] = {Data(294, "ddmmyy", "data do crédito")};
inline constexpr cnab::Livre kLivres[] = {{189, 201}};
inline constexpr auto kCamposDetalhe = cnab::Sobrepor(cnab::kCamposDetalhe400, kCredito, kLivres);
static_assert(reg::Declarada(kCamposDetalhe, 400));
inline constexpr TBolRegraRetorno kGramatica400[] = {
    {'1', TBolPapelRetorno::Titulo, false, kCamposDetalhe},
    {'7', TBolPapelRetorno::Titulo, false, kCamposDetalhe},
    {'3', TBolPapelRetorno::Anexo, false, {}, "17"},
};
}  // namespace

TBolGramaticaRetorno TBolCaixaEconomica::GramaticaRetorno400() const { return kGramatica400; }

}  // namespace bol
