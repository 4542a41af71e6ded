#pragma once
// General functions that the screens and the main data module call: folders,
// array searches, generator values, control numbers, the ERP's password
// encoding, the per-column audit log, versions, text filters, URL encoding,
// the UTF-8 handling of return files, business days, the folder-write test,
// the system proxy and JSON. They hold no state and run on the UI thread,
// except TLogAlteracoes, which remembers the logged user and the parameter
// order of the audit procedure.
//
// Failures are EDatabaseError carrying the Portuguese text the screens show,
// or the database's own message.
#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

#include "DataError.h"
#include "uClasses.h"

class TVTClientDataSet;

using TIntArray = QList<int>;
using TStrArray = QStringList;

// ---- Folders ----

// Folder of the program's executable, without a trailing separator: the
// place of read-only files shipped with the program.
QString DiretorioExe();
// Folder for the files the program writes (logs, downloaded templates, the
// occurrence catalogue, reports), without a trailing separator:
// $COBRANCA_DATA when set, else $XDG_DATA_HOME/cobranca, else
// ~/.local/share/cobranca. Not created here.
QString DiretorioDados();

// True when a file can be created and written in the folder (with or without
// a trailing separator). The test file gets a unique temporary name and only
// that file is removed, so a user's file is never touched. On false, `erro`
// (when given) gets the errno of the failure (ENOENT for a folder that is
// not there), so that the caller can name a full disk, a refused permission
// or a missing folder (bol::CausaErroArquivo).
bool PastaGravavel(const QString& pasta, int* erro = nullptr);

// ---- Array searches ----

// Index of the first element equal to `valor`, -1 when absent.
int IndiceInteiro(const TIntArray& lista, int valor);
// Index of the first element equal to `valor` (case-sensitive), -1 when absent.
int IndiceTexto(const TStrArray& lista, const QString& valor);

// ---- Database ----

// Next value of a generator (advances it by one). Only the generators this
// program knows are accepted (letter case ignored): the name is put into the
// SQL text, so anything else is refused before it reaches the database.
qint64 ProximoValorGenerator(const QString& nome, const QSqlDatabase& conexao);
bool GeneratorConhecido(const QString& nome);

// The control number a remittance writes into each title, read back from a
// return file:
//  - five comma-separated items (number, order, branch, receivable ID,
//    remittance key) give a decoded title;
//  - four items (the old form) give Remessa -1 and nothing else;
//  - "RM" and eight digits (banks 136 and 336, which carry it in the
//    document number, and any title whose whole number would not fit its
//    field) name a REMESSA_COBRANCA_DUPL row, looked up on the connection; a
//    key without a row gives Remessa -2;
//  - anything else, including an item that is not a whole number where one
//    is expected, gives Remessa -2: not a title of this system. One foreign
//    title must not stop a whole return import.
// Texto receives the trimmed text; NossoNumero is left empty.
TNumeroControle DecodificarNumeroControle(const QString& texto, const QSqlDatabase& conexao);
// The same without the database. For an "RM" text the result keeps
// Remessa -2 and `chaveRM` receives the REMESSA_COBRANCA_DUPL key (0 for any
// other text or an "RM" text whose digits are not a number).
TNumeroControle LerNumeroControle(const QString& texto, int* chaveRM = nullptr);
// The REMESSA_COBRANCA_DUPL key of a compact "RM" control number, read only
// as NumeroControleRM writes it: "RM" and exactly eight digits, nothing
// before or after; 0 for any other text (not a short form).
int ChaveControleRM(const QString& texto);

// The room the bank layouts give the company's control number of a title.
constexpr qsizetype kCampoNumeroControle = 25;
// The whole control number of a receivable in a remittance: NUM_DP ","
// ORD_DP "," FILIAL_DP "," ID_DP "," remittance code (number and
// instalment as stored, the rest as decimal numbers).
QString NumeroControle(const QString& num, const QString& ord, int filial, int id, int codRemessa);
// The short form: "RM" and the REMESSA_COBRANCA_DUPL key as eight digits;
// empty for a key that does not fit them.
QString NumeroControleRM(qint64 chave);
// True when `texto` carries the nosso número: its digits without the zeros
// that lead them, whole or without their last one (the check digit some
// layouts write apart). An empty nosso número is carried by any text.
bool NossoNumeroNoTexto(const QString& texto, const QString& nossoNumero);
// The remittances a control number that an export before the short form
// cut to its field may be (a whole number longer than kCampoNumeroControle
// loses the end of the remittance code, so the text names a remittance that
// is not its own): among the remittance rows of receivable nc.ID whose
// whole number, cut to the field, is nc.Texto, those whose receivable is
// due on `vencimento` (when valid) and whose nosso número (the row's, else
// the receivable's) the occurrence carries, as the cancel finds the file of
// such a remittance; by code. Empty for a text that does not fill the
// field. More than one: the number is no single remittance's, and no
// answer of the bank carrying it may be given to one of them.
QList<int> RemessasDoControleCortado(const QSqlDatabase& conexao, const TNumeroControle& nc,
                                     const QDate& vencimento, const QString& nossoNumero);
