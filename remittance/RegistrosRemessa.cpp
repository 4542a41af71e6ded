#include "remittance/RegistrosRemessa.h"

#include <QSet>
#include <vector>

#include "boleto/BolData.h"
#include "data/ErrosBanco.h"
#include "data/FaixaGenerator.h"
#include "data/FbValues.h"
#include "data/VTClientDataset.h"
#include "data/uFuncoes.h"
#include "remittance/ComandoRemessa.h"
#include "remittance/NumeracaoRemessa.h"
#include "remittance/TitulosRemessa.h"

namespace {

QString Juntar(const QString& pasta, const QString& nome) {
  if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\')))
    return pasta + nome;
  return pasta + QLatin1Char('/') + nome;
}

bol::Money ValorMoney(const TVTClientDataSet& ds, const QString& nome) {
  const TField& f = ds.FieldByName(nome);
  return f.IsNull() ? bol::Money() : f.AsMoney();
}

// Keeps the selection's current row through a walk over all rows.
class PosicaoSelecao {
 public:
  explicit PosicaoSelecao(TVTClientDataSet& ds) : ds_(ds), recNo_(ds.RecNo()) {}
  ~PosicaoSelecao() {
    if (ds_.Active() && recNo_ > 0 && recNo_ <= ds_.RecordCount()) ds_.SetRecNo(recNo_);
  }

 private:
  TVTClientDataSet& ds_;
  int recNo_;
};

QString Texto(const TVTClientDataSet& ds, const char* nome) {
  return ds.FieldByName(QString::fromLatin1(nome)).AsString().trimmed();
}

// "NUM/ORD-FILIAL", as the step log and the messages name a receivable.
QString DocumentoLinha(const TVTClientDataSet& ds) {
  return Texto(ds, "NUM_DP") + QLatin1Char('/') + Texto(ds, "ORD_DP") + QLatin1Char('-') + Texto(ds, "FILIAL_DP");
}

const QString kOutraEstacao = QStringLiteral("enviada por outra estação; pesquise novamente");

// Why the receivable can no longer go in this export; empty when it can.
QString MotivoRecusa(const QSqlDatabase& db, const TContextoRemessa& contexto, int id, const QString& remessaLida) {
#ifdef COBRANCA_FALHA_REMESSA_SEM_RECONFERENCIA
  // A deliberate fault, only in a scratch build for trying the soak (tests/server/soak/README.md).
  return {};
#endif
  // WITH LOCK takes the row as an update would, without firing the ERP's
  // triggers: until the commit no other export can mark it.
  auto dp = ComandoRemessa(db, QStringLiteral("SELECT REMESSA_DP, CONTABANCO_DP, STATUS_DP FROM DUPLICATAS "
                                              "WHERE ID_DP = :ID WITH LOCK"));
  dp->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  dp->Open();
  if (dp->Eof()) return QStringLiteral("não existe mais");
  const QString acao = contexto.AcaoCobranca();
  const QString status = dp->FieldByName(QStringLiteral("STATUS_DP")).AsString().trimmed();
  if (status != QLatin1String("A") && !(acao == QLatin1String("02") && status == QLatin1String("C")))
    return QStringLiteral("não está mais em aberto");
  const QString conta = dp->FieldByName(QStringLiteral("CONTABANCO_DP")).AsString().trimmed();
  if (!conta.isEmpty() && conta != contexto.Conta->COD_CO.trimmed())
    return QStringLiteral("enviada pela conta %1; pesquise novamente").arg(conta);
  if (dp->FieldByName(QStringLiteral("REMESSA_DP")).AsString().trimmed() != remessaLida) return kOutraEstacao;
  if (acao != QLatin1String("01")) return {};
  auto rd = ComandoRemessa(
      db, QStringLiteral("SELECT COUNT(*) N FROM REMESSA_COBRANCA_DUPL RD JOIN REMESSA_COBRANCA RC ON RC.COD_RC = "
                         "RD.REMESSA_COBRANCA_RD WHERE RD.DUPLICATA_RD = :ID AND RD.SITUACAO_RD <> 'U' AND "
                         "RC.ACAO_COBRANCA_RC = '01'"));
  rd->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  rd->Open();
  return rd->FieldByName(QStringLiteral("N")).AsInteger() > 0 ? kOutraEstacao : QString();
}

ERemessa RecusaDuplicatas(const QStringList& motivos) {
  return ERemessa(QStringLiteral("Não foi possível gerar a remessa: as duplicatas abaixo mudaram desde a pesquisa. "
                                 "Nada foi gravado e a pesquisa será refeita.\n\n") +
                  motivos.join(QLatin1Char('\n')));
}

}  // namespace

