// The bank's answers to the instructions of a title, applied in the order
// that decides its money, end to end: the entry and the instructions
// ("04 - Concessão de Abatimento" of 100.00, "06 - Alteração de
// Vencimento", "07 - Concessão de Desconto" of 50.00) exported on the
// remittance screen for receivable 3 (owing 2,345.60) of the Bradesco
// account, then the bank's returns (its refusals, the title's payment, in
// one file or in several) imported and processed on the return screen, and
// the instruction remittance cancelled on the cancel dialog, on the
// embedded ERP test database. The returns of Itaú and Sicoob are read with
// the account made one of that bank once the remittances went.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QToolButton>
#include <functional>

#include "report/StandardTemplates.h"
#include "returns/ClassificacaoRetorno.h"
#include "returns/uRetorno.h"
#include "tests/remittance/ExportacaoTela.h"
#include "tests/returns/ImportacaoTeste.h"

namespace {

using envioteste::ExportacaoTela;
using importacaoteste::Detalhe400;

// Which control number an answer carries: the entry's (several banks echo
// it on every answer of a title) or the instruction's own.
enum class TNumero { Entrada, Instrucao };

// One line of a return file; amounts in cents.
struct TLinha {
  std::string codigo;
  TNumero numero = TNumero::Entrada;
  long pago = 0;
  std::string data = "150325";  // ddmmyy
  std::string credito = "170325";
};

// The bank's answers and the codes its layout gives them.
struct TBanco {
  const char* numero;
  const char* recusa;  // its code of a refused instruction
};
constexpr TBanco kBradesco{"237", "32"};
constexpr TBanco kItau{"341", "16"};
constexpr TBanco kSicoob{"756", "26"};

struct TCasoResposta {
  std::string nome;
  // Receivable 3 set up before its entry goes, and in the ERP after it
  // went, when the case needs it.
  std::function<void(ExportacaoTela&)> antesDaEntrada;
  std::function<void(ExportacaoTela&)> depoisDaEntrada;
  // The instructions sent after the entry, in order: the screen's action
  // and the amount asked (cents; 0 for a due-date change).
  std::vector<std::pair<QString, long>> instrucoes;
  TBanco banco = kBradesco;
  // The return files, imported and processed one after the other; each
  // line's control number is the entry's or the last instruction's.
  std::vector<std::vector<TLinha>> arquivos;
  std::string dataArquivo = "150325";
  // After the returns: the cancel of the last instruction's file on the
  // cancel dialog; its refusal, when expected ("" when it goes).
  bool cancelar = false;
  QString recusaDoCancelamento;
  // Receivable 3: "STATUS_DP|TOTALPAGO_DP|TOTALDESCTO_DP|TOTALABAT_DP|ABATIMENTO_DP|pending value"
  QString duplicata;
  // Its receipts: "VALORPAGO_RB|DESCONTO_RB|ABATIMENTO_RB"; its operation
  // rows: "OPERACAO_DO:VALOR_DO"; its instruction rows: "REMESSA_RC|SITUACAO_RD".
  QString recebimento;
  QString operacoes;
  QStringList instrucoesNoFim;
  // The irregular rows the return history kept: "MOTIVO_RI".
  QStringList irregulares;
};

void PrintTo(const TCasoResposta& c, std::ostream* os) {
  *os << c.nome;
}

const QString kAbatimento = QStringLiteral("04 - Concessão de Abatimento");
const QString kVencimento = QStringLiteral("06 - Alteração de Vencimento");
const QString kDesconto = QStringLiteral("07 - Concessão de Desconto");

class RespostasDoBanco : public ExportacaoTela, public ::testing::WithParamInterface<TCasoResposta> {
 protected:
  testdb::TestDatabase& Erp() { return Instalacao().Erp(); }

  // The control number of the title of the account's file `remessa`
  // (positions 38-62).
  std::string Controle(const QString& remessa) {
    for (const QByteArray& linha : Conteudo(remessa + ".rem").split('\n'))
      if (linha.startsWith('1') && linha.size() >= 82) return linha.mid(37, 25).trimmed().toStdString();
    return {};
  }

