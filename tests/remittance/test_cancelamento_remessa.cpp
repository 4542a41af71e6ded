// Cancel and reuse of remittances judged by what the bank and the folder
// hold now, through the remittance and return screens on the embedded ERP
// test database: a title the bank answered, an instruction remittance, a
// dead export's file, a file not yet published, a folder written two ways,
// the control numbers of a grown ERP, a full disk; and the checks that
// cancel and reuse run under the rows they change.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <sys/mount.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "remittance/ArquivoPendente.h"
#include "remittance/ExportacaoRemessa.h"
#include "remittance/RecusasRemessa.h"
#include "remittance/uReutilizacaoRemessa.h"
#include "report/StandardTemplates.h"
#include "returns/ClassificacaoRetorno.h"
#include "returns/uRetorno.h"
#include "tests/data/ConcurrentTransaction.h"
#include "tests/remittance/ExportacaoTela.h"
#include "tests/returns/ImportacaoTeste.h"

using namespace envioteste;

namespace {

class Cancelamento : public ExportacaoTela {
 public:
  ~Cancelamento() override { remessa::InjetarFalhaDeArquivo(nullptr); }

  testdb::TestDatabase& Erp() { return Instalacao().Erp(); }

  // The bank's return of the account's file `remessa` (Bradesco CNAB 400),
  // every title of it with occurrence `codigo`, imported and processed on
  // the return screen.
  void ProcessarRetorno(const QString& remessa, int codigo, const char* descricao,
                        const char* vencimento = nullptr) {
    std::vector<importacaoteste::Detalhe400> detalhes;
    for (const QByteArray& linha : Conteudo(remessa + ".rem").split('\n'))
      if (linha.startsWith('1') && linha.size() >= 82)
        detalhes.push_back(
            importacaoteste::Detalhe400(linha.mid(37, 25).toStdString(),
                                        QByteArray::number(codigo).rightJustified(2, '0').toStdString())
                .NossoNumero(linha.mid(70, 11).toStdString()));
    ASSERT_FALSE(detalhes.empty());
    ASSERT_EQ(Retornar(remessa + ".RET", detalhes, codigo, descricao, kProcNaoBaixar, vencimento),
              static_cast<int>(detalhes.size()))
        << Textos().join('\n').toStdString();
  }

  // A return file `nome` of these titles (Bradesco CNAB 400), its code
  // `codigo` known to the catalogue with `procedimento`, imported and
  // processed on the return screen; with `vencimento` (DDMMAA), the titles'
  // due date the bank gives back. The occurrences the import accepted.
  int Retornar(const QString& nome, const std::vector<importacaoteste::Detalhe400>& detalhes, int codigo,
               const char* descricao, int procedimento, const char* vencimento = nullptr) {
    Erp().Exec("UPDATE CONTAS_COBRANCA SET AGENCIA_CC = '1234', CREDITO_DIAS_CC = 2 WHERE COD_CC = 2");
    testprinc::Executar(
        Erp().Path(),
        "UPDATE REPORTS SET SISTEMA_RP = 6, ARQUIVO_RP = ? WHERE FORMULARIO_RP = 'Tessaly_frmRetorno'",
        report::StandardTemplateByFileName(report::kRetornoTemplateName)->content);
    TVTClientDataSet catalogo;
    importacaoteste::PreencherCatalogo(catalogo, {{237, "CNAB400", codigo, descricao, procedimento}});
    TfrmRetorno retorno(Dm(), janela_);
    retorno.SetCatalogoOcorrencias(&catalogo);
    retorno.SetReportUi(&ui_);
    const QString arquivo = pasta_.filePath(nome);
    std::string bytes = importacaoteste::Retorno400Bradesco(detalhes, ++retornos_ + 100);
    // Each detail record starts a line with "1"; its due date is at 147-152.
    for (std::size_t i = bytes.find("\r\n1"); vencimento && i != std::string::npos;
         i = bytes.find("\r\n1", i + 2))
      bytes.replace(i + 2 + 146, 6, vencimento);
    importacaoteste::Gravar(arquivo, bytes);
    retorno.SelecionarConta(2);
    retorno.edtArquivoRetorno()->setText(arquivo);
    retorno.btImportar()->click();
    const int aceitas = retorno.cdsOcorrencias().RecordCount();
    irregulares_.clear();
    TVTClientDataSet& irregulares = retorno.cdsDuplIrregular();
    for (irregulares.First(); !irregulares.Eof(); irregulares.Next())
      irregulares_ << irregulares.FieldByName("MOTIVO_DI").AsString();
    if (aceitas > 0) retorno.btnProcessar()->click();
    return aceitas;
  }

  // A return file `nome` of these titles imported on a return screen that
  // stays open without processing it (FecharRetorno closes it).
  void ImportarSemProcessar(const QString& nome, const std::vector<importacaoteste::Detalhe400>& detalhes,
                            int codigo, const char* descricao, int procedimento) {
    Erp().Exec("UPDATE CONTAS_COBRANCA SET AGENCIA_CC = '1234', CREDITO_DIAS_CC = 2 WHERE COD_CC = 2");
    catalogoAberto_ = std::make_unique<TVTClientDataSet>();
    importacaoteste::PreencherCatalogo(*catalogoAberto_, {{237, "CNAB400", codigo, descricao, procedimento}});
    retornoAberto_ = std::make_unique<TfrmRetorno>(Dm(), janela_);
    retornoAberto_->SetCatalogoOcorrencias(catalogoAberto_.get());
    retornoAberto_->SetReportUi(&ui_);
    const QString arquivo = pasta_.filePath(nome);
    importacaoteste::Gravar(arquivo, importacaoteste::Retorno400Bradesco(detalhes, ++retornos_ + 100));
    retornoAberto_->SelecionarConta(2);
    retornoAberto_->edtArquivoRetorno()->setText(arquivo);
    retornoAberto_->btImportar()->click();
  }
  void FecharRetorno() { retornoAberto_.reset(); }

  // The files the cancel dialog lists for the account; nothing cancelled.
  QStringList ArquivosDoCancelamento(int conta) {
    QStringList nomes;
    Tela().ExecutarCancelamento = [&](TfrmCancelarRemessa& d) {
      d.cbContaCobranca()->setCurrentIndex(d.cbContaCobranca()->findData(conta));
      d.cbContaCobrancaChange();
      d.btnSearchClick();
      TVTClientDataSet& ds = d.cdsFiles();
      for (ds.First(); !ds.Eof(); ds.Next()) nomes << ds.FieldByName("Nome").AsString();
      return static_cast<int>(QDialog::Rejected);
    };
    EXPECT_EQ(Falha([&] { Tela().btCancelarClick(); }), "");
    return nomes;
  }

  // The control number and nosso número of the receivable's title in the
  // account's file `remessa` (positions 38-62 and 71-81).
  std::pair<std::string, std::string> Titulo(const QString& remessa) {
    for (const QByteArray& linha : Conteudo(remessa + ".rem").split('\n'))
      if (linha.startsWith('1') && linha.size() >= 82)
        return {linha.mid(37, 25).toStdString(), linha.mid(70, 11).toStdString()};
    return {};
  }

  // Ticks the receivable's row of the grid with the action's amount in the
  // column "Valor abatimento" or "Valor desconto".
  void MarcarComValor(int id, const char* campo, long centavos) {
    TVTClientDataSet& ds = Tela().cdsListarDuplicatas();
    ASSERT_TRUE(ds.Locate(QStringLiteral("ID_DP"), {id}));
    ds.Edit();
    ds.FieldByName(QString::fromLatin1(campo)).SetAsMoney(bol::Money::FromCents(centavos));
    ds.Post();
    Marcar(id);
  }

