// cobranca-exemplo FOLDER: creates a sample installation of the program in
// FOLDER, for trying it without a real ERP database:
//   erp.fdb         the test ERP database (one company, two branches, clients,
//                   bank and collection accounts, receivables), brought up to
//                   date with the program's schema scripts;
//   acesso.fdb      the access database with the user FINANCEIRO (password
//                   "cobranca") of the group COBRANCA, which may use the program;
//   pdf.fdb         an empty PDF store;
//   Parametros.ini  naming the three (embedded Firebird, no server).
// Existing files are never replaced: the tool stops instead.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <exception>

#include "data/uFuncoes.h"
#include "tests/data/TestDatabase.h"
#include "tests/data/TestPrinc.h"

namespace {

void Gravar(const QString& arquivo, const QByteArray& bytes) {
  QSaveFile f(arquivo);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    throw std::runtime_error("não foi possível gravar " + arquivo.toStdString());
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "uso: cobranca-exemplo PASTA\n");
    return 2;
  }
  const QDir pasta(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
  const QString erp = pasta.filePath(QStringLiteral("erp.fdb"));
  const QString acesso = pasta.filePath(QStringLiteral("acesso.fdb"));
  const QString pdf = pasta.filePath(QStringLiteral("pdf.fdb"));
  const QString parametros = pasta.filePath(QStringLiteral("Parametros.ini"));
  for (const QString& f : {erp, acesso, pdf, parametros}) {
    if (QFile::exists(f)) {
      std::fprintf(stderr, "cobranca-exemplo: %s já existe; nada foi alterado.\n", qUtf8Printable(f));
      return 1;
    }
  }
  try {
    if (!QDir().mkpath(pasta.path())) throw std::runtime_error("não foi possível criar " + pasta.path().toStdString());
    {
      testdb::TestDatabase modelo;
      if (!QFile::copy(modelo.Path(), erp)) throw std::runtime_error("não foi possível copiar o banco do ERP");
      QFile::setPermissions(erp, QFile::ReadOwner | QFile::WriteOwner);
    }
    testprinc::CriarBancoAcesso(acesso);
    testprinc::InserirUsuario(acesso, QStringLiteral("FINANCEIRO"), QStringLiteral("cobranca"),
                              QStringLiteral("COBRANCA"));
    testdb::TestDatabase::CreateEmpty(pdf);
    Gravar(parametros, QStringLiteral("[Paths]\r\nDB=%1\r\nACESSO=%2\r\nDB_XML=%3\r\n[Banco]\r\nChave=1\r\n")
                           .arg(erp, acesso, pdf)
                           .toUtf8());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cobranca-exemplo: %s\n", e.what());
    for (const QString& f : {erp, acesso, pdf, parametros}) QFile::remove(f);
    return 1;
  }
  std::printf("%s\n", qUtf8Printable(parametros));
  return 0;
}
