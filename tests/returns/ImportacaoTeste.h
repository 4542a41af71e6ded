#pragma once
// Test support of the return import: a Bradesco CNAB 400 return file built
// field by field at the layout's positions, the import's context on an
// embedded ERP test database (parameters and account parameters read with
// bound values, an occurrence catalogue and a motive catalogue in memory),
// and rows of the return datasets read back as text.
#include <QFile>
#include <algorithm>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "data/VTClientDataset.h"
#include "data/VTSQLQuery.h"
#include "returns/ImportacaoRetorno.h"
#include "tests/data/TestDatabase.h"

namespace importacaoteste {

// One detail record "1" of a Bradesco CNAB 400 return; amounts in cents.
struct Detalhe400 {
  std::string controle;                     // 38-62, the company's own number
  std::string codigo = "06";                // 109-110
  std::string data = "150325";              // 111-116, ddmmyy
  std::string nossoNumero = "00000000000";  // 71-81
  std::string documento;                    // 117-126
  long valor = 0;                           // 153-165
  long tarifa = 0;                          // 176-188
  long outrasDespesas = 0;                  // 189-201
  long iof = 0;                             // 215-227
  long abatimento = 0;                      // 228-240
  long desconto = 0;                        // 241-253
  long pago = 0;                            // 254-266
  long juros = 0;                           // 267-279
  long outrosCreditos = 0;                  // 280-292
  std::string credito = "000000";           // 296-301
  std::string motivos;                      // 319-328

  Detalhe400(std::string c, std::string o) : controle(std::move(c)), codigo(std::move(o)) {}
  Detalhe400& Data(std::string v) {
    data = std::move(v);
    return *this;
  }
  Detalhe400& NossoNumero(std::string v) {
    nossoNumero = std::move(v);
    return *this;
  }
  Detalhe400& Documento(std::string v) {
    documento = std::move(v);
    return *this;
  }
  Detalhe400& Valor(long v) {
    valor = v;
    return *this;
  }
  Detalhe400& Tarifa(long v) {
    tarifa = v;
    return *this;
  }
  Detalhe400& OutrasDespesas(long v) {
    outrasDespesas = v;
    return *this;
  }
  Detalhe400& Iof(long v) {
    iof = v;
    return *this;
  }
  Detalhe400& Pago(long v) {
    pago = v;
    return *this;
  }
  Detalhe400& Juros(long v) {
    juros = v;
    return *this;
  }
  Detalhe400& Credito(std::string v) {
    credito = std::move(v);
    return *this;
  }
  Detalhe400& Motivos(std::string v) {
    motivos = std::move(v);
    return *this;
  }
};

inline void Por(std::string& linha, int de, const std::string& valor) {
  linha.replace(static_cast<std::size_t>(de - 1), valor.size(), valor);
}
inline std::string Num(long v, int n) {
  std::string s = std::to_string(v);
  return std::string(static_cast<std::size_t>(n) - s.size(), '0') + s;
}

// A whole return file: header (file number `sequencia`), the details, trailer;
// the beneficiary's agency (five digits) in every detail.
inline std::string Retorno400Bradesco(const std::vector<Detalhe400>& detalhes, int sequencia = 15,
                                      const std::string& agencia = "01234") {
  std::string h(400, ' ');
  Por(h, 1, "02RETORNO01COBRANCA");
  Por(h, 27, "00000000000000001234");
  Por(h, 47, "MATRIZ COMERCIO LTDA");
  Por(h, 77, "237BRADESCO");
  Por(h, 95, "150325");
  Por(h, 109, Num(sequencia, 5));
  Por(h, 395, "000001");
  std::string arquivo = h + "\r\n";
  int seq = 2;
  for (const Detalhe400& d : detalhes) {
    std::string l(400, ' ');
    Por(l, 1, "1021234567800019500000090123400012345");
    Por(l, 25, agencia);  // 25-29
    Por(l, 38, d.controle);
    Por(l, 71, d.nossoNumero + "0");
    Por(l, 108, "9" + d.codigo + d.data);
    Por(l, 117, d.documento);
    Por(l, 147, "310325" + Num(d.valor, 13) + "237012340");
    Por(l, 176,
        Num(d.tarifa, 13) + Num(d.outrasDespesas, 13) + std::string(13, '0') + Num(d.iof, 13) +
            Num(d.abatimento, 13) + Num(d.desconto, 13) + Num(d.pago, 13) + Num(d.juros, 13) +
            Num(d.outrosCreditos, 13));
    Por(l, 293, "   " + d.credito);
    Por(l, 319, d.motivos);
    Por(l, 395, Num(seq++, 6));
    arquivo += l + "\r\n";
  }
  std::string t(400, ' ');
  Por(t, 1, "9");
  Por(t, 395, Num(seq, 6));
  return arquivo + t + "\r\n";
}

// A CNAB 400 return of bank `banco` (Itaú or Sicoob) built on its
// fixture's header, first detail and trailer: one detail per item of
// `detalhes` (its control number, occurrence code and date, face value,
// paid value, abatement, discount, interest, fee and credit date; the other
// amounts zero), in a file dated `dataArquivo` (ddmmyy). The fixture's
// company made the account's (CNPJ 12345678000195).
inline std::string Retorno400DoBanco(const std::string& banco, const std::vector<Detalhe400>& detalhes,
                                     const std::string& dataArquivo = "150325") {
  QFile modelo(testdb::FixturesDir() + QStringLiteral("/../%1/retorno400.ret").arg(QString::fromStdString(banco)));
  if (!modelo.open(QIODevice::ReadOnly)) return {};
  std::string header, modeloDetalhe, trailer;
  for (const QByteArray& linha : modelo.readAll().split('\n')) {
    std::string l = linha.toStdString();
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.empty()) continue;
    if (header.empty()) header = l;
    else if (l[0] == '1' && modeloDetalhe.empty()) modeloDetalhe = l;
    else if (l[0] == '9') trailer = l;
  }
  for (std::string* l : {&header, &modeloDetalhe, &trailer}) l->resize(400, ' ');
  Por(header, 95, dataArquivo);
  std::string arquivo = header + "\r\n";
  long seq = 2;
  for (const Detalhe400& d : detalhes) {
    std::string l = modeloDetalhe;
    Por(l, 4, "12345678000195");
    Por(l, 38, d.controle + std::string(25 - std::min<std::size_t>(25, d.controle.size()), ' '));
    Por(l, 109, d.codigo + d.data);
    Por(l, 153, Num(d.valor, 13));
    for (int de : {189, 202, 215, 280}) Por(l, de, Num(0, 13));
    Por(l, 228, Num(d.abatimento, 13));
    Por(l, 241, Num(d.desconto, 13));
    Por(l, 254, Num(d.pago, 13));
    Por(l, 267, Num(d.juros, 13));
    if (banco == "341") {
      Por(l, 176, Num(d.tarifa, 13));
      Por(l, 296, d.credito);
    } else {
      Por(l, 176, d.credito);
      Por(l, 182, Num(d.tarifa, 7));
    }
    Por(l, 395, Num(seq++, 6));
    arquivo += l + "\r\n";
  }
  Por(trailer, 395, Num(seq, 6));
  return arquivo + trailer + "\r\n";
}