  // The file `remessa` as an export before the short form wrote it: the
  // receivable's whole control number in that remittance cut to its 25
  // positions (38-62) on its title's line; with `vencimento`, that due date
  // (DDMMAA, 121-126) in the record instead.
  void CortarControle(const QString& remessa, int id, const char* vencimento = nullptr) {
    const auto consulta = [&](const char* coluna) {
      return Escalar(QStringLiteral("SELECT %1 FROM DUPLICATAS D JOIN REMESSA_COBRANCA_DUPL RD ON RD.DUPLICATA_RD = "
                                    "D.ID_DP JOIN REMESSA_COBRANCA RC ON RC.COD_RC = RD.REMESSA_COBRANCA_RD WHERE "
                                    "D.ID_DP = %2 AND RC.REMESSA_RC = '%3' ORDER BY RC.COD_RC DESC")
                         .arg(QString::fromLatin1(coluna), QString::number(id), remessa))
          .toLatin1();
    };
    const QByteArray cortado = consulta(
        "TRIM(D.NUM_DP) || ',' || TRIM(D.ORD_DP) || ',' || D.FILIAL_DP || ',' || D.ID_DP || ',' || "
        "RD.REMESSA_COBRANCA_RD");
    const QByteArray curto = "RM" + consulta("LPAD(RD.COD_RD, 8, '0')");
    ASSERT_GT(cortado.size(), 25);
    QByteArray bytes = Conteudo(remessa + ".rem");
    QList<QByteArray> linhas = bytes.split('\n');
    int cortadas = 0;
    for (QByteArray& linha : linhas)
      if (linha.startsWith('1') && linha.size() >= 126 &&
          (linha.mid(37, 25).trimmed() == curto || linha.mid(37, 25) == cortado.left(25))) {
        linha.replace(37, 25, cortado.left(25));
        if (vencimento) linha.replace(120, 6, vencimento);
        ++cortadas;
      }
    EXPECT_EQ(cortadas, 1);
    QFile f(QDir(Pasta()).filePath(remessa + ".rem"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(linhas.join('\n'));
  }

  // The control number and nosso número of the title of the account's file
  // `remessa` whose control number holds `trecho`.
  std::pair<std::string, std::string> TituloCom(const QString& remessa, const QByteArray& trecho) {
    for (const QByteArray& linha : Conteudo(remessa + ".rem").split('\n'))
      if (linha.startsWith('1') && linha.size() >= 82 && linha.mid(37, 25).contains(trecho))
        return {linha.mid(37, 25).toStdString(), linha.mid(70, 11).toStdString()};
    return {};
  }

  // The account's only pending file renamed to the form an earlier version
  // wrote: "<final>.<COD_RC>.<conta>.pendente", without the mark. Its path.
  QString PendenteDaVersaoAnterior() {
    const QString nome = Arquivos().value(0);
    QStringList partes = nome.split('.');
    EXPECT_EQ(partes.size(), 6) << nome.toStdString();
    partes.removeAt(3);
    const QString antigo = QDir(Pasta()).filePath(partes.join('.'));
    EXPECT_TRUE(QFile::rename(QDir(Pasta()).filePath(nome), antigo));
    return antigo;
  }

  // Receivable 12345678 (3) sent with receivable 11 in remittance
  // `primeira` (CB200307), freed alone, and sent again in remittance
  // `segunda` (CB200308), the bank numbering the titles and the due date
  // unchanged; both files as an export before the short form wrote them
  // (the number cut to its field). Then the bank's "02" for the title of
  // the second file (its cut number) and for 11, imported and processed;
  // with `retorno`, that return is left there to be run later.
  void ReenvioComNumeroCortado(int primeira, int segunda, std::function<void()>* retorno = nullptr) {
    Erp().Exec("UPDATE DUPLICATAS SET ID_DP = 12345678 WHERE ID_DP = 3");
    Erp().Exec("UPDATE CONTAS_COBRANCA SET BANCO_NOSSONUMERO_CC = 'S' WHERE COD_CC = 2");
    Erp().Exec(QStringLiteral("SET GENERATOR COD_REMESSA_COBRANCA TO %1").arg(primeira - 1));
    Pesquisar(2, {12345678, 11});
    EXPECT_EQ(Exportar(), "");
    // A whole number of 25 positions was written whole.
    if (primeira > 99999) CortarControle("CB200307", 12345678);
    const auto [controle11, nosso11] = TituloCom("CB200307", ",11,");
    EXPECT_EQ(ReutilizarDaRemessa(COD_RC("CB200307", 2), {12345678}), "");
    Erp().Exec(QStringLiteral("SET GENERATOR COD_REMESSA_COBRANCA TO %1").arg(segunda - 1));
    Pesquisar(2, {12345678});
    EXPECT_EQ(Exportar(), "");
    CortarControle("CB200308", 12345678);
    const auto [controle, nossoNumero] = Titulo("CB200308");
    EXPECT_EQ(controle, QStringLiteral("000102,A,1,12345678,%1").arg(primeira).left(25).toStdString());
    const auto retornar = [this, controle11, nosso11, controle, nossoNumero] {
      roteiro_.ResponderSim();  // the return has an irregular line: processed all the same
      EXPECT_EQ(Retornar("ENTRADAS.RET",
                         {importacaoteste::Detalhe400(controle11, "02").NossoNumero(nosso11),
                          importacaoteste::Detalhe400(controle, "02").NossoNumero(nossoNumero)},
                         2, "Entrada Confirmada", kProcNaoBaixar, "020424"),
                1);
    };
    roteiro_.Limpar();
    if (retorno)
      *retorno = retornar;
    else
      retornar();
  }

  // An 8-digit receivable (3 becomes 12345678) and 6-digit remittance codes.
  void ChavesCrescidas() {
    Erp().Exec("UPDATE DUPLICATAS SET ID_DP = 12345678 WHERE ID_DP = 3");
    Erp().Exec("SET GENERATOR COD_REMESSA_COBRANCA TO 123455");
  }

  // A symbolic link to the remittance folder (a short path: REMESSA_CO is
  // narrow).
  QString LigacaoParaAPasta() {
    const QString ligacao = pasta_.filePath("l");
    EXPECT_TRUE(QFile::link(Pasta(), ligacao));
    return ligacao;
  }

  // The reasons of the irregular rows of the last return imported.
  QStringList irregulares_;
  int retornos_ = 0;
  // A return screen left open on its import (ImportarSemProcessar).
  std::unique_ptr<TVTClientDataSet> catalogoAberto_;
  std::unique_ptr<TfrmRetorno> retornoAberto_;

  // The cancel dialog of the account on the file `nome`; `status` gets the
  // dialog's status of its first row; `depoisDoOK` runs after the dialog's
  // OK, before the screen writes.
  QString CancelarArquivo(int conta, const QString& nome, QString* status = nullptr,
                          const std::function<void()>& depoisDoOK = {}) {
    Tela().ExecutarCancelamento = [&](TfrmCancelarRemessa& d) {
      d.cbContaCobranca()->setCurrentIndex(d.cbContaCobranca()->findData(conta));
      d.cbContaCobrancaChange();
      d.btnSearchClick();
      EXPECT_TRUE(d.cdsFiles().Locate("Nome", {nome})) << nome.toStdString();
      if (status && d.cdsSearch().Active()) {
        d.cdsSearch().First();
        *status = d.cdsSearch().FieldByName("SITUACAO").AsString();
      }
      d.edConf()->setText("CANCELAR");
      d.btnOKClick();
      if (depoisDoOK) depoisDoOK();
      return d.result();
    };
    roteiro_.ResponderSim();
    return Falha([&] { Tela().btCancelarClick(); });
  }

  // The reuse dialog on the remittance code `codigo` with the rows of these
  // receivables ticked.
  QString ReutilizarDaRemessa(const QString& codigo, const QList<int>& ids) {
    Tela().ExecutarReutilizacao = [&](TfrmPesquisarDuplicatas& d) {
      d.beRemessa()->setText(codigo);
      d.btnSearchClick();
      TVTClientDataSet& ds = d.cdsSearch();
      for (ds.First(); !ds.Eof(); ds.Next()) {
        ds.Edit();
        ds.FieldByName("SELEC_DP").SetAsBoolean(ids.contains(ds.FieldByName("ID_DP").AsInteger()));
        ds.Post();
      }
      d.edConf()->setText("REUTILIZAR");
      d.btnOKClick();
      return d.result();
    };
    roteiro_.ResponderSim();
    return Falha([&] { Tela().btReutilizarClick(); });
  }

  // Collection account 10: a second carteira of BRD01 (`contaBancaria`
  // empty) or an account of a second Bradesco bank account BRD02 with the
  // same initials, its sequence at `sequencia` and its files in `pasta`.
  void Conta10(const QString& contaBancaria, int sequencia, const QString& pasta) {
    if (!contaBancaria.isEmpty()) {
      Erp().Exec(QStringLiteral(
                     "INSERT INTO CONTA (COD_CO, DESCRICAO_CO, BANCO_CO, CONTA_CO, FILIAL_CO, DESATIVA_CO, "
                     "NUMINSC_CO, NOMETITULAR_CO, TPINSC_CO, INICIAISCOB_CO, NO_REM_COB_CO, REMESSA_CO) "
                     "SELECT '%1', 'Bradesco 2', BANCO_CO, '7777', FILIAL_CO, 'N', NUMINSC_CO, "
                     "NOMETITULAR_CO, TPINSC_CO, INICIAISCOB_CO, %2, '%3' FROM CONTA WHERE COD_CO = 'BRD01'")
                     .arg(contaBancaria)
                     .arg(sequencia)
                     .arg(pasta));
      Erp().Exec(
          QStringLiteral("INSERT INTO CONTA_FILIAL SELECT '%1', FILIAL_CF FROM CONTA_FILIAL WHERE CONTA_CF = "
                         "'BRD01'")
              .arg(contaBancaria));
    }
    Conta(10, "Bradesco conta 10", contaBancaria.isEmpty() ? "BRD01" : "BRD02", 1);
    Erp().Exec(
        "UPDATE CONTAS_COBRANCA SET DIG_AGENCIA_CC = '9', DIG_CONTA_CC = '5', CARTEIRA_CC = '09', "
        "LAYOUT_ENVIO_CC = 'CNAB400', AGENCIA_CC = '0001', NUMCONTA_CC = '0001234' WHERE COD_CC = 10");
    if (contaBancaria.isEmpty()) {
      // Each carteira keeps its own sequence: both reach the same names.
      for (int cod : {2, 10})
        Erp().Exec(
            QStringLiteral("UPDATE CONTAS_COBRANCA SET UTILIZAR_NUM_REM_CONTA_COB_CC = 'S', NO_REM_COB_CC = "
                           "%1 WHERE COD_CC = %2")
                .arg(sequencia)
                .arg(cod));
    }
  }

  // The account's file left the folder: it went to the bank.
  void EnviarAoBanco(const QString& nome) {
    ASSERT_TRUE(QFile::rename(QDir(Pasta()).filePath(nome), pasta_.filePath(nome + ".enviada")));
  }

  // An export of the screen's engine killed after its file was written
  // under its pending name, before the commit; the database lost the
  // remittance code it drew (the engine had not kept its generator), so the
  // next export draws it again. The code drawn.
  QString ExportarEMorrer(int conta, const QList<int>& marcar) {
    Pesquisar(conta, marcar);
    const QString copia = pasta_.filePath("morta");
    QString pendente;
    TExportacaoRemessa exportacao(Dm().sqlCon().Database(), Tela().Boleto(), nullptr);
    exportacao.AposEtapa = [&](const QString& etapa) {
      if (etapa != QLatin1String("ThreadRemessaBol")) return;
      for (const QString& nome : QDir(Pasta()).entryList(QDir::Files))
        if (nome.endsWith(".pendente")) pendente = QDir(Pasta()).filePath(nome);
      EXPECT_TRUE(QFile::copy(pendente, copia));
      throw std::runtime_error("estação desligada");
    };
    EXPECT_EQ(Falha([&] { exportacao.Exportar(Tela().ContextoExportacao(), Tela().cdsListarDuplicatas()); }),
              "estação desligada");
    // What the killed process leaves: its file as it was.
    EXPECT_TRUE(QFile::rename(copia, pendente));
    const QString codigo = QFileInfo(pendente).fileName().section('.', 2, 2);
    Erp().Exec(QStringLiteral("SET GENERATOR COD_REMESSA_COBRANCA TO %1").arg(codigo.toInt() - 1));
    return codigo;
  }

  // "REMESSA_RC|SITUACAO_RC" of accounts 2 and 10, by COD_RC.
  QStringList Remessas() {
    QStringList remessas;
    QSqlQuery q(Erp().Connect());
    EXPECT_TRUE(
        q.exec("SELECT TRIM(REMESSA_RC) || '|' || TRIM(SITUACAO_RC) FROM REMESSA_COBRANCA WHERE "
               "CONTA_COBRANCA_RC IN (2, 10) ORDER BY COD_RC"));
    while (q.next()) remessas << q.value(0).toString();
    return remessas;
  }
  // "ID_DP|REMESSA_DP|SITUACAO_RD of its rows, by COD_RD".
  QString Duplicata(int id) {
    QSqlQuery q(Erp().Connect());
    QStringList situacoes;
    EXPECT_TRUE(
        q.exec(QStringLiteral("SELECT TRIM(SITUACAO_RD) FROM REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = %1 "
                              "ORDER BY COD_RD")
                   .arg(id)));
    while (q.next()) situacoes << q.value(0).toString();
    return QStringLiteral("%1|%2|%3")
        .arg(id)
        .arg(Escalar(QStringLiteral("SELECT COALESCE(TRIM(REMESSA_DP), '') FROM DUPLICATAS WHERE ID_DP = %1")
                         .arg(id)),
             situacoes.join(','));
  }
  // The folder's files, a pending one by its final name.
  QStringList ArquivosNaPasta() {
    QStringList arquivos = Arquivos();
    for (QString& a : arquivos)
      if (a.endsWith(".pendente")) a = a.section('.', 0, 1) + " pendente";
      else if (a.endsWith(".perdido")) a = a.section('.', 0, 1) + " perdido";
    return arquivos;
  }
};

struct Historia {
  const char* nome;
  std::function<QString(Cancelamento&)> passos;  // the last action's refusal
  QString recusa;                                // its start; empty: none
  QStringList recusaNomeia;                      // what it must also say
  QStringList arquivos;                          // the folder afterwards
  QStringList remessas;                          // accounts 2 and 10
  QStringList duplicatas;
  std::function<void(Cancelamento&)> conferir;
};

const QString kNaoCancela = QStringLiteral(
    "Não é possível cancelar esta remessa pois uma ou mais duplicatas já foram reutilizadas ou possuem "
    "retorno "
    "do banco.");

// The reason of an answer whose cut control number is the cut of a row of
// the receivable whose title does not match it.
const QString kForaDeAlcance = QStringLiteral(
    "A pasta de remessas %1 não pode ser lida desta estação (o compartilhamento não está conectado ou o "
    "servidor não responde): os arquivos de remessa dela não foram conferidos, e nenhuma remessa foi dada "
    "como perdida por isso. Não cancele nem reutilize remessas por causa desta mensagem; abra a tela de novo "
    "quando a pasta estiver acessível.");

const QString kSemTitulo = QStringLiteral(
    "Número de controle cortado da remessa %1, de título com outro vencimento ou nosso número: a ocorrência "
    "não foi aplicada e a remessa fica retida até se saber de qual título é a resposta.");

const Historia kHistorias[] = {
    {"cancelamento depois de a entrada ser confirmada pelo banco (retorno 02 processado)",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.ProcessarRetorno("CB200307", 2, "Entrada Confirmada");
       QString status;
       const QString recusa = t.CancelarArquivo(2, "CB200307.rem", &status);
       EXPECT_EQ(status, "Possui retorno");
       return recusa;
     },
     kNaoCancela,
     {},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3|CB200307|P"},
     [](Cancelamento& t) {
       EXPECT_NE(t.Escalar("SELECT COALESCE(NUMDUPBANCO_DP, '') FROM DUPLICATAS WHERE ID_DP = 3"), "");
       EXPECT_EQ(t.Escalar("SELECT CONTABANCO_DP FROM DUPLICATAS WHERE ID_DP = 3"), "BRD01");
     }},
    {"reutilização de uma remessa com a entrada confirmada pelo banco",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.ProcessarRetorno("CB200307", 2, "Entrada Confirmada");
       t.roteiro_.Limpar();
       return t.ReutilizarDaRemessa(t.COD_RC("CB200307", 2), {3});
     },
     "",
     {},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3||U"},
     [](Cancelamento& t) {
       EXPECT_EQ(t.Textos(),
                 (QStringList{"Reutilizar duplicatas: O banco já confirmou 1 das duplicatas "
                              "selecionadas (retorno processado): se forem enviadas de novo sem antes "
                              "serem baixadas no banco, ficarão registradas duas vezes. Deseja "
                              "realmente reutilizar as duplicatas selecionadas?",
                              "Reutilizar duplicatas: 1 duplicata(s) reutilizada(s): podem ir em uma nova "
                              "remessa."}));
     }},
    {"cancelamento de uma remessa de alteração de vencimento (06)",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.PesquisarAcao(2, QStringLiteral("06 - Alteração de Vencimento"), {3});
       EXPECT_EQ(t.Exportar(), "");
       return t.CancelarArquivo(2, "CB200308.rem");
     },
     "",
     {},
     {"CB200307.rem"},
     {"CB200307|E", "CB200308|C"},
     {"3|CB200307|E,U"},
     [](Cancelamento& t) {
       // The entry is live at the bank: the receivable keeps its number and
       // account, and a write-off can still be sent for it.
       EXPECT_NE(t.Escalar("SELECT COALESCE(NUMDUPBANCO_DP, '') FROM DUPLICATAS WHERE ID_DP = 3"), "");
       EXPECT_EQ(t.Escalar("SELECT CONTABANCO_DP FROM DUPLICATAS WHERE ID_DP = 3"), "BRD01");
       t.PesquisarAcao(2, QStringLiteral("02 - Pedido de Baixa"), {});
       EXPECT_TRUE(t.Ids().contains(3));
     }},
    {"exportação morta cujo código outra conta bancária sorteia de novo para a mesma duplicata",
     [](Cancelamento& t) {
       QDir().mkpath(t.Pasta() + "/b");
       t.Conta10("BRD02", 7, t.Pasta() + "/b");
       const QString codigo = t.ExportarEMorrer(2, {3});
       // The same receivable, the same name and the same code in the other
       // account's remittance: the file's titles are that remittance's.
       t.Pesquisar(10, {3});
       EXPECT_EQ(t.Exportar(), "");
       EXPECT_EQ(t.COD_RC("CB200307", 10), codigo);  // the same code, drawn again
       t.roteiro_.Limpar();
       t.ReabrirTela();
       // Never published; the clerk is told, at every opening, until the
       // account's next export deletes it.
       EXPECT_EQ(t.ArquivosNaPasta(), QStringList{"CB200307.rem pendente"});
       const QString morto = QDir(t.Pasta()).filePath(t.Arquivos().value(0));
       EXPECT_EQ(t.Textos(),
                 QStringList{QStringLiteral("Arquivos de remessa: O arquivo %1 é de uma exportação que "
                                            "não terminou (o código %2 que ele traz é de outra "
                                            "remessa). Ele não deve ser enviado ao banco; a próxima "
                                            "exportação desta conta o apagará.")
                                 .arg(morto, codigo)});
       t.roteiro_.Limpar();
       t.Pesquisar(2, {11});
       EXPECT_EQ(t.Exportar(), "");
       EXPECT_TRUE(t.Textos().join('\n').contains(
           QStringLiteral("O arquivo %1, de uma exportação que não terminou, foi apagado da pasta")
               .arg(morto)))
           << t.Textos().join('\n').toStdString();
       return QString();
     },
     "",
     {},
     {"CB200307.rem"},
     {"CB200307|E", "CB200307|E"},
     {"3|CB200307|E", "11|CB200307|E"},
     [](Cancelamento& t) {
       EXPECT_EQ(QDir(t.Pasta() + "/b").entryList(QDir::Files), QStringList{"CB200307.rem"});
       // The file in the first account's folder is its own new export's.
       EXPECT_TRUE(t.Conteudo("CB200307.rem")
                       .contains(QStringLiteral(",11,%1").arg(t.COD_RC("CB200307", 2)).toLatin1()));
     }},
    {"arquivo pendente gravado sem marca por uma versão anterior: nem publicado nem apagado",
     [](Cancelamento& t) {
       t.ExportarEPerderAEstacao(2, {3});
       const QString antigo = t.PendenteDaVersaoAnterior();
       const QString aviso =
           QStringLiteral("O arquivo %1 foi gravado por uma versão anterior do programa e não foi liberado "
                          "para envio: confira se ele é o arquivo da remessa %2 antes de enviá-lo ao banco "
                          "com o nome CB200307.rem. Não o apague: a remessa %2 continua enviada e este pode ser o "
                          "seu único arquivo. Se ele não for dela, cancele a remessa %2 (em Cancelar Remessa) "
                          "para que as suas duplicatas possam ser enviadas de novo.")
               .arg(antigo, t.COD_RC("CB200307", 2));
       t.roteiro_.Limpar();
       t.ReabrirTela();
       EXPECT_TRUE(t.Textos().join('\n').contains(aviso)) << t.Textos().join('\n').toStdString();
       // The account's next export neither publishes nor deletes it.
       t.roteiro_.Limpar();
       t.Pesquisar(2, {11});
       EXPECT_EQ(t.Exportar(), "");
       EXPECT_TRUE(t.Textos().join('\n').contains(aviso)) << t.Textos().join('\n').toStdString();
       EXPECT_TRUE(QFile::exists(antigo));
       return QString();
     },
     "",
     {},
     {"CB200307.rem pendente", "CB200308.rem"},
     {"CB200307|E", "CB200308|E"},
     {"3|CB200307|E", "11|CB200308|E"},
     {}},
    {"reutilização de uma de duas duplicatas antes da publicação do arquivo",
     [](Cancelamento& t) {
       t.ExportarEPerderAEstacao(2, {3, 11});
       return t.ReutilizarDaRemessa(t.COD_RC("CB200307", 2), {3});
     },
     "Nada foi gravado: o arquivo das remessas abaixo ainda não recebeu o seu nome na pasta",
     {"reutilizadas 000102/A-1; continuariam enviadas "},
     {"CB200307.rem pendente"},
     {"CB200307|E"},
     {"3|CB200307|E", "11|CB200307|E"},
     [](Cancelamento& t) {
       // Published at the next opening, the file is the remittance's whole.
       t.ReabrirTela();
       EXPECT_EQ(t.ArquivosNaPasta(), QStringList{"CB200307.rem"});
     }},
    {"reutilização de uma de duas duplicatas, por uma estação antiga, antes da publicação",
     [](Cancelamento& t) {
       t.ExportarEPerderAEstacao(2, {3, 11});
       t.ReutilizarEmOutraEstacao(3);
       t.roteiro_.Limpar();
       t.ReabrirTela();
       return QString();
     },
     "",
     {},
     {"CB200307.rem pendente"},
     {"CB200307|E"},
     {"3||U", "11|CB200307|E"},
     [](Cancelamento& t) {
       const QString textos = t.Textos().join('\n');
       EXPECT_TRUE(
           textos.contains("não foi liberado para envio") && textos.contains("(000102/A-1)") &&
           textos.contains(t.Escalar("SELECT TRIM(NUM_DP) || '/' || TRIM(ORD_DP) || '-' || FILIAL_DP FROM "
                                     "DUPLICATAS WHERE ID_DP = 11")))
           << textos.toStdString();
     }},
    {"duas contas bancárias com a mesma pasta escrita de dois jeitos",
     [](Cancelamento& t) {
       t.Conta10("BRD02", 7, t.Pasta() + "/");
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.EnviarAoBanco("CB200307.rem");
       t.Pesquisar(10, {11});
       EXPECT_EQ(t.Exportar(), "");
       t.roteiro_.Limpar();
       return t.CancelarArquivo(2, "CB200307.rem");
     },
     "",
     {},
     {"CB200307.rem"},
     {"CB200307|C", "CB200307|E"},
     {"3||U", "11|CB200307|E"},
     [](Cancelamento& t) {
       EXPECT_TRUE(t.Textos().join('\n').contains("não foi excluído: ele é da remessa CB200307"))
           << t.Textos().join('\n').toStdString();
     }},
    {"chaves de um ERP crescido: número de controle cortado",
     [](Cancelamento& t) {
       // An 8-digit receivable and 6-digit remittance codes.
       t.Erp().Exec("UPDATE DUPLICATAS SET ID_DP = 12345678 WHERE ID_DP = 3");
       t.Erp().Exec("SET GENERATOR COD_REMESSA_COBRANCA TO 123455");
       t.Conta10(QString(), 5, QString());
       t.Pesquisar(10, {11});
       EXPECT_EQ(t.Exportar(), "");
       t.EnviarAoBanco("CB200305.rem");
       t.Pesquisar(2, {12345678});
       EXPECT_EQ(t.Exportar(), "");
       // The file as an export before the short form wrote it.
       t.CortarControle("CB200305", 12345678);
       t.roteiro_.Limpar();
       return t.CancelarArquivo(2, "CB200305.rem");
     },
     "",
     {},
     {},
     {"CB200305|E", "CB200305|C"},
     {"12345678||U", "11|CB200305|E"},
     [](Cancelamento& t) {
       // Its own file, gone without a doubt raised: the question, and what was done.
       EXPECT_EQ(t.Textos(),
                 (QStringList{"Cancelar Remessa: Deseja realmente cancelar a remessa selecionada? Isto "
                              "irá reutilizar as duplicatas e irá excluir o arquivo selecionado.",
                              "Cancelar Remessa: A remessa 123457 foi cancelada: 1 duplicata(s) liberada(s) "
                              "para uma nova remessa."}));
     }},
    {"arquivo que não diz de qual remessa é, com remessa viva de outra conta de mesmo nome",
     [](Cancelamento& t) {
       t.Conta10(QString(), 5, QString());
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.EnviarAoBanco("CB200305.rem");
       t.Pesquisar(10, {11});
       EXPECT_EQ(t.Exportar(), "");
       QFile f(QDir(t.Pasta()).filePath("CB200305.rem"));
       EXPECT_TRUE(f.open(QIODevice::WriteOnly));
       f.write("01REMESSA\r\n9\r\n");
       f.close();
       t.roteiro_.Limpar();
       return t.CancelarArquivo(2, "CB200305.rem");
     },
     "",
     {},
     {"CB200305.rem"},
     {"CB200305|C", "CB200305|E"},
     {"3||U", "11|CB200305|E"},
     [](Cancelamento& t) {
       EXPECT_TRUE(t.Textos().join('\n').contains("não foi excluído: ele pode ser da remessa CB200305"))
           << t.Textos().join('\n').toStdString();
     }},
    {"reutilização de uma duplicata cuja remessa o ERP trocou",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.Erp().Exec("UPDATE DUPLICATAS SET REMESSA_DP = 'CB200399' WHERE ID_DP = 3");
       return t.ReutilizarDaRemessa(t.COD_RC("CB200307", 2), {3});
     },
     "Nada foi gravado: as duplicatas abaixo não estão mais somente nesta remessa.",
     {"000102/A-1: está na remessa CB200399, não mais na remessa CB200307"},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3|CB200399|E"},
     nullptr},
    {"reutilização de uma duplicata que o ERP passou a outra conta bancária",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.Erp().Exec("UPDATE DUPLICATAS SET CONTABANCO_DP = 'ITA01' WHERE ID_DP = 3");
       return t.ReutilizarDaRemessa(t.COD_RC("CB200307", 2), {3});
     },
     "Nada foi gravado: as duplicatas abaixo não estão mais somente nesta remessa.",
     {"000102/A-1: foi enviada pela conta ITA01"},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3|CB200307|E"},
     nullptr},
    {"cancelamento enquanto outra estação exporta pela mesma conta bancária",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       testdb::ConcurrentTransaction outra(
           t.Erp().Path(),
           QStringLiteral("UPDATE CONTA SET NO_REM_COB_CO = NO_REM_COB_CO WHERE COD_CO = 'BRD01'"),
           QStringLiteral("CONTA"), std::chrono::seconds(10));
       const QString recusa = t.CancelarArquivo(2, "CB200307.rem");
       EXPECT_EQ(outra.Finish(), QString());
       return recusa;
     },
     "Outra estação está exportando, cancelando ou reutilizando remessas desta conta.",
     {},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3|CB200307|E"},
     nullptr},
    {"reutilização enquanto outra estação exporta pela mesma conta bancária",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       testdb::ConcurrentTransaction outra(
           t.Erp().Path(),
           QStringLiteral("UPDATE CONTA SET NO_REM_COB_CO = NO_REM_COB_CO WHERE COD_CO = 'BRD01'"),
           QStringLiteral("CONTA"), std::chrono::seconds(10));
       const QString recusa = t.ReutilizarDaRemessa(t.COD_RC("CB200307", 2), {3});
       EXPECT_EQ(outra.Finish(), QString());
       return recusa;
     },
     "Outra estação está exportando, cancelando ou reutilizando remessas desta conta.",
     {},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3|CB200307|E"},
     nullptr},
    {"arquivo pendente examinado enquanto outra estação cancela a remessa",
     [](Cancelamento& t) {
       t.ExportarEPerderAEstacao(2, {3});
       // The other station's cancel holds the remittance row and commits
       // once this opening of the screen waits for it.
       testdb::ConcurrentTransaction outra(
           t.Erp().Path(),
           QStringLiteral("UPDATE REMESSA_COBRANCA SET SITUACAO_RC = 'C' WHERE COD_RC = %1")
               .arg(t.COD_RC("CB200307", 2)),
           QStringLiteral("REMESSA_COBRANCA"), std::chrono::seconds(10));
       t.roteiro_.Limpar();
       t.ReabrirTela();
       EXPECT_EQ(outra.Finish(), QString());
       // The file did not take its name from what the cancel was undoing.
       EXPECT_EQ(t.ArquivosNaPasta(), QStringList{"CB200307.rem pendente"});
       t.ReabrirTela();
       return QString();
     },
     "",
     {},
     {},
     {"CB200307|C"},
     {"3|CB200307|E"},
     [](Cancelamento& t) {
       EXPECT_TRUE(t.Textos().join('\n').contains("foi retirado da pasta e apagado"))
           << t.Textos().join('\n').toStdString();
     }},
    {"número cortado de um arquivo antigo com outro vencimento: o cancelamento não apaga o arquivo",
     [](Cancelamento& t) {
       t.Erp().Exec("UPDATE DUPLICATAS SET ID_DP = 12345678 WHERE ID_DP = 3");
       t.Erp().Exec("SET GENERATOR COD_REMESSA_COBRANCA TO 123455");
       t.Conta10(QString(), 5, QString());
       t.Pesquisar(10, {11});
       EXPECT_EQ(t.Exportar(), "");
       t.EnviarAoBanco("CB200305.rem");
       t.Pesquisar(2, {12345678});
       EXPECT_EQ(t.Exportar(), "");
       // The cut number of this receivable, but another due date: the line
       // is not this remittance's title.
       t.CortarControle("CB200305", 12345678, "010199");
       t.roteiro_.Limpar();
       return t.CancelarArquivo(2, "CB200305.rem");
     },
     "",
     {},
     {"CB200305.rem"},
     {"CB200305|E", "CB200305|C"},
     {"12345678||U", "11|CB200305|E"},
     [](Cancelamento& t) {
       EXPECT_TRUE(t.Textos().join('\n').contains("não foi excluído: ele pode ser da remessa CB200305"))
           << t.Textos().join('\n').toStdString();
     }},
    {"chaves de um ERP crescido: entrada confirmada, cancelamento recusado e liquidação baixada uma vez",
     [](Cancelamento& t) {
       t.ChavesCrescidas();
       t.Pesquisar(2, {12345678});
       EXPECT_EQ(t.Exportar(), "");
       // 000102,A,1,12345678,123456 does not fit: the title carries the
       // short form of its remittance row, never a cut number.
       const auto [controle, nossoNumero] = t.Titulo("CB200307");
       EXPECT_EQ(
           QString::fromStdString(controle).trimmed(),
           "RM" + t.Escalar("SELECT LPAD(COD_RD, 8, '0') FROM REMESSA_COBRANCA_DUPL WHERE DUPLICATA_RD = "
                            "12345678"));
       t.ProcessarRetorno("CB200307", 2, "Entrada Confirmada");
       QString status;
       const QString recusa = t.CancelarArquivo(2, "CB200307.rem", &status);
       EXPECT_EQ(status, "Possui retorno");
       importacaoteste::Detalhe400 liquidacao(controle, "06");
       liquidacao.NossoNumero(nossoNumero).Valor(234560).Pago(234560).Credito("170325");
       EXPECT_EQ(t.Retornar("LIQUIDACAO.RET", {liquidacao}, 6, "Liquidação", kProcBaixar), 1)
           << t.Textos().join('\n').toStdString();
       return recusa;
     },
     kNaoCancela,
     {},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"12345678|CB200307|Q"},
     [](Cancelamento& t) {
       EXPECT_EQ(t.Escalar("SELECT STATUS_DP FROM DUPLICATAS WHERE ID_DP = 12345678"), "Q");
       EXPECT_EQ(
           t.Escalar("SELECT COUNT(*) || '|' || SUM(VALORPAGO_RB) FROM RECEBTO WHERE ID_DUPLICATAS_RB = "
                     "12345678"),
           "1|2345.60");
     }},
    {"número cortado de um arquivo antigo: o retorno acha a sua remessa pelo vencimento e nosso número",
     [](Cancelamento& t) {
       t.ChavesCrescidas();
       t.Pesquisar(2, {12345678});
       EXPECT_EQ(t.Exportar(), "");
       t.CortarControle("CB200307", 12345678);
       EXPECT_EQ(t.Titulo("CB200307").first, "000102,A,1,12345678,12345");
       // The bank confirms the entry with the cut number it was sent and
       // the title's due date, 02/04/2024.
       t.ProcessarRetorno("CB200307", 2, "Entrada Confirmada", "020424");
       QString status;
       const QString recusa = t.CancelarArquivo(2, "CB200307.rem", &status);
       EXPECT_EQ(status, "Possui retorno");
       return recusa;
     },
     kNaoCancela,
     {},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"12345678|CB200307|P"},
     nullptr},
    {"instrução de abatimento exportada, cancelada e exportada de novo",
     [](Cancelamento& t) {
       const auto abatimento = [&t] {
         return t.Escalar(
             "SELECT ABATIMENTO_DP || '|' || (SELECT COUNT(*) FROM DUPLICATAS_OPERACOES WHERE "
             "DUPLICATA_DO = 3 AND OPERACAO_DO = 1) FROM DUPLICATAS WHERE ID_DP = 3");
       };
       const auto enviarAbatimento = [&t] {
         t.PesquisarAcao(2, QStringLiteral("04 - Concessão de Abatimento"), {});
         t.MarcarComValor(3, "VALOR_ABATIMENTO", 10000);
         EXPECT_EQ(t.Exportar(), "");
       };
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       enviarAbatimento();
       EXPECT_EQ(abatimento(), "100.00|1");
       EXPECT_EQ(t.Escalar("SELECT VALOR_ABAT_RD FROM REMESSA_COBRANCA_DUPL WHERE REMESSA_COBRANCA_RD = " +
                           t.COD_RC("CB200308", 2)),
                 "100");
       EXPECT_EQ(t.CancelarArquivo(2, "CB200308.rem"), "");
       // The bank never received it: exactly its amount comes off, audited.
       EXPECT_EQ(abatimento(), "0.00|0");
       EXPECT_EQ(
           t.Escalar("SELECT LIST(TRIM(ARQ_AU) || '.' || TRIM(CAMPO_AU) || ':' || TRIM(VRANT_AU) || '>' || "
                     "TRIM(VRATU_AU), ' ') FROM AUDITORIA WHERE CAMPO_AU IN ('ABATIMENTO_DP', 'VALOR_DO')"),
           "DUPLICATAS_OPERACOES.VALOR_DO:100>EXCLUIDO DUPLICATAS.ABATIMENTO_DP:100>0");
       enviarAbatimento();
       EXPECT_EQ(abatimento(), "100.00|1");
       return QString();
     },
     "",
     {},
     {"CB200307.rem", "CB200309.rem"},
     {"CB200307|E", "CB200308|C", "CB200309|E"},
     {"3|CB200309|E,U,E"},
     nullptr},
    {"instrução de desconto cancelada: a liquidação fica limitada ao que resta registrado",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       const auto [controle, nossoNumero] = t.Titulo("CB200307");
       t.PesquisarAcao(2, QStringLiteral("07 - Concessão de Desconto"), {});
       t.MarcarComValor(3, "VALOR_DESCONTO", 5000);
       EXPECT_EQ(t.Exportar(), "");
       EXPECT_EQ(
           t.Contar("SELECT COUNT(*) FROM DUPLICATAS_OPERACOES WHERE DUPLICATA_DO = 3 AND OPERACAO_DO = 2"),
           1);
       EXPECT_EQ(t.CancelarArquivo(2, "CB200308.rem"), "");
       EXPECT_EQ(t.Contar("SELECT COUNT(*) FROM DUPLICATAS_OPERACOES WHERE DUPLICATA_DO = 3"), 0);
       // Paid with the discount the bank was never told of: not settled.
       importacaoteste::Detalhe400 liquidacao(controle, "06");
       liquidacao.NossoNumero(nossoNumero).Valor(234560).Pago(229560).Credito("170325");
       liquidacao.desconto = 5000;
       t.roteiro_.Limpar();
       t.Retornar("LIQUIDACAO.RET", {liquidacao}, 6, "Liquidação", kProcBaixar);
       return QString();
     },
     "",
     {},
     {"CB200307.rem"},
     {"CB200307|E", "CB200308|C"},
     {"3|CB200307|E,U"},
     [](Cancelamento& t) {
       EXPECT_EQ(t.Escalar("SELECT STATUS_DP FROM DUPLICATAS WHERE ID_DP = 3"), "A");
       EXPECT_EQ(t.Contar("SELECT COUNT(*) FROM RECEBTO WHERE ID_DUPLICATAS_RB = 3"), 0);
       EXPECT_TRUE(t.irregulares_.join('\n').contains("Desconto de R$ 50,00 maior que o registrado"))
           << t.irregulares_.join('\n').toStdString();
     }},
    {"duas contas bancárias exportando ao mesmo tempo na mesma pasta (uma ligação simbólica)",
     [](Cancelamento& t) {
       t.Conta10("BRD02", 7, t.LigacaoParaAPasta());
       t.Pesquisar(2, {3});
       // The other bank account's export holds its row meanwhile.
       testdb::ConcurrentTransaction outra(
           t.Erp().Path(),
           QStringLiteral("UPDATE CONTA SET NO_REM_COB_CO = NO_REM_COB_CO WHERE COD_CO = 'BRD02'"),
           QStringLiteral("CONTA"), std::chrono::seconds(10));
       const QString recusa = t.Exportar();
       EXPECT_EQ(outra.Finish(), QString());
       return recusa;
     },
     "Outra estação está gerando uma remessa da conta BRD02 na mesma pasta (",
     {"Nada foi gravado"},
     {},
     {},
     {"3||"},
     [](Cancelamento& t) {
       EXPECT_EQ(t.Escalar("SELECT NO_REM_COB_CO FROM CONTA WHERE COD_CO = 'BRD01'"), "7");
       // Once the other is done, the name is taken by one of them.
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.Pesquisar(10, {11});
       EXPECT_TRUE(t.Exportar().startsWith("Já existe o arquivo de remessa "));
       EXPECT_EQ(t.Arquivos(), QStringList{"CB200307.rem"});
     }},
    {"cliente renomeado e endereço de cobrança mudado depois da pesquisa",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       t.Erp().Exec("UPDATE CLIENTE SET NOME_CL = 'Ação Comércio Renomeada' WHERE COD_CL = 2");
       t.Erp().Exec("UPDATE ENDERCLI SET RUA_EN = 'Rua Nova' WHERE CODCLI_EN = 2");
       return t.Exportar();
     },
     "Não foi possível gerar a remessa: as duplicatas abaixo mudaram desde a pesquisa.",
     {"000102/A-1: alterada depois da pesquisa (nome do cliente de Comércio Ação & Cia Ltda para Ação "
      "Comércio "
      "Renomeada; endereço de cobrança de Rua do Faturamento para Rua Nova)"},
     {},
     {},
     {"3||"},
     nullptr},
    {"arquivo pendente com o nome de outra remessa",
     [](Cancelamento& t) {
       t.ExportarEPerderAEstacao(2, {3});
       const QString pendente = t.Arquivos().value(0);
       // The same remittance's file under another final name.
       EXPECT_TRUE(
           QFile::rename(QDir(t.Pasta()).filePath(pendente),
                         QDir(t.Pasta()).filePath(QString(pendente).replace("CB200307", "CB200399"))));
       t.roteiro_.Limpar();
       t.ReabrirTela();
       return QString();
     },
     "",
     {},
     {"CB200399.rem pendente"},
     {"CB200307|E"},
     {"3|CB200307|E"},
     [](Cancelamento& t) {
       EXPECT_TRUE(t.Textos().join('\n').contains("é de uma exportação que não terminou"))
           << t.Textos().join('\n').toStdString();
     }},
    {"outra estação altera a duplicata enquanto a exportação a lê",
     [](Cancelamento& t) {
       // The bank numbers: nothing of the export writes the receivable
       // before its remittance mark.
       t.Erp().Exec("UPDATE CONTAS_COBRANCA SET BANCO_NOSSONUMERO_CC = 'S' WHERE COD_CC = 2");
       t.Pesquisar(2, {3});
       testdb::ConcurrentTransaction outra(
           t.Erp().Path(), QStringLiteral("UPDATE DUPLICATAS SET VALOR_DP = VALOR_DP + 1 WHERE ID_DP = 3"),
           QStringLiteral("DUPLICATAS"), std::chrono::seconds(10));
       const QString codigos = QStringLiteral("SELECT GEN_ID(COD_REMESSA_COBRANCA, 0) FROM RDB$DATABASE");
       const QString antes = t.Escalar(codigos);
       const QString recusa = t.Exportar();
       EXPECT_EQ(outra.Finish(), QString());
       // Refused where the receivable is read, held: before a title is
       // built or a remittance code drawn.
       EXPECT_EQ(t.Escalar(codigos), antes);
       return recusa;
     },
     "Não foi possível gerar a remessa: outra estação está trabalhando nas mesmas duplicatas",
     {},
     {},
     {},
     {"3||"},
     nullptr},
    {"número cortado antigo de duas remessas (12345 reutilizada, 123456 viva): irregular e cancelamento recusado",
     [](Cancelamento& t) {
       t.ReenvioComNumeroCortado(12345, 123456);
       EXPECT_TRUE(t.irregulares_.contains(
           "Número de controle de mais de uma remessa (remessas 12345 e 123456): a ocorrência não foi aplicada a "
           "nenhuma delas."))
           << t.irregulares_.join('\n').toStdString();
       QString status;
       const QString recusa = t.CancelarArquivo(2, "CB200308.rem", &status);
       EXPECT_EQ(status, "Retorno de remessa incerta");
       return recusa;
     },
     "Não é possível cancelar a remessa 123456: um retorno processado trouxe para as duplicatas abaixo uma "
     "resposta do banco com um número de controle cortado",
     {"000102/A-1: remessas 12345, 123456", "Nada foi gravado."},
     {"CB200307.rem", "CB200308.rem"},
     {"CB200307|E", "CB200308|E"},
     {"12345678|CB200308|U,E", "11|CB200307|P"},
     [](Cancelamento& t) {
       // The registered title keeps its number and account.
       EXPECT_EQ(t.Escalar("SELECT CONTABANCO_DP FROM DUPLICATAS WHERE ID_DP = 12345678"), "BRD01");
     }},
    // The same answer processed on another station while the cancel dialog
    // is open: the dialog saw nothing, the cancel's own check refuses.
    {"número cortado antigo de duas remessas, a resposta chegando com o diálogo aberto: cancelamento recusado",
     [](Cancelamento& t) {
       std::function<void()> retorno;
       t.ReenvioComNumeroCortado(12345, 123456, &retorno);
       QString status;
       const QString recusa = t.CancelarArquivo(2, "CB200308.rem", &status, retorno);
       EXPECT_EQ(status, "Válida");
       return recusa;
     },
     "Não é possível cancelar a remessa 123456: um retorno processado trouxe para as duplicatas abaixo uma "
     "resposta do banco com um número de controle cortado",
     {"000102/A-1: remessas 12345, 123456", "Nada foi gravado."},
     {"CB200307.rem", "CB200308.rem"},
     {"CB200307|E", "CB200308|E"},
     {"12345678|CB200308|U,E", "11|CB200307|P"},
     [](Cancelamento& t) {
       EXPECT_EQ(t.Escalar("SELECT CONTABANCO_DP FROM DUPLICATAS WHERE ID_DP = 12345678"), "BRD01");
     }},
    {"número cortado antigo de duas remessas (123451 reutilizada, 123458 viva): irregular e cancelamento recusado",
     [](Cancelamento& t) {
       t.ReenvioComNumeroCortado(123451, 123458);
       EXPECT_TRUE(t.irregulares_.contains(
           "Número de controle de mais de uma remessa (remessas 123451 e 123458): a ocorrência não foi aplicada "
           "a nenhuma delas."))
           << t.irregulares_.join('\n').toStdString();
       return t.CancelarArquivo(2, "CB200308.rem");
     },
     "Não é possível cancelar a remessa 123458: um retorno processado trouxe para as duplicatas abaixo uma "
     "resposta do banco com um número de controle cortado",
     {"000102/A-1: remessas 123451, 123458"},
     {"CB200307.rem", "CB200308.rem"},
     {"CB200307|E", "CB200308|E"},
     {"12345678|CB200308|U,E", "11|CB200307|P"},
     nullptr},
    {"número cortado antigo com o vencimento de outro título: não é dado à remessa",
     [](Cancelamento& t) {
       t.ChavesCrescidas();
       t.Pesquisar(2, {12345678});
       EXPECT_EQ(t.Exportar(), "");
       t.CortarControle("CB200307", 12345678);
       const auto [controle, nossoNumero] = t.Titulo("CB200307");
       EXPECT_EQ(t.Retornar("ENTRADA.RET", {importacaoteste::Detalhe400(controle, "02").NossoNumero(nossoNumero)},
                            2, "Entrada Confirmada", kProcNaoBaixar, "010199"),
                 0);
       EXPECT_EQ(t.irregulares_, QStringList{kSemTitulo.arg(123456)});
       return QString();
     },
     "",
     {},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"12345678|CB200307|E"},
     nullptr},
    {"número cortado antigo com o nosso número de outro título: não é dado à remessa",
     [](Cancelamento& t) {
       t.ChavesCrescidas();
       // The company numbers the titles: this one gets 5000.
       t.Erp().Exec("UPDATE CONTA SET PROXIMO_NUMERO_CO = 5000 WHERE COD_CO = 'BRD01'");
       t.Pesquisar(2, {12345678});
       EXPECT_EQ(t.Exportar(), "");
       t.CortarControle("CB200307", 12345678);
       const std::string controle = t.Titulo("CB200307").first;
       EXPECT_EQ(t.Retornar("ENTRADA.RET", {importacaoteste::Detalhe400(controle, "02").NossoNumero("09876543219")},
                            2, "Entrada Confirmada", kProcNaoBaixar, "020424"),
                 0);
       EXPECT_EQ(t.irregulares_, QStringList{kSemTitulo.arg(123456)});
       return QString();
     },
     "",
     {},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"12345678|CB200307|E"},
     nullptr},
    {"arquivo pendente de uma versão anterior depois de a remessa ser reutilizada: não é oferecido para envio",
     [](Cancelamento& t) {
       t.ExportarEPerderAEstacao(2, {3});
       const QString antigo = t.PendenteDaVersaoAnterior();
       const QString codigo = t.COD_RC("CB200307", 2);
       EXPECT_EQ(t.ReutilizarDaRemessa(codigo, {3}), "");
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.roteiro_.Limpar();
       t.ReabrirTela();
       const QString textos = t.Textos().join('\n');
       EXPECT_TRUE(textos.contains(
           QStringLiteral("O arquivo %1 foi gravado por uma versão anterior do programa para a remessa %2, que "
                          "depois foi cancelada ou teve duplicatas reutilizadas: ele não deve ser enviado ao "
                          "banco. Apague-o.")
               .arg(antigo, codigo)))
           << textos.toStdString();
       EXPECT_FALSE(textos.contains("antes de enviá-lo ao banco com o nome")) << textos.toStdString();
       return QString();
     },
     "",
     {},
     {"CB200307.rem pendente", "CB200308.rem"},
     {"CB200307|E", "CB200308|E"},
     {"3|CB200308|U,E"},
     nullptr},
    {"reutilização de uma de duas duplicatas com o arquivo pendente de uma versão anterior",
     [](Cancelamento& t) {
       t.ExportarEPerderAEstacao(2, {3, 11});
       t.PendenteDaVersaoAnterior();
       return t.ReutilizarDaRemessa(t.COD_RC("CB200307", 2), {3});
     },
     "Nada foi gravado: o arquivo das remessas abaixo ainda não recebeu o seu nome na pasta",
     {"reutilizadas 000102/A-1; continuariam enviadas "},
     {"CB200307.rem pendente"},
     {"CB200307|E"},
     {"3|CB200307|E", "11|CB200307|E"},
     nullptr},
    {"CNPJ do cliente mudado depois da pesquisa",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       t.Erp().Exec("UPDATE CLIENTE SET CGC_CL = '11444777000161' WHERE COD_CL = 2");
       return t.Exportar();
     },
     "Não foi possível gerar a remessa: as duplicatas abaixo mudaram desde a pesquisa.",
     {"000102/A-1: alterada depois da pesquisa (CNPJ/CPF do cliente de 11222333000181 para 11444777000161)"},
     {},
     {},
     {"3||"},
     nullptr},
    {"arquivo pendente apagado entre a gravação e a publicação: o arquivo perdido é dito a cada abertura",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       const QString recusa = t.ExportarParandoEm("CommitTransaction", [&t] {
         for (const QString& nome : t.Arquivos()) EXPECT_TRUE(QFile::remove(QDir(t.Pasta()).filePath(nome)));
       });
       EXPECT_TRUE(recusa.startsWith("A remessa foi gravada, mas o arquivo da remessa ")) << recusa.toStdString();
       for (int abertura = 0; abertura < 2; ++abertura) {
         t.roteiro_.Limpar();
         t.ReabrirTela();
         EXPECT_TRUE(t.Textos().join('\n').contains("O arquivo CB200307.rem da remessa " + t.COD_RC("CB200307", 2) +
                                                     " se perdeu"))
             << t.Textos().join('\n').toStdString();
       }
       // Once its receivables are freed, it is named no more, and its mark
       // is gone from the folder.
       EXPECT_EQ(t.ReutilizarDaRemessa(t.COD_RC("CB200307", 2), {3}), "");
       t.roteiro_.Limpar();
       t.ReabrirTela();
       EXPECT_EQ(t.Textos(), QStringList{});
       return QString();
     },
     "",
     {},
     {},
     {"CB200307|E"},
     {"3||U"},
     nullptr},
    {"pasta da conta apagada entre a gravação e a publicação: o arquivo perdido é dito",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       const QString recusa =
           t.ExportarParandoEm("CommitTransaction", [&t] { EXPECT_TRUE(QDir(t.Pasta()).removeRecursively()); });
       const QString codigo = t.COD_RC("CB200307", 2);
       EXPECT_EQ(recusa,
                 QStringLiteral("A remessa foi gravada, mas o arquivo da remessa %1 se perdeu: ele não está na "
                                "pasta %2, nem com o nome CB200307.rem nem pendente. A remessa %1 ficou sem "
                                "arquivo e deve ser cancelada (ou ter todas as suas duplicatas reutilizadas) "
                                "antes que as suas duplicatas possam ser enviadas de novo.")
                     .arg(codigo, t.Pasta()));
       // When the screen opens, a folder that is not there tells nothing of
       // its files: it is said to be out of reach, no remittance lost.
       t.roteiro_.Limpar();
       t.ReabrirTela();
       EXPECT_EQ(t.Textos(), QStringList{QStringLiteral("Arquivos de remessa: ") + kForaDeAlcance.arg(t.Pasta())});
       return QString();
     },
     "",
     {},
     {},
     {"CB200307|E"},
     {"3|CB200307|E"},
     nullptr},
    {"pasta de remessas fora de alcance na abertura da tela, depois de volta",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       // The share is not mounted: the folder is not there for this station.
       const QString fora = t.Pasta() + "-fora";
       EXPECT_TRUE(QDir().rename(t.Pasta(), fora));
       t.roteiro_.Limpar();
       t.ReabrirTela();
       // Said once, naming the folder; no remittance lost, none offered
       // for cancel.
       EXPECT_EQ(t.Textos(), QStringList{QStringLiteral("Arquivos de remessa: ") + kForaDeAlcance.arg(t.Pasta())});
       EXPECT_EQ(t.ArquivosDoCancelamento(2), QStringList{});
       EXPECT_TRUE(QDir().rename(fora, t.Pasta()));
       t.roteiro_.Limpar();
       t.ReabrirTela();
       EXPECT_EQ(t.Textos(), QStringList{});
       EXPECT_EQ(t.ArquivosDoCancelamento(2), QStringList{"CB200307.rem"});
       return QString();
     },
     "",
     {},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3|CB200307|E"},
     nullptr},
    {"arquivo enviado ao banco e retirado da pasta, sem marca de perda: não se perdeu",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.EnviarAoBanco("CB200307.rem");
       t.roteiro_.Limpar();
       t.ReabrirTela();
       EXPECT_EQ(t.Textos(), QStringList{});
       EXPECT_FALSE(remessa::RemessaPerdida(t.Dm().sqlCon().Database(), t.COD_RC("CB200307", 2).toInt()));
       EXPECT_EQ(t.ArquivosDoCancelamento(2), QStringList{});
       return QString();
     },
     "",
     {},
     {},
     {"CB200307|E"},
     {"3|CB200307|E"},
     nullptr},
    {"resposta ambígua de um número cortado antigo, depois a reutilização: recusada",
     [](Cancelamento& t) {
       t.ReenvioComNumeroCortado(12345, 123456);
       t.roteiro_.Limpar();
       const QString recusa = t.ReutilizarDaRemessa(t.COD_RC("CB200308", 2), {12345678});
       // Refused before its question is asked.
       EXPECT_EQ(t.Textos(), QStringList{});
       return recusa;
     },
     "A duplicata 000102/A-1 não pode ser reutilizada: um retorno processado trouxe para ela uma resposta do "
     "banco com um número de controle cortado",
     {"remessas 12345, 123456"},
     {"CB200307.rem", "CB200308.rem"},
     {"CB200307|E", "CB200308|E"},
     {"12345678|CB200308|U,E", "11|CB200307|P"},
     [](Cancelamento& t) {
       EXPECT_EQ(t.Escalar("SELECT CONTABANCO_DP FROM DUPLICATAS WHERE ID_DP = 12345678"), "BRD01");
     }},
    {"número cortado antigo de um título cujo vencimento mudou no ERP, depois o cancelamento: recusado",
     [](Cancelamento& t) {
       t.ChavesCrescidas();
       t.Pesquisar(2, {11});
       EXPECT_EQ(t.Exportar(), "");
       t.Pesquisar(2, {12345678});
       EXPECT_EQ(t.Exportar(), "");
       t.CortarControle("CB200308", 12345678);
       const auto [controle11, nosso11] = t.Titulo("CB200307");
       const auto [controle, nossoNumero] = t.Titulo("CB200308");
       // The due date changed in the ERP after the old file went.
       t.Erp().Exec("UPDATE DUPLICATAS SET VENCTO_DP = VENCTO_DP + 30 WHERE ID_DP = 12345678");
       t.roteiro_.ResponderSim();  // the return has an irregular line: processed all the same
       EXPECT_EQ(t.Retornar("ENTRADAS.RET",
                            {importacaoteste::Detalhe400(controle11, "02").NossoNumero(nosso11),
                             importacaoteste::Detalhe400(controle, "02").NossoNumero(nossoNumero)},
                            2, "Entrada Confirmada", kProcNaoBaixar, "020424"),
                 1);
       EXPECT_EQ(t.irregulares_, QStringList{kSemTitulo.arg(123457)});
       QString status;
       const QString recusa = t.CancelarArquivo(2, "CB200308.rem", &status);
       EXPECT_EQ(status, "Retorno de remessa incerta");
       return recusa;
     },
     "Não é possível cancelar a remessa 123457: um retorno processado trouxe para as duplicatas abaixo uma "
     "resposta do banco com um número de controle cortado",
     {"000102/A-1: remessas 123457", "Nada foi gravado."},
     {"CB200307.rem", "CB200308.rem"},
     {"CB200307|E", "CB200308|E"},
     {"12345678|CB200308|E", "11|CB200307|P"},
     [](Cancelamento& t) {
       EXPECT_EQ(t.Escalar("SELECT CONTABANCO_DP FROM DUPLICATAS WHERE ID_DP = 12345678"), "BRD01");
     }},
    {"resposta importada e não processada, depois o cancelamento e a reutilização",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       const auto [controle, nossoNumero] = t.Titulo("CB200307");
       t.ImportarSemProcessar("ENTRADA.RET", {importacaoteste::Detalhe400(controle, "02").NossoNumero(nossoNumero)},
                              2, "Entrada Confirmada", kProcNaoBaixar);
       const QString codigo = t.COD_RC("CB200307", 2);
       QString status;
       const QString cancelamento = t.CancelarArquivo(2, "CB200307.rem", &status);
       EXPECT_EQ(status, "Retorno importado não processado");
       EXPECT_TRUE(cancelamento.startsWith("A duplicata 000102/A-1 tem uma resposta do banco importada e ainda "
                                           "não processada na tela de retorno (arquivo "))
           << cancelamento.toStdString();
       EXPECT_TRUE(cancelamento.endsWith("antes de cancelar a remessa.")) << cancelamento.toStdString();
       t.roteiro_.Limpar();
       const QString reutilizacao = t.ReutilizarDaRemessa(codigo, {3});
       EXPECT_EQ(t.Duplicata(3), "3|CB200307|E");
       // Once the import is discarded (its screen closed), nothing holds.
       t.FecharRetorno();
       EXPECT_EQ(t.ReutilizarDaRemessa(codigo, {3}), "");
       return reutilizacao;
     },
     "A duplicata 000102/A-1 tem uma resposta do banco importada e ainda não processada na tela de retorno "
     "(arquivo ",
     {"ENTRADA.RET", "antes de reutilizar a duplicata."},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3||U"},
     nullptr},
    {"arquivo perdido de uma instrução de abatimento, resolvido pela remessa que a mensagem nomeia",
     [](Cancelamento& t) {
       const auto abatimento = [&t] {
         return t.Escalar(
             "SELECT ABATIMENTO_DP || '|' || (SELECT COUNT(*) FROM DUPLICATAS_OPERACOES WHERE "
             "DUPLICATA_DO = 3 AND OPERACAO_DO = 1) FROM DUPLICATAS WHERE ID_DP = 3");
       };
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.PesquisarAcao(2, QStringLiteral("04 - Concessão de Abatimento"), {});
       t.MarcarComValor(3, "VALOR_ABATIMENTO", 10000);
       // The instruction's file lost between its commit and its publish.
       const QString recusa = t.ExportarParandoEm("CommitTransaction", [&t] {
         for (const QString& nome : t.Arquivos())
           if (nome.endsWith(".pendente")) {
             EXPECT_TRUE(QFile::remove(QDir(t.Pasta()).filePath(nome)));
           }
       });
       EXPECT_TRUE(recusa.startsWith("A remessa foi gravada, mas o arquivo da remessa ")) << recusa.toStdString();
       EXPECT_EQ(abatimento(), "100.00|1");
       const QString instrucao = t.COD_RC("CB200308", 2);
       t.roteiro_.Limpar();
       t.ReabrirTela();
       const QString textos = t.Textos().join('\n');
       EXPECT_TRUE(textos.contains(QStringLiteral("O arquivo CB200308.rem da remessa %1 se perdeu").arg(instrucao)))
           << textos.toStdString();
       EXPECT_TRUE(textos.contains("ela deve ser cancelada em Cancelar Remessa (onde o arquivo aparece como "
                                   "perdido)"))
           << textos.toStdString();
       // Freeing the entry's receivable points to the instruction.
       t.roteiro_.Limpar();
       const QString reutilizacao = t.ReutilizarDaRemessa(t.COD_RC("CB200307", 2), {3});
       EXPECT_TRUE(reutilizacao.contains(
           QStringLiteral("está também na remessa de instrução CB200308 (código %1), cujo arquivo se perdeu")
               .arg(instrucao)))
           << reutilizacao.toStdString();
       QString status;
       EXPECT_EQ(t.CancelarArquivo(2, "CB200308.rem", &status), "");
       EXPECT_EQ(status, "Válida");
       // What its export wrote is undone, and the loss is said no more.
       EXPECT_EQ(abatimento(), "0.00|0");
       t.roteiro_.Limpar();
       t.ReabrirTela();
       EXPECT_EQ(t.Textos(), QStringList{});
       return QString();
     },
     "",
     {},
     {"CB200307.rem"},
     {"CB200307|E", "CB200308|C"},
     {"3|CB200307|E,U"},
     nullptr},
    {"CPF do cliente regravado com pontuação depois da pesquisa: os mesmos dígitos, a exportação segue",
     [](Cancelamento& t) {
       // A CPF fits the column with its punctuation.
       t.Erp().Exec("UPDATE CLIENTE SET CGC_CL = '12345678909' WHERE COD_CL = 2");
       t.Pesquisar(2, {3});
       t.Erp().Exec("UPDATE CLIENTE SET CGC_CL = '123.456.789-09' WHERE COD_CL = 2");
       return t.Exportar();
     },
     "",
     {},
     {"CB200307.rem"},
     {"CB200307|E"},
     {"3|CB200307|E"},
     nullptr},
};

