#include "returns/ProcessamentoRetorno.h"

#include <QDir>
#include <QSaveFile>
#include <QSqlError>
#include <optional>

#include "data/FbConnection.h"
#include "data/Mensagens.h"
#include "data/ReportStore.h"
#include "data/VTSQLQuery.h"
#include "data/uFuncoes.h"
#include "returns/BaixaRetorno.h"
#include "returns/ImportacaoRetorno.h"

namespace {

const QString kFalhaProcessar = QStringLiteral(
    "Falha ao processar a remessa. Se o problema persistir entre em contato com o suporte técnico.");

std::unique_ptr<TVTSQLQuery> Comando(const QSqlDatabase& db, const QString& sql) {
  auto q = std::make_unique<TVTSQLQuery>();
  q->SetSQLConnection(db);
  q->SetSQL(sql);
  return q;
}

QVariant ValorData(const TField& f) {
  return f.IsNull() ? QVariant() : QVariant(f.AsDate());
}

QVariant ValorMoney(const TField& f) {
  return f.IsNull() ? QVariant() : QVariant::fromValue(f.AsMoney());
}

int Inteiro(const TField& f) {
  return f.IsNull() ? 0 : f.AsInteger();
}

bool Logico(const TField& f) {
  return !f.IsNull() && f.AsBoolean();
}

// The error log of the last failed run, replaced each time.
void GravarErrorLog(const QString& mensagem) {
  const QString pasta = DiretorioDados();
  QDir().mkpath(pasta);
  QSaveFile f(QDir(pasta).filePath(QStringLiteral("ErrorLog.log")));
  if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return;
  f.write(QStringLiteral("Erro Processar retorno: %1\n").arg(mensagem).toUtf8());
  f.commit();
}

QString MensagemDe(const std::exception& e) {
  if (const auto* db = dynamic_cast<const EDatabaseError*>(&e)) return db->Message();
  if (const auto* r = dynamic_cast<const ERecusaRetorno*>(&e)) return r->Message();
  return QString::fromStdString(e.what());
}

}  // namespace

QString BuscaParametro(const TParametros& parametros, const QString& nome) {
  for (const TParametro& p : parametros)
    if (p.ParamName == nome) return p.ParamValue;
  return {};
}

QString TextoBaixasEfetuadas(const std::vector<int>& baixas) {
  QString texto = QStringLiteral("Baixa(s) efetuda(s) com sucesso: ");
  for (int numero : baixas)
    texto += QStringLiteral("\n\r - ") + QStringLiteral("%1").arg(numero, 6, 10, QLatin1Char('0'));
  return texto;
}

TProcessamentoRetorno::TProcessamentoRetorno(TdmPrinc& dm, TDadosRetorno& dados) : dm_(dm), dados_(dados) {}

void TProcessamentoRetorno::Verificar(const TEntradaProcessamento& entrada) {
  const QSqlDatabase db = dm_.sqlCon().Database();
  const std::vector<reportstore::TRegistro> modelos = reportstore::DoFormulario(db, kFormularioRetorno);
  if (modelos.empty() || modelos.front().Arquivo.isEmpty())
    throw ERecusaRetorno(
        QStringLiteral("Falha ao encontrar o arquivo de relatório. Entre em contato com o suporte técnico."));
  if (dados_.cdsOcorrencias().IsEmpty() && dados_.cdsTarifas().IsEmpty())
    throw ERecusaRetorno(QStringLiteral("É necessário importar as duplicatas antes de realizar a baixa."));
  if (entrada.MotivoCadastrado)
    throw ERecusaRetorno(
        QStringLiteral("Não é possível processar remessas que não tenham ocorrência "
                       "cadastrada, entre em contato com o suporte técnico."));
  if (dm_.EnterModo()) throw ERecusaRetorno(kFalhaProcessar);
  if (!entrada.Conta.FILIAL_CO)
    throw ERecusaRetorno(QStringLiteral(
        "Falha ao processar a remessa. O campo Filial da conta selecionada não está preenchido."));
  const QString cancelada = QStringLiteral("Operação cancelada pelo usuário.");
  if (!dados_.cdsDuplIrregular().IsEmpty() &&
      !Mensagens().Perguntar(QStringLiteral("Processar"),
                             QStringLiteral("Este retorno possui duplicatas com situação irregular. Deseja "
                                            "continuar o processamento?")))
    throw ERecusaRetorno(cancelada);
  if (entrada.BaixaSemPago &&
      !Mensagens().Perguntar(
          QStringLiteral("Processar"),
          QStringLiteral("Este retorno possui duplicatas com operação 06 - Liquidação que não "
                         "estão definidas para Pagamento. Deseja continuar o processamento?")))
    throw ERecusaRetorno(cancelada);
}

