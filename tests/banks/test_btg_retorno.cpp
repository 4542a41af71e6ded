// BTG Pactual (208) CNAB 240 return files (tests/fixtures/208, written by
// gerar-retornos.py from the bank's positions), read through the component
// by the generic reader with this bank's hooks: header fields, occurrences and
// the file's own code, motives, money fields and dates; the check against the
// beneficiary, the beneficiary taken from the file, and the refusal of
// CNAB 400.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_btg_comum.h"

namespace {

using namespace bol;
using namespace btg_teste;
using TO = TBolTipoOcorrencia;

class BtgRetorno : public BtgFixture {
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

TEST_F(BtgRetorno, Retorno240) {
  Ler("retorno240.ret");
  EXPECT_EQ(boleto.LayoutRemessa, TBolLayoutRemessa::c240);
  EXPECT_EQ(boleto.NumeroArquivo, 321);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 14));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 6);

  // Paid, through electronic clearing. The occurrence date is segment U
  // 158-165 (138-145 holds another date); the document number stops before
  // the due date at 74.
  const TBolTitulo& a = T(0);
  EXPECT_EQ(a.SeuNumero, Texto("SEU-1", 25));
  EXPECT_EQ(a.NumeroDocumento, Texto("NF1001", 15));
  EXPECT_EQ(a.Carteira(), "01");
  EXPECT_EQ(a.NossoNumero(), "00000000001");
  EXPECT_EQ(a.CaracTitulo, TBolCaracTitulo::tcSimples);
  EXPECT_EQ(a.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(a.ValorDocumento(), Reais(10000));
  EXPECT_EQ(a.ValorDespesaCobranca, Reais(250));
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoBanco(), "06");
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoOriginal, "");
  EXPECT_EQ(a.OcorrenciaOriginal.Descricao(), "06 – Liquidação");
  EXPECT_EQ(a.MotivoRejeicaoComando, (TBolLinhas{"04"}));
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (TBolLinhas{"04-Compensação Eletrônica"}));
  EXPECT_EQ(a.ValorMoraJuros, Reais(30));
  EXPECT_EQ(a.ValorDesconto, Reais(500));
  EXPECT_EQ(a.ValorAbatimento, Reais(150));
  EXPECT_EQ(a.ValorIOF, Reais(38));
  EXPECT_EQ(a.ValorRecebido, Reais(9918));
  EXPECT_EQ(a.ValorOutrasDespesas, Reais(110));
  EXPECT_EQ(a.ValorOutrosCreditos, Reais(220));
  EXPECT_EQ(a.DataOcorrencia, EncodeDate(2025, 3, 12));
  EXPECT_EQ(a.DataCredito, EncodeDate(2025, 3, 13));

  // Entry refused: two listed motives and 90, which the list lacks.
  const TBolTitulo& b = T(1);
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(b.OcorrenciaOriginal.Descricao(), "03 – Entrada Rejeitada");
  EXPECT_EQ(b.NossoNumero(), "00000000008");
  EXPECT_EQ(b.CaracTitulo, TBolCaracTitulo::tcCaucionada);
  EXPECT_EQ(b.MotivoRejeicaoComando, (TBolLinhas{"08", "48", "90"}));
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando,
            (TBolLinhas{"08-Nosso Número Inválido", "48-CEP Inválido", "XX-Outros motivos"}));
  EXPECT_EQ(b.DataOcorrencia, EncodeDate(2025, 3, 12));
  EXPECT_EQ(b.DataCredito, 0);
  EXPECT_EQ(b.ValorDocumento(), Reais(5050));

  // Tariffs: a listed one and 21, without a text.
  const TBolTitulo& c = T(2);
  EXPECT_EQ(c.OcorrenciaOriginal.Tipo, TO::toRetornoDebitoTarifas);
  EXPECT_EQ(c.ValorDespesaCobranca, Reais(1250));
  EXPECT_EQ(c.MotivoRejeicaoComando, (TBolLinhas{"08", "21"}));
  EXPECT_EQ(c.DescricaoMotivoRejeicaoComando, (TBolLinhas{"08-Custas de Protesto", ""}));
  EXPECT_EQ(c.DataOcorrencia, EncodeDate(2025, 3, 13));

  // Paid after write-off: internet banking, and 16, outside the list.
  const TBolTitulo& d = T(3);
  EXPECT_EQ(d.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidadoSemRegistro);
  EXPECT_EQ(d.MotivoRejeicaoComando, (TBolLinhas{"33", "16"}));
  EXPECT_EQ(d.DescricaoMotivoRejeicaoComando, (TBolLinhas{"33-Liquidação na Internet (Home banking)", ""}));
  EXPECT_EQ(d.ValorRecebido, Reais(3000));
  EXPECT_EQ(d.DataOcorrencia, EncodeDate(2025, 3, 11));
  EXPECT_EQ(d.DataCredito, EncodeDate(2025, 3, 12));

  // 62 reads as the type of 62 and 63, whose code is 63: the file's own
  // code stays on the title.
  const TBolTitulo& e = T(4);
  EXPECT_EQ(e.OcorrenciaOriginal.Tipo, TO::toRetornoTituloSustadoJudicialmente);
  EXPECT_EQ(e.OcorrenciaOriginal.CodigoBanco(), "63");
  EXPECT_EQ(e.OcorrenciaOriginal.CodigoOriginal, "62");
  EXPECT_EQ(e.OcorrenciaOriginal.Descricao(), "");
  EXPECT_TRUE(e.MotivoRejeicaoComando.empty());

  // A code the table lacks: another occurrence, its code kept.
  const TBolTitulo& f = T(5);
  EXPECT_EQ(f.OcorrenciaOriginal.Tipo, TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(f.OcorrenciaOriginal.CodigoBanco(), "");
  EXPECT_EQ(f.OcorrenciaOriginal.CodigoOriginal, "99");

  // The beneficiary is checked, not changed.
  EXPECT_EQ(Cedente().Nome, "Empresa Modelo Ltda");
  EXPECT_EQ(Cedente().Convenio, "123456789");
}