class Historias : public Cancelamento, public ::testing::WithParamInterface<int> {};

TEST_P(Historias, BancoEPastaDecidem) {
  const Historia& c = kHistorias[GetParam()];
  SCOPED_TRACE(c.nome);
  roteiro_.Limpar();
  const QString recusa = c.passos(*this);
  if (c.recusa.isEmpty())
    EXPECT_EQ(recusa, "");
  else
    EXPECT_TRUE(recusa.startsWith(c.recusa)) << recusa.toStdString();
  for (const QString& trecho : c.recusaNomeia) EXPECT_TRUE(recusa.contains(trecho)) << recusa.toStdString();
  EXPECT_EQ(ArquivosNaPasta(), c.arquivos);
  EXPECT_EQ(Remessas(), c.remessas);
  for (const QString& esperada : c.duplicatas)
    EXPECT_EQ(Duplicata(esperada.section('|', 0, 0).toInt()), esperada);
  if (c.conferir) c.conferir(*this);
}

INSTANTIATE_TEST_SUITE_P(Tela, Historias, ::testing::Range(0, static_cast<int>(std::size(kHistorias))));

// Each reason that keeps receivables from being undone, and which of the
// cancel, the reuse and the release it refuses, as the dialogs and the
// transactions ask it (remessa::RecusasDesfazer).
using remessa::TMotivoRecusa;
using TMotivos = std::set<TMotivoRecusa>;
struct CasoRecusa {
  const char* nome;
  // Brings the state about; the receivables to undo, with their remittance.
  std::function<QList<remessa::TLiberacaoDuplicata>(Cancelamento&)> preparar;
  TMotivos cancelar, reutilizar, liberar;
};

