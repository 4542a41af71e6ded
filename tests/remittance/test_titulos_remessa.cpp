// Titles of the boleto model built from receivables of the selection: every
// field and bank rule as a table of cases over several banks, the duplicate
// check, and the database writes (operations, abatement, nosso número and
// its audit row).
#include <gtest/gtest.h>

#include "boleto/BolBancoClass.h"
#include "boleto/BolBoleto.h"
#include "remittance/TitulosRemessa.h"
#include "tests/remittance/ExportacaoTeste.h"

namespace {

using namespace exportacaoteste;
using bol::TBolTitulo;

// One case for the title table: the bank, changes to the account and context, changes to the
// selection row, and the checks run afterwards on the title, the boleto and the counter.
struct TituloCaso {
  const char* nome;
  const char* banco;
  std::function<void(TContaCobranca&, TContextoRemessa&)> conta;
  std::function<void(Linha&)> linha;
  std::function<void(const TBolTitulo&, const bol::TBolBoleto&, qint64 contador)> verificar;
};

// Short form for the boleto library's dates in the expectations.
bol::TDate D(int a, int m, int d) {
  return bol::EncodeDate(a, m, d);
}

// Each case runs on a copy of the context, with BANCO_NOSSONUMERO_CC "S" unless the case overrides
// it, the counter at 57, the remittance "BB111201" and the number 42.
const TituloCaso kCasos[] = {
    {"001: campos comuns e nosso número do contador", "001",
     [](TContaCobranca& c, TContextoRemessa&) { c.BANCO_NOSSONUMERO_CC = "N"; }, [](Linha&) {},
     [](const TBolTitulo& t, const bol::TBolBoleto&, qint64 contador) {
       EXPECT_EQ(t.Carteira(), "17");
       // Built from the number 000102, the parcel A, the ID 3 and the 42 passed to
       // AdicionarTituloBol, among other parts.
       EXPECT_EQ(t.SeuNumero, "000102,A,1,3,42");
       EXPECT_EQ(t.NumeroDocumento, "000102-A");
       EXPECT_EQ(t.OcorrenciaOriginal.Tipo, bol::TBolTipoOcorrencia::toRemessaRegistrar);
       EXPECT_EQ(t.Sacado->NomeSacado, "Comércio Ação & Cia Ltda");
       EXPECT_EQ(t.Sacado->CNPJCPF, "11222333000181");
       EXPECT_EQ(t.Sacado->Pessoa, bol::TBolPessoa::pJuridica);
       EXPECT_EQ(t.Sacado->Logradouro, "Rua do Faturamento,88,Fundos");
       EXPECT_EQ(t.Sacado->Bairro, "Brás");
       EXPECT_EQ(t.Sacado->CEP, "03001000");
       EXPECT_EQ(t.Sacado->Email, "");  // the bank does not send e-mail
       EXPECT_EQ(t.Sacado->SacadoAvalista.Pessoa, bol::TBolPessoa::pOutras);
       EXPECT_EQ(t.DataDocumento, D(2026, 11, 2));
       EXPECT_EQ(t.Vencimento(), D(2027, 1, 15));
       EXPECT_EQ(bol::DateOf(t.DataProcessamento), D(2026, 12, 11));
       EXPECT_EQ(t.ValorDocumento(), M("2347.10"));  // 2345.60 + fee 1.50
       EXPECT_EQ(t.ValorMoraJuros, M("7.7454"));     // 0.33% of it
       EXPECT_DOUBLE_EQ(t.PercentualMulta, 2.0);
       // Interest and fine start the day after the due date, 15 to 16 January.
       EXPECT_EQ(t.DataMoraJuros, D(2027, 1, 16));
       EXPECT_EQ(t.DataMulta, D(2027, 1, 16));
       EXPECT_EQ(t.DiasDeProtesto(), 0);
       // With the bank not numbering, the title takes the counter's 57 (last digit 7), and the
       // counter moves on to 58.
       EXPECT_EQ(t.NossoNumero().back(), '7');
       EXPECT_EQ(std::stoll(t.NossoNumero()), 57);
       EXPECT_EQ(contador, 58);
       EXPECT_EQ(t.EspecieDoc, "DM");
       EXPECT_EQ(t.Aceite, bol::TBolAceiteTitulo::atNao);
       EXPECT_EQ(t.DataBaixa, 0);
       EXPECT_EQ(t.ListaDadosNFe().Count(), 0);
       ASSERT_FALSE(t.Mensagem.empty());
       EXPECT_EQ(t.Mensagem.back(), "Não receber após 30 dias do vencimento.");
     }},
    {"756: contador vezes 10, mensagens de 40 caracteres", "756",
     [](TContaCobranca& c, TContextoRemessa&) { c.BANCO_NOSSONUMERO_CC = "N"; },
     [](Linha& l) { l.INSTRUCAO_COBRANCA = QString(55, QLatin1Char('x')) + "\r\nabc"; },
     [](const TBolTitulo& t, const bol::TBolBoleto& b, qint64 contador) {
       // For 756 the counter is multiplied by ten: 57 gives 570, and the counter still moves to
       // 58.
       EXPECT_EQ(std::stoll(t.NossoNumero()), 570);
       EXPECT_EQ(contador, 58);
       EXPECT_FALSE(b.ImprimirMensagemPadrao);
       ASSERT_EQ(t.Mensagem.size(), 2u);
       // The 55 'x' are cut to 40 and the rest are dropped; "abc" after the line break is padded
       // to 40, so there are two messages.
       EXPECT_EQ(t.Mensagem[0], std::string(40, 'x'));
       EXPECT_EQ(t.Mensagem[1], "abc" + std::string(37, ' '));
     }},
    {"756: número do banco cortado a 8", "756",
     [](TContaCobranca& c, TContextoRemessa&) { c.BANCO_NOSSONUMERO_CC = "N"; },
     [](Linha& l) { l.NUMDUPBANCO_DP = "1234567890"; },
     [](const TBolTitulo& t, const bol::TBolBoleto&, qint64 contador) {
       // A bank number already on the receivable is used instead, cut to its first eight digits,
       // and the counter is left at 57.
       EXPECT_EQ(std::stoll(t.NossoNumero()), 12345678);
       EXPECT_EQ(contador, 57);
     }},
    {"237: nosso número da duplicata e parcela por letra", "237",
     [](TContaCobranca& c, TContextoRemessa&) {
       c.BANCO_NOSSONUMERO_CC = "N";
       c.NOSSONUM_NUMDUP_CC = "S";
     },
     [](Linha& l) {
       l.NUM_DP = "123";
       l.ORD_DP = "b";
     },
     [](const TBolTitulo& t, const bol::TBolBoleto&, qint64 contador) {
       // From the receivable number 123 and parcel "b" as 02: "12302" zero-padded to ten digits.
       EXPECT_EQ(t.NossoNumero().substr(t.NossoNumero().size() - 10), "0000012302");
       EXPECT_EQ(contador, 57);  // the counter is not used
       EXPECT_EQ(t.NumeroDocumento, "123-b");
     }},
    {"001: nosso número do ID, últimos 7", "001",
     [](TContaCobranca& c, TContextoRemessa&) {
       c.BANCO_NOSSONUMERO_CC = "N";
       c.NOSSONUM_NUMDOC_CC = "S";
       c.NOSSONUM_NUMDUP_CC = "S";
     },
     [](Linha& l) { l.ID_DP = 123456789; },
     [](const TBolTitulo& t, const bol::TBolBoleto&, qint64) {
       // Taken from the ID 123456789, its last seven digits 3456789; the ID also replaces the 3 in
       // SeuNumero.
       EXPECT_EQ(std::stoll(t.NossoNumero()), 3456789);
       EXPECT_EQ(t.SeuNumero, "000102,A,1,123456789,42");
     }},
    {"001: o banco numera", "001", [](TContaCobranca& c, TContextoRemessa&) { c.BANCO_NOSSONUMERO_CC = "S"; },
     [](Linha&) {},
     [](const TBolTitulo& t, const bol::TBolBoleto&, qint64 contador) {
       // The bank numbers the title: the nosso número stays zero and the counter is untouched.
       EXPECT_EQ(std::stoll(t.NossoNumero()), 0);
       EXPECT_EQ(contador, 57);
     }},
    {"001: desconto vinculado", "001", [](TContaCobranca& c, TContextoRemessa&) { c.TARIFA_CC = M("2.50"); },
     [](Linha& l) {
       l.VINCULA_DP = "S";
       l.PERCDESC_DP = M("2");
       l.VRDESCTO_DP = M("1.00");
       l.VALORCALC = M("100.00");
     },
     [](const TBolTitulo& t, const bol::TBolBoleto&, qint64) {
       // The value is 100.00 plus the 2.50 fee. The discount runs until the due date as a fixed
       // value.
       EXPECT_EQ(t.ValorDocumento(), M("102.50"));
       EXPECT_EQ(t.ValorDesconto, M("3.05"));  // 2% of 102.50 = 2.05, plus 1.00
       EXPECT_EQ(t.DataDesconto, D(2027, 1, 15));
       EXPECT_EQ(t.TipoDesconto, bol::TBolTipoDesconto::tdValorFixoAteDataInformada);
     }},
    {"001: e-mail pelo banco e protesto em dias úteis", "001",
     [](TContaCobranca& c, TContextoRemessa& x) {
       // The bank sends the e-mail, so the client's address goes on the title; 3 protest days come
       // out as business days, and the next case's 10 as calendar days.
       x.BancoEnviaEmail = true;
       c.ACEITE_CC = "S";
     },
     [](Linha& l) {
       l.SELEC_PROTESTO = true;
       l.DIAS_PROTESTO_CC = 3;
     },
     [](const TBolTitulo& t, const bol::TBolBoleto&, qint64) {
       EXPECT_EQ(t.Sacado->Email, "contato@acao.example.com");
       EXPECT_EQ(t.CarteiraEnvio, bol::TBolCarteiraEnvio::tceBancoEmail);
       EXPECT_EQ(t.DiasDeProtesto(), 3);
       EXPECT_EQ(t.TipoDiasProtesto(), bol::TBolTipoDiasIntrucao::diUteis);
       EXPECT_EQ(t.Aceite, bol::TBolAceiteTitulo::atSim);
     }},
    {"001: protesto de 10 dias corridos", "001", [](TContaCobranca&, TContextoRemessa&) {},
     [](Linha& l) {
       l.SELEC_PROTESTO = true;
       l.DIAS_PROTESTO_CC = 10;
     },
     [](const TBolTitulo& t, const bol::TBolBoleto&, qint64) {
       EXPECT_EQ(t.DiasDeProtesto(), 10);
       EXPECT_EQ(t.TipoDiasProtesto(), bol::TBolTipoDiasIntrucao::diCorridos);
     }},
    {"341 CNAB400: instrução 94 no nome do avalista, juros no vencimento", "341",
     [](TContaCobranca& c, TContextoRemessa& x) {
       // For 341 CNAB400 with instruction 94, the collection instruction text replaces the
       // guarantor's name, cut to 30 characters. Interest and fine start on the due date itself.
       c.LAYOUT_ENVIO_CC = "CNAB400";
       c.INST_COB1_CC = "94";
       c.INST_COB2_CC = "05";
       c.SACADOR_DUPLICATA_CC = "S";
       x.BancoEnviaEmail = true;
     },
     [](Linha& l) {
       l.INSTRUCAO_COBRANCA = "Texto impresso pelo banco no campo do avalista";
       l.NOME_SACADOR_AVALISTA = "Outro";
       l.TIPO_SACADOR_AVALISTA = "CPF";
     },
     [](const TBolTitulo& t, const bol::TBolBoleto&, qint64) {
       EXPECT_EQ(t.Instrucao1, "94");
       EXPECT_EQ(t.Instrucao2, "05");
       EXPECT_EQ(t.Sacado->SacadoAvalista.NomeAvalista, "Texto impresso pelo banco no c");
       EXPECT_EQ(t.Sacado->SacadoAvalista.Pessoa, bol::TBolPessoa::pFisica);
       EXPECT_EQ(t.DataMoraJuros, D(2027, 1, 15));
       EXPECT_EQ(t.DataMulta, D(2027, 1, 15));
       EXPECT_EQ(t.Sacado->Email, "contato@acao.example.com");
     }},
    {"341 CNAB400: instrução 66 negativa", "341",
     [](TContaCobranca& c, TContextoRemessa&) {
       // Instruction 66 turns the protest days, 7 here, into a negativation with the same days.
       c.LAYOUT_ENVIO_CC = "CNAB400";
       c.INST_COB1_CC = "66";
     },
     [](Linha& l) { l.DIAS_PROTESTO_CC = 7; },
     [](const TBolTitulo& t, const bol::TBolBoleto&, qint64) {
       EXPECT_EQ(t.CodigoNegativacao, bol::TBolCodigoNegativacao::cnNegativar);
       EXPECT_EQ(t.DiasDeProtesto(), 7);
     }},
    {"136: número RM e linha da nota", "136", [](TContaCobranca&, TContextoRemessa&) {},
     [](Linha& l) { l.SELEC_PROTESTO = true; },
     [](const TBolTitulo& t, const bol::TBolBoleto&, qint64) {
       // "RM" plus eight digits. The same value is used as document number, and a ticked protest
       // gives business-day protest.
       EXPECT_EQ(t.SeuNumero.substr(0, 2), "RM");
       EXPECT_EQ(t.SeuNumero.size(), 10u);
       EXPECT_EQ(t.NumeroDocumento, t.SeuNumero);
       EXPECT_EQ(t.CodigoNegativacao, bol::TBolCodigoNegativacao::cnProtestarUteis);
       ASSERT_FALSE(t.Mensagem.empty());
       EXPECT_EQ(t.Mensagem.back(), "NF: 000102-A");
     }},
    {"336: seu número NUM-ORD e dados da NF-e", "336", [](TContaCobranca&, TContextoRemessa&) {},
     [](Linha&) {},
     [](const TBolTitulo& t, const bol::TBolBoleto& b, qint64) {
       // For 336 the document number and SeuNumero swap roles against 136, and the title carries
       // the invoice's number, value, issue date and key.
       EXPECT_EQ(t.SeuNumero, "000102-A");
       EXPECT_EQ(t.NumeroDocumento.substr(0, 2), "RM");
       ASSERT_EQ(t.ListaDadosNFe().Count(), 1);
       EXPECT_EQ(t.ListaDadosNFe()[0].NumNFe, "000102");
       EXPECT_EQ(t.ListaDadosNFe()[0].ValorNFe, M("2345.60"));
       EXPECT_EQ(t.ListaDadosNFe()[0].EmissaoNFe, D(2026, 11, 2));
       EXPECT_EQ(t.ListaDadosNFe()[0].ChaveNFe, "35240312345678000195550010000001021000001020");
       EXPECT_EQ(b.Cedente().IdentDistribuicao, bol::TBolIdentDistribuicao::tbBancoDistribui);
     }},
    {"707: filial acima de 99 não leva nota", "707", [](TContaCobranca&, TContextoRemessa&) {},
     [](Linha& l) { l.FILIAL_DP = 101; },
     [](const TBolTitulo& t, const bol::TBolBoleto&, qint64) { EXPECT_EQ(t.ListaDadosNFe().Count(), 0); }},
    {"208: código de mora pelos juros", "208", [](TContaCobranca&, TContextoRemessa&) {}, [](Linha&) {},
     [](const TBolTitulo& t, const bol::TBolBoleto& b, qint64) {
       // 208 gives mora code 1 when the row has interest and 3 when it has none; its file also
       // strips accents.
       EXPECT_EQ(t.CodigoMora(), "1");
       EXPECT_TRUE(b.RemoveAcentosArqRemessa);
     }},
    {"208: sem juros, código 3", "208", [](TContaCobranca&, TContextoRemessa&) {},
     [](Linha& l) { l.JUROS_CC = bol::Money(); },
     [](const TBolTitulo& t, const bol::TBolBoleto&, qint64) { EXPECT_EQ(t.CodigoMora(), "3"); }},
    {"001: baixar e devolver, endereço do cliente, sacador da conta", "001",
     [](TContaCobranca& c, TContextoRemessa& x) {
       // Action 02 makes it a write-off order; "Baixar e devolver " with 10 days sets the
       // write-off for 15 + 10 = 25 January. The empty street switches to the client's address, an
       // 11-digit CPF gives a natural person, and the account's guarantor overrides the row's.
       x.Acao = QStringLiteral("02 - Pedido de Baixa");
       c.AVALISTA_CO = "Avalista da Conta";
       c.NUMINSC_AVALISTA_CO = "12345678000195";
       c.TPINSC_AVALISTA_CO = "2";
     },
     [](Linha& l) {
       l.BAIXAR_COBRANCA = "Baixar e devolver ";
       l.BAIXAR_COBRANCA_DIAS_CC = 10;
       l.RUA_EN.clear();
       l.CGC_CL = "123.456.789-09";
       l.NOME_SACADOR_AVALISTA = "Ignorado";
     },
     [](const TBolTitulo& t, const bol::TBolBoleto&, qint64) {
       EXPECT_EQ(t.OcorrenciaOriginal.Tipo, bol::TBolTipoOcorrencia::toRemessaBaixar);
       EXPECT_EQ(t.DataBaixa, D(2027, 1, 25));
       EXPECT_EQ(t.Sacado->Bairro, "Bela Vista");
       EXPECT_EQ(t.Sacado->CEP, "01310200");
       EXPECT_EQ(t.Sacado->Pessoa, bol::TBolPessoa::pFisica);
       EXPECT_EQ(t.Sacado->SacadoAvalista.NomeAvalista, "Avalista da Conta");
       EXPECT_EQ(t.Sacado->SacadoAvalista.CNPJCPF, "12345678000195");
       EXPECT_EQ(t.Sacado->SacadoAvalista.Pessoa, bol::TBolPessoa::pJuridica);
     }},
    {"001: abatimento e desconto da ação", "001",
     [](TContaCobranca&, TContextoRemessa& x) {
       // Action 04, with abatement and discount on, takes both values from the row.
       x.Acao = QStringLiteral("04 - Concessão de Abatimento");
       x.Abatimento = true;
       x.Desconto = true;
     },
     [](Linha& l) {
       l.VALOR_ABATIMENTO = M("30.00");
       l.VALOR_DESCONTO = M("12.34");
     },
     [](const TBolTitulo& t, const bol::TBolBoleto&, qint64) {
       EXPECT_EQ(t.OcorrenciaOriginal.Tipo, bol::TBolTipoOcorrencia::toRemessaConcederAbatimento);
       EXPECT_EQ(t.ValorAbatimento, M("30.00"));
       EXPECT_EQ(t.ValorDesconto, M("12.34"));
     }},
};

class TitulosRemessa : public ExportacaoTeste {};

// A case that throws is reported and skipped with continue, so the remaining banks still run.
TEST_F(TitulosRemessa, CamposERegrasPorBanco) {
  for (const TituloCaso& c : kCasos) {
    SCOPED_TRACE(c.nome);
    // A copy per case, so one case's changes to account or context do not reach the next.
    TContextoRemessa ctx = ctx_;
    ContaDoBanco(*ctx.Conta, c.banco);
    ctx.Conta->BANCO_NOSSONUMERO_CC = "S";
    c.conta(*ctx.Conta, ctx);
    Linha linha;
    c.linha(linha);
    std::unique_ptr<TVTClientDataSet> sel(CriarDataSetSelecao());
    Adicionar(*sel, linha);

    bol::TBolBoleto boleto;
    TTitulosRemessa titulos(con_, boleto, ctx);
    titulos.ConfigurarConta(QStringLiteral("BB111201"));
    titulos.Contador = 57;
    QStringList log;
    try {
      titulos.AdicionarTituloBol(*sel, 42, log);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 1);
    c.verificar(boleto.ListadeBoletos()[0], boleto, titulos.Contador);
    // The first log line reports the guarantor setting the case ended with.
    EXPECT_EQ(log.first(),
              ctx.Conta->SACADOR_DUPLICATA_CC == "S" ? "Titulo - Sacador S" : "Titulo - Sacador N");
    EXPECT_EQ(log.last(), "Titulo - Fim");
  }
}

// 104 on CNAB240 gives layout versions 101 and 60 and a ".rem" file, and the hyphen is stripped
// from the CEP.
TEST_F(TitulosRemessa, ConfiguracaoDaConta) {
  ContaDoBanco(Conta(), "104");
  Conta().CEDENTE_CC = "123456";
  Conta().LAYOUT_ENVIO_CC = "CNAB240";
  Conta().REMESSA_CO = "/pasta/remessas";
  Conta().CEP_FI = "01302-000";
  bol::TBolBoleto boleto;
  TTitulosRemessa titulos(con_, boleto, ctx_);
  titulos.ConfigurarConta(QStringLiteral("CX111201"));
  EXPECT_EQ(boleto.DirArqRemessa, "/pasta/remessas");
  EXPECT_EQ(boleto.NomeArqRemessa, "CX111201.rem");
  EXPECT_EQ(boleto.LayoutRemessa, bol::TBolLayoutRemessa::c240);
  EXPECT_EQ(boleto.Banco().Numero(), 104);
  EXPECT_EQ(boleto.Banco().LayoutVersaoArquivo(), 101);
  EXPECT_EQ(boleto.Banco().LayoutVersaoLote(), 60);
  EXPECT_EQ(boleto.Cedente().Nome, Conta().NOMETITULAR_CO.toStdString());
  EXPECT_EQ(boleto.Cedente().CodigoCedente, "123456");
  EXPECT_EQ(boleto.Cedente().CEP, "01302000");
  EXPECT_EQ(boleto.Cedente().Cidade, "São Paulo");
  EXPECT_EQ(boleto.Cedente().TipoInscricao(), bol::TBolPessoaCedente::pJuridica);

  ContaDoBanco(Conta(), "707");
  Conta().LAYOUT_ENVIO_CC = "CNAB400";
  // Keys are trimmed and the values too, so "9" from " 9 " wins over the earlier "5" and the empty
  // value.
  ctx_.ParametrosConta = {{" CodigoRemessa ", "5"}, {"CodigoRemessa", ""}, {"CodigoRemessa", " 9 "}};
  titulos.ConfigurarConta(QStringLiteral("DY111201"));
  EXPECT_EQ(boleto.NomeArqRemessa, "DY111201.txt");
  EXPECT_EQ(boleto.LayoutRemessa, bol::TBolLayoutRemessa::c400);
  EXPECT_EQ(boleto.Banco().LayoutVersaoLote(), 9);  // the last non-empty one

  ContaDoBanco(Conta(), "756");
  Conta().AGENCIA_CC = "3099";
  titulos.ConfigurarConta(QStringLiteral("SC111201"));
  // Agency 3099 on 756 yields the check digit "0".
  EXPECT_EQ(boleto.Cedente().DigitoVerificadorAgenciaConta, "0");
}

// A receivable ticked twice (the search lists it once per billing address)
// is one title for every bank, also for 136 and 336 whose titles carry a
// number of their own: two would be two boletos for one receivable. Its
// rows next to each other, or another receivable's between them.
TEST_F(TitulosRemessa, DuplicataMarcadaDuasVezes) {
  // Rows for receivables 3, 3, 8, 3, 8 must give exactly two titles whether the repeats are next
  // to each other or not.
  for (const char* banco : {"001", "136", "336"}) {
    SCOPED_TRACE(banco);
    ContaDoBanco(Conta(), banco);
    std::unique_ptr<TVTClientDataSet> sel(CriarDataSetSelecao());
    Linha outra;
    outra.ID_DP = 8;
    outra.NUM_DP = QStringLiteral("000103");
    Adicionar(*sel, Linha());
    Adicionar(*sel, Linha());
    Adicionar(*sel, outra);
    Adicionar(*sel, Linha());
    Adicionar(*sel, outra);
    bol::TBolBoleto boleto;
    TTitulosRemessa titulos(con_, boleto, ctx_);
    titulos.ConfigurarConta(QStringLiteral("BB111201"));
    QStringList log;
    // Every row is passed, repeats included; skipping them is up to AdicionarTituloBol.
    for (sel->First(); !sel->Eof(); sel->Next()) titulos.AdicionarTituloBol(*sel, 42, log);
    ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);
    if (QString(banco) != "001") {
      sel->First();
      const int chave = sel->FieldByName("COD_REMESSA_COBRANCA_DUPL").AsInteger();
      // Eight zero-padded digits, e.g. key 123 gives "RM00000123"; the first title must carry the
      // first row's key.
      const std::string rm = QStringLiteral("RM%1").arg(chave, 8, 10, QLatin1Char('0')).toStdString();
      EXPECT_EQ(QString(banco) == "136" ? boleto.ListadeBoletos()[0].SeuNumero
                                        : boleto.ListadeBoletos()[0].NumeroDocumento,
                rm);
    }
  }
}

