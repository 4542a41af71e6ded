// Caixa (104) return readers: the fixtures of tests/fixtures/104 read into
// titles with occurrences, motives, liquidation channels and money fields,
// the beneficiary taken from the file or checked against it, and the
// defensive paths (short lines, bad numbers, unknown modality, another bank)
// that leave no half-filled list and no half-changed beneficiary.
#include <gtest/gtest.h>

#include <string>

#include "test_caixa_comum.h"

namespace {

using namespace bol;
using namespace caixa_teste;
using TO = TBolTipoOcorrencia;

class CaixaRetornoTest : public CaixaFixture {
 protected:
  CaixaRetornoTest() {
    Versoes(101, 60);
    boleto.NomeArqRetorno = "RET.TXT";
  }

  // The beneficiary's identification, to see that a failed read left it.
  std::string Identificacao() {
    const TBolCedente& c = Cedente();
    return c.Nome + "|" + c.CNPJCPF() + "|" + c.Agencia() + "|" + c.AgenciaDigito + "|" + c.Conta() + "|" +
           c.ContaDigito + "|" + c.CodigoCedente + "|" + std::string(ToString(c.TipoInscricao()));
  }
};

// ===========================================================================
// CNAB 240

TEST_F(CaixaRetornoTest, Retorno240Titulos) {
  Ler240(LinhasDoFixture("104", "retorno240.ret"));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);
  EXPECT_EQ(boleto.NumeroArquivo, 42);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 12));
  EXPECT_EQ(boleto.DataCreditoLanc, EncodeDate(2025, 3, 13));

  // 1: paid in cash at a Caixa agency, with every amount of segment U.
  TBolTitulo& a = T(0);
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoBanco(), "06");
  EXPECT_EQ(a.OcorrenciaOriginal.Descricao(), "06-Liquidação");
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoOriginal, "");
  EXPECT_EQ(a.SeuNumero, "SEU-42");
  EXPECT_EQ(a.NumeroDocumento, "DOC-000123 ");
  EXPECT_EQ(a.Sacado->Pessoa, TBolPessoa::pFisica);
  EXPECT_EQ(a.Sacado->CNPJCPF, "000012345678909");
  EXPECT_EQ(a.Sacado->NomeSacado, Texto("JOSE DA SILVA", 40));
  EXPECT_EQ(a.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(a.ValorDocumento(), Money::FromCents(12345));
  EXPECT_EQ(a.ValorDespesaCobranca, Money::FromCents(250));
  EXPECT_EQ(a.NossoNumero(), "000000000000001");
  EXPECT_EQ(a.Carteira(), "RG");
  EXPECT_EQ(a.Liquidacao.Banco, 104);
  EXPECT_EQ(a.Liquidacao.Agencia, "01234");
  EXPECT_EQ(a.Liquidacao.Origem, "");
  EXPECT_EQ(a.Liquidacao.FormaPagto, "Dinheiro");
  EXPECT_EQ(a.CodigoLiquidacao, "03");
  EXPECT_EQ(a.CodigoLiquidacaoDescricao, "Agências CAIXA");
  EXPECT_TRUE(a.MotivoRejeicaoComando.empty());
  EXPECT_EQ(a.DataOcorrencia, EncodeDate(2025, 3, 11));
  EXPECT_EQ(a.DataCredito, EncodeDate(2025, 3, 12));
  EXPECT_EQ(a.ValorMoraJuros, Money::FromCents(150));
  EXPECT_EQ(a.ValorDesconto, Money::FromCents(100));
  EXPECT_EQ(a.ValorAbatimento, Money::FromCents(50));
  EXPECT_EQ(a.ValorIOF, Money::FromCents(12));
  EXPECT_EQ(a.ValorPago, Money::FromCents(12345));
  EXPECT_EQ(a.ValorRecebido, Money::FromCents(12095));
  EXPECT_EQ(a.ValorOutrasDespesas, Money::FromCents(30));
  EXPECT_EQ(a.ValorOutrosCreditos, Money::FromCents(20));

  // 2: refused for the postal code (segment T) and a duplicate number
  // (segment W); bank 000 reads as 104.
  TBolTitulo& b = T(1);
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(b.OcorrenciaOriginal.Descricao(), "03-Entrada Rejeitada");
  EXPECT_EQ(b.Carteira(), "SR");
  EXPECT_EQ(b.Sacado->Pessoa, TBolPessoa::pJuridica);
  EXPECT_EQ(b.Liquidacao.Banco, 104);
  EXPECT_EQ(b.MotivoRejeicaoComando, (TBolLinhas{"48", "09"}));
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, (TBolLinhas{"48-CEP Inválido", "09-Nosso Número Duplicado"}));
  EXPECT_EQ(b.CodigoLiquidacao, "");
  EXPECT_EQ(b.DataOcorrencia, 0);
  EXPECT_EQ(b.DataCredito, 0);

  // 3: paid after the write-off: liquidation data, no code back, so the
  // file's own code stays on the title.
  TBolTitulo& c = T(2);
  EXPECT_EQ(c.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidadoAposBaixaOuNaoRegistro);
  EXPECT_EQ(c.OcorrenciaOriginal.CodigoBanco(), "");
  EXPECT_EQ(c.OcorrenciaOriginal.Descricao(), "");
  EXPECT_EQ(c.OcorrenciaOriginal.CodigoOriginal, "17");
  EXPECT_EQ(c.Carteira(), "RG");
  EXPECT_EQ(c.CodigoLiquidacao, "04");
  EXPECT_EQ(c.CodigoLiquidacaoDescricao, "Compensação Eletrônica");
  EXPECT_EQ(c.Liquidacao.FormaPagto, "Cheque");
  EXPECT_EQ(c.ValorPago, Money::FromCents(777));

  // 4: an unlisted code keeps the file's code; a bank that is not a number
  // reads as -1.
  TBolTitulo& d = T(3);
  EXPECT_EQ(d.OcorrenciaOriginal.Tipo, TO::toTipoOcorrenciaNenhum);
  EXPECT_EQ(d.OcorrenciaOriginal.CodigoOriginal, "21");
  EXPECT_EQ(d.Liquidacao.Banco, -1);
  EXPECT_EQ(d.Carteira(), "SR");
}

