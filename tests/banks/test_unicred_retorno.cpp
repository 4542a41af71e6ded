// Unicred do Brasil (136) return files of both layouts (tests/fixtures/136,
// written by gerar-retornos.py from the bank's positions), read through the
// component: header fields, occurrences and commands read back, complements
// and their texts, liquidation channels, money fields and dates; the check
// against the beneficiary, the beneficiary taken from the file, the width of
// the "nosso número" while and after reading, and defensive reading.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "test_unicred_comum.h"

namespace {

using namespace bol;
using namespace unicred_teste;
using TO = TBolTipoOcorrencia;

class UnicredRetorno : public UnicredFixture {
 protected:
  void Ler(const std::string& arquivo) {
    boleto.NomeArqRetorno = Fixture(arquivo);
    boleto.LerRetorno();
  }
  std::string ErroAoLer(const std::string& arquivo) {
    return Mensagem([&] { Ler(arquivo); });
  }
  int Titulos() { return boleto.ListadeBoletos().Count(); }
};

Money Reais(int64_t centavos) { return Money::FromCents(centavos); }
const TBolLinhas kSemMotivo{"00", "00", "00", "00"};
const TBolLinhas kSemTexto{"", "", "", ""};

// ===========================================================================
// CNAB 400

TEST_F(UnicredRetorno, Retorno400) {
  Ler("retorno400.ret");
  EXPECT_EQ(boleto.LayoutRemessa, TBolLayoutRemessa::c400);
  EXPECT_EQ(boleto.NumeroArquivo, 321);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 14));
  EXPECT_EQ(Unicred().TamanhoMaximoNossoNum(), 10);  // 17 only while reading
  // Four details: the record of type 5 between them is skipped.
  ASSERT_EQ(Titulos(), 4);

  // Paid (06) at bank 001; blank complements read as "00", without a text.
  const TBolTitulo& a = T(0);
  EXPECT_EQ(a.SeuNumero, Texto("RM00001234", 26));
  EXPECT_EQ(a.NumeroDocumento, "NF1001    ");
  EXPECT_EQ(a.NossoNumero(), "00000000000123455");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoBanco(), "06");
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoOriginal, "");
  EXPECT_EQ(a.OcorrenciaOriginal.Descricao(), "06-Liquidação Normal");
  EXPECT_EQ(a.MotivoRejeicaoComando, kSemMotivo);
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, kSemTexto);
  EXPECT_EQ(a.DataOcorrencia, EncodeDate(2025, 3, 12));
  EXPECT_EQ(a.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(a.ValorDocumento(), Reais(12345));
  EXPECT_EQ(a.ValorAbatimento, Reais(0));
  EXPECT_EQ(a.ValorDesconto, Reais(500));
  EXPECT_EQ(a.ValorMoraJuros, Reais(30));
  EXPECT_EQ(a.ValorPago, Reais(11875));
  EXPECT_EQ(a.ValorRecebido, Reais(11625));
  EXPECT_EQ(a.ValorDespesaCobranca, Reais(250));
  EXPECT_EQ(a.Liquidacao.Banco, 1);
  EXPECT_EQ(a.Liquidacao.Agencia, "4321");
  EXPECT_EQ(a.Liquidacao.Origem, "");
  EXPECT_EQ(a.DataCredito, EncodeDate(2025, 3, 13));

  // Refused (03): each complement keeps its text at its own place; 99 has
  // no row, and the blank fourth is "00".
  const TBolTitulo& b = T(1);
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoInstrucaoRejeitada);
  EXPECT_EQ(b.OcorrenciaOriginal.Descricao(), "03-Instrução Rejeitada");
  EXPECT_EQ(b.MotivoRejeicaoComando, (TBolLinhas{"08", "A5", "99", "00"}));
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando,
            (TBolLinhas{"08 - Nosso Número Inválido", "A5 - Título Liquidado", "", ""}));
  EXPECT_EQ(b.NossoNumero(), "00000000000000109");
  EXPECT_EQ(b.ValorDocumento(), Reais(100000));
  EXPECT_EQ(b.Liquidacao.Banco, 0);
  EXPECT_EQ(b.DataCredito, 0);

  // A write-off command answered: 327-328 decides over 109-110.
  const TBolTitulo& c = T(2);
  EXPECT_EQ(c.OcorrenciaOriginal.Tipo, TO::toRemessaBaixar);
  EXPECT_EQ(c.OcorrenciaOriginal.Descricao(), "02-Pedido de Baixa");
  EXPECT_EQ(c.SeuNumero, Texto("RM00001236", 26));

  // An occurrence without a row: the file's code stays on the title.
  const TBolTitulo& d = T(3);
  EXPECT_EQ(d.OcorrenciaOriginal.Tipo, TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(d.OcorrenciaOriginal.CodigoOriginal, "05");
  EXPECT_EQ(d.OcorrenciaOriginal.CodigoBanco(), "02");
  EXPECT_EQ(d.OcorrenciaOriginal.Descricao(), "02-Instrução Confirmada");
  EXPECT_EQ(d.MotivoRejeicaoComando, kSemMotivo);

  // Checked, not taken; the inscription type follows the file.
  EXPECT_EQ(Cedente().Nome, "Empresa Modelo Ltda");
  EXPECT_EQ(Cedente().CodigoCedente, "98765");
  EXPECT_EQ(Cedente().TipoInscricao(), TBolPessoaCedente::pJuridica);
}

