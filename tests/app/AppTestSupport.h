#pragma once
// Support of the application's tests: the offscreen QApplication, and a main
// window on an INI-mode installation with scripted messages.
#include <QString>
#include <memory>

#include "app/uPrincipal.h"
#include "data/DPrinc.h"
#include "data/Mensagens.h"
#include "tests/data/TestPrinc.h"

namespace apptest {

// Creates the QApplication (offscreen unless QT_QPA_PLATFORM says otherwise).
void GarantirAplicacao();
// The folder for pictures the tests render (the build folder).
QString PastaSaida();

// A data module on a test installation, with scripted messages installed.
class TAmbiente {
 public:
  TAmbiente();
  testprinc::TInstalacao& Instalacao() { return inst_; }
  TdmPrinc& Dm() { return *dm_; }
  TMensagensRoteiro& Mensagens() { return mensagens_; }

 private:
  testprinc::TInstalacao inst_;
  TMensagensRoteiro mensagens_;
  TMensagensInstaladas instaladas_;
  std::unique_ptr<TdmPrinc> dm_;
};

}  // namespace apptest