TEST_F(CaixaRetornoTest, Retorno240ConfereOuLeOCedente) {
  // Without LeCedenteRetorno the file is checked and the beneficiary kept.
  const std::string antes = Identificacao();
  Ler240(LinhasDoFixture("104", "retorno240.ret"));
  EXPECT_EQ(Identificacao(), antes);

  Cedente().CodigoCedente = "654321";
  EXPECT_EQ(Mensagem([&] { Ler240(LinhasDoFixture("104", "retorno240.ret")); }),
            "Agencia: 01234 \\ Conta: 123456 do arquivo não correspondem aos dados do Cedente!");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

  // With it the beneficiary takes the file's identification: version 101
  // splits the six digits into a five-digit code and its check digit.
  Cedente().Nome = "Outro";
  Cedente().SetCNPJCPF("");
  Cedente().SetAgencia("9999");
  Cedente().SetTipoInscricao(TBolPessoaCedente::pFisica);
  boleto.LeCedenteRetorno = true;
  Ler240(LinhasDoFixture("104", "retorno240.ret"));
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 4);
  EXPECT_EQ(Identificacao(), "EMPRESA MODELO LTDA|11.222.333/0001-81|01234|0|0000012345|6|123456|pJuridica");
}

TEST_F(CaixaRetornoTest, Retorno240VersoesDoCodigo) {
  boleto.LeCedenteRetorno = true;
  // Version 047: six digits at 59-64, the check digit at 65.
  Ler240(LinhasDoFixture("104", "retorno240v047.ret"));
  EXPECT_EQ(Cedente().CodigoCedente, "0123456");
  EXPECT_EQ(Cedente().Conta(), "0000012345");
  EXPECT_EQ(Cedente().ContaDigito, "6");
  // Version 107: the seven digits of the code are kept whole.
  Ler240(LinhasDoFixture("104", "retorno240v107.ret"));
  EXPECT_EQ(Cedente().CodigoCedente, "1234567");
  EXPECT_EQ(Cedente().ContaDigito, "7");

  // Checked against a seven-digit beneficiary without LeCedenteRetorno.
  boleto.LeCedenteRetorno = false;
  Versoes(107, 67);
  EXPECT_EQ(Mensagem([&] { Ler240(LinhasDoFixture("104", "retorno240v107.ret")); }), "(sem erro)");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 4);
}

