// The program's entry point: the start-up steps in their fixed order, then
// the event loop until the main window closes.
#include <QApplication>

#include "app/MensagensDialogo.h"
#include "app/MensagensQt.h"
#include "app/OrbelConnectionDownload.h"
#include "app/Traducoes.h"
#include "app/uLogin.h"
#include "app/uPrincipal.h"
#include "data/DPrinc.h"
#include "data/MapeamentoCaminhos.h"
#include "data/Settings.h"
#include "services/ServicosPrograma.h"

#ifndef COBRANCA_VERSION
#error "COBRANCA_VERSION must name the program's version"
#endif

int main(int argc, char* argv[]) {
  // 1. The application, its main window not shown automatically: the login
  // shows it. The program ends when the main window (or the login) says so,
  // not when its last window closes.
  InstalarDestinoMensagensQt(ArquivoMensagensQt());
  PrepararLocalidade();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("cobranca"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tessaly"));
  QApplication::setApplicationVersion(QStringLiteral(COBRANCA_VERSION));
  QApplication::setQuitOnLastWindowClosed(false);
  InstalarTraducoesQt(app);
  TMensagensDialogo mensagens;
  TMensagensInstaladas instaladas(mensagens);

  int resultado = 1;
  ExecutarProtegido([&] {
    const TSettings settings = TSettings::Carregar();
    // Folders stored by Windows workstations reach this one through the
    // settings' mapping.
    TMapeamentoInstalado caminhos(settings.Caminhos());
    // 2. The main data module; it opens no connection yet.
    TdmPrinc dmPrinc(settings);
    dmPrinc.OrbelConn().SetJanelaDownload(TfrmDownloadVCL::Fabrica());
    TServicosPrograma servicos(settings, dmPrinc);
    // 3. The proxy test (the proxy comes from the environment), and
    // 5. the occurrence catalogue brought up to date.
    // 4. TLS comes from the system's libraries: there is nothing to download.
    servicos.Inicializar();
    // 6. The main window, hidden until a login.
    TfrmPrincipal frmPrincipal(dmPrinc);
    TServicosTelas servicosTelas;
    servicosTelas.Imprimir2Via = [&] { return servicos.Servicos().getImprimir2via(dmPrinc.BuscaCodEmpresa()); };
    servicosTelas.ImprimirBoletoBB = [&] {
      return servicos.Servicos().getImprimirBoletoBB(dmPrinc.BuscaCodEmpresa());
    };
    servicosTelas.CatalogoOcorrencias = &servicos.Catalogo().cdsOcorrencias();
    servicosTelas.ImportarOcorrencias = [&] { return servicos.Catalogo().ImportarOcorrencias(false); };
    servicosTelas.CarregarOcorrencias = [&] { servicos.Catalogo().carregarOcorrencias(); };
    servicosTelas.MotivoFalhaOcorrencias = [&] { return servicos.Catalogo().UltimaFalha(); };
    frmPrincipal.SetServicosTelas(std::move(servicosTelas));
    // 7. The login window, with the steps of the maker's services: the
    // update check at its creation, the report templates at each login.
    TGanchosLogin ganchos;
    ganchos.AutoAtualizacao = [&servicos] { servicos.VerificarAtualizacao(); };
    ganchos.AtualizarRelatorios = [&servicos] { servicos.AtualizarRelatorios(); };
    TfrmLogin frmLogin(dmPrinc, frmPrincipal, QApplication::arguments().mid(1), std::move(ganchos));
    // 8. The ERP's free-pass start-up is signalled by a window of its own on
    // Windows workstations; no such window exists here, so the login window
    // is always shown.
    frmLogin.show();
    // 9. The event loop.
    resultado = QApplication::exec();
  });
  return resultado;
}
