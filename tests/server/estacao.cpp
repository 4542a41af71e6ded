// cobranca-estacao: one workstation of a test, as a process of its own. It
// runs one step of the program against an ERP database given by its path
// (a server path "host/PORT:/file" for tests of several workstations),
// through the same engine code the screens run, and ends:
//
//   cobranca-estacao exportar DB CONTA PASTA_PROGRAMA ID...
//       the remittance export of collection account CONTA with the given
//       receivables ticked, with today fixed at 11/12/2026 09:30;
//   cobranca-estacao processar ARQUIVO CONTA
//       the return screen (offscreen) on the installation COBRANCA_CONFIG
//       names: the account chosen, the file imported, then "Processar";
//   cobranca-estacao salvar-conta DB CONTA NOME
//       collection account CONTA saved with the name NOME.
//
// Steps of the remittance screen (offscreen, on the installation
// COBRANCA_CONFIG names, today fixed at 11/12/2026 09:30 or at the day
// COBRANCA_HOJE gives, yyyy-MM-dd):
//   cobranca-estacao pesquisar-exportar CONTA VENC_INI VENC_FIM MARCAR ESPERA_MS SEMENTE
//       the account chosen, the receivables due from VENC_INI to VENC_FIM
//       (yyyy-MM-dd) searched, MARCAR of the rows ticked (chosen by
//       SEMENTE), ESPERA_MS milliseconds of a user looking at the grid
//       (the selection goes stale meanwhile), then "Exportar"; prints
//       "PESQUISADAS <n> MARCADAS <id,id...>" before the wait, and
//       "SEM DUPLICATAS" (nothing exported) when the search finds none;
//   cobranca-estacao pesquisar-instruir CONTA ACAO ESPERA_MS ID:VALOR...
//       an instruction (ACAO "04" abatement, "06" due-date change, "07"
//       discount) for the registered receivables ID: the action chosen,
//       the search on their due dates, each row ticked with its VALOR
//       cents in the action's amount column, ESPERA_MS ms of a user at the
//       grid, then "Exportar"; "SEM DUPLICATAS" when the search lists none;
//   cobranca-estacao cancelar CONTA ARQUIVO [ESPERA_MS]
//       "Cancelar Remessa": the remittance file ARQUIVO (its name, as the
//       dialog lists the account's folder) cancelled;
//   cobranca-estacao reutilizar REMESSA [ESPERA_MS]
//       "Reutilizar duplicatas": every receivable of the remittance file
//       REMESSA (its name without extension) freed for a new remittance;
//       "SEM DUPLICATAS" when the search finds none (the dialog is closed).
//   Both wait ESPERA_MS milliseconds (default none) between the dialog's
//   search and its confirmation, as a user reading the list: what they
//   read may change meanwhile.
//   cobranca-estacao gravar-conta CONTA NOME [ESPERA_MS]
//       "Contas de cobrança": collection account CONTA opened by its
//       search, "Alterar", NOME typed as its name, ESPERA_MS milliseconds
//       (default none) of a user at the screen, then "Gravar": the screen's
//       own save, which writes only what was changed; prints "SALVA CONTA"
//       when it ended without an error box.
// Each prints "FEITO" when the screen's step ended without an error box.
//
// SYSDBA's password comes from ISC_PASSWORD (never the command line). It
// prints one line per message the program shows ("MENSAGEM <caption>:
// <text>") and a result line: "EXPORTADA <COD_RC> <file>", "RECUSADA
// <message>" (exit code 3) or "ERRO <message>" (exit code 1).
//
// A test reaches a moment of the step deterministically with
// COBRANCA_PAUSA=<point> and COBRANCA_PAUSA_SINAL=<file>: at the point the
// process writes its pid into the file and stops itself (SIGSTOP); the test
// then kills it or lets it go on (SIGCONT). The points:
//   inicio      connected, the step about to run;
//   importado   (processar) the return imported, "Processar" about to run;
//   gravando    (exportar) the remittance file written under its temporary
//               name, not yet synced nor renamed (inside the generator);
//   gravado     (exportar) the file written under its pending name, the
//               transaction still open;
//   confirmado  (exportar) committed, the file not yet under its final name.
//   pesquisado  (pesquisar-exportar) searched and ticked, before the wait;
//               (cancelar, reutilizar) the dialog's list read, before the
//               wait; (gravar-conta) the account read and in edit, before
//               the wait.
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QToolButton>
#include <QSaveFile>
#include <QThread>
#include <cstdio>
#include <memory>

