// Sicoob (756) return files of both layouts (tests/fixtures/756, written by
// gerar-retornos.py from the bank's positions), read through the component:
// header fields, occurrences and the file's own code, motives, liquidation
// channels, money fields and dates; the check against the beneficiary (a
// Sicoob account reads with LeCedenteRetorno off), the beneficiary taken from
// the file (LeCedenteRetorno on), and defensive reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_bancoob_comum.h"

namespace {

using namespace bol;
using namespace bancoob_teste;
using TO = TBolTipoOcorrencia;

class BancoobRetorno : public BancoobFixture {
 protected:
  void Ler(const std::string& arquivo) {
    boleto.NomeArqRetorno = Fixture(arquivo);
    boleto.LerRetorno();
  }
  std::string ErroAoLer(const std::string& arquivo) {
    return Mensagem([&] { Ler(arquivo); });
  }
};

Money Reais(int64_t centavos) { return Money::FromCents(centavos); }

// ===========================================================================
// CNAB 240

TEST_F(BancoobRetorno, Retorno240) {
  boleto.DataCreditoLanc = EncodeDate(2025, 1, 1);
  Ler("retorno240.ret");
  EXPECT_EQ(boleto.LayoutRemessa, TBolLayoutRemessa::c240);
  EXPECT_EQ(boleto.NumeroArquivo, 321);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 14));
  EXPECT_EQ(boleto.DataCreditoLanc, EncodeDate(2025, 3, 15));  // batch header 200-207
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);

  // Paid through electronic clearing: the channel is the first motive.
  const TBolTitulo& a = T(0);
  EXPECT_EQ(a.SeuNumero, "SEU-1");
  EXPECT_EQ(a.NumeroDocumento, "NF1001         ");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoOriginal, "");
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoBanco(), "06");
  EXPECT_EQ(a.OcorrenciaOriginal.Descricao(), "06-LIQUIDAÇÃO NORMAL");
  EXPECT_EQ(a.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(a.ValorDocumento(), Reais(12345));
  EXPECT_EQ(a.ValorDespesaCobranca, Reais(250));
  EXPECT_EQ(a.NossoNumero(), "00001230");
  EXPECT_EQ(a.Carteira(), "1");
  EXPECT_EQ(a.Sacado->Pessoa, TBolPessoa::pFisica);
  EXPECT_EQ(a.Sacado->CNPJCPF, "12345678909");
  EXPECT_EQ(a.Sacado->NomeSacado, "JOAO DA SILVA");
  EXPECT_EQ(a.CodigoLiquidacao, "04");
  EXPECT_EQ(a.MotivoRejeicaoComando, (TBolLinhas{"04"}));
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (TBolLinhas{"Compensação Eletrônica"}));
  EXPECT_EQ(a.DataOcorrencia, EncodeDate(2025, 3, 12));
  EXPECT_EQ(a.DataCredito, EncodeDate(2025, 3, 13));
  EXPECT_EQ(a.ValorPago, Reais(11875));
  EXPECT_EQ(a.ValorMoraJuros, Reais(30));
  EXPECT_EQ(a.ValorDesconto, Reais(500));
  EXPECT_EQ(a.ValorAbatimento, Reais(0));
  EXPECT_EQ(a.ValorIOF, Reais(0));
  EXPECT_EQ(a.ValorRecebido, Reais(11625));
  EXPECT_EQ(a.ValorOutrasDespesas, Reais(0));
  EXPECT_EQ(a.ValorOutrosCreditos, Reais(0));

  // Refused: two motives of segment T (a pair that is not a number is
  // skipped) and one of segment W.
  const TBolTitulo& b = T(1);
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(b.NossoNumero(), "00000010");
  EXPECT_EQ(b.Carteira(), "3");
  EXPECT_EQ(b.Sacado->Pessoa, TBolPessoa::pJuridica);
  EXPECT_EQ(b.Sacado->CNPJCPF, "11444777000161");
  EXPECT_EQ(b.CodigoLiquidacao, "");
  EXPECT_EQ(b.MotivoRejeicaoComando, (TBolLinhas{"08", "48", "63"}));
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando,
            (TBolLinhas{"Nosso Número Inválido", "CEP Inválido", "Entrada para Título já Cadastrado"}));
  EXPECT_EQ(b.DataOcorrencia, EncodeDate(2025, 3, 12));
  EXPECT_EQ(b.DataCredito, 0);
  EXPECT_EQ(b.ValorDocumento(), Reais(100000));

  // Paid after write-off: the tables lead 17 back to "02", so the file's
  // own code stays on the title. A segment Y between T and U is not read.
  const TBolTitulo& c = T(2);
  EXPECT_EQ(c.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro);
  EXPECT_EQ(c.OcorrenciaOriginal.CodigoOriginal, "17");
  EXPECT_EQ(c.OcorrenciaOriginal.CodigoBanco(), "02");
  EXPECT_EQ(c.Sacado->Pessoa, TBolPessoa::pOutras);
  EXPECT_EQ(c.Sacado->CNPJCPF, "");
  EXPECT_EQ(c.CodigoLiquidacao, "33");
  EXPECT_EQ(c.MotivoRejeicaoComando, (TBolLinhas{"33"}));
  EXPECT_EQ(c.DescricaoMotivoRejeicaoComando, (TBolLinhas{"Liquidação na Internet (Home banking)"}));
  EXPECT_EQ(c.ValorPago, Reais(5000));
  EXPECT_EQ(c.ValorRecebido, Reais(5000));
  EXPECT_EQ(c.ValorOutrasDespesas, Reais(110));
  EXPECT_EQ(c.ValorOutrosCreditos, Reais(220));
  EXPECT_EQ(c.DataOcorrencia, EncodeDate(2025, 3, 11));
  EXPECT_EQ(c.DataCredito, EncodeDate(2025, 3, 12));

  // The beneficiary is checked, not changed.
  EXPECT_EQ(Cedente().Nome, "Empresa Modelo Ltda");
  EXPECT_EQ(Cedente().Conta(), "000000123456");
  EXPECT_EQ(Cedente().CodigoCedente, "1234567");
}

