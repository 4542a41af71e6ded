// Itaú (341) return reading: the CNAB 400 and CNAB 240 fixture files of
// tests/fixtures/341 read into titles with occurrences, motives, liquidation
// codes, money fields and dates; the checks against the beneficiary; and the
// defensive reading (short lines, another bank's file) that leaves the title
// list empty and the beneficiary as it was.
#include "test_itau_comum.h"

namespace {

using namespace itau_teste;
using TO = TBolTipoOcorrencia;

class ItauRetorno400 : public ItauFixture {
 protected:
  ItauRetorno400() { boleto.NomeArqRetorno = "/retornos/CN12035A.RET"; }
  TListadeBoletos& Lista() { return boleto.ListadeBoletos(); }
};

TEST_F(ItauRetorno400, TitulosDoArquivoDeRetorno) {
  Itau().LerRetorno400(LinhasDoFixture("341", "retorno400.ret"));

  EXPECT_EQ(boleto.NumeroArquivo, 77);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 12));
  EXPECT_EQ(boleto.DataCreditoLanc, EncodeDate(2025, 3, 13));
  ASSERT_EQ(Lista().Count(), 4);

  // Liquidation through another bank's barcode reader, with interest and fee.
  const TBolTitulo& a = Lista()[0];
  EXPECT_EQ(a.SeuNumero, Texto("DUP-000123", 25));
  EXPECT_EQ(a.NumeroDocumento, "NF-1234   ");
  EXPECT_EQ(a.Carteira(), "109");
  EXPECT_EQ(a.NossoNumero(), "00000001");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.Descricao(), "06-Liquidação Normal");
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoOriginal, "") << "a code the tables give back is not kept apart";
  EXPECT_EQ(a.Sacado->NomeSacado, Texto("JOSÉ DA SILVA", 30));
  EXPECT_TRUE(a.MotivoRejeicaoComando.empty());
  EXPECT_TRUE(a.DescricaoMotivoRejeicaoComando.empty());
  EXPECT_EQ(a.DataOcorrencia, EncodeDate(2025, 3, 11));
  EXPECT_EQ(a.DataBaixa, EncodeDate(2025, 3, 11));
  EXPECT_EQ(a.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(a.EspecieDoc, "DM");
  EXPECT_EQ(a.ValorDocumento(), Money::FromCents(15000));
  EXPECT_EQ(a.ValorDespesaCobranca, Money::FromCents(250));
  EXPECT_EQ(a.ValorRecebido, Money::FromCents(15015));
  EXPECT_EQ(a.ValorMoraJuros, Money::FromCents(15));
  EXPECT_EQ(a.ValorIOF, Money());
  EXPECT_EQ(a.ValorAbatimento, Money());
  EXPECT_EQ(a.ValorDesconto, Money());
  EXPECT_EQ(a.ValorOutrosCreditos, Money());
  EXPECT_EQ(a.CodigoLiquidacao, "B1");
  EXPECT_EQ(a.CodigoLiquidacaoDescricao, "OUTROS BANCOS – PELO CÓDIGO DE BARRAS");
  EXPECT_EQ(a.Liquidacao.Banco, 237);
  EXPECT_EQ(a.Liquidacao.Agencia, "1234");
  EXPECT_EQ(a.Liquidacao.Origem, "");
  EXPECT_EQ(a.DataCredito, EncodeDate(2025, 3, 13));
  EXPECT_EQ(a.QrCode().emv, "");

  // Rejected entry: motives 00, 05, 00, 14 keep 05 and 14, texts in step;
  // the PIX line after it belongs to it.
  const TBolTitulo& b = Lista()[1];
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(b.MotivoRejeicaoComando, (TBolLinhas{"05", "14"}));
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando,
            (TBolLinhas{"05 - Outros Motivos",
                        "NOSSO NÚMERO -NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"}));
  EXPECT_EQ(b.EspecieDoc, "DV");
  EXPECT_EQ(b.ValorDocumento(), Money::FromCents(9990));
  EXPECT_EQ(b.DataOcorrencia, EncodeDate(2025, 3, 12));
  EXPECT_EQ(b.QrCode().emv, "00020101021226870014br.gov.bcb.pix2565qrcodes.exemplo.com");

  // Allegation of the payer: one four-digit motive at 302-305; the two-digit
  // motives are not read for it. No occurrence date: no write-off date.
  const TBolTitulo& c = Lista()[2];
  EXPECT_EQ(c.OcorrenciaOriginal.Tipo, TO::toRetornoAlegacaoDoSacado);
  EXPECT_EQ(c.MotivoRejeicaoComando, (TBolLinhas{"1313"}));
  EXPECT_EQ(c.DescricaoMotivoRejeicaoComando, (TBolLinhas{"SOLICITA A PRORROGAÇÃO DO VENCIMENTO PARA"}));
  EXPECT_EQ(c.EspecieDoc, "DV");
  EXPECT_EQ(c.DataOcorrencia, 0);
  EXPECT_EQ(c.DataBaixa, 0);

  // A code outside the tables (the line "4" before it is skipped).
  const TBolTitulo& d = Lista()[3];
  EXPECT_EQ(d.NossoNumero(), "00000004");
  EXPECT_EQ(d.OcorrenciaOriginal.Tipo, TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(d.OcorrenciaOriginal.CodigoOriginal, "99");
  EXPECT_EQ(d.OcorrenciaOriginal.CodigoBanco(), "02");
  EXPECT_EQ(d.EspecieDoc, "99");
  EXPECT_EQ(d.CodigoLiquidacao, "zz");
  EXPECT_EQ(d.CodigoLiquidacaoDescricao, "");
  EXPECT_EQ(d.DataCredito, 0);

  // The beneficiary as the file has it.
  const TBolCedente& ced = boleto.Cedente();
  EXPECT_EQ(ced.Nome, "EMPRESA MODELO LTDA");
  EXPECT_EQ(ced.TipoInscricao(), TBolPessoaCedente::pJuridica);
  EXPECT_EQ(ced.CNPJCPF(), "11.222.333/0001-81");
  EXPECT_EQ(ced.Agencia(), "0057");
  EXPECT_EQ(ced.AgenciaDigito, "0");
  EXPECT_EQ(ced.Conta(), "12345");
  EXPECT_EQ(ced.ContaDigito, "8");
}

