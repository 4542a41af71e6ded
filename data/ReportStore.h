#pragma once
// The report templates of the ERP table REPORTS on a database connection,
// for the report module. The module declares the store it reads and writes
// through and the row it exchanges (in controls/, above this layer), so the
// store is written here over any such pair:
//
//   using TReportStoreErp = TReportStoreSql<controls::TReportStore, controls::TReportRow>;
//   TReportStoreErp store(dm.sqlCon().Database());
//
// Row has the members Codigo, Descricao, NomeArquivo, Arquivo, Formulario,
// Padrao, Ordem, Sistema and DtAlter; Base declares the six operations below
// as virtual. The SQL lives in ReportStore.cpp: values always travel bound;
// a write runs in a transaction of its own unless the caller has one open,
// and a failure throws EDatabaseError, leaving the table as it was. REPORTS
// needs the column ORDEM_RP, which the program's schema scripts add.
#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

namespace reportstore {

// One row of REPORTS.
struct TRegistro {
  int Codigo = 0;
  QString Descricao;
  QString NomeArquivo;
  QByteArray Arquivo;
  QString Formulario;
  int Padrao = 0;
  QString Ordem;
  int Sistema = 0;
  QDateTime DtAlter;
};

// The rows of a form key with SISTEMA_RP 6, by DESCRICAO_RP.
std::vector<TRegistro> DoFormulario(const QSqlDatabase& db, const QString& formKey);
std::optional<TRegistro> PorCodigo(const QSqlDatabase& db, int codigo);
// The first row (lowest CODIGO_RP) of that NOMEARQUIVO_RP.
std::optional<TRegistro> PorArquivo(const QSqlDatabase& db, const QString& nomeArquivo);
// The next value of the generator COD_REPORTS.
int NovoCodigo(const QSqlDatabase& db);
void Inserir(QSqlDatabase db, const TRegistro& r);
// Every column of the row whose CODIGO_RP is r.Codigo.
void Atualizar(QSqlDatabase db, const TRegistro& r);

}  // namespace reportstore

template <class Base, class Row>
class TReportStoreSql : public Base {
 public:
  explicit TReportStoreSql(QSqlDatabase db) : db_(std::move(db)) {}

  std::vector<Row> TemplatesOfForm(const QString& formKey) override {
    std::vector<Row> linhas;
    for (const reportstore::TRegistro& r : reportstore::DoFormulario(db_, formKey)) linhas.push_back(Linha(r));
    return linhas;
  }
  std::optional<Row> ByCode(int codigo) override { return Opcional(reportstore::PorCodigo(db_, codigo)); }
  std::optional<Row> ByFileName(const QString& nomeArquivo) override {
    return Opcional(reportstore::PorArquivo(db_, nomeArquivo));
  }
  int NewCode() override { return reportstore::NovoCodigo(db_); }
  void Insert(const Row& row) override { reportstore::Inserir(db_, Registro(row)); }
  void Update(const Row& row) override { reportstore::Atualizar(db_, Registro(row)); }

 private:
  static Row Linha(const reportstore::TRegistro& r) {
    Row l;
    l.Codigo = r.Codigo;
    l.Descricao = r.Descricao;
    l.NomeArquivo = r.NomeArquivo;
    l.Arquivo = r.Arquivo;
    l.Formulario = r.Formulario;
    l.Padrao = r.Padrao;
    l.Ordem = r.Ordem;
    l.Sistema = r.Sistema;
    l.DtAlter = r.DtAlter;
    return l;
  }
  static reportstore::TRegistro Registro(const Row& l) {
    return {l.Codigo, l.Descricao, l.NomeArquivo, l.Arquivo, l.Formulario, l.Padrao, l.Ordem, l.Sistema, l.DtAlter};
  }
  static std::optional<Row> Opcional(const std::optional<reportstore::TRegistro>& r) {
    if (!r) return std::nullopt;
    return Linha(*r);
  }

  QSqlDatabase db_;
};