TEST_F(BancoobRetorno, Retorno240DeOutroCedente) {
  struct Caso {
    const char* name;
    std::function<void()> preparar;
    std::string arquivo;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"another document and account", [] {}, "retorno240-outro-cedente.ret", "CNPJ\\CPF do arquivo inválido"},
      {"another agency", [this] { Cedente().SetAgencia("4312"); }, "retorno240.ret",
       "Agencia do arquivo 03099 inválida, config 4312"},
      {"another account", [this] { Cedente().SetConta("654321"); }, "retorno240.ret",
       "Conta do arquivo 000000123456 inválida, config 0000006543217"},
      {"another account digit", [this] { Cedente().ContaDigito = "8"; }, "retorno240.ret",
       "Conta do arquivo 000000123456 inválida, config 0000001234568"},
  };
  for (const auto& c : casos) {
    Cedente().SetAgencia("3099");
    Cedente().SetConta("123456");
    Cedente().ContaDigito = "7";
    boleto.NumeroArquivo = 5;
    c.preparar();
    EXPECT_EQ(ErroAoLer(c.arquivo), c.mensagem) << c.name;
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0) << c.name;
    EXPECT_EQ(boleto.NumeroArquivo, 5) << c.name;
  }
}

TEST_F(BancoobRetorno, Retorno240ComOutroPreenchimento) {
  // Blanks before the agency and the account, the document without its
  // leading zero, no credit date in the batch header: none is kept from
  // before.
  boleto.DataCreditoLanc = EncodeDate(2025, 1, 1);
  Ler("retorno240-preenchimento.ret");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 3);
  EXPECT_EQ(boleto.DataCreditoLanc, 0);
}

