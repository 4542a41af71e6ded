#include "ErrosBanco.h"

namespace {

bool Contem(const QString& texto, const char* trecho) {
  return texto.contains(QLatin1String(trecho), Qt::CaseInsensitive);
}

}  // namespace

TTipoErroBanco TipoErroBanco(const QString& m) {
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
  return TTipoErroBanco::Outro;
}

bool ConflitoDeAtualizacao(const QString& m) {
  return Contem(m, "update conflicts") || Contem(m, "deadlock") || Contem(m, "lock conflict") ||
         Contem(m, "lock time-out");
}

QString MensagemErroBanco(const QString& m, const QString& acao) {
  const QString detalhe = m.trimmed().isEmpty() ? QString() : QStringLiteral("\n\nDetalhe do banco de dados: ") + m.trimmed();
  switch (TipoErroBanco(m)) {
    case TTipoErroBanco::Conflito:
      return QStringLiteral("Não foi possível %1: outra estação está trabalhando nas mesmas duplicatas ou na "
                            "mesma conta neste momento. Nada foi gravado. Aguarde o término, pesquise novamente "
                            "e tente outra vez.")
          .arg(acao);
    case TTipoErroBanco::ChaveDuplicada:
      return QStringLiteral("Não foi possível %1: outra estação gravou o mesmo registro neste momento. Nada foi "
                            "gravado. Pesquise novamente e tente outra vez.")
                 .arg(acao) +
             detalhe;
    case TTipoErroBanco::SenhaInvalida:
      return QStringLiteral("Não foi possível %1: o servidor de banco de dados recusou o usuário ou a senha. "
                            "Confira a senha do banco de dados nas configurações do programa.")
                 .arg(acao) +
             detalhe;
    case TTipoErroBanco::ServidorInacessivel:
      return QStringLiteral("Não foi possível %1: o servidor de banco de dados não respondeu. Confira se o "
                            "servidor Firebird está ligado, o endereço configurado e a rede.")
                 .arg(acao) +
             detalhe;
    case TTipoErroBanco::ArquivoInexistente:
      return QStringLiteral("Não foi possível %1: o arquivo do banco de dados não foi encontrado ou não pôde ser "
                            "aberto. Confira o caminho do banco de dados no Parametros.ini.")
                 .arg(acao) +
             detalhe;
    case TTipoErroBanco::ValorGrande:
      return QStringLiteral("Não foi possível %1: um valor é maior do que a coluna do banco de dados aceita "
                            "(muitas vezes numa trigger ou procedure do ERP). Nada foi gravado.")
                 .arg(acao) +
             detalhe;
    case TTipoErroBanco::Outro:
      break;
  }
  return QStringLiteral("Não foi possível %1: o banco de dados recusou a operação. Nada foi gravado.").arg(acao) +
         detalhe;
}