  // An instruction for receivable 3 exported on the remittance screen: the
  // action chosen, the amount typed in its column, the row ticked.
  void Instruir(const QString& acao, long valor) {
    PesquisarAcao(2, acao, {});
    // Due dates moved in the ERP lie beyond the search's default window.
    Tela().VenctoFim()->SetDate(QDate(2025, 12, 31));
    Tela().btPesquisarClick();
    TVTClientDataSet& ds = Tela().cdsListarDuplicatas();
    ASSERT_TRUE(ds.Locate(QStringLiteral("ID_DP"), {3})) << acao.toStdString();
    if (valor > 0) {
      ds.Edit();
      ds.FieldByName(acao == kDesconto ? QStringLiteral("VALOR_DESCONTO") : QStringLiteral("VALOR_ABATIMENTO"))
          .SetAsMoney(bol::Money::FromCents(valor));
      ds.Post();
    }
    Marcar(3);
    ASSERT_EQ(Exportar(), "") << acao.toStdString();
  }

  // The account set up to read the bank's returns: Bradesco's agency, or
  // the account made one of that bank.
  void ContaDoBanco(const TBanco& banco) {
    const QString numero = QString::fromLatin1(banco.numero);
    if (numero == QLatin1String("237"))
      Erp().Exec("UPDATE CONTAS_COBRANCA SET AGENCIA_CC = '1234', CREDITO_DIAS_CC = 2 WHERE COD_CC = 2");
    else if (numero == QLatin1String("341"))
      Erp().Exec("UPDATE CONTAS_COBRANCA SET AGENCIA_CC = '0057', NUMCONTA_CC = '12345', DIG_CONTA_CC = '8' "
                 "WHERE COD_CC = 2");
    else
      Erp().Exec("UPDATE CONTAS_COBRANCA SET AGENCIA_CC = '3099', CEDENTE_CC = '1234567' WHERE COD_CC = 2");
    if (numero != QLatin1String("237"))
      Erp().Exec(QStringLiteral("UPDATE CONTA SET BANCO_CO = '%1' WHERE COD_CO = 'BRD01'").arg(numero));
    testprinc::Executar(Erp().Path(),
                        "UPDATE REPORTS SET SISTEMA_RP = 6, ARQUIVO_RP = ? WHERE FORMULARIO_RP = 'Tessaly_frmRetorno'",
                        report::StandardTemplateByFileName(report::kRetornoTemplateName)->content);
    Dm().AtualizarContasCobranca();
  }

