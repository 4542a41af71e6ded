#pragma once
// TdmPrinc: the main data module, created first at start-up and shared by
// every screen. It holds the program's three Firebird connections, each
// connecting on first use and choosing its database and password just
// before (directly from Parametros.ini, or from the access gateway's
// catalogue when a gateway host is set), the gateway client, the login
// state, the PDF store's dataset and the schema script list.
//
// Parametros.ini is the file COBRANCA_CONFIG names, else Parametros.ini (or
// parametros.ini) in the parent folder of the program's folder. This module
// only reads it; the one section the program writes is the boleto e-mail
// panel's [COBRANCA_BOLETO] (issuing/uBoletosEmail.h), whose keys it rewrites
// in place, leaving every other line as it was. The sections read here:
// [Paths] DB, ACESSO, DB_XML (connection texts),
// [Banco] Chave (1..8: which SYSDBA password of the settings file), and
// [ORBELSERVER] HOST (read by the login). Passwords and keys come from the
// settings file (Settings.h), never from the code, and are never logged.
//
// Failures of a connection's choice are EDatabaseError with the texts the
// login shows. Two failures end the program instead (a missing Parametros.ini,
// a Firebird engine older than 2.1): the message box is shown through the
// message interface, the program is asked to end (SetEncerrar) and EAbort is
// raised, which callers let pass without showing anything more.
//
// UI thread only.
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "DataError.h"
#include "OrbelConnection.h"
#include "Settings.h"
#include "UpdateList.h"
#include "VTClientDataset.h"
#include "VTSQLQuery.h"
#include "uClasses.h"

// A silent failure: the user has already been told (the program is ending).
class EAbort : public std::runtime_error {
 public:
  EAbort() : std::runtime_error("EAbort") {}
};

// A parameter of a collection account (CONTAS_COBRANCA_PARAMETROS).
struct TParametro {
  QString ParamName;
  QString ParamValue;
};
using TParametros = QList<TParametro>;

// A receivable to free for reuse, with the old values its audit rows record.
// Named fields, since the screens hold them under other names and in another
// order than the module's.
struct TReutilizacao {
  int ID = 0;               // DUPLICATAS.ID_DP
  QString NossoNumero;      // kept in REMESSA_COBRANCA_DUPL.NOSSONUMERO_RD
  QString ArqRemessa;       // the receivable's REMESSA_DP before
  QString TpCobranca;       // its TPCOBRANCA_DP before
  int RemessaCobranca = 0;  // the remittance (REMESSA_COBRANCA_RD)
  QString Situacao;         // the row's SITUACAO_RD before
  QString Documento;        // "NUM/ORD-FILIAL", for the refusal
};

// The main window as the screens see it: the logged user (written into audit
// rows) and the master flag (shows the maker's controls). The screens get it
// through their constructors; the main window in app/ implements it.
class TJanelaPrincipal {
 public:
  virtual ~TJanelaPrincipal() = default;
  virtual QString Usuario() const = 0;
  virtual bool Master() const = 0;
};

// One Firebird connection that connects on first use. Each attempt starts
// from the built-in parameters (SetPadrao); BeforeConnect then sets
// "Database" and "Password" ("User_Name" is SYSDBA) and may refuse by
// throwing; AfterConnect runs once connected, and a failure there closes the
// connection again. An empty "Database" is refused before the engine is asked. The connection is registered with Qt SQL under
// Nome(), unique per data module.
class TSQLConnection {
 public:
  explicit TSQLConnection(QString nome);
  ~TSQLConnection();
  TSQLConnection(const TSQLConnection&) = delete;
  TSQLConnection& operator=(const TSQLConnection&) = delete;

  const QString& Nome() const { return nome_; }
  QString Param(const QString& nome) const;
  void SetParam(const QString& nome, const QString& valor);
  // The built-in "Database" and "Password".
  void SetPadrao(const QString& database, const QString& password);

  std::function<void(TSQLConnection&)> BeforeConnect;
  std::function<void(TSQLConnection&)> AfterConnect;

  bool Connected() const;
  // Connects when not connected: BeforeConnect, open, AfterConnect.
  // EDatabaseError with the refusal or the database's message.
  void Open();
  void Close();
  // The open connection, connecting first when needed.
  QSqlDatabase Database();

 private:
  QString nome_;
  QString database_;
  QString password_;
  QString padraoDatabase_;
  QString padraoPassword_;
  QString userName_ = QStringLiteral("SYSDBA");
};

class TdmPrinc : public QObject {
  Q_OBJECT

