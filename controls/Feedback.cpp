/*
 * Shared user messages and checks for the screens, each shown through Mensagens(). They cover
 * empty-search notices and date-filter parsing that throws EDatabaseError to stop an action. They
 * also cover the catalogue import outcome, the saved-files notice, and the rewording of database
 * failures in TextoDaFalha.
 */
#include "controls/Feedback.h"

#include <QDir>
#include <QLineEdit>

#include "data/DataError.h"
#include "data/ErrosBanco.h"
#include "data/Mensagens.h"
#include "data/VTClientDataset.h"

bool AvisarPesquisaVazia(const TVTClientDataSet& resultado, const QString& texto) {
  // A closed dataset is not reported as empty, and the caller gets false.
  if (!resultado.Active() || !resultado.IsEmpty()) return false;
  Mensagens().Mostrar(TTipoMensagem::Informacao, QStringLiteral("Pesquisar"), texto);
  return true;
}

QDate DataDoFiltro(QLineEdit* edit, const QString& campo) {
  const QString texto = edit->text().trimmed();
  QString digitos = texto;
  // Blank is judged with the mask's separators removed: "__/__/____" gives a null date rather than
  // an error.
  digitos.remove(QLatin1Char('/')).remove(QLatin1Char('_')).remove(QLatin1Char(' '));
  if (digitos.isEmpty()) return {};
  QDate data = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
  // Both forms are tried on the trimmed text: "05/03/2024" and "05032024" give the same date.
  if (!data.isValid()) data = QDate::fromString(texto, QStringLiteral("ddMMyyyy"));
  if (data.isValid()) return data;
  edit->setFocus();
  throw EDatabaseError(
      QStringLiteral("A data \"%1\" informada em %2 não é uma data válida. Informe a data como "
                     "dd/mm/aaaa ou deixe o campo em branco.")
          .arg(texto, campo));
}

void ValidarDatasDoFiltro(std::initializer_list<std::pair<QLineEdit*, const char*>> campos) {
  // The dates are only checked and then discarded; the first invalid one throws, and the later
  // edits go unchecked.
  for (const auto& [edit, campo] : campos) DataDoFiltro(edit, QString::fromUtf8(campo));
}

void ImportarCatalogoOcorrencias(const std::function<bool()>& importar, const std::function<void()>& carregar,
                                 const std::function<QString()>& motivo) {
  const QString titulo = QStringLiteral("Importar ocorrências");
  if (importar && importar()) {
    if (carregar) carregar();
    Mensagens().Mostrar(TTipoMensagem::Informacao, titulo,
                        QStringLiteral("Ocorrências importadas com sucesso."));
    return;
  }
  // The reason is asked for only when an import function exists; a blank reason becomes the
  // unavailable-services text.
  QString razao = importar && motivo ? motivo().trimmed() : QString();
  if (razao.isEmpty()) razao = QStringLiteral("Os serviços do fabricante não estão disponíveis.");
  Mensagens().Mostrar(TTipoMensagem::Erro, titulo,
                      QStringLiteral("Falha ao importar as ocorrências.\n\nMotivo: %1").arg(razao));
}

void AvisarArquivosSalvos(const QString& titulo, int quantidade, const QString& pasta,
                          const QString& detalhe) {
  QString texto;
  // A negative count reads as none saved.
  if (quantidade <= 0)
    texto = QStringLiteral("Nenhum arquivo PDF foi salvo.");
  else if (quantidade == 1)
    texto = QStringLiteral("1 arquivo PDF foi salvo em \"%1\".").arg(QDir::toNativeSeparators(pasta));
  else
    texto = QStringLiteral("%1 arquivos PDF foram salvos em \"%2\".")
                .arg(QString::number(quantidade), QDir::toNativeSeparators(pasta));
  if (!detalhe.isEmpty()) texto += QLatin1Char('\n') + detalhe;
  Mensagens().Mostrar(TTipoMensagem::Informacao, titulo, texto);
}

QString TextoDaFalha(const QString& mensagem) {
  // A message already told in Portuguese carries the server's text as its
  // detail line: it is not told twice.
  if (mensagem.contains(QLatin1String("Detalhe do banco de dados:"))) return mensagem;
  // Texts not classed as a database failure are returned untouched and are not logged.
  if (TipoErroBanco(mensagem) == TTipoErroBanco::Outro) return mensagem;
  qWarning("Falha de banco de dados: %s", qUtf8Printable(mensagem));
  return MensagemErroBanco(mensagem, QStringLiteral("concluir a operação"));
}
