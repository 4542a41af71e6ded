#pragma once
// Test support of the main data module: settings, the access database, and a
// whole installation in a temporary folder (ERP database, access database,
// PDF store and a Parametros.ini that COBRANCA_CONFIG points at).
//
//   testprinc::TInstalacao inst;          // Parametros.ini with [Banco] Chave=1
//   TdmPrinc dm(inst.Settings());         // connects to inst's databases on use
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>

#include "data/Settings.h"
#include "tests/data/TestDatabase.h"

namespace testprinc {

// A deterministic 4096-byte key table for tests.
QByteArray TabelaTeste();
// The shipped settings file (app/cobranca.conf of the source tree).
QString ArquivoSettingsPadrao();
// The shipped settings with the tests' key table and a time-out of their own.
TSettings SettingsTeste(long tempoLimiteMs = 3000);

// Creates an access database at `path` from tests/fixtures/db/acesso-schema.sql.
void CriarBancoAcesso(const QString& path);
// Adds a user to the access database at `path`: the password in the ERP's
// encoding (bytes), the groups joined by "-" or "MASTER".
void InserirUsuario(const QString& path, const QString& nome, const QString& senha, const QString& grupos);

// Runs one statement on a database of its own connection; `valor`, when
// given, is bound to the first "?" (bytes: as a binary value).
void Executar(const QString& path, const QString& sql, const std::optional<QByteArray>& valor = std::nullopt);

// Sets an environment variable for the life of the object, then restores it.
class TVariavelAmbiente {
 public:
  TVariavelAmbiente(const char* nome, const QString& valor);
  ~TVariavelAmbiente();
  TVariavelAmbiente(const TVariavelAmbiente&) = delete;
  TVariavelAmbiente& operator=(const TVariavelAmbiente&) = delete;

 private:
  const char* nome_;
  std::optional<QByteArray> anterior_;
};

// An installation in INI mode in a temporary folder.
class TInstalacao {
 public:
  TInstalacao();
  const TSettings& Settings() const { return settings_; }
  testdb::TestDatabase& Erp() { return erp_; }
  QString Acesso() const { return dir_.filePath(QStringLiteral("acesso.fdb")); }
  QString Xml() const { return dir_.filePath(QStringLiteral("pdf.fdb")); }
  QString Parametros() const { return dir_.filePath(QStringLiteral("Parametros.ini")); }
  QString Pasta() const { return dir_.path(); }
  // Writes Parametros.ini: the three paths and, when not empty, the
  // [Banco] section text of `banco` ("Chave=3").
  void EscreverParametros(const QString& banco = QStringLiteral("Chave=1"));
  void EscreverParametrosBrutos(const QByteArray& bytes);
  void InserirUsuario(const QString& nome, const QString& senha, const QString& grupos) {
    testprinc::InserirUsuario(Acesso(), nome, senha, grupos);
  }
  // Stores `caminho` scrambled with the settings' keys in bd_principal.
  void GravarCaminhoBanco(const QByteArray& caminho);

 private:
  QTemporaryDir dir_;
  testdb::TestDatabase erp_;
  TSettings settings_;
  TVariavelAmbiente config_;
};

}  // namespace testprinc