QList<remessa::TLiberacaoDuplicata> Itens(Cancelamento& t, const QString& remessa, const QList<int>& ids) {
  QList<remessa::TLiberacaoDuplicata> itens;
  for (int id : ids) itens.append({id, t.COD_RC(remessa, 2).toInt(), QString::number(id)});
  return itens;
}

const CasoRecusa kCasosRecusa[] = {
    {"resposta ambígua de um número cortado",
     [](Cancelamento& t) {
       t.ReenvioComNumeroCortado(12345, 123456);
       return Itens(t, "CB200308", {12345678});
     },
     {TMotivoRecusa::RespostaAmbigua}, {TMotivoRecusa::RespostaAmbigua}, {}},
    {"entrada confirmada pelo banco",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.ProcessarRetorno("CB200307", 2, "Entrada Confirmada");
       return Itens(t, "CB200307", {3});
     },
     {TMotivoRecusa::RespostaDoBanco}, {}, {}},
    {"duplicata já reutilizada",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3, 11});
       EXPECT_EQ(t.Exportar(), "");
       EXPECT_EQ(t.ReutilizarDaRemessa(t.COD_RC("CB200307", 2), {3}), "");
       return Itens(t, "CB200307", {3});
     },
     {TMotivoRecusa::Reutilizada}, {}, {}},
    {"duplicata numerada pela empresa e quitada no ERP",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       EXPECT_NE(t.Escalar("SELECT COALESCE(NUMDUPBANCO_DP, '') FROM DUPLICATAS WHERE ID_DP = 3"), "");
       t.Erp().Exec("UPDATE DUPLICATAS SET STATUS_DP = 'Q' WHERE ID_DP = 3");
       return Itens(t, "CB200307", {3});
     },
     {TMotivoRecusa::Quitada}, {}, {}},
    {"resposta importada e não processada",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       const auto [controle, nossoNumero] = t.Titulo("CB200307");
       t.ImportarSemProcessar("ENTRADA.RET",
                              {importacaoteste::Detalhe400(controle, "02").NossoNumero(nossoNumero)}, 2,
                              "Entrada Confirmada", kProcNaoBaixar);
       return Itens(t, "CB200307", {3});
     },
     {TMotivoRecusa::RetornoNaoProcessado}, {TMotivoRecusa::RetornoNaoProcessado},
     {TMotivoRecusa::RetornoNaoProcessado}},
    {"instrução de abatimento com o arquivo perdido",
     [](Cancelamento& t) {
       t.Pesquisar(2, {3});
       EXPECT_EQ(t.Exportar(), "");
       t.PesquisarAcao(2, QStringLiteral("04 - Concessão de Abatimento"), {});
       t.MarcarComValor(3, "VALOR_ABATIMENTO", 10000);
       t.ExportarParandoEm("CommitTransaction", [&t] {
         for (const QString& nome : t.Arquivos())
           if (nome.endsWith(".pendente")) QFile::remove(QDir(t.Pasta()).filePath(nome));
       });
       return Itens(t, "CB200307", {3});
     },
     {TMotivoRecusa::InstrucaoPerdida}, {TMotivoRecusa::InstrucaoPerdida}, {TMotivoRecusa::InstrucaoPerdida}},
    {"exportação que não publicou o seu arquivo",
     [](Cancelamento& t) {
       t.ExportarEPerderAEstacao(2, {3, 11});
       return Itens(t, "CB200307", {3});
     },
     {}, {TMotivoRecusa::ExportacaoEmAndamento}, {TMotivoRecusa::ExportacaoEmAndamento}},
};