std::vector<int> TProcessamentoRetorno::Executar(const TEntradaProcessamento& entrada) {
  QSqlDatabase db = dm_.sqlCon().Database();
  TOpcoesBaixa opcoes;
  opcoes.BaixaDiferenteDataCredito =
      BuscaParametro(entrada.Parametros, QStringLiteral("BAIXA_DIFERENTE_DATACREDITO"));
  opcoes.SomarTarifaBaseComis = BuscaParametro(entrada.Parametros, QStringLiteral("SOMAR_TARIFA_BASE_COMIS"));
  const QString tessaly = QStringLiteral("TESSALY");
  const QString nao = QStringLiteral("N");
  opcoes.GerarLanctoDescontadas =
      dm_.parametro(tessaly, QStringLiteral("GERAR_LANCTO_DESCONTADAS"), nao) == QLatin1String("S");
  opcoes.GerarLanctoDescontadasVrPag =
      dm_.parametro(tessaly, QStringLiteral("GERAR_LANCTO_DESCONTADAS_VRPAG"), nao) == QLatin1String("S");
  opcoes.Usuario = entrada.Usuario;
  opcoes.Hoje = entrada.Hoje;

  // A scope of the data layer: its statements stay prepared for the run.
  std::optional<TTransactionScope> transacao;
  try {
    transacao.emplace(db);
  } catch (const EDatabaseError&) {
    throw ERecusaRetorno(QStringLiteral(
        "Falha ao iniciar a transação. Se o problema persistir entre em contato com o suporte técnico."));
  }
  try {
    TBaixaRetorno baixa(db, entrada.Conta, opcoes);
    const std::vector<TNumeroControle> controles = PrimeiraPassagem(entrada, baixa);
    if (!dados_.cdsTarifas().IsEmpty()) GravarTarifas();
    const int codRetorno = GravarRetornoCobranca(entrada);
    SegundaPassagem(codRetorno, controles);
    GravarIrregulares(codRetorno);
    baixa.GravarBaixas();
    transacao->Commit();
    std::vector<int> baixas;
    if (baixa.Pagamento())
      for (int i = 0; i < baixa.Baixas().Count(); ++i) baixas.push_back(baixa.Baixas().Items(i).NumBaixa);
    return baixas;
  } catch (...) {
    transacao.reset();  // rolls back
    throw;
  }
}