// With the bank not numbering and action 04, the title writes its nosso número with an audit row,
// one operation 1 of 30 and one operation 2 of 12.34, and adds the abatement to the 5 already
// stored.
TEST_F(TitulosRemessa, GravaNossoNumeroOperacoesELog) {
  ContaDoBanco(Conta(), "001");
  Conta().BANCO_NOSSONUMERO_CC = "N";
  ctx_.Acao = QStringLiteral("04 - Concessão de Abatimento");
  ctx_.Abatimento = true;
  ctx_.Desconto = true;
  db_.Exec("UPDATE DUPLICATAS SET ABATIMENTO_DP = 5 WHERE ID_DP = 3");
  Linha linha;
  linha.VALOR_ABATIMENTO = M("30.00");
  linha.VALOR_DESCONTO = M("12.34");
  Adicionar(*selecao_, linha);
  bol::TBolBoleto boleto;
  TTitulosRemessa titulos(con_, boleto, ctx_);
  titulos.ConfigurarConta(QStringLiteral("BB111201"));
  titulos.Contador = 57;
  QStringList log;
  titulos.AdicionarTituloBol(*selecao_, 42, log);

  const QString nosso = QString::fromStdString(boleto.ListadeBoletos()[0].NossoNumero());
  EXPECT_EQ(Valor("SELECT NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP = 3").toString(), nosso);
  EXPECT_EQ(
      Valor("SELECT VRATU_AU FROM AUDITORIA WHERE CHAVE_AU = '3' AND ARQ_AU = 'DUPLICATAS' AND CAMPO_AU = "
            "'NUMDUPBANCO_DP' AND USUARIO_AU = 'TESTE'")
          .toString(),
      nosso);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM DUPLICATAS_OPERACOES WHERE DUPLICATA_DO = 3 AND OPERACAO_DO = 1 AND "
                   "VALOR_DO = 30"),
            1);
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM DUPLICATAS_OPERACOES WHERE DUPLICATA_DO = 3 AND OPERACAO_DO = 2 AND "
                   "VALOR_DO = 12.34"),
            1);
  EXPECT_EQ(Valor("SELECT GERAR_ABATIMENTO_COBRANCA_DP FROM DUPLICATAS WHERE ID_DP = 3").toString(), "S");
  EXPECT_EQ(Valor("SELECT CAST(ABATIMENTO_DP AS VARCHAR(20)) FROM DUPLICATAS WHERE ID_DP = 3").toString(),
            "35.00");
  EXPECT_TRUE(log.contains("Nosso Num: " + nosso));
  EXPECT_TRUE(log.contains("ID: 3"));
}

