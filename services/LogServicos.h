#pragma once
// The service log log.log: the failures of the maker's services, one entry
// per failure, each after an empty line:
//
//   <prefix><dd/mm/yyyy hh:mm:ss><TAB><message>
//
// with prefixes such as "Importar ocorrências: ". The time comes from the
// program's clock (bol::Now). A message never carries a secret: the URLs in
// it lose their user part, password and query string, the texts registered
// as secrets are masked, and line breaks become blanks so that one failure
// stays one line. A log that cannot be written is not an error of the
// operation that failed (the entry goes to qWarning instead).
//
// UI thread only.
#include <QString>
#include <QStringList>

class TLogServicos {
 public:
  // `caminho`: the log file; its folder is created when missing.
  explicit TLogServicos(QString caminho);

  // The log of the program: log.log in the data folder (DiretorioDados).
  static QString CaminhoPadrao();

  const QString& Caminho() const { return caminho_; }
  // A text that must never reach the log (a password); empty texts are ignored.
  void AdicionarSegredo(const QString& segredo);

  void Registrar(const QString& prefixo, const QString& mensagem) const;

  // The message as it is written: see above.
  QString Limpar(const QString& mensagem) const;

 private:
  QString caminho_;
  QStringList segredos_;
};
