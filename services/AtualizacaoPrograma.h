#pragma once
// The program's update check at the login. The program is installed and
// updated by the system's package tools, so nothing is downloaded or run
// here: the version the access gateway (or, without a gateway, the maker's
// services) announces for the program is compared with the installed one,
// and the user is told when a newer version exists. The TLS libraries come
// from the system as well.
#include <QString>

class TOrbelConnection;

// The program's id in the version queries.
inline const QString kProgramaAtualizacao = QStringLiteral("Tessaly");

struct TVerificacaoAtualizacao {
  QString Instalada;
  QString Anunciada;  // empty when no version could be had
  bool NovaVersao = false;
};

// Asks `conexao` for the announced version (from the gateway when it has a
// host); when it is newer than `instalada`, shows the information message
// through the message interface. A version that cannot be read ("1.0.0"
// from the client, or anything not made of numbers) is no news. Never raises.
TVerificacaoAtualizacao VerificarAtualizacaoPrograma(TOrbelConnection& conexao, const QString& instalada);
// The text of that message.
QString MensagemNovaVersao(const QString& anunciada, const QString& instalada);