TEST_F(CaixaRetornoTest, Retorno240Recusas) {
  const TBolLinhas base = LinhasDoFixture("104", "retorno240.ret");
  // Line numbers: 1 header, 2 batch header, 3 first T, 4 U, 5 T, 6 U, 7 W,
  // ...
  struct Caso {
    const char* nome;
    int linha;  // 1-based
    int first;
    std::string texto;  // replaces from `first`; empty: the line is cut there
    std::string mensagem;
  };
  const Caso casos[] = {
      {"outro banco", 1, 1, "237", "RET.TXTnão é um arquivo de retorno do Caixa Economica Federal"},
      {"segmento T curto", 5, 200, "", "Linha 5: registro com 199 caracteres; o segmento T tem 240"},
      {"segmento U curto", 4, 100, "", "Linha 4: registro com 99 caracteres; o segmento U tem 240"},
      {"linha sem segmento", 6, 10, "", "Linha 6: registro com 9 caracteres; o registro CNAB 240 tem 240"},
      {"motivo do segmento W", 7, 29, "AB",
       "Linha 7, campo motivo da ocorrência (posições 29 a 30): \"AB\" não é um número"},
      {"modalidade desconhecida", 5, 40, "99",
       "Linha 5: Código de Modalidade Inválido para Carteira \"RG\" ou \"SR\""},
      {"modalidade que não é número", 5, 40, "X1",
       "Linha 5: Código de Modalidade Inválido para Carteira \"RG\" ou \"SR\""},
      {"código de ocorrência", 3, 16, "0X",
       "Linha 3, campo código de movimento (posições 16 a 17): \"0X\" não é um número"},
      {"motivo da rejeição", 5, 214, "4X",
       "Linha 5, campo motivo da ocorrência (posições 214 a 215): \"4X\" não é um número"},
      {"header de lote curto", 2, 150, "",
       "Linha 2: registro com 149 caracteres; o header de lote CNAB 240 tem 240"},
  };
  boleto.LeCedenteRetorno = true;
  Cedente().Nome = "Antes";
  const std::string antes = Identificacao();
  for (const Caso& c : casos) {
    TBolLinhas linhas = base;
    std::string& l = linhas[static_cast<std::size_t>(c.linha - 1)];
    l = c.texto.empty() ? l.substr(0, static_cast<std::size_t>(c.first - 1)) : Trocar(l, c.first, c.texto);
    boleto.CriarTituloNaLista();  // the reader must not leave an older list either
    EXPECT_EQ(Mensagem([&] { Ler240(linhas); }), c.mensagem) << c.nome;
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0) << c.nome;
    EXPECT_EQ(Identificacao(), antes) << c.nome;
  }

  // Only the header: the batch header is missing.
  EXPECT_EQ(Mensagem([&] { Ler240(TBolLinhas{base[0]}); }),
            "Linha 2: o arquivo de retorno termina no header (linha 1); falta o header de lote");
}

