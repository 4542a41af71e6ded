#pragma once
// The return import: reads a bank return file through the engine of the
// chosen collection account (the boleto model, or the CobreBemX component
// for accounts with TIPO_CONFIG_CC 0), matches each occurrence to its
// receivable and remittance through the control number the remittance wrote
// into the title (or through the nosso número when the company allows it),
// classifies it (ClassificacaoRetorno.h), gathers its charges
// (TarifasRetorno.h) and fills the return datasets (DadosRetorno.h): one
// record (TOcorrenciaImportada) per occurrence that can be applied, one row
// with its reason per occurrence that cannot, one row per fee.
//
// The import changes no receivable and no remittance. Its only database
// write is the registration in OCORRBCO of bank occurrence codes that the
// table does not know yet (each at once, on the ERP connection).
//
// Refusals before anything happens are ERetorno with the user's text. Errors
// while reading (the boleto model's EBolError, the component's errors) end
// the import with their own message and nothing of the file imported or
// written. Errors inside the walk (EDatabaseError) end it with their own
// message too; the datasets then keep the rows written so far and a new
// import starts over. Business rejections never stop it: they become
// irregular rows.
//
// UI thread only; the import runs synchronously.
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "boleto/BolBoleto.h"
#include "boleto/BolErro.h"
#include "data/DPrinc.h"
#include "returns/ClassificacaoRetorno.h"
#include "returns/DadosRetorno.h"
#include "returns/TarifasRetorno.h"

class TCobreBemX;
struct TContaCobranca;

// The reasons of the irregular rows of occurrences that an earlier
// processing already applied (their fee records are stored).
inline const QString kDuplicataJaProcessada = QStringLiteral("Duplicata já processada.");
inline const QString kTarifaJaProcessada = QStringLiteral("Tarifa já processada.");

// A refusal of the import, with the text the user sees.
class ERetorno : public std::runtime_error {
 public:
  explicit ERetorno(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& Message() const { return mensagem_; }

 private:
  QString mensagem_;
};

// What the import needs of the program around it.
struct TContextoRetorno {
  QSqlDatabase Conexao;  // the ERP database
  bool EnterModo = false;
  // VALOR_PA of a PARAM row, or the default (TdmPrinc::parametro).
  std::function<QString(const QString& grupo, const QString& chave, const QString& padrao)> Parametro;
  // The parameter pairs of a collection account (TdmPrinc::CarteiraParametros).
  std::function<TParametros(int conta)> CarteiraParametros;
  // The occurrence catalogue (TCatalogoOcorrencias::cdsOcorrencias) and the
  // motive catalogue of the CNAB 240 error segments
  // (TdmPrinc::cdsMotivosOcorrencia); neither may be null.
  const TVTClientDataSet* Catalogo = nullptr;
  const TVTClientDataSet* CatalogoMotivos = nullptr;
};

// The context of the main data module: its ERP connection (connected on
// use), login mode, parameters and motive catalogue, with the occurrence
// catalogue given. `dm` and `catalogo` must outlive the import.
TContextoRetorno ContextoRetorno(TdmPrinc& dm, const TVTClientDataSet& catalogo);

// The screen's state after an import (totals shown under the grids; the
// account's parameters stay for processing).
struct TEstadoRetorno {
  TParametros Parametros;          // of the imported account
  QList<int> FFiliais;             // distinct Filial of the accepted rows, in the order met
  QStringList FOcorrencias;        // distinct CodigoOcorrencia of the accepted rows
  bool FMotivoCadastrado = false;  // some occurrence had no procedure
  bool FBaixaSemPago = false;      // some accepted "06" is not a payment
  bool PagamentoMenor = false;     // some accepted payment "06" below the debit
  int Remessa = 0;                 // the file's sequence number
  bol::Money TotalDuplic;          // receivable values of the accepted rows
  bol::Money TotalTitulo;          // their face values
  bol::Money TotalReceb;           // their paid values
  bol::Money Tarifas;              // fee totals
  bol::Money OutrosValores;
  // The reader's warnings about the file (bol::TBolBoleto::AvisosDoRetorno),
  // shown when the import ends; the clerk may go on with the file.
  QStringList Avisos;
};

// Puts the account onto the boleto component for reading a return: return
// folder, reading of the beneficiary from the file (the profile's LeCedenteRetorno),
// bank layout, beneficiary data and the branch's address.
void ConfigurarConta(bol::TBolBoleto& boleto, const TContaCobranca& conta);

// The return file's name without folder and without everything from its
// first "." (the name of its fee records).
QString NomeArquivoRetorno(const QString& arquivo);

// The lookup of the receivables of an ERP bank account by nosso número
// (parameters NOSSO_NUM and NOSSO_NUM_COM_BRANCOS: the trimmed number;
// CONTA: the bank account), written so that the index on NUMDUPBANCO_DP
// serves it.
QString SqlDuplicatasPorNossoNumero();

// The nosso número, or empty when it holds nothing but zeros and blanks.
QString LimparNossoNumero(const QString& nossoNumero);

class TImportacaoRetorno {
 public:
  // `boleto` is the screen's boleto component; `cobreBemX` the component the
  // main window lends (nullptr on a workstation without it). All must
  // outlive the object. Reads the company parameter
  // PERMITE_IMPORTAR_NOSSONUMERO (group TESSALY) once.
  TImportacaoRetorno(TContextoRetorno contexto, TDadosRetorno& dados, bol::TBolBoleto& boleto,
                     TCobreBemX* cobreBemX);