class Recusas : public Cancelamento, public ::testing::WithParamInterface<int> {};

TEST_P(Recusas, CadaMotivoRecusaOQueDeve) {
  const CasoRecusa& c = kCasosRecusa[GetParam()];
  SCOPED_TRACE(c.nome);
  roteiro_.Limpar();
  QList<remessa::TLiberacaoDuplicata> itens = c.preparar(*this);
  const QSqlDatabase db = Dm().sqlCon().Database();
  const auto motivos = [&](remessa::TDesfazer acao, QList<remessa::TLiberacaoDuplicata> lista) {
    TMotivos m;
    for (const remessa::TRecusa& r : remessa::RecusasDesfazer(db, acao, lista)) {
      EXPECT_FALSE(r.Mensagem.isEmpty());
      m.insert(r.Motivo);
    }
    return m;
  };
  EXPECT_EQ(motivos(remessa::TDesfazer::Cancelar, itens), c.cancelar);
  EXPECT_EQ(motivos(remessa::TDesfazer::Reutilizar, itens), c.reutilizar);
  // The release's rows carry no remittance: it is found from the receivable.
  for (auto& d : itens) d.Remessa = 0;
  EXPECT_EQ(motivos(remessa::TDesfazer::Liberar, itens), c.liberar);
}

INSTANTIATE_TEST_SUITE_P(Motivos, Recusas, ::testing::Range(0, static_cast<int>(std::size(kCasosRecusa))));