 public:
  // Opens no connection. `settings` must outlive the module.
  explicit TdmPrinc(const TSettings& settings, QObject* owner = nullptr);
  ~TdmPrinc() override;

  // ---- Connections ----

  // The ERP company database: every screen reads and writes through it.
  TSQLConnection& sqlCon() { return *sqlCon_; }
  // The access database (USUARIOS, OPCOES, LOGIN, bd_principal, CONFIG).
  TSQLConnection& sqlConAcesso() { return *sqlConAcesso_; }
  // The PDF store (PDF_DUPLICATAS), created on first connection.
  TSQLConnection& sqlConXML() { return *sqlConXML_; }
  // Closes the three connections; the next use of each chooses its database
  // again. A failed login calls it (TTentativaLogin), so that no connection
  // keeps the database of a refused attempt.
  void FecharConexoes();

  // The gateway client; a non-empty Host selects gateway mode.
  TOrbelConnection& OrbelConn() { return *orbelConn_; }
  bool ModoGateway() const { return !orbelConn_->Host().isEmpty(); }

  // ---- Configuration ----

  // The Parametros.ini in force (see above): the first of LocaisParametros
  // that exists; when none does, the one beside the program.
  static QString ArquivoParametros();
  // The places searched, in order: the file COBRANCA_CONFIG names alone;
  // otherwise /etc/cobranca/Parametros.ini, then Parametros.ini and
  // parametros.ini in the folder above the program's.
  static QStringList LocaisParametros();
  // Reads Parametros.ini into ConnectionParams ([Paths] DB, ACESSO, DB_XML;
  // Password: the settings' password that [Banco] Chave chooses). Missing file: the message box
  // "Arquivo de configurações não encontrado." with the places searched, one
  // a line ("Falha ao carregar as
  // configurações"), the end of the program, EAbort. Chave outside 1..8:
  // "Chave inválida. Verifique seu arquivo de configurações". An unreadable
  // file: "Falha ao carregar o arquivo de configurações.".
  void CarregarConfiguracoes();
  const TConnectionParams& ConnectionParams() const { return params_; }

  // The stored path of the ERP database (bd_principal.senha on the access
  // database) as its bytes; NUL bytes survive since the column is read as
  // bytes. Empty without a row; "ERRO" when the query fails.
  QByteArray getSenha();
  // The ERP's decoding of a stored path: key := start; for each byte b of
  // the first (length mod 256) bytes, emit b XOR bits 8..15 of key, then
  // key := (b + key) * mult + add with 32-bit wrapping. The bytes out are
  // Windows-1252 text.
  static QString DecryptSTR(const QByteArray& texto, int startKey, int multKey, int addKey);
  // The inverse, as the ERP writes a path (tests and sample databases).
  static QByteArray EncryptSTR(const QByteArray& texto, int startKey, int multKey, int addKey);

  // False for an engine version below 2.1 ("2.0.7"), or one that does not
  // read as major.minor.
  static bool VersaoFirebirdAceita(const QString& versao);

  // ---- Login state ----

  const QString& Versao() const { return versao_; }
  // The local occurrence catalogue: ocorrencias.xml in the data folder.
  const QString& PathOcor() const { return pathOcor_; }
  // Enter mode (true) or F1 mode (false); set before sqlCon connects.
  bool EnterModo() const { return enterModo_; }
  void SetEnterModo(bool enterModo) { enterModo_ = enterModo; }
  bool UsrMaster() const { return usrMaster_; }
  void SetUsrMaster(bool master) { usrMaster_ = master; }
  const QString& SessaoVeltra() const { return sessaoVeltra_; }
  void SetSessaoVeltra(const QString& sessao) { sessaoVeltra_ = sessao; }
  // "N", "S" or "1", chosen when sqlCon connected; empty before.
  const QString& Privilegio() const { return privilegio_; }

  // How the program ends after a fatal message (default: leave the event
  // loop with code 1). Tests replace it.
  void SetEncerrar(std::function<void()> encerrar) { encerrar_ = std::move(encerrar); }

  // ---- Datasets ----

  // The PDF copies of one company code (parameter CONFIG) and receivable
  // (parameter ID_DUPLIC) on the PDF store; connects it when needed.
  TVTClientDataSet& cdsPDFDuplic();
  // The schema scripts the login applies.
  const TVTUpdateList& lstAtualizacoes() const { return lstAtualizacoes_; }

  // ---- Shared lookups and parameters ----
  // All run on the ERP connection (connecting it when needed) with their
  // values bound; database errors reach the caller as EDatabaseError.

