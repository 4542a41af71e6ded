/*
 * Builds the five in-memory datasets of one imported return and moves an occurrence between a
 * TOcorrenciaImportada and a row of cdsOcorrencias. CamposOcorrencia is the one list of that
 * dataset's fields: CriarOcorrencias defines the fields from it, AdicionarOcorrencia writes them
 * and Ocorrencia reads them back, all by position. TTipoCampo picks the field type from each
 * member's C++ type, and the Gravar and Ler overloads convert values for each type. TEmLote blocks
 * the datasets' signals during bulk work and sends one reset per dataset when it ends.
 */
#include "returns/DadosRetorno.h"

namespace {

// One field of a table-driven dataset: tamanho is the size of a text field, and escala is the
// decimals of a BCD amount.
struct TCampo {
  const char* nome;
  TFieldType tipo;
  int tamanho = 0;
  int escala = 0;
};

constexpr TFieldType kTexto = TFieldType::ftString;
constexpr TFieldType kInteiro = TFieldType::ftInteger;
constexpr TFieldType kData = TFieldType::ftDate;
constexpr TFieldType kDataHora = TFieldType::ftTimeStamp;
constexpr TFieldType kLogico = TFieldType::ftBoolean;
constexpr TFieldType kValor = TFieldType::ftBCD;

// The fields of an occurrence row, in the dataset's order: each one's name,
// the member it holds and, for a text, its size. The member's type gives
// the field's type.
template <class O, class F>
void CamposOcorrencia(O& o, F&& f) {
  // The k-th call here is field k for the definition, the write and the read alike. A new member
  // added anywhere keeps all three in step, but its type needs a TTipoCampo specialization.
  f("Agencia", o.Agencia, 12);
  f("Banco", o.Banco, 20);
  f("Carteira", o.Carteira, 15);
  f("CodigoCedente", o.CodigoCedente, 50);
  f("CodigoOcorrencia", o.CodigoOcorrencia, 20);
  f("ContaCorrente", o.ContaCorrente, 15);
  f("DataCredito", o.DataCredito, 0);
  f("DataOcorrencia", o.DataOcorrencia, 0);
  f("NossoNumero", o.NossoNumero, 30);
  f("NumeroControle", o.NumeroControle, 50);
  f("NumeroDocumento", o.NumeroDocumento, 40);
  f("Pagamento", o.Pagamento, 0);
  f("ValorCredito", o.ValorCredito, 0);
  f("ValorDesconto", o.ValorDesconto, 0);
  f("ValorJurosPago", o.ValorJurosPago, 0);
  f("ValorMultaPaga", o.ValorMultaPaga, 0);
  f("ValorPago", o.ValorPago, 0);
  f("ValorAbatimento", o.ValorAbatimento, 0);
  f("ValorIOF", o.ValorIOF, 0);
  f("Codigo", o.Codigo, 0);
  f("Motivo", o.Motivo, 200);
  f("Filial", o.Filial, 0);
  f("Num", o.Num, 6);
  f("Ord", o.Ord, 2);
  f("Valor", o.Valor, 0);
  f("ValorTarifa", o.ValorTarifa, 0);
  f("ValorOutrasDespesas", o.ValorOutrasDespesas, 0);
  f("Sacado", o.Sacado, 40);
  f("DTBAIXA", o.DTBAIXA, 0);
  f("DTQUITACAO", o.DTQUITACAO, 0);
  f("STATUS", o.Status, 20);
  f("DataVencimento", o.DataVencimento, 0);
  f("Procedimento", o.Procedimento, 0);
  f("ValorPagoGravar", o.ValorPagoGravar, 0);
  f("Representante", o.Representante, 0);
  f("NomeRepresentante", o.NomeRepresentante, 200);
  f("ValorOutrosCreditos", o.ValorOutrosCreditos, 0);
  f("ValorDuplicata", o.ValorDuplicata, 0);
  f("DataCreditoGravar", o.DataCreditoGravar, 0);
  f("ValorDebito", o.ValorDebito, 0);
  f("TipoCobranca", o.TipoCobranca, 0);
  f("Descontada", o.Descontada, 0);
  f("Reutilizar", o.Reutilizar, 0);
  f("ID_DP", o.ID, 0);
  f("Remessa", o.Remessa, 0);
  f("TOTALPAGO", o.TotalPago, 0);
  f("InstrucaoRecusada", o.InstrucaoRecusada, 0);
  f("AcoesRecusa", o.AcoesRecusa, 20);
  f("EmissaoRegistrada", o.EmissaoRegistrada, 0);
}

// The dataset field type (and the scale of an amount) of each member's type.
template <TFieldType Tipo, int Escala = 0>
struct TTipoDoCampo {
  static constexpr TFieldType tipo = Tipo;
  static constexpr int escala = Escala;
};
// Only declared, never defined, so a member of a type without a specialization below fails to
// compile.
template <class T>
struct TTipoCampo;
template <>
struct TTipoCampo<QString> : TTipoDoCampo<TFieldType::ftString> {};
template <>
struct TTipoCampo<int> : TTipoDoCampo<TFieldType::ftInteger> {};
template <>
struct TTipoCampo<bool> : TTipoDoCampo<TFieldType::ftBoolean> {};
template <>
struct TTipoCampo<QDate> : TTipoDoCampo<TFieldType::ftDate> {};
// Amounts of occurrences keep four decimals; the fee amounts in kTarifas set two through their
// table.
template <>
struct TTipoCampo<bol::Money> : TTipoDoCampo<TFieldType::ftBCD, 4> {};
// An optional member takes the field type of the type it wraps.
template <class T>
struct TTipoCampo<std::optional<T>> : TTipoCampo<T> {};

void Gravar(TField& f, const QString& v) {
  AtribuirTexto(f, v);
}
void Gravar(TField& f, int v) {
  f.SetAsInteger(v);
}
void Gravar(TField& f, bool v) {
  f.SetAsBoolean(v);
}
// A null date is not written, so the field stays NULL on the appended row.
void Gravar(TField& f, const QDate& v) {
  if (v.isValid()) f.SetAsDate(v);
}
void Gravar(TField& f, bol::Money v) {
  f.SetAsMoney(v);
}
// An empty optional writes nothing and leaves the field NULL.
template <class T>
void Gravar(TField& f, const std::optional<T>& v) {
  if (v) Gravar(f, *v);
}

void Ler(const TField& f, QString& v) {
  v = f.AsString();
}
void Ler(const TField& f, int& v) {
  // A NULL field reads as 0, false, a null date or a zero amount, so a plain member cannot tell
  // NULL from that value.
  v = f.IsNull() ? 0 : f.AsInteger();
}
void Ler(const TField& f, bool& v) {
  v = !f.IsNull() && f.AsBoolean();
}
void Ler(const TField& f, QDate& v) {
  v = f.IsNull() ? QDate() : f.AsDate();
}
void Ler(const TField& f, bol::Money& v) {
  v = f.IsNull() ? bol::Money() : f.AsMoney();
}
template <class T>
void Ler(const TField& f, std::optional<T>& v) {
  if (f.IsNull()) {
    v.reset();
  } else {
    // emplace default-constructs the value and the inner overload fills it: a non-NULL integer 5
    // gives an optional holding 5, and NULL resets it.
    Ler(f, v.emplace());
  }
}

std::unique_ptr<TVTClientDataSet> CriarOcorrencias() {
  auto ds = std::make_unique<TVTClientDataSet>();
  ds->SetProviderName(QString());  // in memory: no query behind it
  TOcorrenciaImportada modelo;
  // The default instance serves only for each member's type; its values are never stored.
  CamposOcorrencia(modelo, [&](const char* nome, const auto& membro, int tamanho) {
    using T = std::decay_t<decltype(membro)>;
    ds->AddFieldDef(QString::fromLatin1(nome), TTipoCampo<T>::tipo, tamanho, TTipoCampo<T>::escala);
  });
  ds->CreateDataSet();
  // The index is set after CreateDataSet, once the fields exist.
  ds->SetIndexFieldNames(QStringLiteral("Filial;CodigoOcorrencia;NumeroDocumento"));
  return ds;
}

constexpr TCampo kMotivos[] = {
    {"Ocorrencia", kInteiro},
    {"CodOcor", kTexto, 4},
    {"Descricao", kTexto, 150},
};

constexpr TCampo kDados[] = {
    {"Ocorrencia", kInteiro},
    {"Nome", kTexto, 80},
    {"ValorTexto", kTexto, 80},
    {"ValorNumerico", TFieldType::ftFloat},
};

constexpr TCampo kIrregulares[] = {
    {"NUM_DI", kTexto, 15},       {"FILIAL_DI", kInteiro},        {"ORDEM_DI", kTexto, 5},
    {"DUPLICATA_DI", kInteiro},   {"MOTIVO_DI", kTexto, 200},     {"NOSSONUMERO_DI", kTexto, 50},
    {"OCORRENCIA_DI", kTexto, 5}, {"NUMCONTROLE_DI", kTexto, 50}, {"DESTACAR", kInteiro},
    {"ORDEM", kInteiro},          {"SACADO", kTexto, 40},         {"MOTIVO_OCORR", kTexto, 200},
    {"TIPO_DI", kInteiro},
};

constexpr TCampo kTarifas[] = {
    {"NUM_TA", kTexto, 6},         {"ORD_TA", kTexto, 2},          {"FILIAL_TA", kInteiro},
    {"BANCO_TA", kTexto, 3},       {"CODIGO_TA", kTexto, 2},       {"NOMEARQ_TA", kTexto, 80},
    {"DATA_TA", kDataHora},        {"ID_DUPLICATAS_TA", kInteiro}, {"VALOR_TA", kValor, 0, 2},
    {"VROUTROS_TA", kValor, 0, 2}, {"DATAMOVTO_TA", kDataHora},    {"DATACREDITO_TA", kDataHora},
};

// Creates an open, empty dataset from a field table; a null indice leaves it without an index.
template <std::size_t N>
std::unique_ptr<TVTClientDataSet> Criar(const TCampo (&campos)[N], const char* indice) {
  auto ds = std::make_unique<TVTClientDataSet>();
  ds->SetProviderName(QString());  // in memory: no query behind it
  for (const TCampo& c : campos) ds->AddFieldDef(QString::fromLatin1(c.nome), c.tipo, c.tamanho, c.escala);
  ds->CreateDataSet();
  if (indice) ds->SetIndexFieldNames(QString::fromLatin1(indice));
  return ds;
}

}  // namespace