TEST_F(BancoobRetorno, Retorno240TomaOCedenteDoArquivo) {
  // An account of another bank reading a Sicoob file: the component switches
  // to this layout and takes the beneficiary from the file.
  boleto.Banco().SetTipoCobranca(TBolTipoCobranca::cobItau);
  boleto.LeCedenteRetorno = true;
  TBolCedente& c = Cedente();
  c.SetCNPJCPF("");
  Ler("retorno240-outro-cedente.ret");
  EXPECT_EQ(boleto.Banco().Numero(), 756);
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 3);
  EXPECT_EQ(c.Nome, "EMPRESA MODELO LTDA");
  EXPECT_EQ(c.TipoInscricao(), TBolPessoaCedente::pJuridica);
  EXPECT_EQ(c.CNPJCPF(), "11.444.777/0001-61");
  EXPECT_EQ(c.Agencia(), "3099");
  EXPECT_EQ(c.AgenciaDigito, "0");
  EXPECT_EQ(c.Conta(), "000000654321");
  EXPECT_EQ(c.ContaDigito, "1");
  EXPECT_EQ(c.CodigoCedente, "0000006543211");
}

TEST_F(BancoobRetorno, Retorno240Defensivo) {
  Cedente().Nome = "Antes";
  boleto.NumeroArquivo = 5;
  EXPECT_EQ(ErroAoLer("retorno240-linha-curta.ret"), "Linha 4: registro com 100 caracteres; o segmento U tem 240");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  EXPECT_EQ(boleto.NumeroArquivo, 5);

  // A segment W whose motive is not a number.
  TBolLinhas linhas = LinhasDoFixture("756", "retorno240.ret");
  linhas[6] = Trocar(linhas[6], 29, "X3");
  const std::string m7 = Mensagem([&] { Bancoob().LerRetorno240(linhas); });
  EXPECT_TRUE(StartsWith(m7, "Linha 7, campo motivo da ocorrência")) << m7;
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

  // A damaged amount is refused, not read as 0.
  linhas = LinhasDoFixture("756", "retorno240.ret");
  linhas[3] = Trocar(linhas[3], 78, "0000000000118X5");
  EXPECT_EQ(Mensagem([&] { Bancoob().LerRetorno240(linhas); }),
            "Linha 4, campo valor pago pelo pagador (posições 78 a 92): \"0000000000118X5\" não é um número");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

  // An agency that is not a number.
  linhas = LinhasDoFixture("756", "retorno240.ret");
  linhas[0] = Trocar(linhas[0], 53, "3O99 ");
  EXPECT_TRUE(StartsWith(Mensagem([&] { Bancoob().LerRetorno240(linhas); }), "Linha 1:"));

  // Another bank's file, a header-only file.
  linhas = LinhasDoFixture("756", "retorno240.ret");
  linhas[0] = Trocar(linhas[0], 1, "341");
  boleto.NomeArqRetorno = "ret.txt";
  EXPECT_EQ(Mensagem([&] { Bancoob().LerRetorno240(linhas); }), "ret.txtnão é um arquivo de retorno do SICOOB");
  const TBolLinhas soHeader{LinhasDoFixture("756", "retorno240.ret")[0]};
  EXPECT_EQ(Mensagem([&] { Bancoob().LerRetorno240(soHeader); }),
            "Linha 2: o arquivo de retorno termina no header (linha 1); faltam os registros de detalhe e o trailer");

  // With LeCedenteRetorno, a document the validator refuses leaves the
  // beneficiary as it was and no title.
  boleto.LeCedenteRetorno = true;
  linhas = LinhasDoFixture("756", "retorno240.ret");
  linhas[1] = Trocar(linhas[1], 19, "011222333000199");
  EXPECT_NE(Mensagem([&] { Bancoob().LerRetorno240(linhas); }), "(sem erro)");
  EXPECT_EQ(Cedente().Nome, "Antes");
  EXPECT_EQ(Cedente().CNPJCPF(), "11.222.333/0001-81");
  EXPECT_EQ(Cedente().AgenciaDigito, "5");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

// ===========================================================================
// CNAB 400

TEST_F(BancoobRetorno, Retorno400) {
  Ler("retorno400.ret");
  EXPECT_EQ(boleto.LayoutRemessa, TBolLayoutRemessa::c400);
  EXPECT_EQ(boleto.NumeroArquivo, 321);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 14));
  EXPECT_EQ(boleto.DataCreditoLanc, EncodeDate(2025, 3, 12));  // first detail, 111-116
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);

  const TBolTitulo& a = T(0);
  EXPECT_EQ(a.SeuNumero, Texto("SEU-1", 25));
  EXPECT_EQ(a.NumeroDocumento, Texto("NF1001", 10));
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoOriginal, "");
  EXPECT_EQ(a.DataOcorrencia, EncodeDate(2025, 3, 12));
  EXPECT_EQ(a.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(a.ValorDocumento(), Reais(12345));
  EXPECT_EQ(a.ValorIOF, Reais(0));
  EXPECT_EQ(a.ValorAbatimento, Reais(0));
  EXPECT_EQ(a.ValorDesconto, Reais(500));
  EXPECT_EQ(a.ValorRecebido, Reais(11875));
  EXPECT_EQ(a.ValorMoraJuros, Reais(30));
  EXPECT_EQ(a.ValorOutrosCreditos, Reais(0));
  EXPECT_EQ(a.NossoNumero(), "00001230");
  EXPECT_EQ(a.Carteira(), "1");
  EXPECT_EQ(a.ValorDespesaCobranca, Reais(250));
  EXPECT_EQ(a.ValorOutrasDespesas, Reais(110));
  EXPECT_EQ(a.DataCredito, EncodeDate(2025, 3, 13));
  // No motives and no liquidation data in this layout.
  EXPECT_TRUE(a.MotivoRejeicaoComando.empty());
  EXPECT_EQ(a.CodigoLiquidacao, "");

  const TBolTitulo& b = T(1);
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro);
  EXPECT_EQ(b.OcorrenciaOriginal.CodigoOriginal, "17");
  EXPECT_EQ(b.NossoNumero(), "00000029");
  EXPECT_EQ(b.DataOcorrencia, EncodeDate(2025, 3, 11));
  EXPECT_EQ(b.ValorRecebido, Reais(5000));
  EXPECT_EQ(b.ValorOutrosCreditos, Reais(220));
  EXPECT_EQ(b.DataCredito, 0);

  const TBolTitulo& c = T(2);
  EXPECT_EQ(c.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroConfirmado);
  EXPECT_EQ(c.OcorrenciaOriginal.CodigoOriginal, "");
  EXPECT_EQ(c.Carteira(), "3");
  EXPECT_EQ(c.Vencimento(), EncodeDate(2025, 4, 15));
  EXPECT_EQ(c.ValorIOF, Reais(12));
  EXPECT_EQ(c.ValorAbatimento, Reais(1000));

  EXPECT_EQ(Cedente().CodigoCedente, "1234567");
}

