/*
 * Reads and writes the rows of the REPORTS table, each a report file kept in a blob with its
 * description, form key and flags. Consulta builds every query from the one column list kSelect
 * plus a WHERE clause, and Ler turns the current row into a TRegistro. Inserir and Atualizar share
 * Gravar, which binds the same named parameters and runs the statement through EmTransacao.
 * Inserir writes r.Codigo as given; NovoCodigo supplies a fresh one from the generator.
 */
#include "ReportStore.h"

#include <QSqlError>
#include <functional>

#include "DataError.h"
#include "FbConnection.h"
#include "VTSQLQuery.h"
#include "uFuncoes.h"

namespace reportstore {

namespace {

// The trailing space lets Consulta append its clause directly; the file column is read as a binary
// blob (sub-type 0) so AsBytes receives the stored bytes.
const char* const kSelect =
    "SELECT CODIGO_RP, DESCRICAO_RP, NOMEARQUIVO_RP, CAST(ARQUIVO_RP AS BLOB SUB_TYPE 0) ARQUIVO_RP, FORMULARIO_RP, "
    "PADRAO_RP, ORDEM_RP, SISTEMA_RP, DTALTER_RP FROM REPORTS ";

// Nullable integer columns read as 0 instead of failing.
int InteiroOuZero(const TFieldValue& v) {
  return v.IsNull() ? 0 : v.AsInteger();
}

TRegistro Ler(const TVTSQLQuery& q) {
  TRegistro r;
  r.Codigo = q.FieldByName(QStringLiteral("CODIGO_RP")).AsInteger();
  r.Descricao = q.FieldByName(QStringLiteral("DESCRICAO_RP")).AsString();
  r.NomeArquivo = q.FieldByName(QStringLiteral("NOMEARQUIVO_RP")).AsString();
  r.Arquivo = q.FieldByName(QStringLiteral("ARQUIVO_RP")).AsBytes();
  r.Formulario = q.FieldByName(QStringLiteral("FORMULARIO_RP")).AsString();
  r.Padrao = InteiroOuZero(q.FieldByName(QStringLiteral("PADRAO_RP")));
  r.Ordem = q.FieldByName(QStringLiteral("ORDEM_RP")).AsString();
  r.Sistema = InteiroOuZero(q.FieldByName(QStringLiteral("SISTEMA_RP")));
  const TFieldValue alter = q.FieldByName(QStringLiteral("DTALTER_RP"));
  // A null change date becomes an invalid QDateTime, which Gravar writes back as null.
  r.DtAlter = alter.IsNull() ? QDateTime() : alter.AsDateTime();
  return r;
}

void Consulta(TVTSQLQuery& q, const QSqlDatabase& db, const char* resto) {
  q.SetSQLConnection(db);
  q.SetSQL(QString::fromLatin1(kSelect) + QString::fromLatin1(resto));
}

std::optional<TRegistro> Primeira(TVTSQLQuery& q) {
  q.Open();
  // No row gives an empty optional; only the first row is read even when several match.
  if (q.Eof()) return std::nullopt;
  return Ler(q);
}

// Runs `acao` in a transaction of its own when none is open on `db`; a
// caller with one open keeps it, and the write joins it.
void EmTransacao(QSqlDatabase& db, const std::function<void()>& acao) {
  if (!db.transaction()) {
    acao();
    return;
  }
  // When this call opened the transaction, a failing action rolls it back before the exception
  // goes on, and a failed commit throws with the driver's message.
  try {
    acao();
  } catch (...) {
    db.rollback();
    throw;
  }
  if (!db.commit()) throw EDatabaseError(DatabaseMessage(db.lastError()));
}

void Gravar(QSqlDatabase& db, const QString& sql, const TRegistro& r) {
  // INSERT and UPDATE use the same nine parameter names, so one binding serves both; in the
  // UPDATE, CODIGO selects the row to change.
  EmTransacao(db, [&] {
    TVTSQLQuery q;
    q.SetSQLConnection(db);
    q.SetSQL(sql);
    q.ParamByName(QStringLiteral("DESCRICAO")).SetAsString(r.Descricao);
    q.ParamByName(QStringLiteral("NOME")).SetAsString(r.NomeArquivo);
    q.ParamByName(QStringLiteral("ARQUIVO")).SetValue(r.Arquivo);
    q.ParamByName(QStringLiteral("FORM")).SetAsString(r.Formulario);
    q.ParamByName(QStringLiteral("PADRAO")).SetAsInteger(r.Padrao);
    q.ParamByName(QStringLiteral("SISTEMA")).SetAsInteger(r.Sistema);
    q.ParamByName(QStringLiteral("DTALTER")).SetValue(r.DtAlter.isValid() ? QVariant(r.DtAlter) : QVariant());
    q.ParamByName(QStringLiteral("ORDEM")).SetAsString(r.Ordem);
    q.ParamByName(QStringLiteral("CODIGO")).SetAsInteger(r.Codigo);
    q.ExecSQL();
  });
}

}  // namespace

std::vector<TRegistro> DoFormulario(const QSqlDatabase& db, const QString& formKey) {
  TVTSQLQuery q;
  Consulta(q, db, "WHERE FORMULARIO_RP = :FORM AND SISTEMA_RP = 6 ORDER BY DESCRICAO_RP");
  q.ParamByName(QStringLiteral("FORM")).SetAsString(formKey);
  std::vector<TRegistro> linhas;
  for (q.Open(); !q.Eof(); q.Next()) linhas.push_back(Ler(q));
  return linhas;
}

std::optional<TRegistro> PorCodigo(const QSqlDatabase& db, int codigo) {
  TVTSQLQuery q;
  Consulta(q, db, "WHERE CODIGO_RP = :CODIGO");
  q.ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codigo);
  return Primeira(q);
}