// Set in the copy of the test process that runs in a user and mount
// namespace of its own.
constexpr char kEspacoDeMontagemProprio[] = "COBRANCA_TESTE_ESPACO_DE_MONTAGEM";

// Runs the current test again in a child process with a user and mount
// namespace of its own (util-linux's unshare), where a user without the
// right to mount in the machine's namespace may still bind-mount. Fails,
// naming why, when that cannot be done or the test fails there.
void RodarEmEspacoDeMontagemProprio(const std::string& semPermissao) {
  const ::testing::TestInfo* teste = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString nome = QStringLiteral("%1.%2").arg(QString::fromUtf8(teste->test_suite_name()),
                                                   QString::fromUtf8(teste->name()));
  const QString programa = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(QString::fromLatin1(kEspacoDeMontagemProprio), QStringLiteral("1"));
  // The embedded engine's lock and work files of the other tests may belong
  // to a user the namespace does not map (a server's): the copy keeps its own.
  QTemporaryDir firebird;
  ASSERT_TRUE(firebird.isValid());
  for (const char* pasta : {"lock", "tmp"}) {
    const QString caminho = firebird.filePath(QString::fromLatin1(pasta));
    ASSERT_TRUE(QDir().mkpath(caminho));
    ambiente.insert(QStringLiteral("FIREBIRD_") + QString::fromLatin1(pasta).toUpper(), caminho);
  }
  QProcess filho;
  filho.setProcessEnvironment(ambiente);
  filho.setProcessChannelMode(QProcess::MergedChannels);
  filho.start(QStringLiteral("unshare"), {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                          QStringLiteral("--mount"), programa,
                                          QStringLiteral("--gtest_filter=") + nome});
  if (!filho.waitForStarted(-1)) {
    ADD_FAILURE() << "sem permissão para montar (" << semPermissao
                  << ") e o programa unshare (util-linux) não pôde ser executado: "
                  << filho.errorString().toStdString();
    return;
  }
  filho.waitForFinished(-1);
  const QString saida = QString::fromLocal8Bit(filho.readAll());
  // The child must have run the test itself and passed it, not skipped it.
  EXPECT_TRUE(filho.exitStatus() == QProcess::NormalExit && filho.exitCode() == 0 &&
              saida.contains(QStringLiteral("[       OK ] ") + nome))
      << "sem permissão para montar (" << semPermissao
      << "); num espaço de usuário e de montagem próprio o teste não passou:\n"
      << saida.toStdString();
}