TDadosRetorno::TDadosRetorno()
    : cdsOcorrencias_(CriarOcorrencias()),
      cdsMotivosOcorrencia_(Criar(kMotivos, nullptr)),
      cdsDadosOcorrencia_(Criar(kDados, nullptr)),
      cdsDuplIrregular_(Criar(kIrregulares, "ORDEM;FILIAL_DI;NUM_DI")),
      cdsTarifas_(Criar(kTarifas, nullptr)) {}

TDadosRetorno::~TDadosRetorno() = default;

// Copies the resolved receivable and remittance; only the control text is trimmed.
TNumeroControle TOcorrenciaImportada::Controle() const {
  TNumeroControle nc;
  nc.Num = Num;
  nc.Ord = Ord;
  nc.Filial = Filial;
  nc.ID = ID;
  nc.Remessa = Remessa;
  nc.NossoNumero = NossoNumero;
  nc.Texto = NumeroControle.trimmed();
  return nc;
}

void TDadosRetorno::AdicionarOcorrencia(const TOcorrenciaImportada& ocorrencia) {
  TVTClientDataSet& ds = *cdsOcorrencias_;
  // Fields(k) matches the k-th call because CriarOcorrencias defined the fields in the same
  // CamposOcorrencia order.
  ds.Append();
  int k = 0;
  CamposOcorrencia(ocorrencia, [&](const char*, const auto& membro, int) { Gravar(ds.Fields(k++), membro); });
  ds.Post();
}