  // Imports `arquivo` (full path) for `conta` (nullptr: none chosen).
  // Refusals, in this order (ERetorno): the Enter login mode, no account, no
  // such file, a boleto-model account of a bank the model does not serve, a
  // Bradesco test file (".RST"); then ECobreBemX for a CobreBemX account
  // without the component; then, once the file is read (boleto model), a
  // file of another bank or of another beneficiary than the account's,
  // naming both. Closing warnings go through Mensagens().
  //
  // The file is read once, against the account, and each title is walked as
  // soon as it is read: the memory of the import is the file's text and the
  // rows of the datasets, never a copy per line nor all the titles at once.
  // A file that the checks of the whole file refuse leaves the datasets
  // empty and nothing written.
  void Importar(const TContaCobranca* conta, const QString& arquivo);

  const TEstadoRetorno& Estado() const { return estado_; }
  // The receivables the last import's answers name, each with its
  // remittance (0 when matched by nosso número): accepted and irregular
  // rows alike, and every remittance an ambiguous answer may be.
  const QList<std::pair<int, int>>& RespostasNomeadas() const { return respostas_; }

 private:
  struct TImportacao;
  // An irregular row: the occurrence's control number, the reason, the
  // payer, the highlight colour, the catalogue's description, the bank's
  // code and the branch.
  struct TIrregular {
    TNumeroControle Controle;
    QString Motivo;
    QString Sacado;
    int Cor = 0;
    QString DescricaoCatalogo;
    QString Codigo;
    int Filial = 0;
    int Tipo = 0;  // kTipoRespostaAmbigua, or 0
  };
  // The beneficiary's agency, account and code as the rows show them.
  struct TBeneficiarioLido {
    QString Agencia;
    QString Conta;
    QString Codigo;
    bool operator==(const TBeneficiarioLido&) const = default;
  };

  void Verificar(const TContaCobranca* conta, const QString& arquivo) const;
  // The boleto model's path: the file read and walked title by title;
  // returns the number of titles.
  int ImportarBoleto(TImportacao& imp);
  // The CobreBemX component's path: the file read whole, then walked.
  int ImportarCobreBemX(TImportacao& imp);
  // Reads the standing terms of the receivables of `ocorrencias` at once.
  void LerCondicoes(TImportacao& imp, const std::vector<TOcorrenciaRetorno>& ocorrencias);
  static constexpr std::size_t kOcorrenciasPorBloco = TCondicoesDoArquivo::kPorBloco;
  // Reads the file's bytes through the component, each title to `titulo`.
  void LerConteudo(std::string_view conteudo, const std::function<void(const bol::TBolTitulo&)>& titulo);
  // After a file refused by the reading: the datasets and the totals empty.
  void DescartarLeitura();
  // The refusal of a file the account's reading refused with `erro`: a file
  // of another bank, or of another beneficiary, is refused (ERetorno) naming
  // both; a damaged file keeps the reader's own error.
  [[noreturn]] void RecusarArquivo(const TContaCobranca& conta, std::string_view conteudo,
                                   const bol::EBolError& erro);
  void CorrigirBeneficiario(TImportacao& imp);
  void AdicionarSegmentosW(const TImportacao& imp);
  void AdicionarIrregularesAdiados(TImportacao& imp);
  TOcorrenciaRetorno OcorrenciaDoTitulo(TImportacao& imp, const bol::TBolTitulo& titulo) const;
  TOcorrenciaRetorno OcorrenciaCobreBemX(int i) const;
  // The amounts a payment row holds: the paid amount, and the interest and
  // fine as the layout gives them (Base) and with those of an updated
  // boleto of the receivable `id` added.
  struct TValoresPagos {
    bol::Money Pago;
    TJurosMulta Base;
    bol::Money Juros;
    bol::Money Multa;
    bool Atualizados = false;  // the updated boleto changed them
  };
  TValoresPagos ValoresPagos(const TImportacao& imp, const TOcorrenciaRetorno& o, int id) const;
  // The walk of one occurrence, the `i`-th of the file (from 0).
  void Processar(TImportacao& imp, int i, const TOcorrenciaRetorno& o);
  void Aceitar(TImportacao& imp, int i, const TOcorrenciaRetorno& o, TNumeroControle& ctrl, int procedimento,
               const QString& descricaoCatalogo, bool pagamento, int filial, const TValoresPagos& valores);
  void AdicionarIrregular(const TIrregular& irregular);
  void RegistrarOcorrenciaBanco(TImportacao& imp, const TOcorrenciaRetorno& o, bool pagamento,
                                const QString& descricaoCatalogo);
  void Concluir(const TImportacao& imp, int quantidade);
  // The warning before processing of a file number that the account
  // already processed (RETORNO_COBRANCA.SEQUENCIA_RC), naming when and
  // under which name; none for a file without a number.
  void AvisarArquivoJaProcessado(int conta, int numeroArquivo) const;

  TContextoRetorno ctx_;
  TDadosRetorno& dados_;
  bol::TBolBoleto& boleto_;
  TCobreBemX* cobreBemX_;
  bool permitirImportarNossoNum_ = false;
  TEstadoRetorno estado_;
  QList<std::pair<int, int>> respostas_;
  QSet<std::pair<int, int>> respostasVistas_;  // those of respostas_, to find one at once
};

// The answers an import names (TImportacaoRetorno::RespostasNomeadas) kept
// in RETORNO_COBRANCA_IMPORTADO while the import is not processed: they hold
// the cancel, reuse and release of those receivables and remittances on any
// station. `chave` identifies the import; an earlier record of that key, or
// of the same file of the account, is replaced. In a transaction of their
// own. Throw EDatabaseError.
void RegistrarRespostasImportadas(const QSqlDatabase& db, const QString& chave, int conta, const QString& arquivo,
                                  const QString& usuario, const QList<std::pair<int, int>>& respostas);
// Forgets the answers of the import `chave`: processed, or discarded.
void DescartarRespostasImportadas(const QSqlDatabase& db, const QString& chave);