TEST_F(CaixaRetornoTest, Retorno240DataDeVencimentoEmPares) {
  // The due date of segment T (positions 74 to 81, ddmmyyyy) is read as the
  // pairs dd, mm and the year's last two digits: a date of 20yy; zeros or
  // blanks leave the title's own (none); digits that form no calendar day,
  // a blank among digits, or anything else, are refused naming the line
  // and field.
  struct Caso {
    std::string campo;
    TDate vencimento;
    std::string mensagem;  // empty: read
  };
  const std::string kImpossivel = "Linha 3, campo data de vencimento (posições 74 a ";
  const Caso casos[] = {
      {"10032025", EncodeDate(2025, 3, 10), ""},
      {"29022024", EncodeDate(2024, 2, 29), ""},
      {"31129999", EncodeDate(2099, 12, 31), ""},
      {"01011900", EncodeDate(2000, 1, 1), ""},
      {"00000000", 0, ""},
      {"        ", 0, ""},
      {"00000025", 0, kImpossivel},
      {"29022025", 0, kImpossivel},
      {"31042025", 0, kImpossivel},
      {"10132025", 0, kImpossivel},
      {"  032025", 0, kImpossivel},
      {"1O032025", 0, "Linha 3, campo data de vencimento (posições 74 a 75): \"1O\" não é um número"},
      {"10/32025", 0, "Linha 3, campo data de vencimento (posições 76 a 77): \"/3\" não é um número"},
      {"1003202:", 0, "Linha 3, campo data de vencimento (posições 80 a 81): \"2:\" não é um número"},
  };
  const TBolLinhas base = LinhasDoFixture("104", "retorno240.ret");
  for (const Caso& c : casos) {
    TBolLinhas linhas = base;
    linhas[2] = Trocar(linhas[2], 74, c.campo);
    if (!c.mensagem.empty()) {
      EXPECT_TRUE(Mensagem([&] { Ler240(linhas); }).starts_with(c.mensagem)) << c.campo;
      continue;
    }
    Ler240(linhas);
    ASSERT_GT(boleto.ListadeBoletos().Count(), 0) << c.campo;
    EXPECT_EQ(T(0).Vencimento(), c.vencimento) << c.campo;
  }
}

// ===========================================================================
// CNAB 400

TEST_F(CaixaRetornoTest, Retorno400Titulos) {
  Ler400(LinhasDoFixture("104", "retorno400.ret"));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 4);
  EXPECT_EQ(boleto.NumeroArquivo, 42);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 12));
  EXPECT_EQ(Caixa().TamanhoMaximoNossoNum(), 15);

  TBolTitulo& a = T(0);
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.Descricao(), "21-Liquidação");
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoBanco(), "21");
  EXPECT_EQ(a.SeuNumero, Texto("SEU-42", 25));
  EXPECT_EQ(a.NumeroDocumento, "DOC-000123");
  EXPECT_EQ(a.DataOcorrencia, EncodeDate(2025, 3, 11));
  EXPECT_EQ(a.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(a.ValorDocumento(), Money::FromCents(12345));
  EXPECT_EQ(a.ValorDespesaCobranca, Money::FromCents(250));
  EXPECT_EQ(a.ValorIOF, Money::FromCents(12));
  EXPECT_EQ(a.ValorAbatimento, Money::FromCents(50));
  EXPECT_EQ(a.ValorDesconto, Money::FromCents(100));
  EXPECT_EQ(a.ValorRecebido, Money::FromCents(12395));
  EXPECT_EQ(a.ValorMoraJuros, Money::FromCents(150));
  EXPECT_EQ(a.ValorOutrosCreditos, Money::FromCents(247));
  EXPECT_EQ(a.DataCredito, EncodeDate(2025, 3, 12));
  EXPECT_EQ(a.Carteira(), "RG");
  EXPECT_EQ(a.NossoNumero(), "000000000000001");
  EXPECT_TRUE(a.MotivoRejeicaoComando.empty());

  TBolTitulo& b = T(1);
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(b.OcorrenciaOriginal.Descricao(), "99-Rejeição do Título");
  EXPECT_EQ(b.Carteira(), "SR");
  EXPECT_EQ(b.MotivoRejeicaoComando, TBolLinhas{"25"});
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando, TBolLinhas{"Dígito do Nosso Número não confere"});

  // A detail of type 7 is read like type 1; a due date of zeros is none.
  TBolTitulo& c = T(2);
  EXPECT_EQ(c.OcorrenciaOriginal.Tipo, TO::toRetornoBaixaManualConfirmada);
  EXPECT_EQ(c.Vencimento(), 0);
  EXPECT_EQ(c.ValorDocumento(), Money::FromCents(777));

  TBolTitulo& d = T(3);
  EXPECT_EQ(d.OcorrenciaOriginal.Tipo, TO::toTipoOcorrenciaNenhum);
  EXPECT_EQ(d.OcorrenciaOriginal.CodigoOriginal, "24");
  EXPECT_EQ(d.DataOcorrencia, 0);
  EXPECT_EQ(d.Carteira(), "RG");
}