TEST_F(ItauRetorno400, CPFDoCedenteNoPrimeiroDetalhe) {
  boleto.Cedente().SetTipoInscricao(TBolPessoaCedente::pFisica);
  boleto.Cedente().SetCNPJCPF("12345678909");
  TBolLinhas linhas = LinhasDoFixture("341", "retorno400.ret");
  linhas[1] = Trocar(linhas[1], 2, "01000" "12345678909");
  Itau().LerRetorno400(linhas);
  EXPECT_EQ(boleto.Cedente().TipoInscricao(), TBolPessoaCedente::pFisica);
  EXPECT_EQ(boleto.Cedente().CNPJCPF(), "123.456.789-09");
  EXPECT_EQ(Lista().Count(), 4);
}

TEST_F(ItauRetorno400, SoHeaderETrailerNaoTrazTitulos) {
  const TBolLinhas tudo = LinhasDoFixture("341", "retorno400.ret");
  Itau().LerRetorno400({tudo.front(), tudo.back()});
  EXPECT_EQ(Lista().Count(), 0);
  EXPECT_EQ(boleto.NumeroArquivo, 77);
  EXPECT_EQ(boleto.Cedente().CNPJCPF(), "11.222.333/0001-81");
}

TEST_F(ItauRetorno400, LeCedenteRetornoTomaOCedenteDoArquivo) {
  boleto.LeCedenteRetorno = true;
  boleto.Cedente().SetAgencia("9999");
  boleto.Cedente().SetConta("1");
  boleto.Cedente().Nome = "Outro";
  Itau().LerRetorno400(LinhasDoFixture("341", "retorno400.ret"));
  EXPECT_EQ(boleto.Cedente().Agencia(), "0057");
  EXPECT_EQ(boleto.Cedente().Conta(), "12345");
  EXPECT_EQ(boleto.Cedente().Nome, "EMPRESA MODELO LTDA");
  EXPECT_EQ(Lista().Count(), 4);
}

