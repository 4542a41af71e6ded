#include "DPrinc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

#include "DatabaseSchema.h"
#include "FbConnection.h"
#include "Mensagens.h"
#include "SchemaUpdates.h"
#include "boleto/Win1252.h"
#include "uFuncoes.h"

namespace {

const QString kDatabase = QStringLiteral("Database");
const QString kPassword = QStringLiteral("Password");
const QString kUserName = QStringLiteral("User_Name");

QString NomeConexao(const char* nome) {
  static std::atomic<int> contador{0};
  return QStringLiteral("dmPrinc%1.%2").arg(++contador).arg(QLatin1String(nome));
}

[[noreturn]] void SemBancoConfigurado() {
  throw EDatabaseError(QStringLiteral("Não existe banco configurado."));
}

}  // namespace

// ---- TSQLConnection ----

TSQLConnection::TSQLConnection(QString nome) : nome_(std::move(nome)) {}

TSQLConnection::~TSQLConnection() {
  Close();
}

QString TSQLConnection::Param(const QString& nome) const {
  if (nome == kDatabase) return database_;
  if (nome == kPassword) return password_;
  if (nome == kUserName) return userName_;
  return {};
}

void TSQLConnection::SetParam(const QString& nome, const QString& valor) {
  if (nome == kDatabase)
    database_ = valor;
  else if (nome == kPassword)
    password_ = valor;
  else if (nome == kUserName)
    userName_ = valor;
}

bool TSQLConnection::Connected() const {
  return QSqlDatabase::contains(nome_) && QSqlDatabase::database(nome_, false).isOpen();
}

void TSQLConnection::SetPadrao(const QString& database, const QString& password) {
  padraoDatabase_ = database_ = database;
  padraoPassword_ = password_ = password;
}

void TSQLConnection::Open() {
  if (Connected()) return;
  // Each attempt starts from the built-in parameters, so that a handler that
  // chooses nothing never reuses the database of an earlier attempt.
  database_ = padraoDatabase_;
  password_ = padraoPassword_;
  if (BeforeConnect) BeforeConnect(*this);
  if (database_.trimmed().isEmpty())
    throw EDatabaseError(QStringLiteral("Nenhum banco de dados foi configurado para a conexão %1.").arg(nome_));
  OpenFirebird(nome_, database_, userName_, password_);
  try {
    if (AfterConnect) AfterConnect(*this);
  } catch (...) {
    Close();
    throw;
  }
}

void TSQLConnection::Close() {
  CloseFirebird(nome_);
}

QSqlDatabase TSQLConnection::Database() {
  Open();
  return QSqlDatabase::database(nome_, false);
}

// ---- TdmPrinc ----

TdmPrinc::TdmPrinc(const TSettings& settings, QObject* owner)
    : QObject(owner),
      settings_(settings),
      sqlCon_(std::make_unique<TSQLConnection>(NomeConexao("sqlCon"))),
      sqlConAcesso_(std::make_unique<TSQLConnection>(NomeConexao("sqlConAcesso"))),
      sqlConXML_(std::make_unique<TSQLConnection>(NomeConexao("sqlConXML"))),
      orbelConn_(std::make_unique<TOrbelConnection>(settings)) {
  orbelConn_->SetOffline(false);
  // The password every connection has until its handler chooses one.
  for (TSQLConnection* con : {sqlCon_.get(), sqlConAcesso_.get(), sqlConXML_.get()})
    con->SetPadrao(QString(), settings_.SenhaBanco(2));
  sqlCon_->BeforeConnect = [this](TSQLConnection& c) { sqlConBeforeConnect(c); };
  sqlCon_->AfterConnect = [this](TSQLConnection& c) { sqlConAfterConnect(c); };
  sqlConAcesso_->BeforeConnect = [this](TSQLConnection& c) { sqlConAcessoBeforeConnect(c); };
  sqlConXML_->BeforeConnect = [this](TSQLConnection& c) { sqlConXMLBeforeConnect(c); };
  sqlConXML_->AfterConnect = [this](TSQLConnection& c) { sqlConXMLAfterConnect(c); };
  encerrar_ = [] {
    // Queued, so that it also ends a program whose event loop has not started.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(1); },
                              Qt::QueuedConnection);
  };

  // A Linux executable has no version resource: the version the program
  // was built with stands in.
  if (QCoreApplication::instance()) versao_ = VersaoArquivo(QCoreApplication::applicationFilePath());
  if (versao_.isEmpty()) versao_ = QCoreApplication::applicationVersion();
  pathOcor_ = DiretorioDados() + QStringLiteral("/ocorrencias.xml");
  // The catalogue (loaded from PathOcor) and the procedures belong to the
  // services' catalogue object, created beside this module at start-up.
  // The search forms are registered by the screens' layer, which owns them
  // (ConfigurarFormsPesquisa belongs with the search dialogs).
  CriarTabelasAuxiliares();

  cdsPDFDuplic_ = std::make_unique<TVTClientDataSet>();
  cdsPDFDuplic_->SetSQL(QStringLiteral(
      "select * from PDF_DUPLICATAS where NOME_EMPRESA_CONFIG_PD = :CONFIG and ID_DUPLICATA_PD = :ID_DUPLIC"));
  FillSchemaUpdates(lstAtualizacoes_);
}