TEST_F(BtgRetorno, NossoNumeroCompletoEDataDeOcorrenciaEmBranco) {
  // The whole "nosso número" is the same eleven characters; an occurrence
  // date of blanks leaves none.
  boleto.LerNossoNumeroCompleto = true;
  TBolLinhas linhas = LinhasDoFixture("208", "retorno240.ret");
  linhas[3] = Trocar(linhas[3], 158, "        ");
  Ler240(linhas);
  EXPECT_EQ(T(0).NossoNumero(), "00000000001");
  EXPECT_EQ(T(0).DataOcorrencia, 0);
  EXPECT_EQ(T(1).DataOcorrencia, EncodeDate(2025, 3, 12));
}

TEST_F(BtgRetorno, ArquivoDeOutroCedente) {
  EXPECT_EQ(ErroAoLer("retorno240-outro-cedente.ret"),
            "CNPJ\\CPF: 11444777000161 do arquivo não corresponde aos dados do Cedente!");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

TEST_F(BtgRetorno, CedentePessoaFisica) {
  // The header carries the CPF zero-filled to fourteen digits with type 1.
  TBolCedente& c = Cedente();
  c.SetTipoInscricao(TBolPessoaCedente::pFisica);
  c.SetCNPJCPF("123.456.789-09");
  TBolLinhas linhas = LinhasDoFixture("208", "retorno240.ret");
  linhas[0] = Trocar(Trocar(linhas[0], 18, "1"), 19, "00012345678909");
  Ler240(linhas);
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 6);

  // Another CPF is refused, naming it as the beneficiary holds one.
  linhas[0] = Trocar(linhas[0], 19, "00098765432100");
  EXPECT_EQ(Mensagem([&] { Ler240(linhas); }),
            "CNPJ\\CPF: 98765432100 do arquivo não corresponde aos dados do Cedente!");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

  // A CNPJ keeps its fourteen digits, leading zeros included.
  c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
  c.SetCNPJCPF("01.234.567/0001-95");
  linhas[0] = Trocar(Trocar(linhas[0], 18, "2"), 19, "01234567000195");
  Ler240(linhas);
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 6);
}

TEST_F(BtgRetorno, TomaOCedenteDoArquivo) {
  // An account of another bank reading a BTG file: the component switches
  // to this layout and takes the beneficiary from the file.
  boleto.Banco().SetTipoCobranca(TBolTipoCobranca::cobItau);
  boleto.LeCedenteRetorno = true;
  TBolCedente& c = Cedente();
  c.SetCNPJCPF("");
  Ler("retorno240.ret");
  EXPECT_EQ(boleto.Banco().Numero(), 208);
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 6);
  EXPECT_EQ(c.Nome, "EMPRESA MODELO LTDA");
  EXPECT_EQ(c.TipoInscricao(), TBolPessoaCedente::pJuridica);
  EXPECT_EQ(c.CNPJCPF(), "11.222.333/0001-81");
  EXPECT_EQ(c.Convenio, "123456789");
  EXPECT_EQ(c.Agencia(), "0001");
  EXPECT_EQ(c.Conta(), "1234567");
  EXPECT_EQ(c.ContaDigito, "8");
}

TEST_F(BtgRetorno, Retorno400Recusado) {
  Titulo();
  EXPECT_EQ(ErroAoLer("retorno400.ret"), "Não permitido para o layout CNAB400 deste banco.");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

TEST_F(BtgRetorno, LeituraDefensiva) {
  // A short segment U, a damaged amount: the reading stops naming the line,
  // and leaves no titles.
  TBolLinhas linhas = LinhasDoFixture("208", "retorno240.ret");
  linhas[3] = linhas[3].substr(0, 100);
  EXPECT_EQ(Mensagem([&] { Ler240(linhas); }), "Linha 4: registro com 100 caracteres; o segmento U tem 240");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);

  linhas = LinhasDoFixture("208", "retorno240.ret");
  linhas[2] = Trocar(linhas[2], 82, "0000000000100X0");
  EXPECT_EQ(Mensagem([&] { Ler240(linhas); }),
            "Linha 3, campo valor nominal do título (posições 82 a 96): \"0000000000100X0\" não é um número");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

}  // namespace