TEST_F(UnicredRetorno, Retorno400ComCPF) {
  Cedente().SetTipoInscricao(TBolPessoaCedente::pFisica);
  Cedente().SetCNPJCPF("12345678909");
  Cedente().SetTipoInscricao(TBolPessoaCedente::pJuridica);
  TBolLinhas linhas = LinhasDoFixture("136", "retorno400.ret");
  linhas[1] = Trocar(Trocar(linhas[1], 2, "01"), 4, "00012345678909");
  Ler400(linhas);
  EXPECT_EQ(Titulos(), 4);
  EXPECT_EQ(Cedente().TipoInscricao(), TBolPessoaCedente::pFisica);

  // Taken with LeCedenteRetorno: the CPF of 7-17.
  Cedente().SetTipoInscricao(TBolPessoaCedente::pJuridica);
  Cedente().SetCNPJCPF("11222333000181");
  boleto.LeCedenteRetorno = true;
  Ler400(linhas);
  EXPECT_EQ(Cedente().TipoInscricao(), TBolPessoaCedente::pFisica);
  EXPECT_EQ(OnlyNumbers(Cedente().CNPJCPF()), "12345678909");
}

TEST_F(UnicredRetorno, Retorno400LeCedente) {
  boleto.LeCedenteRetorno = true;
  Cedente().Nome = "Outra";
  Cedente().CodigoCedente = "1";
  Cedente().SetAgencia("1");
  Cedente().SetConta("1");
  Cedente().AgenciaDigito = "9";
  Cedente().ContaDigito = "9";
  Ler("retorno400.ret");
  EXPECT_EQ(Titulos(), 4);
  EXPECT_EQ(Cedente().Nome, "EMPRESA MODELO LTDA");
  EXPECT_EQ(Cedente().CodigoCedente, "00000000098765");
  EXPECT_EQ(Cedente().Agencia(), "1234");
  EXPECT_EQ(Cedente().AgenciaDigito, "0");
  EXPECT_EQ(Cedente().Conta(), "0000123456");
  EXPECT_EQ(Cedente().ContaDigito, "7");
  EXPECT_EQ(OnlyNumbers(Cedente().CNPJCPF()), "11222333000181");
}