TEST_F(BancoobRetorno, Retorno400DeOutroCedente) {
  struct Caso {
    const char* name;
    std::function<void()> preparar;
    std::string arquivo;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"another beneficiary code", [] {}, "retorno400-outro-cedente.ret", "Código da Empresa do arquivo inválido"},
      {"another document", [this] { Cedente().SetCNPJCPF("11444777000161"); }, "retorno400.ret",
       "CNPJ\\CPF do arquivo inválido"},
      {"another agency", [this] { Cedente().SetAgencia("4312"); }, "retorno400.ret",
       "Agencia do arquivo 3099 inválida, config 4312"},
  };
  for (const auto& c : casos) {
    Cedente().SetCNPJCPF("11222333000181");
    Cedente().SetAgencia("3099");
    boleto.NumeroArquivo = 5;
    c.preparar();
    EXPECT_EQ(ErroAoLer(c.arquivo), c.mensagem) << c.name;
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0) << c.name;
    EXPECT_EQ(boleto.NumeroArquivo, 5) << c.name;
  }
}

TEST_F(BancoobRetorno, Retorno400ComOutroPreenchimento) {
  // A natural person: the CPF with zeros in front, the code with blanks.
  Cedente().SetTipoInscricao(TBolPessoaCedente::pFisica);
  Cedente().SetCNPJCPF("123.456.789-09");
  Ler("retorno400-preenchimento.ret");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 3);
}