// The parameter is read only while the cache is -1; after that, 0 or 1 decides without reading
// PARAM again.
TEST_F(TitulosRemessa, NumeroDocumentoPeloParametroDoRepresentante) {
  struct Caso {
    const char* nome;
    const char* parametro;  // nullptr: no PARAM row
    int cache;              // what the engine already read (-1: nothing)
    const char* esperado;
    int cacheDepois;
  };
  const Caso casos[] = {
      {"sem parâmetro", nullptr, -1, "000102-A", 0},
      {"parâmetro N", "N", -1, "000102-A", 0},
      {"parâmetro S junta o representante", "S", -1, "000102A1", 1},
      {"lido antes como S não relê", "N", 1, "000102A1", 1},
      {"lido antes como N não relê", "S", 0, "000102-A", 0},
  };
  Adicionar(*selecao_, Linha());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    db_.Exec("DELETE FROM PARAM WHERE GRUPO_PA = 'TESSALY' AND PARAM_PA = 'NOSSO_NUMERO_REPRES'");
    if (c.parametro)
      db_.Exec(QStringLiteral("INSERT INTO PARAM VALUES ('TESSALY', 'NOSSO_NUMERO_REPRES', '%1')")
                   .arg(QString::fromLatin1(c.parametro)));
    // Passed by reference: the call stores what it read, so the next case sees it.
    int cache = c.cache;
    EXPECT_EQ(NumeroDocumentoLinha(con_, cache, *selecao_, QStringLiteral("000102"), QStringLiteral("A")),
              c.esperado);
    EXPECT_EQ(cache, c.cacheDepois);
  }
}