std::optional<TRegistro> PorArquivo(const QSqlDatabase& db, const QString& nomeArquivo) {
  TVTSQLQuery q;
  // Several rows may share a file name; ordering by code makes the lowest code the one returned.
  Consulta(q, db, "WHERE NOMEARQUIVO_RP = :NOME ORDER BY CODIGO_RP");
  q.ParamByName(QStringLiteral("NOME")).SetAsString(nomeArquivo);
  return Primeira(q);
}

int NovoCodigo(const QSqlDatabase& db) {
  return static_cast<int>(ProximoValorGenerator(QStringLiteral("COD_REPORTS"), db));
}

// Takes a copy of the handle, which names the same connection, because EmTransacao needs a
// non-const one.
void Inserir(QSqlDatabase db, const TRegistro& r) {
  Gravar(db,
         QStringLiteral("INSERT INTO REPORTS (DESCRICAO_RP, NOMEARQUIVO_RP, ARQUIVO_RP, FORMULARIO_RP, PADRAO_RP, "
                        "SISTEMA_RP, DTALTER_RP, ORDEM_RP, CODIGO_RP) VALUES (:DESCRICAO, :NOME, :ARQUIVO, :FORM, "
                        ":PADRAO, :SISTEMA, :DTALTER, :ORDEM, :CODIGO)"),
         r);
}

void Atualizar(QSqlDatabase db, const TRegistro& r) {
  Gravar(db,
         QStringLiteral("UPDATE REPORTS SET DESCRICAO_RP = :DESCRICAO, NOMEARQUIVO_RP = :NOME, ARQUIVO_RP = :ARQUIVO, "
                        "FORMULARIO_RP = :FORM, PADRAO_RP = :PADRAO, SISTEMA_RP = :SISTEMA, DTALTER_RP = :DTALTER, "
                        "ORDEM_RP = :ORDEM WHERE CODIGO_RP = :CODIGO"),
         r);
}

}  // namespace reportstore