TEST_F(BancoobRetorno, Retorno400TomaOCedenteDoArquivo) {
  boleto.LeCedenteRetorno = true;
  TBolCedente& c = Cedente();
  c.Nome.clear();
  c.SetCNPJCPF("");
  c.CodigoCedente.clear();
  Ler("retorno400-preenchimento.ret");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 3);
  EXPECT_EQ(c.CodigoCedente, "1234567");
  EXPECT_EQ(c.Nome, "EMPRESA MODELO LTDA");
  EXPECT_EQ(c.TipoInscricao(), TBolPessoaCedente::pFisica);
  EXPECT_EQ(c.CNPJCPF(), "123.456.789-09");
  EXPECT_EQ(c.Agencia(), "3099");
  EXPECT_EQ(c.AgenciaDigito, "5");
  EXPECT_EQ(c.Conta(), "000000123456");
  EXPECT_EQ(c.ContaDigito, "7");

  Ler("retorno400.ret");
  EXPECT_EQ(c.CodigoCedente, "001234567");
  EXPECT_EQ(c.TipoInscricao(), TBolPessoaCedente::pJuridica);
  EXPECT_EQ(c.CNPJCPF(), "11.222.333/0001-81");
}

TEST_F(BancoobRetorno, Retorno400SoComHeaderETrailer) {
  boleto.DataCreditoLanc = EncodeDate(2025, 1, 1);
  Ler("retorno400-vazio.ret");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  EXPECT_EQ(boleto.NumeroArquivo, 321);
  EXPECT_EQ(boleto.DataCreditoLanc, 0);  // the file has none; nothing kept from before
  // Still checked against the beneficiary code.
  Cedente().CodigoCedente = "7654321";
  EXPECT_EQ(ErroAoLer("retorno400-vazio.ret"), "Código da Empresa do arquivo inválido");
}

TEST_F(BancoobRetorno, Retorno400Defensivo) {
  // The "nosso número" is the last eight of positions 63-73.
  TBolLinhas linhas = LinhasDoFixture("756", "retorno400.ret");
  linhas[1] = Trocar(linhas[1], 63, "00012345678");
  Bancoob().LerRetorno400(linhas);
  EXPECT_EQ(T(0).NossoNumero(), "12345678");

  // A short detail, a carteira that does not fit, another file.
  linhas = LinhasDoFixture("756", "retorno400.ret");
  linhas[2].resize(200);
  EXPECT_EQ(Mensagem([&] { Bancoob().LerRetorno400(linhas); }),
            "Linha 3: registro com 200 caracteres; o detalhe CNAB 400 tem 400");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  linhas = LinhasDoFixture("756", "retorno400.ret");
  linhas[3] = Trocar(linhas[3], 86, "012");
  EXPECT_TRUE(StartsWith(Mensagem([&] { Bancoob().LerRetorno400(linhas); }), "Linha 4:"));
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  linhas = LinhasDoFixture("756", "retorno400.ret");
  linhas[0] = Trocar(linhas[0], 1, "01REMESSA");
  boleto.NomeArqRetorno = "ret.txt";
  EXPECT_EQ(Mensagem([&] { Bancoob().LerRetorno400(linhas); }), "ret.txtnão é um arquivo de retorno do SICOOB");
  EXPECT_EQ(Mensagem([&] { Bancoob().LerRetorno400(TBolLinhas{}); }),
            "Linha 1: o arquivo de retorno não tem linhas; falta o header");
}

}  // namespace
