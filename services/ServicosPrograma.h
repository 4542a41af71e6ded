#pragma once
// The maker's services of the running program, made once at start-up beside
// the main data module: the services client (with the program's settings
// and log.log in the data folder) and the occurrence catalogue (the data
// module's ocorrencias.xml, loaded when it exists), with the start-up and
// login steps that use them.
//
//   TServicosPrograma servicos(settings, dmPrinc);
//   servicos.Inicializar();                    // proxy test, catalogue
//   ... login hooks: servicos.VerificarAtualizacao(), servicos.AtualizarRelatorios()
//
// UI thread only; `settings` and `dm` must outlive the object.
#include <memory>

#include "services/CatalogoOcorrencias.h"
#include "services/ServicosVeltra.h"

class TdmPrinc;
class TSettings;

class TServicosPrograma {
 public:
  TServicosPrograma(const TSettings& settings, TdmPrinc& dm);
  ~TServicosPrograma();

  TServicosVeltra& Servicos() { return *servicos_; }
  TCatalogoOcorrencias& Catalogo() { return *catalogo_; }

  // Start-up: the system-proxy test (with the credentials dialog when the
  // proxy asks), then the catalogue brought up to date.
  void Inicializar();
  // Login window creation: tells the user of a newer program version.
  void VerificarAtualizacao();
  // After a login, once the schema scripts ran: the report templates, into
  // the ERP database; silent.
  void AtualizarRelatorios();

 private:
  TdmPrinc& dm_;
  std::unique_ptr<TServicosVeltra> servicos_;
  std::unique_ptr<TCatalogoOcorrencias> catalogo_;
};