TEST_F(UnicredRetorno, Retorno400Recusado) {
  const std::string outroBanco = [] {
    TBolLinhas l = LinhasDoFixture("136", "retorno400.ret");
    l[0] = Trocar(l[0], 77, "091");
    return l[0];
  }();
  TBolLinhas completo = LinhasDoFixture("136", "retorno400.ret");
  const struct {
    const char* nome;
    std::function<void()> ler;
    std::string mensagem;
  } casos[] = {
      {"outra empresa", [&] { Ler("retorno400-outra-empresa.ret"); }, "Código da Empresa do arquivo inválido"},
      {"outra agência", [&] { Ler("retorno400-outra-agencia.ret"); },
       "Agencia: 9999 \\ Conta: 00123456 do arquivo não correspondem aos dados do Cedente!"},
      {"outro banco",
       [&] {
         boleto.NomeArqRetorno = "ret.txt";
         TBolLinhas l = completo;
         l[0] = outroBanco;
         Ler400(l);
       },
       "ret.txtnão é um arquivo de retorno do UNICRED DO BRASIL"},
      {"só o header", [&] { Ler400(TBolLinhas{completo[0]}); },
       "Linha 2: o arquivo de retorno termina no header (linha 1); faltam os registros de detalhe e o trailer"},
      {"valor danificado",
       [&] {
         TBolLinhas l = completo;
         l[2] = Trocar(l[2], 153, "00000001A0000");
         Ler400(l);
       },
       "Linha 3, campo valor do título (posições 153 a 165): \"00000001A0000\" não é um número"},
      {"detalhe curto",
       [&] {
         TBolLinhas l = completo;
         l[3] = l[3].substr(0, 300);
         Ler400(l);
       },
       "Linha 4: registro com 300 caracteres; o registro de detalhe CNAB 400 tem 400"},
  };
  for (const auto& c : casos) {
    Ler("retorno400.ret");  // a list from an earlier reading
    ASSERT_EQ(Titulos(), 4);
    EXPECT_EQ(Mensagem(c.ler), c.mensagem) << c.nome;
    EXPECT_EQ(Titulos(), 0) << c.nome;
    EXPECT_EQ(Unicred().TamanhoMaximoNossoNum(), 10) << c.nome;
  }
}

TEST_F(UnicredRetorno, Retorno400SemDetalhes) {
  const TBolLinhas l = LinhasDoFixture("136", "retorno400.ret");
  Ler400(TBolLinhas{l[0], l.back()});
  EXPECT_EQ(Titulos(), 0);
  EXPECT_EQ(Cedente().TipoInscricao(), TBolPessoaCedente::pJuridica);
  // A file that ends on a detail lost its trailer: refused, nothing read.
  try {
    Ler400(TBolLinhas{l[0], l[1]});
    ADD_FAILURE() << "lido sem trailer";
  } catch (const EBolError& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Linha 2: ")) << e.what();
  }
  EXPECT_EQ(Titulos(), 0);
}

// ===========================================================================
// CNAB 240

TEST_F(UnicredRetorno, Retorno240) {
  Ler("retorno240.ret");
  EXPECT_EQ(boleto.LayoutRemessa, TBolLayoutRemessa::c240);
  EXPECT_EQ(boleto.NumeroArquivo, 321);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 14));
  EXPECT_EQ(Unicred().TamanhoMaximoNossoNum(), 10);  // 19 only while reading
  ASSERT_EQ(Titulos(), 4);

  // Paid through Pix: the channel's digits ran on into 108-122, which are
  // not expenses here.
  const TBolTitulo& a = T(0);
  EXPECT_EQ(a.NossoNumero(), "0000000000000123455");
  EXPECT_EQ(a.SeuNumero, Texto("RM00001234", 15));
  EXPECT_EQ(a.NumeroDocumento, Texto("RM00001234", 15));
  EXPECT_EQ(a.Carteira(), "00");  // the first two positions of the "nosso número"
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoOriginal, "");
  EXPECT_EQ(a.MotivoRejeicaoComando, (TBolLinhas{"00"}));
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (TBolLinhas{"00 - Sem Complemento a informar"}));
  EXPECT_EQ(a.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(a.ValorDocumento(), Reais(12345));
  EXPECT_EQ(a.ValorDespesaCobranca, Reais(250));
  EXPECT_EQ(a.ValorMoraJuros, Reais(30));
  EXPECT_EQ(a.ValorDesconto, Reais(500));
  EXPECT_EQ(a.ValorRecebido, Reais(11875));
  EXPECT_EQ(a.CodigoLiquidacao, "333");
  EXPECT_EQ(a.CodigoLiquidacaoDescricao, "333 Pix");
  EXPECT_EQ(a.ValorOutrasDespesas, Reais(0));
  EXPECT_EQ(a.DataOcorrencia, EncodeDate(2025, 3, 12));
  EXPECT_EQ(a.DataCredito, EncodeDate(2025, 3, 13));

  const TBolTitulo& b = T(1);
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoInstrucaoRejeitada);
  EXPECT_EQ(b.MotivoRejeicaoComando, (TBolLinhas{"08"}));
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, (TBolLinhas{"08 - Nosso Número Inválido"}));
  EXPECT_EQ(b.CodigoLiquidacao, "999");
  EXPECT_EQ(b.CodigoLiquidacaoDescricao, "");
  EXPECT_EQ(b.DataCredito, 0);

  const TBolTitulo& c = T(2);
  EXPECT_EQ(c.OcorrenciaOriginal.Tipo, TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(c.OcorrenciaOriginal.CodigoOriginal, "05");
  EXPECT_EQ(c.OcorrenciaOriginal.Descricao(), "02-Instrução Confirmada");
  EXPECT_EQ(c.MotivoRejeicaoComando, (TBolLinhas{"A5"}));
  EXPECT_EQ(c.DescricaoMotivoRejeicaoComando, (TBolLinhas{"A5 - Título Liquidado"}));
  EXPECT_EQ(c.CodigoLiquidacaoDescricao, "163 Caixa");
  EXPECT_EQ(c.ValorRecebido, Reais(5000));
  EXPECT_EQ(c.ValorOutrosCreditos, Reais(220));

  // A blank complement: an empty code with an empty text.
  const TBolTitulo& d = T(3);
  EXPECT_EQ(d.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroConfirmado);
  EXPECT_EQ(d.MotivoRejeicaoComando, (TBolLinhas{""}));
  EXPECT_EQ(d.DescricaoMotivoRejeicaoComando, (TBolLinhas{""}));
  EXPECT_EQ(d.CodigoLiquidacaoDescricao, "000 Sem informação relevante");
}