std::vector<TNumeroControle> TProcessamentoRetorno::PrimeiraPassagem(const TEntradaProcessamento& entrada,
                                                                     TBaixaRetorno& baixa) {
  const QSqlDatabase db = dm_.sqlCon().Database();
  const TContaCobranca& conta = entrada.Conta;
  const int codConta = conta.COD_CC.value_or(0);
  TCadastroContasCobranca regras(db);
  TVTClientDataSet& ds = dados_.cdsOcorrencias();
  // The Banco do Brasil CBR643 layout reports the collection type where the
  // others report the carteira.
  const bool tipoComoCarteira =
      conta.BANCO_CO == QLatin1String("001") && conta.LAYOUT_RETORNO_CC == QLatin1String("CBR643");
  std::vector<TNumeroControle> controles;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    const TNumeroControle& nc =
        controles.emplace_back(DecodificarNumeroControle(ds.FieldByName("NumeroControle").AsString(), db));
    const int procedimento = Inteiro(ds.FieldByName("Procedimento"));
    const QString carteira = ds.FieldByName("Carteira").AsString();

    auto situacao = [&](const QString& sit) {
      auto q = Comando(
          db, QStringLiteral("UPDATE DUPLICATAS SET SIT_DP = :SITUACAO WHERE DUPLICATAS.ID_DP = :ID_DP"));
      q->ParamByName("SITUACAO").SetAsString(sit);
      q->ParamByName("ID_DP").SetAsInteger(nc.ID);
      q->ExecSQL();
    };
    if (auto sit = regras.SituacaoDoProcedimento(codConta, procedimento)) situacao(*sit);
    if (!carteira.isEmpty()) {
      const QString chave =
          tipoComoCarteira ? QString::number(Inteiro(ds.FieldByName("TipoCobranca"))) : carteira;
      // Written after the procedure's rule, so the carteira's prevails.
      if (auto sit = regras.SituacaoDaCarteira(codConta, chave)) situacao(*sit);
    }

    if (Logico(ds.FieldByName("Pagamento"))) baixa.LiquidarOcorrencia(TOcorrenciaBaixa::LerDe(ds), nc);

    const QVariant dataOcorrencia = ValorData(ds.FieldByName("DataOcorrencia"));
    if (procedimento == 3 || procedimento == 4) {
      const QString coluna =
          procedimento == 3 ? QStringLiteral("DTCARTORIO_DP") : QStringLiteral("DTPROTESTO_DP");
      auto q = Comando(
          db, QStringLiteral("UPDATE DUPLICATAS SET %1 = :DATA WHERE DUPLICATAS.ID_DP = :ID_DP").arg(coluna));
      q->ParamByName("DATA").SetValue(dataOcorrencia);
      q->ParamByName("ID_DP").SetAsInteger(nc.ID);
      q->ExecSQL();
    }
    if (procedimento == 9) {
      auto q = Comando(
          db, QStringLiteral("UPDATE DUPLICATAS SET ABATIMENTO_DP = :ABATIMENTO_DP, "
                             "GERAR_ABATIMENTO_COBRANCA_DP = :GERAR WHERE DUPLICATAS.ID_DP = :ID_DP"));
      q->ParamByName("ABATIMENTO_DP").SetAsMoney(bol::Money());
      q->ParamByName("GERAR").SetAsString(QStringLiteral("N"));
      q->ParamByName("ID_DP").SetAsInteger(nc.ID);
      q->ExecSQL();
    }
    if (procedimento == 7) {
      // The bank's number is stored only where the receivable has none.
      auto q = Comando(
          db, QStringLiteral(
                  "UPDATE DUPLICATAS SET NUMDUPBANCO_DP = :NUMDUPBANCO WHERE DUPLICATAS.ID_DP = :ID_DP AND "
                  "((DUPLICATAS.NUMDUPBANCO_DP = '') OR (DUPLICATAS.NUMDUPBANCO_DP IS NULL))"));
      q->ParamByName("NUMDUPBANCO").SetAsString(ds.FieldByName("NossoNumero").AsString());
      q->ParamByName("ID_DP").SetAsInteger(nc.ID);
      q->ExecSQL();
    }
    if (conta.ATUALIZAR_CARTEIRA_RETORNO_CC == QLatin1String("S") && !carteira.isEmpty()) {
      auto q =
          Comando(db, QStringLiteral("UPDATE DUPLICATAS SET CARTEIRA_DP = :CARTEIRA WHERE DUPLICATAS.ID_DP = "
                                     ":ID_DP AND CARTEIRA_DP <> :CARTEIRA2"));
      q->ParamByName("CARTEIRA").SetAsString(carteira);
      q->ParamByName("CARTEIRA2").SetAsString(carteira);
      q->ParamByName("ID_DP").SetAsInteger(nc.ID);
      q->ExecSQL();
    }
  }
  return controles;
}

