// Bradesco (237) return reading: the return fixtures of tests/fixtures/237
// (CNAB 400 and CNAB 240) read through the component into titles with their
// occurrences, motives and money fields; the file's own code kept where the
// tables do not give it back; and the PIX data of a CNAB 400 detail "4".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "banks/BolBancoBradesco.h"
#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"
#include "BancoTeste.h"

namespace {

using namespace bol;

// A detail "4" with the PIX location at 29-105 and the txid at 106-140.
std::string Detalhe4(std::string_view url, std::string_view txid, std::size_t largura = 400) {
  std::string linha = "4" + std::string(27, '0') + PadRight(url, 77) + PadRight(txid, 35);
  return PadRight(linha, largura);
}

class BradescoRetornoTest : public ::testing::Test {
 protected:
  BradescoRetornoTest() {
    boleto.Banco().SetTipoCobranca(TBolTipoCobranca::cobBradesco);
    boleto.Cedente().Nome = "Empresa Teste Ltda";
    boleto.Cedente().Cidade = "Sao Paulo";
    boleto.Cedente().CEP = "01001-000";
  }
  TBolBancoClass& Banco() { return boleto.Banco().BancoClass(); }
  TBolBoleto boleto;
};

std::string Fixture(const std::string& nome) { return bancoteste::Fixture("237", nome); }

// What a return title must hold; money in cents, dates as given.
struct TituloEsperado {
  const char* seuNumero;
  const char* nossoNumero;
  TBolTipoOcorrencia tipo;
  const char* codigoOriginal;  // "" when the tables give the file's code back
  const char* descricao;
  std::vector<std::string> motivos;
  std::vector<std::string> textos;
  TDate vencimento;
  int64_t valor, recebido, juros, desconto, abatimento, iof, despesa, outrasDespesas, outrosCreditos;
  TDate ocorrencia, credito;
};

void Conferir(const TBolTitulo& t, const TituloEsperado& e) {
  SCOPED_TRACE(e.seuNumero);
  EXPECT_EQ(std::string(Trim(t.SeuNumero)), e.seuNumero);
  EXPECT_EQ(t.NossoNumero(), e.nossoNumero);
  EXPECT_EQ(t.Carteira(), "09");
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, e.tipo);
  EXPECT_EQ(t.OcorrenciaOriginal.CodigoOriginal, e.codigoOriginal);
  EXPECT_EQ(t.OcorrenciaOriginal.Descricao(), e.descricao);
  EXPECT_EQ(t.MotivoRejeicaoComando, e.motivos);
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, e.textos);
  EXPECT_EQ(t.Vencimento(), e.vencimento);
  EXPECT_EQ(t.ValorDocumento(), Money::FromCents(e.valor));
  EXPECT_EQ(t.ValorRecebido, Money::FromCents(e.recebido));
  EXPECT_EQ(t.ValorMoraJuros, Money::FromCents(e.juros));
  EXPECT_EQ(t.ValorDesconto, Money::FromCents(e.desconto));
  EXPECT_EQ(t.ValorAbatimento, Money::FromCents(e.abatimento));
  EXPECT_EQ(t.ValorIOF, Money::FromCents(e.iof));
  EXPECT_EQ(t.ValorDespesaCobranca, Money::FromCents(e.despesa));
  EXPECT_EQ(t.ValorOutrasDespesas, Money::FromCents(e.outrasDespesas));
  EXPECT_EQ(t.ValorOutrosCreditos, Money::FromCents(e.outrosCreditos));
  EXPECT_EQ(t.DataOcorrencia, e.ocorrencia);
  EXPECT_EQ(t.DataCredito, e.credito);
}

class BradescoRetornoArquivo : public BradescoRetornoTest {
 protected:
  BradescoRetornoArquivo() {
    TBolCedente& c = boleto.Cedente();
    c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
    c.SetCNPJCPF("11.222.333/0001-81");
    c.SetAgencia("1234");
    c.SetConta("0001234");
    c.ContaDigito = "6";
    c.CodigoCedente = "4567890";
  }
  void Ler(const std::string& nome) {
    boleto.NomeArqRetorno = Fixture(nome);
    boleto.LerRetorno();
  }
  TListadeBoletos& Lista() { return boleto.ListadeBoletos(); }
};

TDate D(int a, int m, int d) { return EncodeDate(a, m, d); }