TEST_F(UnicredRetorno, Retorno240DocumentoDoCedente) {
  TBolLinhas linhas = LinhasDoFixture("136", "retorno240.ret");
  // A CPF in the header: position 18 "1", the CPF at 22-32.
  TBolLinhas cpf = linhas;
  cpf[0] = Trocar(Trocar(cpf[0], 18, "1"), 19, "00012345678909");
  Cedente().SetTipoInscricao(TBolPessoaCedente::pFisica);
  Cedente().SetCNPJCPF("12345678909");
  boleto.NomeArqRetorno = "ret.txt";
  Ler240(cpf);
  EXPECT_EQ(Titulos(), 4);

  // The CNPJ of another beneficiary.
  EXPECT_EQ(Mensagem([&] { Ler240(linhas); }),
            "CNPJ\\CPF: 11222333000181 do arquivo não corresponde aos dados do Cedente!");
  EXPECT_EQ(Titulos(), 0);
  EXPECT_EQ(Unicred().TamanhoMaximoNossoNum(), 10);
}

// Segment U's net credit (93-107) is the amount paid (78-92) less the fee of
// segment T: a file where it is anything else is damaged, and refused
// before any title is taken from it.
TEST_F(UnicredRetorno, Retorno240LiquidoEOPagoMenosATarifa) {
  const TBolLinhas linhas = LinhasDoFixture("136", "retorno240.ret");
  struct Caso {
    const char* nome;
    const char* liquido;
    std::string erro;  // a piece of the refusal; empty: read
  };
  const std::string recusa = "valor líquido a ser creditado (posições 93 a 107): R$ ";
  const Caso casos[] = {
      {"paid less the fee", "000000000011625", ""},
      {"the fee not taken off", "000000000011875",
       recusa + "118,75 não é o valor pago (R$ 118,75) menos a tarifa do segmento T (R$ 2,50)"},
      {"a cent less", "000000000011624", recusa + "116,24 não é"},
      {"paid with the fee added", "000000000012125", recusa + "121,25 não é"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TBolLinhas l = linhas;
    l[3] = Trocar(l[3], 93, c.liquido);
    boleto.NomeArqRetorno = "ret.txt";
    const std::string erro = Mensagem([&] { Ler240(l); });
    if (c.erro.empty()) {
      EXPECT_EQ(erro, "(sem erro)");
      ASSERT_EQ(Titulos(), 4);
      EXPECT_EQ(T(0).ValorRecebido, Reais(11875));
      EXPECT_EQ(T(0).ValorDespesaCobranca, Reais(250));
    } else {
      EXPECT_NE(erro.find(c.erro), std::string::npos) << erro;
      EXPECT_EQ(Titulos(), 0);
    }
  }
}

}  // namespace