// Two bank accounts whose folders are one directory reached by two paths
// that no link resolution makes one (a bind mount, as a share mounted
// twice or a case-insensitive mount spelled with other letters): the
// directory lock still knows them as one. Without the right to mount, it
// runs in a namespace of its own where an ordinary user may bind-mount.
TEST_F(Cancelamento, PastaMontadaEmOutroCaminhoEUmaSoPasta) {
  const QString montada = pasta_.filePath("m");
  ASSERT_TRUE(QDir().mkpath(montada));
  if (::mount(QFile::encodeName(Pasta()).constData(), QFile::encodeName(montada).constData(), nullptr, MS_BIND,
              nullptr) != 0) {
    const std::string causa = std::strerror(errno);
    if (qEnvironmentVariableIsSet(kEspacoDeMontagemProprio))
      FAIL() << "sem permissão para montar nem num espaço de usuário e de montagem próprio: " << causa;
    RodarEmEspacoDeMontagemProprio(causa);
    return;
  }
  struct Desmontar {
    QByteArray caminho;
    ~Desmontar() { ::umount2(caminho.constData(), MNT_DETACH); }
  } desmontar{QFile::encodeName(montada)};
  EXPECT_NE(QFileInfo(montada).canonicalFilePath(), QFileInfo(Pasta()).canonicalFilePath());
  Conta10("BRD02", 7, montada);
  Pesquisar(2, {3});
  testdb::ConcurrentTransaction outra(
      Erp().Path(), QStringLiteral("UPDATE CONTA SET NO_REM_COB_CO = NO_REM_COB_CO WHERE COD_CO = 'BRD02'"),
      QStringLiteral("CONTA"), std::chrono::seconds(10));
  const QString recusa = Exportar();
  EXPECT_EQ(outra.Finish(), QString());
  EXPECT_TRUE(recusa.startsWith("Outra estação está gerando uma remessa da conta BRD02 na mesma pasta (")) << recusa.toStdString();
  EXPECT_EQ(Arquivos(), QStringList{});
  EXPECT_EQ(Escalar("SELECT NO_REM_COB_CO FROM CONTA WHERE COD_CO = 'BRD01'"), "7");
}