void TRegistrosRemessa::ConferirDuplicatas(const QSqlDatabase& conexao, const TContextoRemessa& contexto,
                                           TVTClientDataSet& selecao) {
  PosicaoSelecao posicao(selecao);
  QSet<int> vistas;
  QStringList motivos;
  for (selecao.First(); !selecao.Eof(); selecao.Next()) {
    const int id = selecao.FieldByName(QStringLiteral("ID_DP")).AsInteger();
    if (!selecao.FieldByName(QStringLiteral("SELEC")).AsBoolean() || vistas.contains(id)) continue;
    vistas.insert(id);
    const QString motivo = MotivoRecusa(conexao, contexto, id, Texto(selecao, "REMESSA_DP"));
    if (!motivo.isEmpty()) motivos << DocumentoLinha(selecao) + QStringLiteral(": ") + motivo;
  }
  if (!motivos.isEmpty()) throw RecusaDuplicatas(motivos);
}

void TRegistrosRemessa::ConferirNome(const QSqlDatabase& conexao, const QString& nome) {
  auto q = ComandoRemessa(
      conexao,
      QStringLiteral("SELECT TRIM(R.RDB$RELATION_NAME) TABELA, TRIM(R.RDB$FIELD_NAME) COLUNA, "
                     "COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) LARGURA FROM RDB$RELATION_FIELDS R "
                     "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE WHERE "
                     "(R.RDB$RELATION_NAME = 'DUPLICATAS' AND R.RDB$FIELD_NAME = 'REMESSA_DP') OR "
                     "(R.RDB$RELATION_NAME = 'REMESSA_COBRANCA' AND R.RDB$FIELD_NAME = 'REMESSA_RC')"));
  q->Open();
  for (; !q->Eof(); q->Next()) {
    const int largura = q->FieldByName(QStringLiteral("LARGURA")).AsInteger();
    if (nome.size() <= largura) continue;
    throw ERemessa(QStringLiteral("O nome do arquivo de remessa %1 tem %2 caracteres e a coluna %3.%4 do banco de "
                                  "dados comporta %5. Atualize o banco de dados do sistema antes de exportar.")
                       .arg(nome)
                       .arg(nome.size())
                       .arg(q->FieldByName(QStringLiteral("TABELA")).AsString(),
                            q->FieldByName(QStringLiteral("COLUNA")).AsString())
                       .arg(largura));
  }
}

TRegistrosRemessa::TRegistrosRemessa(QSqlDatabase conexao, const TContextoRemessa& contexto,
                                     std::function<void()> guardarLog)
    : conexao_(std::move(conexao)), contexto_(contexto), guardarLog_(std::move(guardarLog)) {}

QString TRegistrosRemessa::NomeSemExtensao(const QString& nome, const QString& extensao) {
  QString r = nome;
  const int i = r.indexOf(extensao, 0, Qt::CaseInsensitive);
  if (i >= 0) r.remove(i, 4);
  return r;
}