TdmPrinc::~TdmPrinc() {
  // Every dataset and query of the module holds a handle on its connection:
  // they go first, so that closing the connections removes them with no
  // handle left ("connection ... is still in use" at every exit otherwise).
  cdsPDFDuplic_.reset();
  FContasCobranca.clear();
  for (auto* ds : {&cdsContasCobrancas_, &cdsContas_, &cdsCarteiras_, &cdsSit_, &cdsTiposBaixa_,
                   &cdsMotivosOcorrencia_})
    ds->reset();
  sqlBuscaCarteira_.reset();
  FecharConexoes();
}

void TdmPrinc::FecharConexoes() {
  if (cdsPDFDuplic_) cdsPDFDuplic_->Close();
  // What was read from a database the next attempt may not choose again.
  for (TVTClientDataSet* ds : {cdsContas_.get(), cdsCarteiras_.get(), cdsSit_.get(), cdsTiposBaixa_.get()})
    if (ds) ds->Close();
  for (const auto& ds : FContasCobranca) ds->Close();
  sqlCon_->Close();
  sqlConAcesso_->Close();
  sqlConXML_->Close();
}

void TdmPrinc::Encerrar(const QString& titulo, const QString& texto) {
  Mensagens().Mostrar(TTipoMensagem::Erro, titulo, texto);
  if (encerrar_) encerrar_();
  throw EAbort();
}

// ---- Configuration ----

QStringList TdmPrinc::LocaisParametros() {
  const QString proprio = qEnvironmentVariable("COBRANCA_CONFIG");
  if (!proprio.isEmpty()) return {QDir::cleanPath(proprio)};
  // The administrator's file of an installed program first: the program's
  // own folder belongs to the package and users cannot write there. File
  // names keep their letter case: the ERP writes "Parametros.ini", and older
  // installations have it in lower case.
  const QString pasta = QDir::cleanPath(DiretorioExe() + QStringLiteral("/.."));
  return {QStringLiteral("/etc/cobranca/Parametros.ini"), pasta + QStringLiteral("/Parametros.ini"),
          pasta + QStringLiteral("/parametros.ini")};
}

QString TdmPrinc::ArquivoParametros() {
  const QStringList locais = LocaisParametros();
  for (const QString& local : locais)
    if (QFile::exists(local)) return local;
  return locais.size() > 1 ? locais.at(1) : locais.first();
}

