/*
 * Creates at most one QApplication per test process, offscreen by default, and gives each
 * TAmbiente a data module on its installation's settings.
 */
#include "tests/app/AppTestSupport.h"

#include <QApplication>

#ifndef COBRANCA_TEST_OUTPUT
#error "COBRANCA_TEST_OUTPUT must name the build folder of the tests"
#endif

namespace apptest {

void GarantirAplicacao() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char nome[] = "test_app";
  static char* argv[] = {nome, nullptr};
  // argc and argv are static because QApplication keeps references to them for its whole life.
  new QApplication(argc, argv);
  QApplication::setApplicationVersion(QStringLiteral("1.1.0"));
}

QString PastaSaida() {
  return QStringLiteral(COBRANCA_TEST_OUTPUT);
}

TAmbiente::TAmbiente() : instaladas_(mensagens_) {
  GarantirAplicacao();
  dm_ = std::make_unique<TdmPrinc>(inst_.Settings());
  dm_->SetEncerrar([] {});
}

}  // namespace apptest