// The remittances of receivable nc.ID whose whole control number, cut to
// the field, is nc.Texto, whatever the due date and nosso número: every
// remittance an answer carrying that text may be. `soCortados`: only those
// whose whole number is longer than the field (the text names another
// remittance than its own). Empty for a text that does not fill the field.
QList<int> RemessasDoCorte(const QSqlDatabase& conexao, const TNumeroControle& nc, bool soCortados);
// The kind of an irregular line of a return (RETORNO_COBRANCA_IRREG.TIPO_RI,
// the import's TIPO_DI): an answer that may be any of several remittances
// of the receivable, or of one whose title does not match it; it holds the
// cancel and reuse of all of them.
inline constexpr int kTipoRespostaAmbigua = 1;
// The reason of an occurrence whose cut control number is the cut of rows
// of the receivable (`remessas`) none of which has the answer's due date and
// nosso número.
QString MotivoControleSemTitulo(const QList<int>& remessas);
// The reason an occurrence whose cut control number may be several
// remittances' is left irregular; it begins with kMotivoControleAmbiguo and
// names them all.
inline const QString kMotivoControleAmbiguo = QStringLiteral("Número de controle de mais de uma remessa");
QString MotivoControleAmbiguo(const QList<int>& remessas);

// The database server's date and time ("now" of the server); null when
// CONFIG holds no row.
QDateTime DataHoraServidor(const QSqlDatabase& conexao);

// The audit log of the ERP: one row per changed column through the stored
// procedure GRAVALOG, written with the logged user and the workstation's
// clock (bol::Now). Statements run on the connection given, inside whatever
// transaction the caller has open there.
class TLogAlteracoes {
 public:
  explicit TLogAlteracoes(QSqlDatabase conexao, QString usuario = {});
  void SetUsuario(const QString& usuario) { usuario_ = usuario; }
  const QString& Usuario() const { return usuario_; }

  // One audit row: CHAVE = the key cut to 30 characters, ARQ = table,
  // CAMPO = column, USUARIO, DATA = now, VRANT and VRATU cut to 100 characters.
  void GravarLog(const QString& chave, const QString& tabela, const QString& campo, const QString& valorAnt,
                 const QString& valorAtu) const;

  // Several audit rows, written in their order as GravarLog writes each,
  // a few procedure calls per statement (EXECUTE BLOCK with bound values):
  // kLinhasPorBloco rows a statement, from the first row given.
  struct TLinha {
    QString Chave;
    QString Tabela;
    QString Campo;
    QString ValorAnt;
    QString ValorAtu;
  };
  void GravarLogs(const QList<TLinha>& linhas) const;
  static constexpr qsizetype kLinhasPorBloco = 16;

  // One audit row per change of the dataset's change log, in the order the
  // changes were made; call it before ApplyUpdates, while the log holds them.
  // The key is the values of the dataset's KeyFields joined by "|" (empty
  // without key fields). A deleted row gives the column "EXCLUIDO", an
  // inserted row "INSERIDO" (both values the same word); a modified row one
  // row per column whose value as text changed, with the old and new text.
  // The columns named in `mascarados` are compared on their real values but
  // written as "********" where not empty (an empty value stays empty).
  void GravarLogAlteracoes(const QString& tabela, const TVTClientDataSet& dataset,
                           const QStringList& mascarados = {}) const;

 private:
  QSqlDatabase conexao_;
  QString usuario_;
  // GRAVALOG's input parameters in their declared order, read once from the
  // catalogue: the procedure takes its arguments by position, the ERP names
  // them, so binding by name keeps working whatever order a site declares.
  mutable QStringList ordemParametros_;
  // Their domains (RDB$FIELD_SOURCE), in the same order, which declare the
  // block's parameters as a call's own markers are described.
  mutable QStringList dominiosParametros_;
  void LerParametros() const;
};

// The dataset's record count, 0 when it is closed.
int QuantidadeRegistros(const TVTClientDataSet& dataset);

// ---- ERP password ----