// A file operation refused by the system names its cause in Portuguese,
// never in the system's English, wherever the remittance files are moved.
struct FalhaDeDisco {
  const char* nome;
  remessa::TOperacaoArquivo operacao;
  int erro;
  std::function<QString(Cancelamento&)> passos;  // what the user sees
  QString causa;
};

const FalhaDeDisco kFalhas[] = {
    {"disco cheio ao retirar o arquivo de uma remessa cancelada", remessa::TOperacaoArquivo::Renomear, ENOSPC,
     [](Cancelamento& t) { return t.CancelarArquivo(2, "CB200307.rem"); }, "o disco está cheio"},
    {"sem permissão ao retirar o arquivo de uma remessa cancelada", remessa::TOperacaoArquivo::Renomear,
     EACCES, [](Cancelamento& t) { return t.CancelarArquivo(2, "CB200307.rem"); },
     "sem permissão de acesso à pasta ou ao arquivo"},
    {"disco cheio ao gravar o arquivo de uma exportação", remessa::TOperacaoArquivo::Sincronizar, ENOSPC,
     [](Cancelamento& t) {
       t.Pesquisar(2, {11});
       return t.Exportar();
     },
     "o disco está cheio"},
    {"sem permissão ao publicar o arquivo de uma exportação", remessa::TOperacaoArquivo::Renomear, EACCES,
     [](Cancelamento& t) {
       t.Pesquisar(2, {11});
       return t.Exportar();
     },
     "A remessa foi gravada, mas o arquivo da remessa "},
    {"pasta que sumiu ao publicar o arquivo de uma exportação interrompida",
     remessa::TOperacaoArquivo::Renomear, ENOENT,
     [](Cancelamento& t) {
       remessa::InjetarFalhaDeArquivo(nullptr);
       t.ExportarEPerderAEstacao(2, {11});
       remessa::InjetarFalhaDeArquivo(
           [](remessa::TOperacaoArquivo o) { return o == remessa::TOperacaoArquivo::Renomear ? ENOENT : 0; });
       t.roteiro_.Limpar();
       t.ReabrirTela();
       return t.Textos().join('\n');
     },
     "o arquivo ou a pasta não existe"},
};

// Two collection accounts of two bank accounts write into one folder: the
// cancel dialog of each lists only its own account's files, never the
// other's nor a file no remittance of it wrote.
TEST_F(Cancelamento, DialogoDeUmaContaListaSoOsArquivosDela) {
  Conta10("BRD02", 5, Pasta());
  Pesquisar(2, {3});
  ASSERT_EQ(Exportar(), "");
  Pesquisar(10, {11});
  ASSERT_EQ(Exportar(), "");
  QFile outro(QDir(Pasta()).filePath("BB170301.rem"));
  ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
  outro.close();
  ASSERT_EQ(Arquivos(), (QStringList{"BB170301.rem", "CB200305.rem", "CB200307.rem"}));
  EXPECT_EQ(ArquivosDoCancelamento(2), QStringList{"CB200307.rem"});
  EXPECT_EQ(ArquivosDoCancelamento(10), QStringList{"CB200305.rem"});
}

class FalhasDeDisco : public Cancelamento, public ::testing::WithParamInterface<int> {};

TEST_P(FalhasDeDisco, CausaEmPortugues) {
  const FalhaDeDisco& c = kFalhas[GetParam()];
  SCOPED_TRACE(c.nome);
  Pesquisar(2, {3});
  ASSERT_EQ(Exportar(), "");
  const QString codigo = COD_RC("CB200307", 2);
  remessa::InjetarFalhaDeArquivo([&c](remessa::TOperacaoArquivo o) { return o == c.operacao ? c.erro : 0; });
  const QString texto = c.passos(*this);
  remessa::InjetarFalhaDeArquivo(nullptr);
  EXPECT_TRUE(texto.contains(c.causa)) << texto.toStdString();
  EXPECT_FALSE(texto.contains(QString::fromLocal8Bit(std::strerror(c.erro)))) << texto.toStdString();
  // Nothing of the cancel was written; the first remittance's file stays.
  EXPECT_EQ(Escalar("SELECT SITUACAO_RC FROM REMESSA_COBRANCA WHERE COD_RC = " + codigo), "E");
  EXPECT_TRUE(Arquivos().contains("CB200307.rem"));
}

INSTANTIATE_TEST_SUITE_P(Tela, FalhasDeDisco, ::testing::Range(0, static_cast<int>(std::size(kFalhas))));

}  // namespace