void TProcessamentoRetorno::GravarTarifas() {
  const QSqlDatabase db = dm_.sqlCon().Database();
  TVTClientDataSet& ds = dados_.cdsTarifas();
  ds.CheckBrowseMode();
  const int n = ds.FieldCount();
  QStringList colunas;
  QStringList parametros;
  for (int i = 0; i < n; ++i) {
    colunas << ds.Fields(i).FieldName();
    parametros << QLatin1Char(':') + ds.Fields(i).FieldName();
  }
  const QString sql = QStringLiteral("INSERT INTO TARIFAS_DUPLIC (%1) VALUES (%2)")
                          .arg(colunas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", ")));
  for (int linha = 0; linha < ds.RecordCount(); ++linha) {
    auto q = Comando(db, sql);
    for (int i = 0; i < n; ++i) q->ParamByName(ds.Fields(i).FieldName()).SetValue(ds.RowValue(linha, i));
    q->ExecSQL();
  }
}

int TProcessamentoRetorno::GravarRetornoCobranca(const TEntradaProcessamento& entrada) {
  const QSqlDatabase db = dm_.sqlCon().Database();
  const int cod = static_cast<int>(ProximoValorGenerator(QStringLiteral("COD_RETORNO_COBRANCA"), db));
  auto q = Comando(
      db, QStringLiteral(
              "INSERT INTO RETORNO_COBRANCA (COD_RC, DATA_RC, SEQUENCIA_RC, CONTA_COBRANCA_RC, NOMEARQ_RC)\n"
              "VALUES (:COD_RC, 'NOW', :SEQUENCIA_RC, :CONTA_COBRANCA_RC, :NOMEARQ_RC)"));
  q->ParamByName("COD_RC").SetAsInteger(cod);
  q->ParamByName("SEQUENCIA_RC").SetAsInteger(entrada.Sequencia);
  q->ParamByName("CONTA_COBRANCA_RC").SetAsInteger(entrada.Conta.COD_CC.value_or(0));
  q->ParamByName("NOMEARQ_RC").SetAsString(NomeArquivoRetorno(entrada.ArquivoRetorno));
  q->ExecSQL();
  return cod;
}