// The ERP's 30-byte encoding of a user's password (USUARIOS.SENHA_US). Both
// texts are Windows-1252 bytes (bol::Utf8ToWin1252 of what was typed). An
// empty user or password raises the ERP's texts.
QByteArray FormatarSenha(const QByteArray& usuario, const QByteArray& senha);

// ---- Versions ----

// True when version a (major.minor.release) is newer than b, comparing the
// parts as numbers. A part that is needed and is missing or not a number
// raises EDatabaseError.
bool VersaoMaior(const QString& a, const QString& b);
// The "major.minor.release" of a file's Windows version resource; empty when
// the file has none (every Linux executable) or cannot be read.
QString VersaoArquivo(const QString& arquivo);

// ---- Text ----

// The first n characters; the text itself when it is not longer.
QString TruncarTexto(const QString& texto, int n);
// The 28 accented letters of the ERP's table replaced one for one
// ("àâêôûãõáéíóúçü" and their capitals); everything else stays.
QString TirarAcentos(const QString& texto);
// The ERP's accent replacement list: Portuguese accented letters, º, ª,
// § ("Par.") and the acute sign ´ (removed). Other characters stay; this is
// not the stricter rule of the CNAB files (bol::RemoveAcentos).
QString RemoverAcentos(const QString& texto);
// Control characters dropped (a carriage return becomes a blank unless a
// blank precedes it), leading blanks and doubled blanks removed, then
// RemoverAcentos.
QString LimparTexto(const QString& texto);
// Trimmed, runs of blanks reduced to one blank.
QString RemoverEspacosDuplos(const QString& texto);
// Keyboard filter of numeric edits: keeps "0" to "9" and backspace; any
// other key becomes the null character (the key is discarded).
void SomenteNumeros(QChar& tecla);
// Position of a letter in the alphabet, either case: A = 1, b = 2.
int IndiceLetra(QChar letra);
// Appends to `lista` the items of `texto` between the delimiters, each
// trimmed; an empty item between two delimiters is appended too, a final
// delimiter adds none. The list is not cleared first.
void SepararTexto(const QString& texto, QChar delimitador, QStringList& lista);
// Items of a comma list: commas inside double quotes do not split, an item
// wholly enclosed in double quotes loses them ("" inside stands for one
// quote), blanks stay in the items. An empty text gives no item.
QStringList ItensVirgula(const QString& texto);

// Percent-encoding for URL paths and queries: the text as UTF-8, every byte
// below 33 or above 126 and each of # % * < > [ ] written as "%" and two
// upper-case hex digits. Slashes, "?", "&" and "=" stay.
QString CodificarUrl(const QString& texto);

// ---- Return files ----

// True when the bytes form complete UTF-8 sequences (lead bytes of two, three
// or four bytes followed by that many continuation bytes); pure ASCII and
// the empty input are valid.
bool TextoUTF8Valido(QByteArrayView bytes);
// TextoUTF8Valido of the whole file; raises EDatabaseError when it cannot be read.
bool ArquivoUTF8(const QString& arquivo);
// Rewrites a UTF-8 file in Windows-1252, each line ended by CR LF (a UTF-8
// byte-order mark is dropped). The new content replaces the file only once
// complete (written aside and renamed), so a failure never leaves the bank's
// file half written. Raises EDatabaseError when the file cannot be read or written.
void ConverterUTF8ParaAnsi(const QString& arquivo);
// ConverterUTF8ParaAnsi when the file is valid UTF-8, else nothing. The file
// is read once.
void ConverterArquivoUTF8(const QString& arquivo);

// ---- Dates ----

// The date reached by stepping `dias` business days (Monday to Friday)
// forward; holidays are not considered. The time of day stays; `dias` of 0
// or less returns `data` unchanged.
QDate SomarDiasUteis(int dias, const QDate& data);
QDateTime SomarDiasUteis(int dias, const QDateTime& data);

// ---- System proxy ----

// The proxy the workstation names: on Linux the https_proxy / http_proxy
// environment (lower case first, as curl reads it). The user and password
// of the URL, if any, are secrets: never logged.
struct TProxySistema {
  QString Esquema;  // "http" unless the URL names another
  QString Host;
  int Porta = 80;  // when the URL names none: 80, or 443 for https
  QString Usuario;
  QString Senha;
};
// The proxy of the environment; empty when none is set.
std::optional<TProxySistema> LerProxySistema(
    const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment());

// ---- JSON ----

// True when the object holds a pair of that name (case-sensitive).
bool JSONHasPair(const QJsonObject& objeto, const QString& nome);
// The JSON value of a text (object, array, string, number, true, false or
// null); empty when the text is not valid JSON.
std::optional<QJsonValue> ParseJSON(const QByteArray& texto);
