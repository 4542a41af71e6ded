#pragma once
// What the screens tell the user after an action, written once for all of
// them: a search that found nothing, a date filter that is not a date, the
// outcome of the occurrence catalogue's refresh, and where files were saved.
// Everything goes through the message interface (data/Mensagens.h).
// UI thread only.
#include <QDate>
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

class QLineEdit;
class TVTClientDataSet;

// The text the user sees for a failure an action raised: a failure of the
// database server or of its connection (wrong database password, stopped
// server, missing database file, conflict...) becomes the Portuguese message
// of data/ErrosBanco.h with the server's text below it, and the server's
// text is logged; any other text (the program's own refusals) is returned as
// it is.
QString TextoDaFalha(const QString& mensagem);

// The search dialogs' words for an empty result.
inline const QString kNenhumRegistroEncontrado =
    QStringLiteral("Nenhum registro foi encontrado para os parâmetros informados.");

// When `resultado` is open and empty, an information box captioned
// "Pesquisar" says `texto`; true when it did.
bool AvisarPesquisaVazia(const TVTClientDataSet& resultado, const QString& texto = kNenhumRegistroEncontrado);

// The date of a filter's date edit: a null date when the edit is blank (a
// mask's separators alone count as blank). A text that is not a date, typed
// as dd/mm/aaaa or ddmmaaaa (99/99/9999, 31/02/2024), is refused with
// EDatabaseError naming `campo`, and the edit gets the focus: a filter is
// never dropped without the user knowing.
QDate DataDoFiltro(QLineEdit* edit, const QString& campo);
// DataDoFiltro of each date edit with its field's name, in order.
void ValidarDatasDoFiltro(std::initializer_list<std::pair<QLineEdit*, const char*>> campos);

// The refresh of the occurrence catalogue ("Ocorrências" of the account and
// return screens): `importar` downloads it (true on success), `carregar`
// reloads it after a success, and the user is told the outcome, captioned
// "Importar ocorrências": "Ocorrências importadas com sucesso.", or
// "Falha ao importar as ocorrências." followed by the reason `motivo` gives.
// Missing functions count as a failure with no service to reach.
void ImportarCatalogoOcorrencias(const std::function<bool()>& importar, const std::function<void()>& carregar,
                                 const std::function<QString()>& motivo);

// An information box captioned `titulo` that says how many files were saved
// and in which folder: "3 arquivos PDF foram salvos em \"/x\"." (one: "1
// arquivo PDF foi salvo em ..."); `detalhe`, when given, follows on a line of
// its own. None saved: "Nenhum arquivo PDF foi salvo." and `detalhe`.
void AvisarArquivosSalvos(const QString& titulo, int quantidade, const QString& pasta,
                          const QString& detalhe = QString());