// Each failure leaves the title list empty and the beneficiary and the file
// data as they were.
TEST_F(ItauRetorno400, FalhasNaoDeixamNadaPelaMetade) {
  struct Caso {
    const char* nome;
    std::function<void(TBolLinhas&, TBolBoleto&)> preparar;
    std::string mensagem;  // the whole text, or its start when it ends with "..."
  };
  const Caso casos[] = {
      {"arquivo de outro banco", [](TBolLinhas& l, TBolBoleto&) { l[0] = Trocar(l[0], 77, "237"); },
       "/retornos/CN12035A.RETnão é um arquivo de retorno do BANCO ITAU SA"},
      {"agência de outro cedente", [](TBolLinhas&, TBolBoleto& b) { b.Cedente().SetAgencia("0058"); },
       "Agencia: 0057 \\ Conta: 12345 do arquivo não correspondem aos dados do Cedente!"},
      {"CNPJ de outro cedente", [](TBolLinhas&, TBolBoleto& b) { b.Cedente().SetCNPJCPF("11444777000161"); },
       "CNPJ\\CPF: 11222333000181 do arquivo não corresponde aos dados do Cedente!"},
      {"documento que o cedente recusa",
       [](TBolLinhas& l, TBolBoleto& b) {
         b.LeCedenteRetorno = true;
         l[1] = Trocar(l[1], 4, "11222333000199");
       },
       "CNPJ inválido."},
      {"linha de detalhe curta",
       [](TBolLinhas& l, TBolBoleto&) { l = LinhasDoFixture("341", "itau400-linha-curta.ret"); },
       "Linha 3: ..."},
      {"header curto", [](TBolLinhas& l, TBolBoleto&) { l[0].resize(60); }, "Linha 1: ..."},
      // Damaged amounts and dates: read as 0 they would settle a title with
      // a wrong value.
      {"valor principal danificado", [](TBolLinhas& l, TBolBoleto&) { l[1] = Trocar(l[1], 254, "00000000150A5"); },
       "Linha 2, campo valor principal (posições 254 a 266): \"00000000150A5\" não é um número"},
      {"valor negativo", [](TBolLinhas& l, TBolBoleto&) { l[2] = Trocar(l[2], 153, "-000000000999"); },
       "Linha 3, campo valor do título (posições 153 a 165): \"-000000000999\" não é um número"},
      {"data de crédito danificada", [](TBolLinhas& l, TBolBoleto&) { l[1] = Trocar(l[1], 296, "13-325"); },
       "Linha 2, campo data de crédito (posições 296 a 301): \"13-325\" não é um número"},
      {"data do header danificada", [](TBolLinhas& l, TBolBoleto&) { l[0] = Trocar(l[0], 95, "1203AB"); },
       "Linha 1, campo data de geração (posições 95 a 100): \"1203AB\" não é um número"},
  };
  for (const auto& c : casos) {
    TBolBoleto& b = boleto;
    b.LeCedenteRetorno = false;
    b.Cedente().SetAgencia("0057");
    b.Cedente().SetCNPJCPF("11222333000181");
    b.Cedente().Nome = "Empresa Modelo Ltda";
    b.NumeroArquivo = 5;
    b.CriarTituloNaLista();  // an earlier return's title
    TBolLinhas linhas = LinhasDoFixture("341", "retorno400.ret");
    c.preparar(linhas, b);
    const std::string agencia = b.Cedente().Agencia();
    const std::string cnpj = b.Cedente().CNPJCPF();
    const std::string m = Mensagem([&] { Itau().LerRetorno400(linhas); });
    if (c.mensagem.ends_with("...")) {
      EXPECT_TRUE(m.starts_with(c.mensagem.substr(0, c.mensagem.size() - 3))) << c.nome << ": " << m;
    } else {
      EXPECT_EQ(m, c.mensagem) << c.nome;
    }
    EXPECT_EQ(Lista().Count(), 0) << c.nome;
    EXPECT_EQ(b.Cedente().Nome, "Empresa Modelo Ltda") << c.nome;
    EXPECT_EQ(b.Cedente().Agencia(), agencia) << c.nome;
    EXPECT_EQ(b.Cedente().CNPJCPF(), cnpj) << c.nome;
    EXPECT_EQ(b.Cedente().TipoInscricao(), TBolPessoaCedente::pJuridica) << c.nome;
    EXPECT_EQ(b.NumeroArquivo, 5) << c.nome;
  }
}