#include "accounts/ContaCobranca.h"
#include "accounts/uPadraoExportacao.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolData.h"
#include "controls/DFastReport.h"
#include "controls/uPesquisaPadrao.h"
#include "data/DPrinc.h"
#include "data/FbConnection.h"
#include "data/Mensagens.h"
#include "remittance/ExportacaoRemessa.h"
#include "remittance/uReutilizacaoRemessa.h"
#include "remittance/uEnvio.h"
#include "returns/uRetorno.h"
#include "tests/data/TestPrinc.h"
#include "tests/remittance/ExportacaoTeste.h"
#include "tests/returns/ImportacaoTeste.h"

namespace {

QByteArray PontoDePausa() {
  return qgetenv("COBRANCA_PAUSA");
}

void Pausar(const char* ponto) {
  if (PontoDePausa() != ponto) return;
  std::fflush(stdout);
  QSaveFile sinal(QString::fromLocal8Bit(qgetenv("COBRANCA_PAUSA_SINAL")));
  if (sinal.open(QIODevice::WriteOnly)) {
    sinal.write(QByteArray::number(static_cast<qint64>(::getpid())));
    sinal.commit();
  }
  ::raise(SIGSTOP);
}

void Escrever(const QString& linha) {
  std::fputs((linha + QLatin1Char('\n')).toUtf8().constData(), stdout);
  std::fflush(stdout);
}

// Every message box of the program as a line; questions answered Yes.
class TMensagensEstacao : public TMensagens {
 public:
  void Mostrar(TTipoMensagem, const QString& titulo, const QString& texto) override {
    Escrever(QStringLiteral("MENSAGEM ") + titulo + QStringLiteral(": ") + texto);
  }
  bool Perguntar(const QString& titulo, const QString& texto) override {
    Mostrar(TTipoMensagem::Confirmacao, titulo, texto);
    return true;
  }
  bool ConfirmarPalavra(const QString& titulo, const QString& texto, const QString&) override {
    Mostrar(TTipoMensagem::Confirmacao, titulo, texto);
    return false;
  }
};

QString Senha() {
  return QString::fromLocal8Bit(qgetenv("ISC_PASSWORD"));
}

int Exportar(const QStringList& a) {
  if (a.size() < 4) throw std::invalid_argument("exportar DB CONTA PASTA_PROGRAMA ID...");
  bol::FixedClock relogio(bol::EncodeDateTime(2026, 12, 11, 9, 30, 0));
  bol::SetClock(&relogio);
  QSqlDatabase con = OpenFirebird(QStringLiteral("estacao"), a[0], QStringLiteral("SYSDBA"), Senha());
  TContextoRemessa ctx;
  ctx.Conta = TCadastroContasCobranca(con).Ler(a[1].toInt());
  if (!ctx.Conta) throw std::invalid_argument("conta não encontrada");
  ctx.Acao = QStringLiteral("01 - Remessa");
  ctx.Usuario = QStringLiteral("ESTACAO");
  ctx.BancoConta = ctx.Conta->BANCO_CO;
  ctx.PastaPrograma = a[2];
  std::unique_ptr<TVTClientDataSet> selecao(CriarDataSetSelecao());
  for (int i = 3; i < a.size(); ++i) {
    // The receivable as a search reads it: the export refuses one that
    // differs from the database.
    QSqlQuery q(con);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM DUPLICATAS WHERE ID_DP = ?"));
    q.addBindValue(a[i].toInt());
    if (!q.exec() || !q.next() || q.value(0).toInt() != 1) throw std::invalid_argument("duplicata não encontrada");
    exportacaoteste::Adicionar(*selecao, exportacaoteste::LinhaDoBanco(con, a[i].toInt()));
  }
  selecao->First();

  bol::TBolBoleto boleto;
  TExportacaoRemessa exportacao(con, boleto, nullptr);
  exportacao.AposEtapa = [](const QString& etapa) {
    if (etapa == QLatin1String("ThreadRemessaBol")) Pausar("gravado");
    if (etapa == QLatin1String("CommitTransaction")) Pausar("confirmado");
  };
  Pausar("inicio");
  const TResultadoExportacao r = exportacao.Exportar(ctx, *selecao);
  if (!r.Exportada) {
    Escrever(QStringLiteral("RECUSADA exportação não concluída"));
    return 3;
  }
  Escrever(QStringLiteral("EXPORTADA %1 %2").arg(r.Remessa.COD_RC).arg(r.Remessa.ArquivoFinal));
  return 0;
}

class TJanelaEstacao : public TJanelaPrincipal {
 public:
  QString Usuario() const override { return QStringLiteral("ESTACAO"); }
  bool Master() const override { return false; }
};

// The return report is made and saved as PDF; its preview shows nothing.
class TReportUiEstacao : public controls::TReportModuleUi {
 public:
  void Warning(const QString& text) override { Escrever(QStringLiteral("MENSAGEM Relatório: ") + text); }
  int ChooseTemplate(controls::TdmFastReport&, const std::vector<controls::TReportRow>& rows, bool) override {
    return rows.empty() ? 0 : rows.front().Codigo;
  }
  std::optional<QString> AskDescription(const QString&, const QStringList&) override { return std::nullopt; }
  void ShowPreview(const report::TPreparedReport&, const QString&) override {}
  void Design(controls::TdmFastReport&, const QByteArray&) override {}
  std::optional<QString> ChooseOrder(const QStringList&, const QStringList&) override { return std::nullopt; }
};

int Processar(const QStringList& a) {
  if (a.size() < 2) throw std::invalid_argument("processar ARQUIVO CONTA");
  TSettings settings = testprinc::SettingsTeste();
  for (int chave = 1; chave <= 8; ++chave) settings.SetSenhaBanco(chave, Senha());
  TdmPrinc dm(settings);
  dm.SetEncerrar([] {});
  dm.SetUsuario(QStringLiteral("ESTACAO"));
  TJanelaEstacao janela;
  TReportUiEstacao ui;
  TVTClientDataSet catalogo;
  // Bradesco CNAB 400 and Banco do Brasil CNAB 240 (a CNAB 240 account
  // takes its procedure from the FEBRABAN240 rows, its description from
  // the CNAB240 ones): entries, payments, and the answers to instructions
  // (granted, or refused: "Não baixar").
  importacaoteste::PreencherCatalogo(
      catalogo, {{237, "CNAB400", 2, "Entrada Confirmada", 7},
                 {237, "CNAB400", 6, "Liquidação", 2},
                 {237, "CNAB400", 12, "Abatimento Concedido", 5},
                 {237, "CNAB400", 14, "Vencimento Alterado", 5},
                 {237, "CNAB400", 32, "Instrução Rejeitada", 11},
                 {1, "CNAB240", 2, "Entrada Confirmada", 7},
                 {1, "CNAB240", 6, "Liquidação", 2},
                 {1, "CNAB240", 7, "Confirmação da Instrução de Desconto", 5},
                 {1, "CNAB240", 12, "Confirmação da Instrução de Abatimento", 5},
                 {1, "CNAB240", 14, "Confirmação da Alteração de Vencimento", 5},
                 {1, "CNAB240", 26, "Instrução Rejeitada", 11},
                 {1, "FEBRABAN240", 2, "Entrada Confirmada", 7},
                 {1, "FEBRABAN240", 6, "Liquidação", 2},
                 {1, "FEBRABAN240", 7, "Confirmação da Instrução de Desconto", 5},
                 {1, "FEBRABAN240", 12, "Confirmação da Instrução de Abatimento", 5},
                 {1, "FEBRABAN240", 14, "Confirmação da Alteração de Vencimento", 5},
                 {1, "FEBRABAN240", 26, "Instrução Rejeitada", 11}});
  TfrmRetorno tela(dm, janela);
  tela.SetCatalogoOcorrencias(&catalogo);
  tela.SetReportUi(&ui);
  Pausar("inicio");
  tela.SelecionarConta(a[1].toInt());
  tela.edtArquivoRetorno()->setText(a[0]);
  tela.btImportar()->click();
  Pausar("importado");
  tela.btnProcessar()->click();
  Escrever(QStringLiteral("PROCESSADO"));
  return 0;
}

int SalvarConta(const QStringList& a) {
  if (a.size() < 3) throw std::invalid_argument("salvar-conta DB CONTA NOME");
  QSqlDatabase con = OpenFirebird(QStringLiteral("estacao"), a[0], QStringLiteral("SYSDBA"), Senha());
  TCadastroContasCobranca cadastro(con);
  std::optional<TContaCobranca> conta = cadastro.Ler(a[1].toInt());
  if (!conta) throw std::invalid_argument("conta não encontrada");
  const TContaCobranca lida = *conta;
  conta->NOME_CC = a[2];
  Pausar("inicio");
  cadastro.Gravar(*conta, lida);
  Escrever(QStringLiteral("SALVA %1").arg(*conta->COD_CC));
  return 0;
}

// The main data module of the installation COBRANCA_CONFIG names, as the
// program's start-up leaves it for the screens.
struct TInstalacaoEstacao {
  TInstalacaoEstacao() : settings(testprinc::SettingsTeste()) {
    for (int chave = 1; chave <= 8; ++chave) settings.SetSenhaBanco(chave, Senha());
    dm = std::make_unique<TdmPrinc>(settings);
    dm->SetEncerrar([] {});
    dm->SetUsuario(QStringLiteral("ESTACAO"));
  }
  TSettings settings;
  std::unique_ptr<TdmPrinc> dm;
  TJanelaEstacao janela;
};

// Today of the remittance screen's steps: COBRANCA_HOJE (yyyy-MM-dd) when
// set, else 11/12/2026 as in `exportar`; 09:30.
bol::TDateTime HojeEstacao() {
  QDate d = QDate::fromString(QString::fromLatin1(qgetenv("COBRANCA_HOJE")), Qt::ISODate);
  if (!d.isValid()) d = QDate(2026, 12, 11);
  return bol::EncodeDateTime(d.year(), d.month(), d.day(), 9, 30, 0);
}

// The remittance screen of the installation with the account chosen as the
// user does.
struct TTelaRemessa {
  explicit TTelaRemessa(int conta) : relogio(HojeEstacao()) {
    bol::SetClock(&relogio);
    tela = std::make_unique<TfrmEnvio>(*inst.dm, inst.janela);
    if (conta > 0) {
      const int indice = tela->cbContaCobranca()->findData(conta);
      if (indice < 0) throw std::invalid_argument("conta não encontrada");
      tela->cbContaCobranca()->setCurrentIndex(indice);
      tela->cbContaCobrancaChange();
    }
  }
  ~TTelaRemessa() {
    tela.reset();
    bol::SetClock(nullptr);
  }
  bol::FixedClock relogio;
  TInstalacaoEstacao inst;
  std::unique_ptr<TfrmEnvio> tela;
};

void ExportarDaTela(TTelaRemessa& t);

int PesquisarExportar(const QStringList& a) {
  if (a.size() < 6) throw std::invalid_argument("pesquisar-exportar CONTA VENC_INI VENC_FIM MARCAR ESPERA_MS SEMENTE");
  TTelaRemessa t(a[0].toInt());
  TfrmEnvio& tela = *t.tela;
  tela.VenctoIni()->SetDate(QDate::fromString(a[1], Qt::ISODate));
  tela.VenctoFim()->SetDate(QDate::fromString(a[2], Qt::ISODate));
  Pausar("inicio");
  tela.btPesquisarClick();
  TVTClientDataSet& ds = tela.cdsListarDuplicatas();
  QList<int> ids;
  const int campoId = ds.FieldByName(QStringLiteral("ID_DP")).Index();
  for (int i = 0; i < ds.RecordCount(); ++i) ids << ds.RowValue(i, campoId).toInt();
  QRandomGenerator sorteio(a[5].toUInt());
  QStringList marcadas;
  for (int n = 0; n < a[3].toInt() && !ids.isEmpty(); ++n) {
    const int id = ids.takeAt(static_cast<int>(sorteio.bounded(static_cast<quint32>(ids.size()))));
    if (!ds.Locate(QStringLiteral("ID_DP"), {id})) continue;
    ds.Edit();
    ds.FieldByName(QStringLiteral("SELEC")).SetAsBoolean(true);
    ds.Post();
    marcadas << QString::number(id);
  }
  Escrever(QStringLiteral("PESQUISADAS %1 MARCADAS %2").arg(ds.RecordCount()).arg(marcadas.join(QLatin1Char(','))));
  // Nothing left in those dates: the user searches elsewhere.
  if (ds.RecordCount() == 0) {
    Escrever(QStringLiteral("SEM DUPLICATAS"));
    return 0;
  }
  Pausar("pesquisado");
  QThread::msleep(a[4].toULong());
  ExportarDaTela(t);
  return 0;
}

// "Exportar" on the screen's ticked rows, through the screen's own export
// without the receipt (a PDF per remittance adds nothing to what the
// stations share); prints "FEITO" at the end.
void ExportarDaTela(TTelaRemessa& t) {
  TfrmEnvio& tela = *t.tela;
  tela.SetExportarRemessa([&t](TfrmEnvio& tela) {
    TExportacaoRemessa exportacao(t.inst.dm->sqlCon().Database(), tela.Boleto(), nullptr);
    exportacao.AposEtapa = [](const QString& etapa) {
      if (etapa == QLatin1String("ThreadRemessaBol")) Pausar("gravado");
      if (etapa == QLatin1String("CommitTransaction")) Pausar("confirmado");
    };
    const TResultadoExportacao r = exportacao.Exportar(tela.ContextoExportacao(), tela.cdsListarDuplicatas());
    if (r.Exportada) Escrever(QStringLiteral("EXPORTADA %1 %2").arg(r.Remessa.COD_RC).arg(r.Remessa.ArquivoFinal));
  });
  tela.btExportarClick();
  Escrever(QStringLiteral("FEITO"));
}

// An instruction for registered receivables: the action chosen, the search
// on their due dates, each one's row ticked with its amount in the action's
// column ("Valor abatimento" for "04", "Valor desconto" for "07"; none for
// "06"), a user's look, then "Exportar".
int PesquisarInstruir(const QStringList& a) {
  if (a.size() < 4) throw std::invalid_argument("pesquisar-instruir CONTA ACAO ESPERA_MS ID:VALOR...");
  TTelaRemessa t(a[0].toInt());
  TfrmEnvio& tela = *t.tela;
  QComboBox* acoes = tela.cbAcoesCobranca();
  int indice = -1;
  for (int i = 0; i < acoes->count(); ++i)
    if (acoes->itemText(i).startsWith(a[1] + QStringLiteral(" - "))) indice = i;
  if (indice < 0) throw std::invalid_argument("ação de cobrança não encontrada");
  acoes->setCurrentIndex(indice);
  QList<QPair<int, qint64>> titulos;
  QDate primeiro, ultimo;
  for (int i = 3; i < a.size(); ++i) {
    const int id = a[i].section(QLatin1Char(':'), 0, 0).toInt();
    titulos << qMakePair(id, a[i].section(QLatin1Char(':'), 1, 1).toLongLong());
    QSqlQuery q(t.inst.dm->sqlCon().Database());
    q.prepare(QStringLiteral("SELECT VENCTO_DP FROM DUPLICATAS WHERE ID_DP = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next()) throw std::invalid_argument("duplicata não encontrada");
    const QDate vencimento = q.value(0).toDate();
    if (!primeiro.isValid() || vencimento < primeiro) primeiro = vencimento;
    if (!ultimo.isValid() || vencimento > ultimo) ultimo = vencimento;
  }
  tela.VenctoIni()->SetDate(primeiro);
  tela.VenctoFim()->SetDate(ultimo);
  Pausar("inicio");
  tela.btPesquisarClick();
  TVTClientDataSet& ds = tela.cdsListarDuplicatas();
  QStringList marcadas;
  for (const auto& [id, centavos] : titulos) {
    if (!ds.Locate(QStringLiteral("ID_DP"), {id})) continue;
    ds.Edit();
    if (a[1] == QLatin1String("04"))
      ds.FieldByName(QStringLiteral("VALOR_ABATIMENTO")).SetAsMoney(bol::Money::FromCents(centavos));
    if (a[1] == QLatin1String("07"))
      ds.FieldByName(QStringLiteral("VALOR_DESCONTO")).SetAsMoney(bol::Money::FromCents(centavos));
    ds.FieldByName(QStringLiteral("SELEC")).SetAsBoolean(true);
    ds.Post();
    marcadas << QString::number(id);
  }
  Escrever(QStringLiteral("PESQUISADAS %1 MARCADAS %2").arg(ds.RecordCount()).arg(marcadas.join(QLatin1Char(','))));
  if (marcadas.isEmpty()) {
    Escrever(QStringLiteral("SEM DUPLICATAS"));
    return 0;
  }
  Pausar("pesquisado");
  QThread::msleep(a[2].toULong());
  ExportarDaTela(t);
  return 0;
}

int Cancelar(const QStringList& a) {
  if (a.size() < 2) throw std::invalid_argument("cancelar CONTA ARQUIVO");
  TTelaRemessa t(0);
  bool achou = false;
  t.tela->ExecutarCancelamento = [&](TfrmCancelarRemessa& d) {
    d.cbContaCobranca()->setCurrentIndex(d.cbContaCobranca()->findData(a[0].toInt()));
    d.cbContaCobrancaChange();
    d.btnSearchClick();
    TVTClientDataSet& arquivos = d.cdsFiles();
    for (arquivos.First(); !arquivos.Eof(); arquivos.Next())
      if (arquivos.FieldByName(QStringLiteral("Nome")).AsString() == a[1]) {
        achou = true;
        break;
      }
    if (!achou) return 0;
    Pausar("pesquisado");
    QThread::msleep(a.value(2).toULong());
    d.edConf()->setText(QStringLiteral("CANCELAR"));
    d.btnOKClick();
    return d.result();
  };
  Pausar("inicio");
  t.tela->btCancelarClick();
  Escrever(achou ? QStringLiteral("FEITO") : QStringLiteral("SEM ARQUIVO"));
  return 0;
}

int Reutilizar(const QStringList& a) {
  if (a.isEmpty()) throw std::invalid_argument("reutilizar REMESSA");
  TTelaRemessa t(0);
  bool achou = false;
  t.tela->ExecutarReutilizacao = [&](TfrmPesquisarDuplicatas& d) {
    d.edtArqRem()->setText(a[0]);
    d.btnSearchClick();
    // Freed or settled since it was chosen: the user closes the dialog.
    achou = d.cdsSearch().Active() && !d.cdsSearch().IsEmpty();
    if (!achou) return 0;
    Pausar("pesquisado");
    QThread::msleep(a.value(1).toULong());
    d.btTodosClick();
    d.edConf()->setText(QStringLiteral("REUTILIZAR"));
    d.btnOKClick();
    return d.result();
  };
  Pausar("inicio");
  t.tela->btReutilizarClick();
  Escrever(achou ? QStringLiteral("FEITO") : QStringLiteral("SEM DUPLICATAS"));
  return 0;
}

int GravarConta(const QStringList& a) {
  if (a.size() < 2) throw std::invalid_argument("gravar-conta CONTA NOME [ESPERA_MS]");
  TInstalacaoEstacao inst;
  TfrmContasCobranca tela(*inst.dm, inst.janela);
  const int conta = a[0].toInt();
  bool achou = false;
  tela.ExecutarDialogo = [&](QDialog& d) {
    achou = static_cast<TfrmPesquisaBase&>(d).cdsSearch().Locate(QStringLiteral("COD_CC"), {conta});
    return achou ? static_cast<int>(QDialog::Accepted) : static_cast<int>(QDialog::Rejected);
  };
  Pausar("inicio");
  tela.btPesquisarClick();
  if (!achou) throw std::invalid_argument("conta não encontrada");
  tela.btAlterarClick();
  tela.cdsCadastro().FieldByName(QStringLiteral("NOME_CC")).SetAsString(a[1]);
  Pausar("pesquisado");
  QThread::msleep(a.value(2).toULong());
  tela.btGravarClick();
  Escrever(QStringLiteral("SALVA %1").arg(conta));
  return 0;
}

}  // namespace

// The boleto model syncs its temporary remittance file ("<name>.tmp<pid>-<n>")
// just before renaming it: the one moment the file is being written. Defined here, this fsync is
// the one the engine linked into this program calls.
extern "C" int fsync(int fd) {
  if (PontoDePausa() == "gravando") {
    char alvo[4096];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t n = ::readlink(link.constData(), alvo, sizeof alvo);
    static const QRegularExpression temporario(QStringLiteral("\\.tmp\\d+-\\d+$"));
    if (n > 0 && temporario.match(QString::fromLocal8Bit(alvo, static_cast<int>(n))).hasMatch())
      Pausar("gravando");
  }
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QStringList a = app.arguments().mid(1);
  if (a.isEmpty()) {
    std::fputs("uso: cobranca-estacao exportar|processar|salvar-conta ...\n", stderr);
    return 2;
  }
  const QString passo = a.takeFirst();
  TMensagensEstacao mensagens;
  TMensagensInstaladas instaladas(mensagens);
  try {
    if (passo == QLatin1String("exportar")) return Exportar(a);
    if (passo == QLatin1String("processar")) return Processar(a);
    if (passo == QLatin1String("salvar-conta")) return SalvarConta(a);
    if (passo == QLatin1String("pesquisar-exportar")) return PesquisarExportar(a);
    if (passo == QLatin1String("pesquisar-instruir")) return PesquisarInstruir(a);
    if (passo == QLatin1String("cancelar")) return Cancelar(a);
    if (passo == QLatin1String("reutilizar")) return Reutilizar(a);
    if (passo == QLatin1String("gravar-conta")) return GravarConta(a);
    std::fputs("passo desconhecido\n", stderr);
    return 2;
  } catch (const ERemessa& e) {
    Escrever(QStringLiteral("RECUSADA ") + e.Message());
    return 3;
  } catch (const EDatabaseError& e) {
    // What the screen's error box would show.
    Escrever(QStringLiteral("ERRO ") + e.Message());
    return 1;
  } catch (const std::exception& e) {
    Escrever(QStringLiteral("ERRO ") + QString::fromUtf8(e.what()));
    return 1;
  }
}
