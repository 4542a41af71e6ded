#include "returns/DadosRetorno.h"

namespace {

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

constexpr TCampo kOcorrencias[] = {
    {"Agencia", kTexto, 12},
    {"Banco", kTexto, 20},
    {"Carteira", kTexto, 15},
    {"CodigoCedente", kTexto, 50},
    {"CodigoOcorrencia", kTexto, 20},
    {"ContaCorrente", kTexto, 15},
    {"DataCredito", kData},
    {"DataOcorrencia", kData},
    {"NossoNumero", kTexto, 30},
    {"NumeroControle", kTexto, 50},
    {"NumeroDocumento", kTexto, 40},
    {"Pagamento", kLogico},
    {"ValorCredito", kValor, 0, 4},
    {"ValorDesconto", kValor, 0, 4},
    {"ValorJurosPago", kValor, 0, 4},
    {"ValorMultaPaga", kValor, 0, 4},
    {"ValorPago", kValor, 0, 4},
    {"ValorAbatimento", kValor, 0, 4},
    {"ValorIOF", kValor, 0, 4},
    {"Codigo", kInteiro},
    {"Motivo", kTexto, 200},
    {"Filial", kInteiro},
    {"Num", kTexto, 6},
    {"Ord", kTexto, 2},
    {"Valor", kValor, 0, 4},
    {"ValorTarifa", kValor, 0, 4},
    {"ValorOutrasDespesas", kValor, 0, 4},
    {"Sacado", kTexto, 40},
    {"DTBAIXA", kData},
    {"DTQUITACAO", kData},
    {"STATUS", kTexto, 20},
    {"DataVencimento", kData},
    {"Procedimento", kInteiro},
    {"ValorPagoGravar", kValor, 0, 4},
    {"Representante", kInteiro},
    {"NomeRepresentante", kTexto, 200},
    {"ValorOutrosCreditos", kValor, 0, 4},
    {"ValorDuplicata", kValor, 0, 4},
    {"DataCreditoGravar", kData},
    {"ValorDebito", kValor, 0, 4},
    {"TipoCobranca", kInteiro},
    {"Descontada", kLogico},
    {"Reutilizar", kLogico},
    {"ID_DP", kInteiro},
    {"Remessa", kInteiro},
    {"TOTALPAGO", kValor, 0, 4},
};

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
};

constexpr TCampo kTarifas[] = {
    {"NUM_TA", kTexto, 6},         {"ORD_TA", kTexto, 2},          {"FILIAL_TA", kInteiro},
    {"BANCO_TA", kTexto, 3},       {"CODIGO_TA", kTexto, 2},       {"NOMEARQ_TA", kTexto, 80},
    {"DATA_TA", kDataHora},        {"ID_DUPLICATAS_TA", kInteiro}, {"VALOR_TA", kValor, 0, 2},
    {"VROUTROS_TA", kValor, 0, 2}, {"DATAMOVTO_TA", kDataHora},    {"DATACREDITO_TA", kDataHora},
};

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
    : cdsOcorrencias_(Criar(kOcorrencias, "Filial;CodigoOcorrencia;NumeroDocumento")),
      cdsMotivosOcorrencia_(Criar(kMotivos, nullptr)),
      cdsDadosOcorrencia_(Criar(kDados, nullptr)),
      cdsDuplIrregular_(Criar(kIrregulares, "ORDEM;FILIAL_DI;NUM_DI")),
      cdsTarifas_(Criar(kTarifas, nullptr)) {}

TDadosRetorno::~TDadosRetorno() = default;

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
  for (TVTClientDataSet* ds : conjuntos_) bloqueios_.emplace_back(ds);
}

TDadosRetorno::TEmLote::~TEmLote() {
  bloqueios_.clear();
  for (TVTClientDataSet* ds : conjuntos_) {
    // Inside an outer object the datasets are still blocked: nothing goes out.
    if (ds->signalsBlocked()) continue;
    emit ds->rowsReset();
    if (ds->Active() && ds->RecNo() > 0) emit ds->currentChanged(ds->RecNo() - 1);
  }
}

void AtribuirTexto(TField& campo, const QString& texto) {
  campo.SetAsString(campo.Size() > 0 && texto.size() > campo.Size() ? texto.left(campo.Size()) : texto);
}