TEST_F(CaixaRetornoTest, Retorno400ConfereOuLeOCedente) {
  const std::string antes = Identificacao();
  Ler400(LinhasDoFixture("104", "retorno400.ret"));
  EXPECT_EQ(Identificacao(), antes);

  Cedente().SetAgencia("04321");
  EXPECT_EQ(Mensagem([&] { Ler400(LinhasDoFixture("104", "retorno400.ret")); }),
            "Agencia: 1234 \\ Conta: 123456 do arquivo não correspondem aos dados do Cedente!");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

  boleto.LeCedenteRetorno = true;
  Cedente().Nome = "Outro";
  Cedente().CodigoCedente = "1";
  Ler400(LinhasDoFixture("104", "retorno400.ret"));
  EXPECT_EQ(Cedente().Nome, "EMPRESA MODELO LTDA");
  EXPECT_EQ(Cedente().Agencia(), "01234");
  EXPECT_EQ(Cedente().CodigoCedente, "123456");
}

TEST_F(CaixaRetornoTest, Retorno400Recusas) {
  const TBolLinhas base = LinhasDoFixture("104", "retorno400.ret");
  struct Caso {
    const char* nome;
    int linha;
    int first;
    std::string texto;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"outro banco", 1, 77, "237", "RET.TXTnão é um arquivo de retorno do Caixa Economica Federal"},
      {"banco que não é número", 1, 77, "1O4",
       "RET.TXTnão é um arquivo de retorno do Caixa Economica Federal"},
      {"detalhe curto", 3, 300, "",
       "Linha 3: registro com 299 caracteres; o registro de detalhe CNAB 400 tem 400"},
      {"modalidade desconhecida", 2, 57, "12",
       "Linha 2: Código de Modalidade Inválido para Carteira \"RG\" ou \"SR\""},
      {"motivo que não é número", 3, 80, "2X",
       "Linha 3, campo motivo da rejeição (posições 80 a 81): \"2X\" não é um número"},
      {"código de ocorrência", 4, 109, "A2",
       "Linha 4, campo código de ocorrência (posições 109 a 110): \"A2\" não é um número"},
  };
  boleto.LeCedenteRetorno = true;
  const std::string antes = Identificacao();
  for (const Caso& c : casos) {
    TBolLinhas linhas = base;
    std::string& l = linhas[static_cast<std::size_t>(c.linha - 1)];
    l = c.texto.empty() ? l.substr(0, static_cast<std::size_t>(c.first - 1)) : Trocar(l, c.first, c.texto);
    boleto.CriarTituloNaLista();
    EXPECT_EQ(Mensagem([&] { Ler400(linhas); }), c.mensagem) << c.nome;
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0) << c.nome;
    EXPECT_EQ(Identificacao(), antes) << c.nome;
  }
}

}  // namespace