void TdmPrinc::CarregarConfiguracoes() {
  const QString arquivo = ArquivoParametros();
  if (!QFile::exists(arquivo))
    Encerrar(
        QStringLiteral("Falha ao carregar as configurações"),
        QStringLiteral("Arquivo de configurações não encontrado. Locais procurados:\n") +
            QDir::toNativeSeparators(LocaisParametros().join(QLatin1Char('\n'))) +
            QStringLiteral("\n\nPara configurar, copie o exemplo instalado com o programa e ajuste nele os "
                           "bancos de dados do ERP (seção [Paths]):\n"
                           "sudo cp /etc/cobranca/Parametros.ini.exemplo /etc/cobranca/Parametros.ini"));
  TIniFile ini;
  try {
    ini = TIniFile::Ler(arquivo);
  } catch (const EDatabaseError&) {
    throw EDatabaseError(QStringLiteral("Falha ao carregar o arquivo de configurações."));
  }
  // Nothing is kept of a file that fails: a later attempt in this run does
  // not read it again and finds no database rather than half a configuration.
  TConnectionParams lidos = params_;
  lidos.Database = ini.ReadString(QStringLiteral("Paths"), QStringLiteral("DB"));
  lidos.DatabaseAccess = ini.ReadString(QStringLiteral("Paths"), QStringLiteral("ACESSO"));
  lidos.DatabaseXML = ini.ReadString(QStringLiteral("Paths"), QStringLiteral("DB_XML"));
  const int chave = ini.ReadInteger(QStringLiteral("Banco"), QStringLiteral("Chave"), 1);
  if (chave < 1 || chave > 8)
    throw EDatabaseError(QStringLiteral("Chave inválida. Verifique seu arquivo de configurações"));
  lidos.Password = settings_.SenhaBanco(chave);
  params_ = lidos;
}

void TdmPrinc::CarregarSeNecessario() {
  // Read once per run, on the first connection attempt, even when the
  // reading fails.
  if (params_.Loaded) return;
  params_.Loaded = true;
  CarregarConfiguracoes();
}

// ---- Before-connect handlers ----

void TdmPrinc::sqlConBeforeConnect(TSQLConnection& con) {
  if (ModoGateway()) {
    const TDatabaseInfo* selecionado = orbelConn_->SelectedDatabase();
    const TDatabaseInfo* banco = nullptr;
    if (selecionado) {
      if (enterModo_) {
        privilegio_ = QStringLiteral("N");
        banco = selecionado->Company->GetDatabase(TDatabaseKind::dtContabil, selecionado->ID, false);
      } else {
        privilegio_ = QStringLiteral("1");
        banco = selecionado;
      }
    }
    if (!banco) SemBancoConfigurado();
    con.SetParam(kDatabase, banco->Host);
    // The selected database's password, in both modes.
    con.SetParam(kPassword, selecionado->Password);
    return;
  }

  CarregarSeNecessario();
  con.SetParam(kPassword, params_.Password);
  const QByteArray caminho = getSenha();
  if (caminho.isEmpty() || enterModo_) {
    privilegio_ = QStringLiteral("N");
    con.SetParam(kDatabase, params_.Database);
    if (caminho.isEmpty()) {
      privilegio_ = QStringLiteral("S");
      enterModo_ = false;
    }
    return;
  }
  if (caminho == "ERRO")
    throw EDatabaseError(QStringLiteral("Ocorreu um erro ao buscar o caminho do banco de dados."));
  privilegio_ = QStringLiteral("1");
  const TChavesCaminho& chaves = settings_.ChavesCaminho();
  con.SetParam(kDatabase, DecryptSTR(caminho, chaves.Inicial, chaves.Multiplicacao, chaves.Soma));
}

void TdmPrinc::EscolherBancoGateway(TSQLConnection& con, TDatabaseKind kind) {
  const TCompanyInfo* empresa = orbelConn_->SelectedCompany();
  if (!empresa) SemBancoConfigurado();
  if (const TDatabaseInfo* banco = empresa->GetDatabase(kind, 0, true)) {
    con.SetParam(kDatabase, banco->Host);
    con.SetParam(kPassword, banco->Password);
  }
}

void TdmPrinc::sqlConAcessoBeforeConnect(TSQLConnection& con) {
  if (ModoGateway()) return EscolherBancoGateway(con, TDatabaseKind::dtAcesso);
  CarregarSeNecessario();
  con.SetParam(kPassword, params_.Password);
  con.SetParam(kDatabase, params_.DatabaseAccess);
}

void TdmPrinc::sqlConXMLBeforeConnect(TSQLConnection& con) {
  // The catalogue gives the PDF store no type letter: in gateway mode a
  // company finds none and the connection keeps its built-in parameters,
  // which name no database, so it refuses to connect.
  if (ModoGateway()) return EscolherBancoGateway(con, TDatabaseKind::dtXML);
  CarregarSeNecessario();
  con.SetParam(kPassword, params_.Password);
  con.SetParam(kDatabase, params_.DatabaseXML);
}