inline void Gravar(const QString& caminho, const std::string& bytes) {
  QFile f(caminho);
  if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("não foi possível gravar o arquivo de teste");
  f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The occurrence catalogue's fields, filled with (banco, layout, ocorrencia,
// descricao, procedimento) rows.
struct LinhaCatalogo {
  int banco;
  const char* layout;
  int ocorrencia;
  const char* descricao;
  int procedimento;
};
inline void PreencherCatalogo(TVTClientDataSet& ds, std::initializer_list<LinhaCatalogo> linhas) {
  ds.SetProviderName(QString());
  ds.AddFieldDef(QStringLiteral("codigo"), TFieldType::ftInteger);
  ds.AddFieldDef(QStringLiteral("banco"), TFieldType::ftInteger);
  ds.AddFieldDef(QStringLiteral("layout"), TFieldType::ftString, 15);
  ds.AddFieldDef(QStringLiteral("ocorrencia"), TFieldType::ftInteger);
  ds.AddFieldDef(QStringLiteral("descricao"), TFieldType::ftString, 255);
  ds.AddFieldDef(QStringLiteral("procedimento"), TFieldType::ftInteger);
  ds.CreateDataSet();
  int codigo = 1;
  for (const LinhaCatalogo& l : linhas) {
    ds.Append();
    ds.FieldByName(QStringLiteral("codigo")).SetAsInteger(codigo++);
    ds.FieldByName(QStringLiteral("banco")).SetAsInteger(l.banco);
    ds.FieldByName(QStringLiteral("layout")).SetAsString(QString::fromUtf8(l.layout));
    ds.FieldByName(QStringLiteral("ocorrencia")).SetAsInteger(l.ocorrencia);
    ds.FieldByName(QStringLiteral("descricao")).SetAsString(QString::fromUtf8(l.descricao));
    ds.FieldByName(QStringLiteral("procedimento")).SetAsInteger(l.procedimento);
    ds.Post();
  }
}

inline void PreencherMotivos(TVTClientDataSet& ds,
                             std::initializer_list<std::pair<int, const char*>> linhas) {
  ds.SetProviderName(QString());
  ds.AddFieldDef(QStringLiteral("codigo"), TFieldType::ftInteger);
  ds.AddFieldDef(QStringLiteral("DESCRICAO"), TFieldType::ftString, 150);
  ds.CreateDataSet();
  for (const auto& [codigo, descricao] : linhas) {
    ds.Append();
    ds.FieldByName(QStringLiteral("codigo")).SetAsInteger(codigo);
    ds.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QString::fromUtf8(descricao));
    ds.Post();
  }
}