  // A return file of these lines, numbered `numero`, imported and processed
  // on a return screen; irregular rows accepted.
  void Retornar(const TCasoResposta& c, const std::vector<TLinha>& linhas, int numero, const std::string& entrada,
                const std::string& instrucao) {
    const int banco = QString::fromLatin1(c.banco.numero).toInt();
    TVTClientDataSet catalogo;
    importacaoteste::PreencherCatalogo(catalogo, {{banco, "CNAB400", 6, "Liquidação", kProcBaixar},
                                                  {banco, "CNAB400", QString::fromLatin1(c.banco.recusa).toInt(),
                                                   "Instrução Rejeitada", kProcNaoBaixar}});
    std::vector<Detalhe400> detalhes;
    for (const TLinha& l : linhas) {
      Detalhe400 d(l.numero == TNumero::Entrada ? entrada : instrucao, l.codigo);
      d.Data(l.data).Valor(234560).Tarifa(210).Pago(l.pago);
      if (l.pago > 0) d.Credito(l.credito);
      detalhes.push_back(d);
    }
    const bool bradesco = std::string(c.banco.numero) == kBradesco.numero;
    std::string bytes = bradesco ? importacaoteste::Retorno400Bradesco(detalhes, numero)
                                 : importacaoteste::Retorno400DoBanco(c.banco.numero, detalhes, c.dataArquivo);
    if (bradesco) bytes.replace(94, 6, c.dataArquivo);  // the file's date
    TfrmRetorno retorno(Dm(), janela_);
    retorno.SetCatalogoOcorrencias(&catalogo);
    retorno.SetReportUi(&ui_);
    const QString arquivo = QDir(Pasta()).filePath(QStringLiteral("RET%1.RET").arg(numero));
    importacaoteste::Gravar(arquivo, bytes);
    retorno.SelecionarConta(2);
    retorno.edtArquivoRetorno()->setText(arquivo);
    retorno.btImportar()->click();
    if (!retorno.cdsDuplIrregular().IsEmpty() &&
        (!retorno.cdsOcorrencias().IsEmpty() || !retorno.cdsTarifas().IsEmpty()))
      roteiro_.ResponderSim();
    retorno.btnProcessar()->click();
  }
};

TEST_P(RespostasDoBanco, EachAnswerAppliedInTheOrderThatDecidesTheMoney) {
  const TCasoResposta& c = GetParam();
  if (c.antesDaEntrada) c.antesDaEntrada(*this);
  Pesquisar(2, {3});
  ASSERT_EQ(Exportar(), "");
  if (c.depoisDaEntrada) c.depoisDaEntrada(*this);
  QString ultima = QStringLiteral("CB200307");
  int sequencia = 8;
  for (const auto& [acao, valor] : c.instrucoes) {
    Instruir(acao, valor);
    if (HasFatalFailure()) return;
    ultima = QStringLiteral("CB2003%1").arg(sequencia++, 2, 10, QLatin1Char('0'));
  }
  const std::string entrada = Controle(QStringLiteral("CB200307"));
  const std::string instrucao = Controle(ultima);
  ASSERT_FALSE(entrada.empty());
  ASSERT_FALSE(instrucao.empty());

  ContaDoBanco(c.banco);
  roteiro_.Limpar();
  int numero = 101;
  for (const std::vector<TLinha>& linhas : c.arquivos) Retornar(c, linhas, numero++, entrada, instrucao);

  if (c.cancelar) {
    Tela().ExecutarCancelamento = [&](TfrmCancelarRemessa& d) {
      d.cbContaCobranca()->setCurrentIndex(d.cbContaCobranca()->findData(2));
      d.cbContaCobrancaChange();
      d.btnSearchClick();
      EXPECT_TRUE(d.cdsFiles().Locate("Nome", {ultima + QStringLiteral(".rem")})) << ultima.toStdString();
      d.edConf()->setText("CANCELAR");
      d.btnOKClick();
      return d.result();
    };
    roteiro_.ResponderSim();
    const QString recusa = envioteste::Falha([&] { Tela().btCancelarClick(); });
    if (c.recusaDoCancelamento.isEmpty())
      EXPECT_EQ(recusa, "");
    else
      EXPECT_TRUE(recusa.contains(c.recusaDoCancelamento)) << recusa.toStdString();
  }

  EXPECT_EQ(Escalar("SELECT STATUS_DP || '|' || COALESCE(TOTALPAGO_DP, 0) || '|' || COALESCE(TOTALDESCTO_DP, 0) || "
                    "'|' || COALESCE(TOTALABAT_DP, 0) || '|' || COALESCE(ABATIMENTO_DP, 0) || '|' || (VALOR_DP - "
                    "COALESCE(ABATIMENTO_DP, 0) - COALESCE(VALORDEV_DP, 0) - (COALESCE(TOTALPAGO_DP, 0) - "
                    "COALESCE(TOTALJUROS_DP, 0) - COALESCE(TOTALDESPE_DP, 0) + COALESCE(TOTALDESCTO_DP, 0) + "
                    "COALESCE(TOTALABAT_DP, 0))) FROM DUPLICATAS WHERE ID_DP = 3"),
            c.duplicata);
  EXPECT_EQ(Escalar("SELECT COALESCE(LIST(VALORPAGO_RB || '|' || COALESCE(DESCONTO_RB, 0) || '|' || COALESCE(ABATIMENTO_RB, "
                    "0), ';'), '') FROM RECEBTO WHERE ID_DUPLICATAS_RB = 3"),
            c.recebimento);
  EXPECT_EQ(Escalar("SELECT COALESCE(LIST(OPERACAO_DO || ':' || VALOR_DO, ';'), '') FROM (SELECT OPERACAO_DO, VALOR_DO FROM "
                    "DUPLICATAS_OPERACOES WHERE DUPLICATA_DO = 3 ORDER BY ID_DO)"),
            c.operacoes);
  EXPECT_EQ(Escalar("SELECT COALESCE(LIST(TRIM(REMESSA_RC) || '|' || SITUACAO_RD, ';'), '') FROM (SELECT C.REMESSA_RC, "
                    "R.SITUACAO_RD FROM REMESSA_COBRANCA_DUPL R JOIN REMESSA_COBRANCA C ON C.COD_RC = "
                    "R.REMESSA_COBRANCA_RD WHERE R.DUPLICATA_RD = 3 AND C.ACAO_COBRANCA_RC <> '01' ORDER BY "
                    "C.COD_RC)"),
            c.instrucoesNoFim.join(QLatin1Char(';')));
  QStringList irregulares;
  QSqlQuery q(Erp().Connect());
  q.exec("SELECT MOTIVO_RI FROM RETORNO_COBRANCA_IRREG WHERE DUPLICATA_RI = 3 ORDER BY COD_RI");
  while (q.next()) irregulares << q.value(0).toString();
  EXPECT_EQ(irregulares, c.irregulares);
}

// The refusal of the abatement and the title's payment in one file, in
// either line order, on each bank: the refusal is applied first. Paid in
// full, nothing is owed and no abatement booked; paid less the abatement,
// the 100.00 the bank refused stays owed.
std::vector<TCasoResposta> NumArquivo() {
  std::vector<TCasoResposta> casos;
  for (const TBanco& banco : {kBradesco, kItau, kSicoob})
    for (bool recusaPrimeiro : {true, false})
      for (bool inteiro : {true, false}) {
        TCasoResposta c;
        c.nome = std::string("bank ") + banco.numero + (recusaPrimeiro ? " refusal then payment" : " payment then refusal") +
                 (inteiro ? " in full" : " less the abatement");
        c.instrucoes = {{kAbatimento, 10000}};
        c.banco = banco;
        const TLinha recusa{banco.recusa, TNumero::Instrucao, 0, "140325"};
        const TLinha pagamento{"06", TNumero::Entrada, inteiro ? 234560 : 224560};
        c.arquivos = {recusaPrimeiro ? std::vector<TLinha>{recusa, pagamento} : std::vector<TLinha>{pagamento, recusa}};
        c.duplicata = inteiro ? "Q|2345.60|0.00|0.00|0.00|0.00" : "Q|2245.60|0.00|0.00|0.00|100.00";
        c.recebimento = inteiro ? "2345.60|0.00|0.00" : "2245.60|0.00|0.00";
        c.instrucoesNoFim = {"CB200308|R"};
        casos.push_back(c);
      }
  return casos;
}

const QString kRecusadaDepoisDaBaixa =
    "Instrução 04 - Concessão de Abatimento de R$ 100,00 (remessa CB200308) recusada pelo banco com a "
    "duplicata já baixada; a baixa não mudou.";

std::vector<TCasoResposta> Casos() {
  std::vector<TCasoResposta> casos = NumArquivo();
  // The abatement file exported and not sent; the payer pays in full; the
  // clerk cancels the now pointless file: the settlement stays as booked,
  // and the abatement's record goes with the instruction.
  {
    TCasoResposta c;
    c.nome = "cancel of an unsent abatement file after a payment in full";
    c.instrucoes = {{kAbatimento, 10000}};
    c.arquivos = {{{"06", TNumero::Entrada, 234560}}};
    c.cancelar = true;
    c.duplicata = "Q|2345.60|0.00|0.00|0.00|0.00";
    c.recebimento = "2345.60|0.00|0.00";
    c.instrucoesNoFim = {"CB200308|U"};
    casos.push_back(c);
  }
  // The bank's refusal after the payment in full: recorded on the
  // instruction's row and named; the cancel is then refused (the bank
  // answered), and nothing of the settlement changes.
  {
    TCasoResposta c;
    c.nome = "cancel after a late refusal of a title paid in full";
    c.instrucoes = {{kAbatimento, 10000}};
    c.arquivos = {{{"06", TNumero::Entrada, 234560}}, {{"32", TNumero::Instrucao, 0, "150325"}}};
    c.cancelar = true;
    c.recusaDoCancelamento = "possuem retorno do banco";
    c.duplicata = "Q|2345.60|0.00|0.00|0.00|0.00";
    c.recebimento = "2345.60|0.00|0.00";
    c.instrucoesNoFim = {"CB200308|R"};
    c.irregulares = {kRecusadaDepoisDaBaixa};
    casos.push_back(c);
  }
  // The payment less the abatement processed before the bank's refusal
  // (next day's file): the receipt holds the abatement, and the clerk is
  // told it is one the bank refused.
  {
    TCasoResposta c;
    c.nome = "late refusal after a payment less the abatement";
    c.instrucoes = {{kAbatimento, 10000}};
    c.arquivos = {{{"06", TNumero::Entrada, 224560}}, {{"32", TNumero::Instrucao, 0, "150325"}}};
    c.duplicata = "Q|2245.60|0.00|100.00|0.00|0.00";
    c.recebimento = "2245.60|0.00|100.00";
    c.operacoes = "1:100.00";
    c.instrucoesNoFim = {"CB200308|R"};
    c.irregulares = {
        "Instrução 04 - Concessão de Abatimento de R$ 100,00 (remessa CB200308) recusada pelo banco depois da "
        "baixa: o recebimento conta um abatimento de R$ 100,00 que o banco recusou."};
    casos.push_back(c);
  }
  // Refusals carrying the entry's number reach the instruction.
  {
    TCasoResposta c;
    c.nome = "abatement refused under the entry's number, then paid less it";
    c.instrucoes = {{kAbatimento, 10000}};
    c.arquivos = {{{"32", TNumero::Entrada, 0, "140325"}}, {{"06", TNumero::Entrada, 224560}}};
    c.duplicata = "Q|2245.60|0.00|0.00|0.00|100.00";
    c.recebimento = "2245.60|0.00|0.00";
    c.instrucoesNoFim = {"CB200308|R"};
    casos.push_back(c);
  }
  {
    TCasoResposta c;
    c.nome = "discount refused under the entry's number, then paid less it on time";
    c.depoisDaEntrada = [](ExportacaoTela& t) {
      t.Instalacao().Erp().Exec("UPDATE DUPLICATAS SET VENCTO_DP = '2025-03-31' WHERE ID_DP = 3");
    };
    c.instrucoes = {{kDesconto, 5000}};
    c.arquivos = {{{"32", TNumero::Entrada, 0, "140325"}}, {{"06", TNumero::Entrada, 229560}}};
    c.duplicata = "Q|2295.60|0.00|0.00|0.00|50.00";
    c.recebimento = "2295.60|0.00|0.00";
    c.instrucoesNoFim = {"CB200308|R"};
    casos.push_back(c);
  }
  // Two instructions of different kinds not yet answered, and a refusal
  // that does not say which: named, nothing undone.
  {
    TCasoResposta c;
    c.nome = "two unanswered instructions of different kinds and one refusal";
    c.instrucoes = {{kAbatimento, 10000}, {kVencimento, 0}};
    c.arquivos = {{{"32", TNumero::Entrada, 0, "140325"}}};
    c.duplicata = "A|0.00|0.00|0.00|100.00|2245.60";
    c.recebimento = "";
    c.operacoes = "1:100.00";
    c.instrucoesNoFim = {"CB200308|E", "CB200309|E"};
    c.irregulares = {
        "Recusa do banco sem dizer de qual instrução: 06 - Alteração de Vencimento (remessa CB200309) ou 04 - "
        "Concessão de Abatimento de R$ 100,00 (remessa CB200308). Nenhuma foi desfeita; confira com o banco."};
    casos.push_back(c);
  }
  // A discount of 50.00 registered with the entry, the ERP's due date moved
  // to 15/04/2025 and its change refused by the bank: paid on 10/04 with no
  // discount stated, none is booked (the due date the bank holds, and so
  // the discount's limit, is not known), 50.00 owed.
  {
    TCasoResposta c;
    c.nome = "refused due-date change, registered discount paid after its limit";
    c.antesDaEntrada = [](ExportacaoTela& t) {
      t.Instalacao().Erp().Exec("UPDATE DUPLICATAS SET VINCULA_DP = 'S', VRDESCTO_DP = 50 WHERE ID_DP = 3");
    };
    c.depoisDaEntrada = [](ExportacaoTela& t) {
      t.Instalacao().Erp().Exec("UPDATE DUPLICATAS SET VENCTO_DP = '2025-04-15' WHERE ID_DP = 3");
    };
    c.instrucoes = {{kVencimento, 0}};
    c.arquivos = {{{"32", TNumero::Instrucao, 0, "020425"}}, {{"06", TNumero::Entrada, 229560, "100425", "140425"}}};
    c.dataArquivo = "140425";
    c.duplicata = "Q|2295.60|0.00|0.00|0.00|50.00";
    c.recebimento = "2295.60|0.00|0.00";
    c.instrucoesNoFim = {"CB200308|R"};
    casos.push_back(c);
  }
  // A refused abatement on a receivable left open: the abatement, its
  // operation row and the pending value taken back, by the instruction's
  // number and by the entry's.
  for (TNumero numero : {TNumero::Instrucao, TNumero::Entrada}) {
    TCasoResposta c;
    c.nome = numero == TNumero::Instrucao ? "refused abatement of an open receivable"
                                          : "refused abatement of an open receivable, the entry's number";
    c.instrucoes = {{kAbatimento, 10000}};
    c.arquivos = {{{"32", numero, 0, "140325"}}};
    c.duplicata = "A|0.00|0.00|0.00|0.00|2345.60";
    c.recebimento = "";
    c.instrucoesNoFim = {"CB200308|R"};
    casos.push_back(c);
  }
  return casos;
}

INSTANTIATE_TEST_SUITE_P(Respostas, RespostasDoBanco, ::testing::ValuesIn(Casos()),
                         [](const ::testing::TestParamInfo<TCasoResposta>& i) {
                           std::string n;
                           for (const char ch : i.param.nome)
                             n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return n;
                         });

}  // namespace