TOcorrenciaImportada TDadosRetorno::Ocorrencia() const {
  const TVTClientDataSet& ds = *cdsOcorrencias_;
  TOcorrenciaImportada o;
  int k = 0;
  // Reads whichever row is current, field by field in the same order, into a fresh default object.
  CamposOcorrencia(o, [&](const char*, auto& membro, int) { Ler(ds.Fields(k++), membro); });
  return o;
}

// The index names are read before CreateDataSet empties the dataset and are set again after it; a
// dataset with empty index names is left without an index.
void TDadosRetorno::Limpar() {
  for (TVTClientDataSet* ds : {cdsOcorrencias_.get(), cdsMotivosOcorrencia_.get(), cdsDadosOcorrencia_.get(),
                               cdsDuplIrregular_.get(), cdsTarifas_.get()}) {
    const QString indice = ds->IndexFieldNames();
    ds->CreateDataSet();
    if (!indice.isEmpty()) ds->SetIndexFieldNames(indice);
  }
}

TDadosRetorno::TEmLote::TEmLote(TDadosRetorno& dados)
    : conjuntos_{dados.cdsOcorrencias_.get(), dados.cdsMotivosOcorrencia_.get(), dados.cdsDadosOcorrencia_.get(),
                 dados.cdsDuplIrregular_.get(), dados.cdsTarifas_.get()} {
  bloqueios_.reserve(conjuntos_.size());
  // One QSignalBlocker per dataset blocks its signals until the blocker is destroyed.
  for (TVTClientDataSet* ds : conjuntos_) bloqueios_.emplace_back(ds);
}

TDadosRetorno::TEmLote::~TEmLote() {
  // Destroying the blockers first restores each dataset's earlier blocked state. Under an outer
  // TEmLote that state is still blocked, so the test below skips it.
  bloqueios_.clear();
  for (TVTClientDataSet* ds : conjuntos_) {
    // Inside an outer object the datasets are still blocked: nothing goes out.
    if (ds->signalsBlocked()) continue;
    emit ds->rowsReset();
    // RecNo counts from 1 and the signal takes a row from 0: RecNo 3 sends row 2. An empty dataset
    // (RecNo 0) sends only the reset.
    if (ds->Active() && ds->RecNo() > 0) emit ds->currentChanged(ds->RecNo() - 1);
  }
}

void AtribuirTexto(TField& campo, const QString& texto) {
  // A size of 0 sets no limit. With a field of size 12, a text of 15 characters keeps its first
  // 12.
  campo.SetAsString(campo.Size() > 0 && texto.size() > campo.Size() ? texto.left(campo.Size()) : texto);
}
