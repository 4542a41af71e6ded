#pragma once
// TdmPesquisaCep: the postal-code (CEP) lookup against the public
// postal-code JSON service. A search by CEP asks for
// <base>/ws/<eight digits>/json and gets one object; a search by address
// asks for <base>/ws/<UF>/<city>/<street>/json and gets a list. Each object
// becomes one row of cdsCEP with its texts cleaned and in capitals.
//
// The base address and the time-out are settings ([Cep] Endereco, [Servicos]
// TempoLimiteMs). Path parts are percent-encoded as UTF-8, each on its own,
// so a "/" or "?" typed in a street cannot change the request. The reply is
// read defensively: a reply that is not the JSON expected, or an object
// without one of the six keys, fails with a clear message and leaves
// cdsCEP empty. Everything runs on the UI thread and blocks until the reply
// or the time-out.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "data/VTClientDataset.h"
#include "net/HttpClient.h"

class TSettings;

// The search criteria; the dialog fills Cep, UF, Cidade and Logradouro.
struct TDadosCep {
  QString Cep;
  QString Logradouro;
  QString Complemento;
  QString Bairro;
  QString Cidade;
  QString UF;
};

struct TConfigCep {
  QString Endereco = QStringLiteral("http://viacep.com.br");
  long TempoLimiteMs = 5000;
};
// The service's address and the network time-out of the program's settings.
TConfigCep ConfigCepDe(const TSettings& settings);

class TdmPesquisaCep {
 public:
  explicit TdmPesquisaCep(TConfigCep config = {});
  ~TdmPesquisaCep();

  // Runs one search and returns cdsCEP with its rows. "erro" in the reply of
  // a CEP search shows the alert "Cep Inválido." and gives no row. Raises
  // net::HttpStatusError "Erro na Pesquisa do CEP." CR + the HTTP status
  // line for an error status, net::NetError unchanged for a transport
  // failure (no connection, time-out), EDatabaseError for a reply that is
  // not what the service sends.
  TVTClientDataSet& PesquisarDadosCepCDS(const TDadosCep& dados);
  TVTClientDataSet& cdsCEP() { return *cdsCEP_; }

  // The address a search asks for.
  QString EnderecoConsulta(const TDadosCep& dados) const;
  // One value of the reply cleaned for the screens: control characters
  // dropped, no doubled blanks, no accents, trimmed, capitals.
  static QString FormataDadosCep(const QString& texto);
  // The rows of a reply of the service (a CEP search gives one object, an
  // address search a list), the CEP as sent and the other values cleaned;
  // EDatabaseError for a reply that is not what the service sends.
  // `cepInvalido` is set, and no row given, when a CEP search answers "erro".
  static std::vector<QStringList> LinhasDaResposta(const QByteArray& texto, bool porCep, bool& cepInvalido);

 private:
  QByteArray ConsultarUrl(const QString& url);

  TConfigCep config_;
  net::HttpClient Conexao;
  std::unique_ptr<TVTClientDataSet> cdsCEP_;
};
