#pragma once
// The report templates of the ERP table REPORTS on a database connection,
// for the report module. The module declares the store it reads and writes
// through and the row it exchanges (in controls/, above this layer), so the
// store is written here once over any such pair:
//
//   using TReportStoreErp = TReportStoreSql<controls::TReportStore, controls::TReportRow>;
//   TReportStoreErp store(dm.sqlCon().Database());
//
// REPORTS needs the column ORDEM_RP, which the program's schema scripts add.
// Row has the members Codigo, Descricao, NomeArquivo, Arquivo, Formulario,
// Padrao, Ordem, Sistema and DtAlter; Base declares the six operations below
// as virtual. Values always travel bound; a write runs in a transaction of
// its own unless the caller has one open, and a failure throws
// EDatabaseError, leaving the table as it was.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "DataError.h"
#include "VTSQLQuery.h"
#include "uFuncoes.h"

namespace reportstore {

inline const QString& Colunas() {
  static const QString colunas = QStringLiteral(
      "CODIGO_RP, DESCRICAO_RP, NOMEARQUIVO_RP, CAST(ARQUIVO_RP AS BLOB SUB_TYPE 0) ARQUIVO_RP, FORMULARIO_RP, "
      "PADRAO_RP, ORDEM_RP, SISTEMA_RP, DTALTER_RP");
  return colunas;
}

// Runs `acao` in a transaction of its own when none is open on `db`.
void EmTransacao(QSqlDatabase& db, const std::function<void()>& acao);

}  // namespace reportstore

template <class Base, class Row>
class TReportStoreSql : public Base {
 public:
  explicit TReportStoreSql(QSqlDatabase db) : db_(std::move(db)) {}

  std::vector<Row> TemplatesOfForm(const QString& formKey) override {
    TVTSQLQuery q;
    Preparar(q, QStringLiteral("WHERE FORMULARIO_RP = :FORM AND SISTEMA_RP = 6 ORDER BY DESCRICAO_RP"));
    q.ParamByName(QStringLiteral("FORM")).SetAsString(formKey);
    std::vector<Row> linhas;
    for (q.Open(); !q.Eof(); q.Next()) linhas.push_back(Linha(q));
    return linhas;
  }

  std::optional<Row> ByCode(int codigo) override {
    TVTSQLQuery q;
    Preparar(q, QStringLiteral("WHERE CODIGO_RP = :CODIGO"));
    q.ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codigo);
    return Primeira(q);
  }

  std::optional<Row> ByFileName(const QString& nomeArquivo) override {
    TVTSQLQuery q;
    Preparar(q, QStringLiteral("WHERE NOMEARQUIVO_RP = :NOME ORDER BY CODIGO_RP"));
    q.ParamByName(QStringLiteral("NOME")).SetAsString(nomeArquivo);
    return Primeira(q);
  }

  int NewCode() override { return static_cast<int>(ProximoValorGenerator(QStringLiteral("COD_REPORTS"), db_)); }

  void Insert(const Row& row) override {
    Gravar(row, QStringLiteral("INSERT INTO REPORTS (DESCRICAO_RP, NOMEARQUIVO_RP, ARQUIVO_RP, FORMULARIO_RP, "
                               "PADRAO_RP, SISTEMA_RP, DTALTER_RP, ORDEM_RP, CODIGO_RP) VALUES (:DESCRICAO, :NOME, "
                               ":ARQUIVO, :FORM, :PADRAO, :SISTEMA, :DTALTER, :ORDEM, :CODIGO)"));
  }

  void Update(const Row& row) override {
    Gravar(row, QStringLiteral("UPDATE REPORTS SET DESCRICAO_RP = :DESCRICAO, NOMEARQUIVO_RP = :NOME, ARQUIVO_RP = "
                               ":ARQUIVO, FORMULARIO_RP = :FORM, PADRAO_RP = :PADRAO, SISTEMA_RP = :SISTEMA, "
                               "DTALTER_RP = :DTALTER, ORDEM_RP = :ORDEM WHERE CODIGO_RP = :CODIGO"));
  }

 private:
  void Preparar(TVTSQLQuery& q, const QString& resto) const {
    q.SetSQLConnection(db_);
    q.SetSQL(QStringLiteral("SELECT %1 FROM REPORTS %2").arg(reportstore::Colunas(), resto));
  }

  static Row Linha(const TVTSQLQuery& q) {
    Row r;
    r.Codigo = q.FieldByName(QStringLiteral("CODIGO_RP")).AsInteger();
    r.Descricao = q.FieldByName(QStringLiteral("DESCRICAO_RP")).AsString();
    r.NomeArquivo = q.FieldByName(QStringLiteral("NOMEARQUIVO_RP")).AsString();
    r.Arquivo = q.FieldByName(QStringLiteral("ARQUIVO_RP")).AsBytes();
    r.Formulario = q.FieldByName(QStringLiteral("FORMULARIO_RP")).AsString();
    const TFieldValue padrao = q.FieldByName(QStringLiteral("PADRAO_RP"));
    r.Padrao = padrao.IsNull() ? 0 : padrao.AsInteger();
    r.Ordem = q.FieldByName(QStringLiteral("ORDEM_RP")).AsString();
    const TFieldValue sistema = q.FieldByName(QStringLiteral("SISTEMA_RP"));
    r.Sistema = sistema.IsNull() ? 0 : sistema.AsInteger();
    const TFieldValue alter = q.FieldByName(QStringLiteral("DTALTER_RP"));
    r.DtAlter = alter.IsNull() ? QDateTime() : alter.AsDateTime();
    return r;
  }

  std::optional<Row> Primeira(TVTSQLQuery& q) const {
    q.Open();
    if (q.Eof()) return std::nullopt;
    return Linha(q);
  }

  void Gravar(const Row& row, const QString& sql) {
    reportstore::EmTransacao(db_, [&] {
      TVTSQLQuery q;
      q.SetSQLConnection(db_);
      q.SetSQL(sql);
      q.ParamByName(QStringLiteral("DESCRICAO")).SetAsString(row.Descricao);
      q.ParamByName(QStringLiteral("NOME")).SetAsString(row.NomeArquivo);
      q.ParamByName(QStringLiteral("ARQUIVO")).SetValue(row.Arquivo);
      q.ParamByName(QStringLiteral("FORM")).SetAsString(row.Formulario);
      q.ParamByName(QStringLiteral("PADRAO")).SetAsInteger(row.Padrao);
      q.ParamByName(QStringLiteral("SISTEMA")).SetAsInteger(row.Sistema);
      q.ParamByName(QStringLiteral("DTALTER")).SetValue(row.DtAlter.isValid() ? QVariant(row.DtAlter) : QVariant());
      q.ParamByName(QStringLiteral("ORDEM")).SetAsString(row.Ordem);
      q.ParamByName(QStringLiteral("CODIGO")).SetAsInteger(row.Codigo);
      q.ExecSQL();
    });
  }

  QSqlDatabase db_;
};
