#pragma once
// TVTConfigPesq: the registry that tells a search combo edit which search
// dialog serves a table kind, which grid of that dialog holds the result and
// which field of the grid's dataset gives the code. The program keeps one
// registry (vtConfigPesquisa of the main window), fills it with
// ConfigurarFormsPesquisa (PesquisaRegistro.h) at start-up and installs it as
// the program's registry, which every search combo edit uses unless it is
// given another.
//
// A "form class" is a factory: it makes a new dialog each time the search is
// opened; the caller owns the dialog. UI thread only.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// The table kinds, in their fixed order (the numbers are stored by forms).
enum class TVTTabelaPesquisa {
  tpAcaoManut, tpAcerto, tpAgenciaBancaria, tpCfop, tpContas, tpCidades, tpContaContabil,
  tpCondicaoPagamento, tpCliente, tpFacas, tpFormas, tpFornecedor, tpGerente, tpIdentificador,
  tpMateriaPrima, tpLote, tpOcorrBanco, tpPadronizacao, tpPedVenda, tpPreposto, tpProduto,
  tpRepresentante, tpSetor, tpTabelas, tpTerceirizado, tpTabelaPreco, tpTransportadora, tpUF,
  tpUsuario, tpProdCli, tpFornecedorSinc, tpTipoDoctoFiscal, tpFilial, tpPedVendaBloqueio,
  tpPedCompra, tpNCM, tpRepresPrepGerente, tpIdentifAtivo, tpIPCRegiao, tpIPCMicroregiao,
  tpIPCMesoregiao, tpCodAjusteC197, tpPictograma, tpMotoristas, tpMunicipioIBGE, tpPais, tpOrigemPed,
};
inline constexpr int kQuantidadeTabelasPesquisa = 47;

// Makes a new search dialog with the given parent.
using TFormPesquisaFactory = std::function<QDialog*(QWidget* parent)>;

// One registered search.
struct TFormPesquisa {
  TVTTabelaPesquisa Tabela;
  TFormPesquisaFactory Form;
  QString NomeGrid;       // object name of the result grid inside the dialog
  QString CampoPesquisa;  // field of the grid's dataset whose value is taken
};
using PFormPesquisa = const TFormPesquisa*;

class TVTConfigPesq {
 public:
  // Appends an entry; an existing entry of the same kind stays first, so the
  // new one is never found.
  void AddFormPesquisa(TVTTabelaPesquisa tabela, TFormPesquisaFactory form, const QString& nomeGrid,
                       const QString& campoPesquisa);
  // The first entry of that kind; nullptr when none. Valid until the entry
  // is removed.
  PFormPesquisa RetornaFormaPesquisa(TVTTabelaPesquisa tabela) const;
  // Removes the first entry of that kind; nothing when there is none.
  void RemoveFormPesquisa(TVTTabelaPesquisa tabela);

  int Count() const { return static_cast<int>(lista_.size()); }
  const TFormPesquisa& ListaFormPesquisa(int index) const { return *lista_.at(index); }

 private:
  std::vector<std::unique_ptr<TFormPesquisa>> lista_;
};

// The program's registry (not owned; nullptr when none is installed). A
// search combo edit without a registry of its own opens its searches here.
void SetConfigPesquisaPrograma(TVTConfigPesq* config);
TVTConfigPesq* ConfigPesquisaPrograma();
