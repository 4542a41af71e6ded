/*
 * Sorts a database message into a kind by case-insensitive substring tests, then builds the user's
 * Portuguese sentence from that kind and the action the caller names. TipoErroBanco feeds
 * MensagemErroBanco, and ConflitoDeAtualizacao is the first test inside TipoErroBanco, so the two
 * always agree on what counts as a conflict.
 */
#include "ErrosBanco.h"

namespace {

bool Contem(const QString& texto, const char* trecho) {
  return texto.contains(QLatin1String(trecho), Qt::CaseInsensitive);
}

}  // namespace

TTipoErroBanco TipoErroBanco(const QString& m) {
  // The first matching test wins. A message holding both "deadlock" and "password" is a conflict.
  // Any other text containing "password" anywhere becomes SenhaInvalida before the network, file
  // and overflow tests are reached.
  if (ConflitoDeAtualizacao(m)) return TTipoErroBanco::Conflito;
  if (Contem(m, "violation of PRIMARY or UNIQUE KEY") || Contem(m, "attempt to store duplicate value"))
    return TTipoErroBanco::ChaveDuplicada;
  if (Contem(m, "user name and password are not defined") || Contem(m, "password"))
    return TTipoErroBanco::SenhaInvalida;
  if (Contem(m, "Unable to complete network request") || Contem(m, "Failed to establish a connection") ||
      Contem(m, "connection refused") || Contem(m, "connection lost") || Contem(m, "connection shutdown") ||
      Contem(m, "Error writing data to the connection") || Contem(m, "Error reading data from the connection"))
    return TTipoErroBanco::ServidorInacessivel;
  if (Contem(m, "I/O error") || Contem(m, "No such file or directory") || Contem(m, "is not a valid database"))
    return TTipoErroBanco::ArquivoInexistente;
  if (Contem(m, "string right truncation") || Contem(m, "numeric overflow") ||
      Contem(m, "arithmetic exception") || Contem(m, "string truncation"))
    return TTipoErroBanco::ValorGrande;
  // An empty message matches no test and ends here.
  return TTipoErroBanco::Outro;
}

bool ConflitoDeAtualizacao(const QString& m) {
  return Contem(m, "update conflicts") || Contem(m, "deadlock") || Contem(m, "lock conflict") ||
         Contem(m, "lock time-out");
}

namespace {

// What the user is told for each kind, after "Não foi possível <ação>: ".
// A conflict is told without the database's text: it names no cause the
// user could act on beyond waiting and trying again.
QString Explicacao(TTipoErroBanco tipo) {
  switch (tipo) {
    case TTipoErroBanco::Conflito:
      return QStringLiteral("outra estação está trabalhando nas mesmas duplicatas ou na mesma conta neste momento. "
                            "Nada foi gravado. Aguarde o término, pesquise novamente e tente outra vez.");
    case TTipoErroBanco::ChaveDuplicada:
      return QStringLiteral("outra estação gravou o mesmo registro neste momento. Nada foi gravado. Pesquise "
                            "novamente e tente outra vez.");
    case TTipoErroBanco::SenhaInvalida:
      return QStringLiteral("o servidor de banco de dados recusou o usuário ou a senha. Confira a senha do banco "
                            "de dados nas configurações do programa.");
    case TTipoErroBanco::ServidorInacessivel:
      return QStringLiteral("o servidor de banco de dados não respondeu. Confira se o servidor Firebird está "
                            "ligado, o endereço configurado e a rede.");
    case TTipoErroBanco::ArquivoInexistente:
      return QStringLiteral("o arquivo do banco de dados não foi encontrado ou não pôde ser aberto. Confira o "
                            "caminho do banco de dados no Parametros.ini.");
    case TTipoErroBanco::ValorGrande:
      return QStringLiteral("um valor é maior do que a coluna do banco de dados aceita (muitas vezes numa trigger "
                            "ou procedure do ERP). Nada foi gravado.");
    case TTipoErroBanco::Outro:
      break;
  }
  // Outro, and any kind the switch does not return for, falls through to this general text.
  return QStringLiteral("o banco de dados recusou a operação. Nada foi gravado.");
}

}  // namespace

QString MensagemErroBanco(const QString& m, const QString& acao) {
  const TTipoErroBanco tipo = TipoErroBanco(m);
  // Example: the action "gerar a remessa" with "lock conflict on no wait transaction" gives "Não
  // foi possível gerar a remessa: outra estação está trabalhando..." and nothing after it.
  QString texto = QStringLiteral("Não foi possível %1: ").arg(acao) + Explicacao(tipo);
  // The detail line is left out for a conflict and for a blank message. The user therefore never
  // sees an empty "Detalhe do banco de dados" line.
  if (tipo != TTipoErroBanco::Conflito && !m.trimmed().isEmpty())
    texto += QStringLiteral("\n\nDetalhe do banco de dados: ") + m.trimmed();
  return texto;
}