TRemessaGravada TRegistrosRemessa::GravarRemessa(TVTClientDataSet& selecao, int codRemessa, int sequencia,
                                                 const QString& pasta, const QString& nomeArquivo,
                                                 bool cobreBemX, QStringList& log) {
  try {
    const TContaCobranca& conta = *contexto_.Conta;
    const QString banco = conta.BANCO_CO;
    TRemessaGravada r;
    r.COD_RC = codRemessa;
    r.Sequencia = sequencia;

    log << QStringLiteral("Salvar Remessa - Extensao");
    const QString extensao = TNumeracaoRemessa::Extensao(banco);
    if (!cobreBemX) {
      log << QStringLiteral("Salvar Remessa - Tipo Config 1");
      r.ArquivoFinal = Juntar(pasta, nomeArquivo);
      r.Nome = NomeSemExtensao(nomeArquivo, extensao);
    } else {
      log << QStringLiteral("Salvar Remessa - Tipo Config 0");
      r.Nome = NomeSemExtensao(NomeSemExtensao(nomeArquivo, QStringLiteral(".buf")), extensao);
      r.ArquivoFinal = Juntar(pasta, NomeSemExtensao(nomeArquivo, QStringLiteral(".buf")) + extensao);
    }

    log << QStringLiteral("Salvar Remessa - cdsRemessa Open");
    auto rc = ComandoRemessa(
        conexao_,
        QStringLiteral("INSERT INTO REMESSA_COBRANCA (COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC, "
                       "SITUACAO_RC, SEQUENCIA_RC, REMESSA_RC) VALUES (:COD, :DATA, :CONTA, :ACAO, 'E', "
                       ":SEQUENCIA, :REMESSA)"));
    rc->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
    rc->ParamByName(QStringLiteral("DATA")).SetValue(FromBolDate(bol::Today()));
    if (conta.COD_CC) rc->ParamByName(QStringLiteral("CONTA")).SetAsInteger(*conta.COD_CC);
    rc->ParamByName(QStringLiteral("ACAO")).SetAsString(contexto_.AcaoCobranca());
    rc->ParamByName(QStringLiteral("SEQUENCIA")).SetAsInteger(sequencia);
    rc->ParamByName(QStringLiteral("REMESSA")).SetAsString(r.Nome);
    rc->ExecSQL();

    log << QStringLiteral("Salvar Remessa - Lista de Duplicatas");
    auto rd = ComandoRemessa(
        conexao_,
        QStringLiteral(
            "INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, PROTESTO_RD, "
            "DIAS_PROTESTO_RD, JUROS_RD, MULTA_RD, SITUACAO_RD, SACADOR_DUPLICATA_RD, NOME_SACADOR_RD, "
            "CNPJ_SACADOR_RD, VALOR_ABAT_RD, VALOR_DESCTO_RD, VALOR_DEVOL_RD, TIPO_SACADOR_RD) VALUES "
            "(:COD, :REMESSA, :DUPLICATA, :PROTESTO, :DIAS, :JUROS, :MULTA, 'E', :SACADOR, :NOME, :CNPJ, "
            ":ABAT, :DESCTO, :DEVOL, :TIPO)"));
    const bool chaveDoTitulo = banco == "136" || banco == "336";
    QSet<int> gravadas;
    // Each receivable recorded, in grid order: REMESSA_DP as the search read
    // it, and its row (the messages name the receivable from it).
    struct Lida {
      int id;
      int linha;
      QString remessa;
    };
    std::vector<Lida> lidas;
    {
      PosicaoSelecao posicao(selecao);
      // The rows' keys, reserved in one call: one per receivable ticked.
      const auto contarMarcadas = [&] {
        QSet<int> marcadas;
        for (selecao.First(); !chaveDoTitulo && !selecao.Eof(); selecao.Next())
          if (selecao.FieldByName(QStringLiteral("SELEC")).AsBoolean())
            marcadas.insert(selecao.FieldByName(QStringLiteral("ID_DP")).AsInteger());
        return marcadas.size();
      };
      TFaixaGenerator chaves(QStringLiteral("COD_REMESSA_COBRANCA_DUPL"), conexao_, contarMarcadas());
      for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        log << QStringLiteral("Salvar Remessa - Lista de Duplicatas While");
        const int id = selecao.FieldByName(QStringLiteral("ID_DP")).AsInteger();
        if (selecao.FieldByName(QStringLiteral("SELEC")).AsBoolean() && !gravadas.contains(id)) {
          gravadas.insert(id);
          lidas.push_back({id, selecao.RecNo(), Texto(selecao, "REMESSA_DP")});
          log << QStringLiteral("Salvar Remessa - Lista de Duplicatas Selected %1").arg(id);
          const qint64 cod =
              chaveDoTitulo ? selecao.FieldByName(QStringLiteral("COD_REMESSA_COBRANCA_DUPL")).AsLargeInt()
                            : chaves.Proximo();
          bol::Money desconto;
          if (selecao.FieldByName(QStringLiteral("VINCULA_DP")).AsString() == "S") {
            desconto = DescontoVinculado(ValorMoney(selecao, QStringLiteral("PERCDESC_DP")).ToDouble(),
                                         ValorMoney(selecao, QStringLiteral("VALORPEND")),
                                         ValorMoney(selecao, QStringLiteral("VRDESCTO_DP")));
          }
          rd->ParamByName(QStringLiteral("COD")).SetAsInteger(cod);
          rd->ParamByName(QStringLiteral("REMESSA")).SetAsInteger(codRemessa);
          rd->ParamByName(QStringLiteral("DUPLICATA")).SetAsInteger(id);
          rd->ParamByName(QStringLiteral("PROTESTO"))
              .SetAsString(selecao.FieldByName(QStringLiteral("SELEC_PROTESTO")).AsBoolean()
                               ? QStringLiteral("S")
                               : QStringLiteral("N"));
          rd->ParamByName(QStringLiteral("DIAS"))
              .SetValue(selecao.FieldByName(QStringLiteral("DIAS_PROTESTO_CC")).Value());
          rd->ParamByName(QStringLiteral("JUROS"))
              .SetAsMoney(ValorMoney(selecao, QStringLiteral("JUROS_CC")));
          rd->ParamByName(QStringLiteral("MULTA"))
              .SetAsMoney(ValorMoney(selecao, QStringLiteral("MULTA_CC")));
          rd->ParamByName(QStringLiteral("SACADOR")).SetAsString(conta.SACADOR_DUPLICATA_CC);
          rd->ParamByName(QStringLiteral("NOME"))
              .SetAsString(selecao.FieldByName(QStringLiteral("NOME_SACADOR_AVALISTA")).AsString());
          rd->ParamByName(QStringLiteral("CNPJ"))
              .SetAsString(selecao.FieldByName(QStringLiteral("CNPJ_SACADOR_AVALISTA")).AsString());
          rd->ParamByName(QStringLiteral("ABAT"))
              .SetAsMoney(ValorMoney(selecao, QStringLiteral("ABATIMENTO_DP")));
          rd->ParamByName(QStringLiteral("DESCTO")).SetAsMoney(desconto);
          rd->ParamByName(QStringLiteral("DEVOL"))
              .SetAsMoney(ValorMoney(selecao, QStringLiteral("VALORDEV_DP")));
          rd->ParamByName(QStringLiteral("TIPO"))
              .SetAsString(
                  TipoSacador(selecao.FieldByName(QStringLiteral("TIPO_SACADOR_AVALISTA")).AsString()));
          rd->ExecSQL();
          log << QStringLiteral("Salvar Remessa - Lista de Duplicatas Post");
          r.Duplicatas << QString::number(id);
        }
        log << QStringLiteral("Salvar Remessa - Lista de Duplicatas Next");
        if (guardarLog_) guardarLog_();
      }
    }
    QSet<int>().swap(gravadas);

    // The receivables marked as sent, one bound statement each (a single IN
    // list would fail past the database's limit of items).
    log << QStringLiteral("Salvar Remessa - SqlDuplicatas");
    const QString situacao = contexto_.SituacaoEscolhida.trimmed();
    const bool mudaSituacao = !situacao.isEmpty() && situacao != "-1";
    // Each mark holds only while the receivable is as the search read it
    // (an empty text is bound as NULL, hence COALESCE on both sides).
    auto dp = ComandoRemessa(
        conexao_,
        QStringLiteral("UPDATE DUPLICATAS SET REMESSA_DP = :REMESSA_DP%1, TPCOBRANCA_DP='E', CONTABANCO_DP = "
                       ":CONTA, CARTEIRA_DP = :CARTEIRA, BCOCARTEIRA_DP = :BCOCARTEIRA, DTBORDERO_DP = "
                       "CURRENT_DATE WHERE DUPLICATAS.ID_DP = :ID AND COALESCE(REMESSA_DP, '') = COALESCE(CAST(:LIDA AS VARCHAR(100)), '') AND "
                       "COALESCE(CONTABANCO_DP, '') IN ('', :CONTA_ATUAL)")
            .arg(mudaSituacao ? QStringLiteral(", SIT_DP = :SIT_DP") : QString()));
    // The receivable of a row recorded, as the messages name it.
    const auto documento = [&](const Lida& lida) {
      PosicaoSelecao posicao(selecao);
      selecao.SetRecNo(lida.linha);
      return DocumentoLinha(selecao);
    };
    QStringList mudaram;
    for (const Lida& lida : lidas) {
      dp->ParamByName(QStringLiteral("REMESSA_DP")).SetAsString(r.Nome);
      if (mudaSituacao) dp->ParamByName(QStringLiteral("SIT_DP")).SetAsString(situacao);
      dp->ParamByName(QStringLiteral("CONTA")).SetAsString(conta.COD_CO);
      dp->ParamByName(QStringLiteral("CARTEIRA")).SetAsString(conta.CARTEIRA_CC);
      dp->ParamByName(QStringLiteral("BCOCARTEIRA")).SetAsString(banco);
      dp->ParamByName(QStringLiteral("ID")).SetAsInteger(lida.id);
      dp->ParamByName(QStringLiteral("LIDA")).SetAsString(lida.remessa);
      dp->ParamByName(QStringLiteral("CONTA_ATUAL")).SetAsString(conta.COD_CO);
      try {
        // Exactly one row, or another transaction got there first.
#ifdef COBRANCA_FALHA_REMESSA_SEM_RECONFERENCIA
        // A deliberate fault, only in a scratch build for trying the soak (tests/server/soak/README.md).
        dp->ExecSQL();
        if ((false))
#endif
        if (dp->ExecSQL() != 1) mudaram << documento(lida) + QStringLiteral(": ") + kOutraEstacao;
      } catch (const EDatabaseError& e) {
        // Often an ERP trigger that copies the columns somewhere narrower.
        throw ERemessa(MensagemErroBanco(
            e, QStringLiteral("gravar a remessa %1 na duplicata %2 (coluna DUPLICATAS.REMESSA_DP)")
                   .arg(r.Nome, documento(lida))));
      }
    }
    if (!mudaram.isEmpty()) throw RecusaDuplicatas(mudaram);
    std::vector<Lida>().swap(lidas);

    // The audit rows go to the database a few thousand at a time, cut where
    // GravarLogs would cut the whole list: the same statements, without all
    // of them held at once.
    const QString tabela = QStringLiteral("DUPLICATAS");
    const TLogAlteracoes alteracoes(conexao_, contexto_.Usuario);
    constexpr qsizetype kAuditoriaPorVez = 256 * TLogAlteracoes::kLinhasPorBloco;
    QList<TLogAlteracoes::TLinha> auditoria;
    auditoria.reserve(kAuditoriaPorVez + 6);
    for (const QString& id : r.Duplicatas) {
      log << QStringLiteral("Salvar Remessa - Log");
      auditoria.append({id, tabela, QStringLiteral("REMESSA_DP"), QString(), r.Nome});
      auditoria.append({id, tabela, QStringLiteral("CONTABANCO_DP"), QString(), conta.COD_CO});
      auditoria.append({id, tabela, QStringLiteral("CARTEIRA_DP"), QString(), conta.CARTEIRA_CC});
      auditoria.append({id, tabela, QStringLiteral("BCOCARTEIRA_DP"), QString(), banco});
      auditoria.append({id, tabela, QStringLiteral("TPCOBRANCA_DP"), QString(), QStringLiteral("E")});
      if (mudaSituacao) auditoria.append({id, tabela, QStringLiteral("SIT_DP"), QString(), situacao});
      if (auditoria.size() >= kAuditoriaPorVez) {
        alteracoes.GravarLogs(auditoria.first(kAuditoriaPorVez));
        auditoria.remove(0, kAuditoriaPorVez);
      }
      if (guardarLog_) guardarLog_();
    }
    alteracoes.GravarLogs(auditoria);
    return r;
  } catch (...) {
    log << QStringLiteral("Salvar Remessa - Except");
    throw;
  }
}