// retorno400.ret: a liquidation with every money field and its PIX detail
// "4", a rejected entry with two motives, an unknown code, an entry
// confirmed with the PIX motives P1 and P2, a protest answer, a fee debit
// with two fee motives and a liquidation in a notary's office.
TEST_F(BradescoRetornoArquivo, Cnab400) {
  Ler("retorno400.ret");
  EXPECT_EQ(boleto.LayoutRemessa, TBolLayoutRemessa::c400);
  EXPECT_EQ(boleto.NumeroArquivo, 15);
  EXPECT_EQ(boleto.DataArquivo, D(2025, 3, 11));
  ASSERT_EQ(Lista().Count(), 7);
  using TO = TBolTipoOcorrencia;
  const TituloEsperado esperados[] = {
      {"SEU-1", "00000000002", TO::toRetornoLiquidado, "", "06-Liquidação Normal", {"00"},
       {"00-Titulo pago com dinheiro"}, D(2025, 3, 10), 15000, 14550, 150, 500, 100, 12, 250, 30, 5,
       D(2025, 3, 10), D(2025, 3, 12)},
      {"SEU-2", "00000000007", TO::toRetornoRegistroRecusado, "", "03-Entrada Rejeitada", {"08", "48"},
       {"Nosso numero invalido", "CEP invalido"}, D(2025, 4, 15), 9990, 0, 0, 0, 0, 0, 0, 0, 0, D(2025, 3, 10), 0},
      {"SEU-3", "00000000001", TO::toRetornoOutrasOcorrencias, "99", "02-Entrada Confirmada", {"00"},
       {"Sem Motivo"}, D(2025, 4, 20), 1000, 0, 0, 0, 0, 0, 0, 0, 0, D(2025, 3, 10), 0},
      {"SEU-4", "00000000002", TO::toRetornoRegistroConfirmado, "", "02-Entrada Confirmada", {"P1", "P2"},
       {"P1-Registrado com QR CODE PIX", "P2-Registrado sem QR CODE PIX"}, D(2025, 4, 25), 2500, 0, 0, 0, 0, 0, 0,
       0, 0, D(2025, 3, 10), 0},
      {"SEU-5", "00000000003", TO::toRetornoRecebimentoInstrucaoProtestar, "",
       "19-Confirmação Recebimento Instrução de Protesto", {"A"}, {"A - Aceito"}, D(2025, 4, 30), 3000, 0, 0, 0, 0,
       0, 0, 0, 0, D(2025, 3, 10), 0},
      {"SEU-6", "00000000004", TO::toRetornoDebitoTarifas, "", "28-Débito de tarifas/custas", {"12", "13"},
       {"12-Tarifa de registro", "13-Tarifa de titulo pago no Bradesco"}, D(2025, 5, 5), 4000, 0, 0, 0, 0, 0, 345,
       0, 0, D(2025, 3, 10), 0},
      {"SEU-7", "00000000005", TO::toRetornoLiquidadoEmCartorio, "", "15-Liquidação em Cartório", {"15"},
       {"15-Pago com cheque"}, D(2025, 5, 10), 5000, 5000, 0, 0, 0, 0, 0, 0, 0, D(2025, 3, 10), 0},
  };
  for (int i = 0; i < 7; ++i) Conferir(Lista()[i], esperados[i]);
  // The detail "4" after the first title gave it its dynamic PIX QR code.
  EXPECT_EQ(Lista()[0].QrCode().url, "qrpix.bradesco.com.br/qr/v3/at/9b5d1c2e-0001");
  EXPECT_EQ(Lista()[0].QrCode().txId, "BRADESCOTXID0000000000000000000001");
  EXPECT_NE(Lista()[0].QrCode().emv.find("qrpix.bradesco.com.br/qr/v3/at/9b5d1c2e-0001"), std::string::npos);
  EXPECT_TRUE(Lista()[1].QrCode().url.empty());
  EXPECT_EQ(Lista()[0].Liquidacao.Banco, 237);
  EXPECT_EQ(Lista()[0].Liquidacao.Agencia, "0123");
}