// The import's context on an ERP connection: PARAM and the account
// parameters read with bound values, as the main data module reads them.
inline TContextoRetorno Contexto(QSqlDatabase con, const TVTClientDataSet& catalogo,
                                 const TVTClientDataSet& motivos) {
  TContextoRetorno c;
  c.Conexao = con;
  c.Parametro = [con](const QString& g, const QString& k, const QString& padrao) {
    TVTSQLQuery q;
    q.SetSQLConnection(con);
    q.SetSQL(QStringLiteral("SELECT VALOR_PA FROM PARAM WHERE GRUPO_PA = :G AND PARAM_PA = :K"));
    q.ParamByName(QStringLiteral("G")).SetAsString(g);
    q.ParamByName(QStringLiteral("K")).SetAsString(k);
    q.Open();
    return q.Eof() ? padrao : q.FieldByName(QStringLiteral("VALOR_PA")).AsString();
  };
  c.CarteiraParametros = [con](int conta) {
    TVTSQLQuery q;
    q.SetSQLConnection(con);
    q.SetSQL(
        QStringLiteral("SELECT PARAMETRO_CP, VALOR_CP FROM CONTAS_COBRANCA_PARAMETROS "
                       "WHERE CONTA_COBRANCA_CP = :C ORDER BY COD_CP"));
    q.ParamByName(QStringLiteral("C")).SetAsInteger(conta);
    q.Open();
    TParametros p;
    for (; !q.Eof(); q.Next())
      p.append({q.FieldByName(QStringLiteral("PARAMETRO_CP")).AsString(),
                q.FieldByName(QStringLiteral("VALOR_CP")).AsString()});
    return p;
  };
  c.Catalogo = &catalogo;
  c.CatalogoMotivos = &motivos;
  return c;
}

// The rows of a dataset, each as the named fields' values joined by "|":
// money in its shortest decimal form, dates yyyy-MM-dd, booleans S/N,
// NULL empty.
inline QStringList Linhas(TVTClientDataSet& ds, const QString& campos) {
  QStringList linhas;
  const QStringList nomes = campos.split(QLatin1Char(';'));
  for (ds.First(); !ds.Eof(); ds.Next()) {
    QStringList valores;
    for (const QString& n : nomes) {
      const TField& f = ds.FieldByName(n);
      if (f.IsNull())
        valores << QString();
      else if (f.DataType() == TFieldType::ftBCD)
        valores << QString::fromStdString(f.AsMoney().ToString());
      else if (f.DataType() == TFieldType::ftDate || f.DataType() == TFieldType::ftTimeStamp)
        valores << f.AsDate().toString(Qt::ISODate);
      else if (f.DataType() == TFieldType::ftBoolean)
        valores << (f.AsBoolean() ? QStringLiteral("S") : QStringLiteral("N"));
      else
        valores << f.AsString();
    }
    linhas << valores.join(QLatin1Char('|'));
  }
  return linhas;
}

// The rows of a query, each as its columns' text joined by "|".
inline QStringList LinhasSql(const QSqlDatabase& con, const QString& sql) {
  TVTSQLQuery q;
  q.SetSQLConnection(con);
  q.SetSQL(sql);
  q.Open();
  QStringList linhas;
  for (; !q.Eof(); q.Next()) {
    QStringList v;
    for (int i = 0; i < q.FieldCount(); ++i) v << (q.Value(i).isNull() ? QString() : q.Value(i).toString());
    linhas << v.join(QLatin1Char('|'));
  }
  return linhas;
}

}  // namespace importacaoteste