void TProcessamentoRetorno::SegundaPassagem(int codRetorno, const std::vector<TNumeroControle>& controles) {
  const QSqlDatabase db = dm_.sqlCon().Database();
  TVTClientDataSet& ds = dados_.cdsOcorrencias();
  std::size_t linha = 0;
  for (ds.First(); !ds.Eof(); ds.Next(), ++linha) {
    const TNumeroControle& nc = controles.at(linha);
    const bool pago = Logico(ds.FieldByName("Pagamento"));
    auto q = Comando(
        db,
        QStringLiteral(
            "INSERT INTO RETORNO_COBRANCA_DUPL (COD_RD, DATA_BAIXA_RD, DATA_OCORRENCIA_RD, NOSSO_NUMERO_RD,\n"
            "  LIQUIDADO_RD, VALOR_CREDITO_RD, VALOR_DESCONTO_RD, VALOR_JUROS_RD, VALOR_MULTA_RD, "
            "VALOR_PAGO_RD,\n"
            "  VALOR_ABATIMENTO_RD, VALOR_IOF_RD, VALOR_RD, DUPLICATA_RD, RETORNO_RD, "
            "VALOR_OUTROS_CREDITOS_RD)\n"
            "VALUES (:COD_RD, :DATA_BAIXA_RD, :DATA_OCORRENCIA_RD, :NOSSO_NUMERO_RD, :LIQUIDADO_RD,\n"
            "  :VALOR_CREDITO_RD, :VALOR_DESCONTO_RD, :VALOR_JUROS_RD, :VALOR_MULTA_RD, :VALOR_PAGO_RD,\n"
            "  :VALOR_ABATIMENTO_RD, :VALOR_IOF_RD, :VALOR_RD, :DUPLICATA_RD, :RETORNO_RD, "
            ":VALOR_OUTROS_CREDITOS_RD)"));
    q->ParamByName("COD_RD").SetAsInteger(ProximoValorGenerator(QStringLiteral("COD_RETORNO_DUPLICATA"), db));
    q->ParamByName("DATA_BAIXA_RD").SetValue(ValorData(ds.FieldByName("DataCreditoGravar")));
    q->ParamByName("DATA_OCORRENCIA_RD").SetValue(ValorData(ds.FieldByName("DataOcorrencia")));
    q->ParamByName("NOSSO_NUMERO_RD").SetAsString(ds.FieldByName("NossoNumero").AsString());
    q->ParamByName("LIQUIDADO_RD").SetAsString(pago ? QStringLiteral("S") : QStringLiteral("N"));
    q->ParamByName("VALOR_CREDITO_RD").SetValue(ValorMoney(ds.FieldByName("ValorCredito")));
    q->ParamByName("VALOR_DESCONTO_RD").SetValue(ValorMoney(ds.FieldByName("ValorDesconto")));
    q->ParamByName("VALOR_JUROS_RD").SetValue(ValorMoney(ds.FieldByName("ValorJurosPago")));
    q->ParamByName("VALOR_MULTA_RD").SetValue(ValorMoney(ds.FieldByName("ValorMultaPaga")));
    // The bank's paid value as read, not the adjusted one.
    q->ParamByName("VALOR_PAGO_RD").SetValue(ValorMoney(ds.FieldByName("ValorPagoGravar")));
    q->ParamByName("VALOR_ABATIMENTO_RD").SetValue(ValorMoney(ds.FieldByName("ValorAbatimento")));
    q->ParamByName("VALOR_IOF_RD").SetValue(ValorMoney(ds.FieldByName("ValorIOF")));
    q->ParamByName("VALOR_RD").SetValue(ValorMoney(ds.FieldByName("Valor")));
    q->ParamByName("DUPLICATA_RD").SetAsInteger(nc.ID);
    q->ParamByName("RETORNO_RD").SetAsInteger(codRetorno);
    q->ParamByName("VALOR_OUTROS_CREDITOS_RD").SetValue(ValorMoney(ds.FieldByName("ValorOutrosCreditos")));
    q->ExecSQL();

    auto status =
        Comando(db, QStringLiteral("UPDATE REMESSA_COBRANCA_DUPL SET SITUACAO_RD = :SITUACAO "
                                   "WHERE REMESSA_COBRANCA_RD = :REMESSA AND DUPLICATA_RD = :DUPLICATA"));
    status->ParamByName("SITUACAO").SetAsString(pago ? QStringLiteral("Q") : QStringLiteral("P"));
    status->ParamByName("REMESSA").SetAsInteger(nc.Remessa);
    status->ParamByName("DUPLICATA").SetAsInteger(nc.ID);
    status->ExecSQL();

    if (Logico(ds.FieldByName("Reutilizar"))) Reutilizar(nc.ID, nc.Remessa);
  }
}