  // VALOR_PA of the PARAM row of that group and key; `padrao` when there is
  // no row (a row with an empty value gives the empty text).
  QString parametro(const QString& grupo, const QString& chave, const QString& padrao);
  // The CONTAS_COBRANCA_PARAMETROS rows of exactly that account code, in the
  // database's order; -1 gives the rows that apply when no account is chosen.
  TParametros CarteiraParametros(int codigo);

  // The collection-account dataset definition (SQL and the criteria
  // "FILIAL_CO", "CONTA_FILIAL" and "ATIVO", all off); never opened itself.
  TVTClientDataSet& cdsContasCobrancas() { return *cdsContasCobrancas_; }
  // A new closed copy of cdsContasCobrancas (SQL, criteria, connection),
  // owned by the module and refreshed by AtualizarContasCobranca. The caller
  // switches criteria and opens it.
  TVTClientDataSet* ContasCobranca();
  // Every copy handed out: keep its current account, read it again.
  void AtualizarContasCobranca();
  // Reads cdsContas again (after the ERP bank accounts changed).
  void AtualizaDados();

  // The clients (key COD_CL, display NOME_CL, by name); only the client of
  // that code when `codigo` is not empty.
  TReferenceList Clientes(const QString& codigo);
  // The representatives (key COD_RE, display NOME_RE, by name), limited to
  // one kind (IDENTIFIC_RE: "R" representatives, "P" agents, "G" managers)
  // and to one code when those are not empty.
  TReferenceList Representantes(const QString& codigo, const QString& tipo);
  // The remittance of that code (key and display COD_RC); an empty code, or
  // one that is not a whole number, gives an empty list without a query.
  TReferenceList Remessas(const QString& codigo);
  // Every branch code (FILIAL.COD_FI, ascending), each followed by CR LF.
  QString filiais();
  // Every state (UFS.UF_UF, ascending).
  QStringList UFS();
  // The next value of a generator this program knows (advances it);
  // EDatabaseError for any other name.
  int getGenerator(const QString& nome);

  // Frees one receivable of a remittance for a new one: clears its
  // remittance fields in DUPLICATAS, marks its REMESSA_COBRANCA_DUPL row "U"
  // with the nosso número, and writes three audit rows with the logged
  // user. No transaction of its own: each statement joins whatever the
  // caller has open on the ERP connection. What the dialog read is a
  // proposal: each update holds only while the receivable still carries
  // ArqRemessa and NossoNumero and its row Situacao (not reused, no return
  // processed, not exported again meanwhile), and must change exactly one
  // row; otherwise EDatabaseError names the receivable (the caller rolls
  // back, nothing is written).
  void Reutilizar(const TReutilizacao& dados);
  // Why the receivable `id` must not be freed from the remittance
  // `codRemessa` (REMESSA_COBRANCA.COD_RC); empty when it may. It must still
  // be in that remittance (REMESSA_DP and CONTABANCO_DP those of the
  // remittance; an empty REMESSA_DP is that of a receivable released for its
  // invoice) and in no live row of a later remittance (not reused, the
  // remittance not cancelled), which the reason names ("... remessa
  // posterior NOME (código N) ..."). The receivable's row is read WITH LOCK,
  // so that the caller's transaction, which goes on to Reutilizar, frees it
  // as it was checked. Every road that frees a receivable of a remittance
  // asks this first: the remittance screens' cancel and reuse, and the
  // return processing's reuse mark.
  QString MotivoNaoLiberar(int id, int codRemessa);

  // At the end of each login: when active Banco do Brasil accounts lack
  // interest, an error box at every login; when all have it, an information
  // box once (the parameter TESSALY/EXIBIR_MSG_JUROS_BB becomes "N").
  void ValidarContasBB();

  // The lookup datasets the screens bind to, opened when the ERP connection
  // connects: the ERP bank accounts (CONTA), the carteiras of the current
  // account's bank (read again whenever cdsContas moves), the receivable
  // situations (TABELA 12) and the write-off types (TABELA TP).
  TVTClientDataSet& cdsContas() { return *cdsContas_; }
  TVTClientDataSet& cdsCarteiras() { return *cdsCarteiras_; }
  TVTClientDataSet& cdsSit() { return *cdsSit_; }
  TVTClientDataSet& cdsTiposBaixa() { return *cdsTiposBaixa_; }
  // An empty dataset the return screen fills.
  TVTClientDataSet& cdsMotivosOcorrencia() { return *cdsMotivosOcorrencia_; }
  // One carteira by :BANCO and :CODIGO, for the boleto screen; its
  // connection is set when the ERP connection connects.
  TVTSQLQuery& sqlBuscaCarteira() { return *sqlBuscaCarteira_; }