// CNAB 240 through the component: the generic reader with Itaú's positions
// of the "nosso número" (41-48) and the carteira (38-40) in segment T.
TEST_F(ItauRetorno400, Cnab240) {
  boleto.NomeArqRetorno = Fixture("341", "retorno240.ret");
  boleto.LerRetorno();
  EXPECT_EQ(boleto.LayoutRemessa, TBolLayoutRemessa::c240);
  EXPECT_EQ(boleto.NumeroArquivo, 78);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 12));
  ASSERT_EQ(Lista().Count(), 4);

  // Liquidation: money of segments T and U, dates of segment U.
  const TBolTitulo& a = Lista()[0];
  EXPECT_EQ(a.Carteira(), "109");
  EXPECT_EQ(a.NossoNumero(), "00000001");
  EXPECT_EQ(Trim(a.SeuNumero), "DUP-000123");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoOriginal, "");
  EXPECT_EQ(a.OcorrenciaOriginal.Descricao(), "06-Liquidação Normal");
  EXPECT_EQ(a.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(a.ValorDocumento(), Money::FromCents(15000));
  EXPECT_EQ(a.ValorDespesaCobranca, Money::FromCents(250));
  EXPECT_EQ(a.ValorMoraJuros, Money::FromCents(15));
  EXPECT_EQ(a.ValorRecebido, Money::FromCents(15015));
  EXPECT_EQ(a.DataOcorrencia, EncodeDate(2025, 3, 11));
  EXPECT_EQ(a.DataCredito, EncodeDate(2025, 3, 13));
  EXPECT_TRUE(a.MotivoRejeicaoComando.empty());

  // Rejected entry: motive pairs 14, 00, 00, 03, 00 keep 14 and 03; 03 has no
  // quoted text and keeps the fallback.
  const TBolTitulo& b = Lista()[1];
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(b.MotivoRejeicaoComando, (TBolLinhas{"14", "03"}));
  EXPECT_EQ(b.DescricaoMotivoRejeicaoComando,
            (TBolLinhas{"NOSSO NÚMERO -NOSSO NÚMERO JÁ REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA",
                        "03 - Outros Motivos"}));
  EXPECT_EQ(b.DataOcorrencia, EncodeDate(2025, 3, 12));
  EXPECT_EQ(b.DataCredito, 0);

  // 07 is a CNAB 400 code only: here it is another occurrence, and the
  // file's code is kept apart from the "02" its type gives back.
  const TBolTitulo& c = Lista()[2];
  EXPECT_EQ(c.OcorrenciaOriginal.Tipo, TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(c.OcorrenciaOriginal.CodigoOriginal, "07");
  EXPECT_EQ(c.OcorrenciaOriginal.CodigoBanco(), "02");

  // 94 is a CNAB 240 code only; carteira 112 read at 38-40.
  const TBolTitulo& d = Lista()[3];
  EXPECT_EQ(d.Carteira(), "112");
  EXPECT_EQ(d.NossoNumero(), "00000004");
  EXPECT_EQ(d.OcorrenciaOriginal.Tipo, TO::toRetornoConfirmaRecebimentoInstrucaoNaoNegativar);
  EXPECT_EQ(d.OcorrenciaOriginal.CodigoOriginal, "");
  EXPECT_EQ(d.OcorrenciaOriginal.Descricao(), "94-Confirma Recebimento de Instrução de não Negativar");
}

TEST_F(ItauRetorno400, PosicoesDeRetorno) {
  boleto.LayoutRemessa = TBolLayoutRemessa::c400;
  EXPECT_EQ(Itau().DefinePosicaoNossoNumeroRetorno(), 63);
  EXPECT_EQ(Itau().DefinePosicaoCarteiraRetorno(), 83);
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  EXPECT_EQ(Itau().DefinePosicaoNossoNumeroRetorno(), 41);
  EXPECT_EQ(Itau().DefinePosicaoCarteiraRetorno(), 38);
}

}  // namespace