TEST_F(TitulosRemessa, GravaNossoNumeroComLinhasNoLog) {
  QStringList log;
  // The log gets the ID, the number and the audit step, in that order.
  GravarNossoNumeroDuplicata(con_, QStringLiteral("TESTE"), 3, QStringLiteral("00000000058"), log);
  EXPECT_EQ(log, QStringList({"ID: 3", "Nosso Num: 00000000058", "Titulo - Grava Log"}));
  EXPECT_EQ(Valor("SELECT NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP = 3").toString(), "00000000058");
  EXPECT_EQ(
      Valor("SELECT VRATU_AU FROM AUDITORIA WHERE CHAVE_AU = '3' AND ARQ_AU = 'DUPLICATAS' AND CAMPO_AU = "
            "'NUMDUPBANCO_DP' AND USUARIO_AU = 'TESTE'")
          .toString(),
      "00000000058");
}

// For 104 the stored number is the first 17 characters of the bank's nosso número field, check
// digit included.
TEST_F(TitulosRemessa, CaixaGravaONumeroComDigito) {
  ContaDoBanco(Conta(), "104");
  Conta().BANCO_NOSSONUMERO_CC = "N";
  Adicionar(*selecao_, Linha());
  bol::TBolBoleto boleto;
  TTitulosRemessa titulos(con_, boleto, ctx_);
  titulos.ConfigurarConta(QStringLiteral("CX111201"));
  titulos.Contador = 57;
  QStringList log;
  titulos.AdicionarTituloBol(*selecao_, 42, log);
  const std::string campo = boleto.Banco().MontarCampoNossoNumero(boleto.ListadeBoletos()[0]);
  EXPECT_EQ(Valor("SELECT NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP = 3").toString(),
            QString::fromStdString(campo).left(17));
}

// When the bank numbers, the receivable keeps a NULL bank number and no audit row is written.
TEST_F(TitulosRemessa, BancoNumeraNaoGravaNada) {
  ContaDoBanco(Conta(), "001");
  Conta().BANCO_NOSSONUMERO_CC = "S";
  Adicionar(*selecao_, Linha());
  bol::TBolBoleto boleto;
  TTitulosRemessa titulos(con_, boleto, ctx_);
  titulos.ConfigurarConta(QStringLiteral("BB111201"));
  QStringList log;
  titulos.AdicionarTituloBol(*selecao_, 42, log);
  EXPECT_TRUE(Valor("SELECT NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP = 3").isNull());
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUDITORIA"), 0);
}

TEST(DescontoVinculado, ArredondaOPercentualAosCentavos) {
  EXPECT_EQ(DescontoVinculado(2, M("102.50"), M("1.00")), M("3.05"));
  EXPECT_EQ(DescontoVinculado(1.5, M("100.10"), bol::Money()), M("1.50"));  // 1.5015 -> 1.50
  EXPECT_EQ(DescontoVinculado(0, M("100.00"), M("2.00")), M("2.00"));
}

}  // namespace