void TProcessamentoRetorno::Reutilizar(int id, int remessa) {
  auto q = Comando(
      dm_.sqlCon().Database(),
      QStringLiteral(
          "SELECT ID_DP, NUM_DP, ORD_DP, FILIAL_DP, CLIENTE_DP, EMISSAO_DP, NUMDUPBANCO_DP, REMESSA_DP, "
          "TPCOBRANCA_DP,\n"
          "  SITUACAO_RD FROM DUPLICATAS D INNER JOIN REMESSA_COBRANCA_DUPL R ON R.DUPLICATA_RD = D.ID_DP\n"
          "WHERE ID_DP = :INFORME_DP AND R.REMESSA_COBRANCA_RD = :REMESSA"));
  q->ParamByName("INFORME_DP").SetAsInteger(id);
  q->ParamByName("REMESSA").SetAsInteger(remessa);
  q->Open();
  // A receivable outside the remittance has nothing to free (and no audit
  // rows of empty values are written for it).
  if (q->Eof()) return;
  TReutilizacao r;
  r.ID = id;
  r.NossoNumero = q->FieldByName("NUMDUPBANCO_DP").AsString();
  r.Situacao = q->FieldByName("SITUACAO_RD").AsString();
  r.RemessaCobranca = remessa;
  r.TpCobranca = q->FieldByName("TPCOBRANCA_DP").AsString();
  r.ArqRemessa = q->FieldByName("REMESSA_DP").AsString();
  dm_.Reutilizar(r);
}

void TProcessamentoRetorno::GravarIrregulares(int codRetorno) {
  const QSqlDatabase db = dm_.sqlCon().Database();
  TVTClientDataSet& ds = dados_.cdsDuplIrregular();
  for (ds.First(); !ds.Eof(); ds.Next()) {
    const QString controle = ds.FieldByName("NUMCONTROLE_DI").AsString();
    const TNumeroControle nc = DecodificarNumeroControle(controle, db);
    auto q = Comando(
        db, QStringLiteral("INSERT INTO RETORNO_COBRANCA_IRREG (COD_RI, RETORNO_RI, DUPLICATA_RI, "
                           "NOSSO_NUMERO_RI, OCORRENCIA_RI,\n"
                           "  MOTIVO_RI, NUM_CONTROLE_RI)\n"
                           "VALUES (:COD, :RETORNO, :DUPLICATA, :NOSSONUM, :OCORR, :MOTIVO, :NUMCONTROLE)"));
    q->ParamByName("COD").SetAsInteger(0);  // the table's trigger takes the next key
    q->ParamByName("RETORNO").SetAsInteger(codRetorno);
    q->ParamByName("DUPLICATA").SetAsInteger(nc.ID);
    q->ParamByName("NOSSONUM").SetAsString(ds.FieldByName("NOSSONUMERO_DI").AsString());
    q->ParamByName("OCORR").SetAsString(ds.FieldByName("OCORRENCIA_DI").AsString());
    q->ParamByName("MOTIVO").SetAsString(ds.FieldByName("MOTIVO_DI").AsString());
    q->ParamByName("NUMCONTROLE").SetAsString(controle);
    q->ExecSQL();
  }
}

void TProcessamentoRetorno::Limpar() {
  dados_.Limpar();
}

bool TProcessamentoRetorno::Processar(const TEntradaProcessamento& entrada,
                                      const std::function<void()>& imprimir) {
  Verificar(entrada);
  int etapa = 0;
  bool confirmado = false;
  try {
    const std::vector<int> baixas = Executar(entrada);
    confirmado = true;
    if (!baixas.empty())
      Mensagens().Mostrar(TTipoMensagem::Informacao, QStringLiteral("Processar retorno"),
                          TextoBaixasEfetuadas(baixas));
    etapa = 1;
    if (imprimir) imprimir();
    Limpar();
  } catch (const ERecusaRetorno&) {
    // The transaction could not begin: a refusal like those before it.
    throw;
  } catch (const std::exception& e) {
    GravarErrorLog(MensagemDe(e));
    Limpar();
    Mensagens().Mostrar(TTipoMensagem::Erro, QStringLiteral("Erro"),
                        etapa == 0 ? QStringLiteral("Falha ao executar o script. Retorno não processado.")
                                   : QStringLiteral("Falha ao gerar o relatório."));
  }
  return confirmado;
}