// retorno240.ret: the same code means another occurrence in each layout
// (15 is a notary's liquidation in CNAB 400, "franco de pagamento" here);
// 20 reads as the protest-cancel type whose code back is 46, so the file's
// 20 is kept; 48 reads as a remittance type; CNAB 240 motives carry no text.
TEST_F(BradescoRetornoArquivo, Cnab240) {
  Ler("retorno240.ret");
  EXPECT_EQ(boleto.LayoutRemessa, TBolLayoutRemessa::c240);
  EXPECT_EQ(boleto.NumeroArquivo, 42);
  EXPECT_EQ(boleto.DataArquivo, D(2025, 3, 11));
  ASSERT_EQ(Lista().Count(), 6);
  using TO = TBolTipoOcorrencia;
  const TituloEsperado esperados[] = {
      {"SEU-1", "00000000002", TO::toRetornoLiquidado, "", "06-Liquidação Normal", {}, {}, D(2025, 3, 10), 15000,
       14550, 150, 500, 100, 12, 250, 30, 5, D(2025, 3, 10), D(2025, 3, 12)},
      {"SEU-2", "00000000007", TO::toRetornoBaixadoFrancoPagamento, "", "15-Franco de Pagamento", {}, {},
       D(2025, 4, 15), 9990, 0, 0, 0, 0, 0, 0, 0, 0, D(2025, 3, 11), 0},
      {"SEU-3", "00000000010", TO::toRetornoRecebimentoInstrucaoSustarProtesto, "20",
       "46-Instrução para Cancelar Protesto Confirmada", {}, {}, D(2025, 4, 20), 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0,
       0},
      {"SEU-4", "00000000028", TO::toRetornoRegistroRecusado, "", "03-Entrada Rejeitada", {"08", "A1"},
       {"", "A1 - Outros Motivos"}, D(2025, 4, 25), 2500, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"SEU-5", "00000000036", TO::toRemessaTransferenciaCarteira, "",
       "48-Confirmação de Instrução de Transferência de Carteira/Modalidade de Cobrança", {}, {}, D(2025, 4, 30),
       3000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {"SEU-6", "00000000044", TO::toRetornoOutrasOcorrencias, "99", "02-Entrada Confirmada", {}, {},
       D(2025, 5, 5), 4000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (int i = 0; i < 6; ++i) Conferir(Lista()[i], esperados[i]);
}

// A detail "4" before any detail "1" has no title to give its PIX data to:
// the file lost the title record, and is refused naming the line.
TEST_F(BradescoRetornoArquivo, Detalhe4AntesDoPrimeiroTituloRecusado) {
  std::string erro;
  try {
    Ler("bradesco400-detalhe4-antes-do-1.ret");
  } catch (const EBolError& e) {
    erro = e.what();
  }
  EXPECT_EQ(erro.rfind("Linha 2: registro tipo 4 sem o seu registro de título", 0), 0u) << erro;
  EXPECT_EQ(Lista().Count(), 0);
}

// A return of another beneficiary (another account in CNAB 400, another
// CNPJ in CNAB 240) is refused and leaves no title.
TEST_F(BradescoRetornoArquivo, OutroBeneficiarioRecusado) {
  boleto.Cedente().SetConta("0009999");
  EXPECT_THROW(Ler("retorno400.ret"), EBolError);
  EXPECT_EQ(Lista().Count(), 0);
  boleto.Cedente().SetCNPJCPF("11.444.777/0001-61");
  EXPECT_THROW(Ler("retorno240.ret"), EBolError);
  EXPECT_EQ(Lista().Count(), 0);
}

TEST_F(BradescoRetornoTest, Detalhe4DaOQrCodeDinamico) {
  TBolTitulo& t = boleto.CriarTituloNaLista();
  Banco().LerRetorno400Transacao4(t, Detalhe4("  pix.bradesco.com.br/qr/v2/cobv/abc123", "TXID0001  "));
  EXPECT_EQ(t.QrCode().url, "pix.bradesco.com.br/qr/v2/cobv/abc123");
  EXPECT_EQ(t.QrCode().txId, "TXID0001");
  // The BR Code of a dynamic charge carries the location, not the txid.
  EXPECT_NE(t.QrCode().emv.find("pix.bradesco.com.br/qr/v2/cobv/abc123"), std::string::npos) << t.QrCode().emv;
  EXPECT_EQ(t.QrCode().emv.rfind("000201", 0), 0u) << t.QrCode().emv;
}

TEST_F(BradescoRetornoTest, Detalhe4IncompletoNaoMexe) {
  struct Caso {
    const char* nome;
    const char* url;
    const char* txid;
  };
  const Caso casos[] = {{"URL sem txid", "pix.exemplo/qr/1", ""}, {"txid sem URL", "", "TX1"}, {"nada", "", ""}};
  for (const auto& c : casos) {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.QrCode().url = "anterior";
    t.QrCode().txId = "ANTERIOR";
    t.QrCode().emv = "EMV";
    Banco().LerRetorno400Transacao4(t, Detalhe4(c.url, c.txid));
    EXPECT_EQ(t.QrCode().url, "anterior") << c.nome;
    EXPECT_EQ(t.QrCode().txId, "ANTERIOR") << c.nome;
    EXPECT_EQ(t.QrCode().emv, "EMV") << c.nome;
  }
}

TEST_F(BradescoRetornoTest, Detalhe4CurtoFalhaSemInventarLinha) {
  TBolTitulo& t = boleto.CriarTituloNaLista();
  try {
    Banco().LerRetorno400Transacao4(t, Detalhe4("pix.exemplo/qr/1", "TX1", 139));
    FAIL() << "a detail 4 that ends before the txid must fail";
  } catch (const EBolError& e) {
    // The reader that knows the line's number puts it in front.
    EXPECT_EQ(std::string(e.what()), "registro de detalhe 4 com 139 caracteres; os dados PIX vão até a posição 140");
  }
  EXPECT_TRUE(t.QrCode().url.empty());
}

}  // namespace
