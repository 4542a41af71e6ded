#pragma once
// The main window TfrmPrincipal and the home form TfrmHome underneath its
// screens.
//
// The main window has a header with one button per screen, a tab bar, the
// page panel in which each screen runs as a child, and a status line with
// the user, the database, the company code and the version. A button opens
// the screen of its class in a new tab, or selects its tab when it is open;
// the tab bar closes a tab and frees its screen; closing the window frees
// every screen and ends the program. The screens are created with the data
// module and this window (their view of the user and the master flag) and
// are handed the shared CobreBemX object, which stays empty here: the
// automation component does not exist on Linux.
//
// The window also holds the program's searches (clients, representatives,
// code tables such as receivable situations and client groups): it registers
// them when it is created and installs them as the program's registry, so
// that the search button of every screen's search field opens its dialog.
//
// UI thread only. Failures of the actions are shown through the message
// interface and leave the window as it was.
#include <QColor>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

#include "controls/PesquisaConsultas.h"
#include "controls/VTConfigPesq.h"
#include "data/DPrinc.h"

class QLabel;
class QMenu;
class QTabBar;
class QToolButton;
struct QMetaObject;

// The home form: a tool panel on top and the logo centred in what is left.
class TfrmHome : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmHome(QWidget* parent = nullptr);
  QWidget* panelTools() const { return panelTools_; }
  QLabel* imgLogo() const { return imgLogo_; }
  void SetCor(const QColor& cor);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CentralizarLogo();
  QWidget* panelTools_;
  QLabel* imgLogo_;
};

class TVTClientDataSet;

// What the screens take from the maker's services, handed to the main window
// by the program's start-up (the main window does not know the services).
// An empty function reads as "not available": switches false, no catalogue.
struct TServicosTelas {
  // The per-company switches of the boleto screen: second copies, and
  // bank-issued Banco do Brasil boletos.
  std::function<bool()> Imprimir2Via;
  std::function<bool()> ImprimirBoletoBB;
  // The occurrence catalogue: its loaded rows, its download from the
  // services (true on success), its reload from the local copy and the
  // reason of a failed download.
  const TVTClientDataSet* CatalogoOcorrencias = nullptr;
  std::function<bool()> ImportarOcorrencias;
  std::function<void()> CarregarOcorrencias;
  // Why the last download failed, in words for the user.
  std::function<QString()> MotivoFalhaOcorrencias;
};

class TfrmPrincipal : public QWidget, public TJanelaPrincipal {
  Q_OBJECT

 public:
  // Creates the home form and the (empty) screen list; shows nothing.
  explicit TfrmPrincipal(TdmPrinc& dm, QWidget* parent = nullptr);
  ~TfrmPrincipal() override;

  // ---- What other parts read and write ----
  QString Usuario() const override { return FUsuario; }
  // Stores the name and shows it.
  void SetUsuario(const QString& usuario);
  bool Master() const override { return FMaster; }
  // Shows the two account buttons exactly when true.
  void SetMaster(bool master);
  const QString& Banco() const { return FBanco; }
  // Shows the database and the company code of the ERP database.
  void SetBanco(const QString& banco);
  const QString& Versao() const { return FVersao; }
  void SetVersao(const QString& versao);

  // The program's searches (installed as ConfigPesquisaPrograma while the
  // window lives).
  TVTConfigPesq& vtConfigPesquisa() { return vtConfigPesquisa_; }

  // The services the screens opened from now on are given.
  void SetServicosTelas(TServicosTelas servicos) { servicosTelas_ = std::move(servicos); }

  // Opens the screen of that class, or selects its tab when it is open.
  // Returns the screen. EDatabaseError when the screen cannot be created
  // (the window is left as it was).
  QWidget* AbrirFormulario(const QMetaObject& classe);

  // The open screens in tab order.
  const QList<QWidget*>& Forms() const { return FForms; }
  QTabBar* tabs() const { return tabs_; }
  QWidget* panelPages() const { return panelPages_; }
  TfrmHome* frmHome() const { return frmHome_; }
  QToolButton* Botao(const QString& nome) const;
  QLabel* lblUsuario() const { return lblUsuario_; }
  QLabel* lblBanco() const { return lblBanco_; }
  QLabel* lblConfig() const { return lblConfig_; }
  QLabel* lblVersao() const { return lblVersao_; }
  QToolButton* cpbLogSis() const { return cpbLogSis_; }

  // The screen and name a support ticket refers to: the selected tab's
  // caption and its screen's object name, else "Principal" and
  // "frmPrincipal".
  QPair<QString, QString> ContextoTarefa() const;

  // The buttons' actions.
  void btEnvioClick();
  void btContasCobrancaClick();
  void btContasFilialClick();
  void btBoletosClick();
  void btRetornoClick();
  void btSairClick();
  void cpbLogSisClick();
  void AdicionarTarefaRedmine1Click();

  // Closes the screen of that tab, frees it and removes the tab; failures
  // are ignored.
  void tabsTabClosed(int indice);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  using TCriarTela = std::function<QWidget*()>;

  void MontarJanela();
  QToolButton* NovoBotao(const QString& nome, const QString& texto, int icone, void (TfrmPrincipal::*acao)());
  void tabsTabSelected(int indice);
  // The toolbar's accelerators (and their underlines) give way to those of
  // the screen in view.
  void AjustarAtalhosDaBarra();
  void FecharTelas();
  bool UsuarioSuporte() const;

  TdmPrinc& dm_;
  TConsultasPesquisaPrinc consultasPesquisa_;
  TVTConfigPesq vtConfigPesquisa_;
  TServicosTelas servicosTelas_;
  QList<QWidget*> FForms;
  QString FUsuario;
  bool FMaster = false;
  QString FVersao;
  QString FBanco;
  // The shared CobreBemX automation object: empty, the component does not
  // exist on this platform.
  QVariant cobreBemX_;
  QHash<QString, TCriarTela> classes_;

  TfrmHome* frmHome_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QWidget* panelPages_ = nullptr;
  QHash<QString, QToolButton*> botoes_;
  QLabel* lblUsuario_ = nullptr;
  QLabel* lblBanco_ = nullptr;
  QLabel* lblConfig_ = nullptr;
  QLabel* lblVersao_ = nullptr;
  QToolButton* cpbLogSis_ = nullptr;
  QMenu* pmMenu_ = nullptr;
};