// ---- After-connect handlers ----

void TdmPrinc::sqlConAfterConnect(TSQLConnection& con) {
  AbrirTabelasAuxiliares();
  QString versao;
  QSqlQuery q(QSqlDatabase::database(con.Nome(), false));
  // An engine without ENGINE_VERSION (before 2.1) fails the query: refused too.
  if (q.exec(QStringLiteral("SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') as versao from rdb$database")) &&
      q.next())
    versao = q.value(0).toString();
  q.finish();
  if (!VersaoFirebirdAceita(versao))
    Encerrar(QStringLiteral("Tessaly"),
             QStringLiteral("A versão do firebird deve ser no mínimo 2.1. Entre em contato com o suporte técnico."));
}

void TdmPrinc::sqlConXMLAfterConnect(TSQLConnection& con) {
  CreatePdfStore(QSqlDatabase::database(con.Nome(), false));
}

bool TdmPrinc::VersaoFirebirdAceita(const QString& versao) {
  const QStringList partes = versao.trimmed().split(QLatin1Char('.'));
  if (partes.size() < 2) return false;
  bool okMaior = false;
  bool okMenor = false;
  const int maior = partes.at(0).toInt(&okMaior);
  const int menor = partes.at(1).toInt(&okMenor);
  if (!okMaior || !okMenor) return false;
  return !(maior < 2 || (maior == 2 && menor == 0));
}

// ---- Stored path ----

QByteArray TdmPrinc::getSenha() {
  try {
    QSqlQuery q(sqlConAcesso_->Database());
    // Read as bytes: the scrambled path may hold any byte, NUL included.
    if (!q.exec(QStringLiteral("select cast(senha as blob sub_type 0) as senha from bd_principal")))
      return QByteArrayLiteral("ERRO");
    return q.next() ? q.value(0).toByteArray() : QByteArray();
  } catch (const EDatabaseError&) {
    return QByteArrayLiteral("ERRO");
  }
}

QString TdmPrinc::DecryptSTR(const QByteArray& texto, int startKey, int multKey, int addKey) {
  // The ERP keeps the text in a string of at most 255 bytes.
  const qsizetype n = texto.size() % 256;
  std::string saida(static_cast<std::size_t>(n), '\0');
  quint32 key = static_cast<quint32>(startKey);
  for (qsizetype i = 0; i < n; ++i) {
    const quint8 b = static_cast<quint8>(texto.at(i));
    saida[static_cast<std::size_t>(i)] = static_cast<char>(b ^ ((key >> 8) & 0xFF));
    key = (b + key) * static_cast<quint32>(multKey) + static_cast<quint32>(addKey);
  }
  return QString::fromStdString(bol::Win1252ToUtf8(saida));
}

QByteArray TdmPrinc::EncryptSTR(const QByteArray& texto, int startKey, int multKey, int addKey) {
  QByteArray saida(texto.size() % 256, '\0');
  quint32 key = static_cast<quint32>(startKey);
  for (qsizetype i = 0; i < saida.size(); ++i) {
    const quint8 c = static_cast<quint8>(static_cast<quint8>(texto.at(i)) ^ ((key >> 8) & 0xFF));
    saida[i] = static_cast<char>(c);
    key = (c + key) * static_cast<quint32>(multKey) + static_cast<quint32>(addKey);
  }
  return saida;
}

// ---- Datasets ----

TVTClientDataSet& TdmPrinc::cdsPDFDuplic() {
  cdsPDFDuplic_->SetSQLConnection(sqlConXML_->Database());
  return *cdsPDFDuplic_;
}

QString TdmPrinc::BuscaCodEmpresa() {
  const auto q = PreparedStatement(sqlCon_->Database(), QStringLiteral("SELECT NOME_EMPRESA FROM CONFIG"));
  if (!q->exec()) throw EDatabaseError(DatabaseMessage(q->lastError()));
  return q->next() ? q->value(0).toString() : QString();
}