  // ---- Login and user rights ----

  // The user may use this program: "VELTRA" always; a USUARIOS row whose
  // GRUPOS_US is "MASTER", or one of whose groups (GRUPOS_US split at "-")
  // OPCOES allows into "Tessaly". Reads the access database.
  bool ValidarPermissao(const QString& usuario);
  // The password check. "VELTRA": the daily code (SenhaDiaria of the
  // settings' secret, the typed text in upper case), and `master` true; any
  // other user: a USUARIOS row with that name and the ERP's encoding of the
  // password, `master` false. UsrMaster takes `master`. Whatever the result,
  // the ERP connection is connected here, with the EnterModo in force; its
  // refusals arrive as EDatabaseError.
  bool validarLogin(const QString& usuario, const QString& senha, bool& master);
  // The access record: a LOGIN row with the user, the server's time and
  // Privilegio.
  void GravarLogin(const QString& usuario);
  // The logged user, written into audit rows (the main window shows it).
  const QString& Usuario() const { return usuario_; }
  void SetUsuario(const QString& usuario) { usuario_ = usuario; }

  // The company code: CONFIG.NOME_EMPRESA of the ERP database (first row),
  // empty when there is none. Connects sqlCon when needed.
  QString BuscaCodEmpresa();

  // The occurrence catalogue and the maker's services live beside the
  // module (services/TServicosPrograma), which the start-up creates with it.

 private:
  void sqlConBeforeConnect(TSQLConnection& con);
  void sqlConAcessoBeforeConnect(TSQLConnection& con);
  void sqlConXMLBeforeConnect(TSQLConnection& con);
  void sqlConAfterConnect(TSQLConnection& con);
  void sqlConXMLAfterConnect(TSQLConnection& con);
  // Gateway mode: the company database of `kind` for the access database or
  // the PDF store; keeps the built-in parameters when there is none.
  void EscolherBancoGateway(TSQLConnection& con, TDatabaseKind kind);
  void CarregarSeNecessario();
  void AbrirTabelasAuxiliares();
  void CriarTabelasAuxiliares();
  void AbrirCarteiras();
  [[noreturn]] void Encerrar(const QString& titulo, const QString& texto);

  const TSettings& settings_;
  std::unique_ptr<TSQLConnection> sqlCon_;
  std::unique_ptr<TSQLConnection> sqlConAcesso_;
  std::unique_ptr<TSQLConnection> sqlConXML_;
  std::unique_ptr<TOrbelConnection> orbelConn_;
  TConnectionParams params_;
  QString versao_;
  QString pathOcor_;
  bool enterModo_ = false;
  bool usrMaster_ = false;
  QString sessaoVeltra_;
  QString privilegio_;
  std::function<void()> encerrar_;
  std::unique_ptr<TVTClientDataSet> cdsPDFDuplic_;
  TVTUpdateList lstAtualizacoes_;
  QString usuario_;
  std::unique_ptr<TVTClientDataSet> cdsContasCobrancas_;
  // FContasCobranca: the copies handed out, owned here.
  std::vector<std::unique_ptr<TVTClientDataSet>> FContasCobranca;
  std::unique_ptr<TVTClientDataSet> cdsContas_;
  std::unique_ptr<TVTClientDataSet> cdsCarteiras_;
  std::unique_ptr<TVTClientDataSet> cdsSit_;
  std::unique_ptr<TVTClientDataSet> cdsTiposBaixa_;
  std::unique_ptr<TVTClientDataSet> cdsMotivosOcorrencia_;
  std::unique_ptr<TVTSQLQuery> sqlBuscaCarteira_;
};

// One login attempt. Unless Concluir() is called, its end closes the data
// module's connections, so that a refused or failed attempt leaves no
// connection open on the database it chose (the next attempt may choose
// another company or mode).
class TTentativaLogin {
 public:
  explicit TTentativaLogin(TdmPrinc& dm) : dm_(dm) {}
  ~TTentativaLogin() {
    if (!concluida_) dm_.FecharConexoes();
  }
  TTentativaLogin(const TTentativaLogin&) = delete;
  TTentativaLogin& operator=(const TTentativaLogin&) = delete;
  void Concluir() { concluida_ = true; }

 private:
  TdmPrinc& dm_;
  bool concluida_ = false;
};
