#include "remittance/ExportacaoRemessa.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <cerrno>
#include <memory>
#include <optional>

#include "accounts/CobreBemX.h"
#include "accounts/PerfisBanco.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolErro.h"
#include "boleto/BolErroArquivo.h"
#include "data/ErrosBanco.h"
#include "data/FbConnection.h"
#include "data/MapeamentoCaminhos.h"
#include "data/Mensagens.h"
#include "data/OperacaoEmAndamento.h"
#include "data/VTClientDataset.h"
#include "data/uFuncoes.h"
#include "remittance/ArquivoPendente.h"
#include "remittance/ComandoRemessa.h"
#include "remittance/ConsultasRemessa.h"
#include "remittance/MotorExportacao.h"
#include "remittance/NumeracaoRemessa.h"

void TExportacaoRemessa::MostrarAvisos() {
  if (avisos_.isEmpty()) return;
  Mensagens().Mostrar(TTipoMensagem::Alerta, QStringLiteral("Exportar arquivo de remessa"),
                      avisos_.join(QStringLiteral("\n\n")));
  avisos_.clear();
}

void TProgressoExportacao::Iniciar(int, int, const QString&, int) {}
void TProgressoExportacao::Avancar() {}
void TProgressoExportacao::Etapa(int, const QString&, bool) {}
void TProgressoExportacao::Fechar() {}

namespace {

const QString kFalhaGerar = QStringLiteral(
    "Falha ao gerar a remessa. Se o problema persistir entre em contato com o suporte técnico.");

// The text of any failure, as the step log records it.
QString MensagemDe(std::exception_ptr erro) {
  try {
    std::rethrow_exception(erro);
  } catch (const ERemessa& e) {
    return e.Message();
  } catch (const EDatabaseError& e) {
    return e.Message();
  } catch (const ECobreBemX& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Erro desconhecido");
  }
}


// What the rows of the selection ask before an export: a hard refusal (the
// first kind in this order that any row has), else the long-address
// question when a ticked row has one.
enum class TIrregular { Nenhum, EnderecoIncompleto, DiasProtesto, SacadorSemDocumento, EnderecoLongo };

TIrregular Irregular(const TVTClientDataSet& s, const QString& banco) {
  const bool marcada = s.FieldByName(QStringLiteral("SELEC")).AsBoolean();
  if (marcada && s.FieldByName(QStringLiteral("ENDERECO_INCOMPLETO")).AsBoolean())
    return TIrregular::EnderecoIncompleto;
  const int diasUnico = PerfilBanco(banco).DiasProtestoUnico;
  if (marcada && diasUnico != 0 && s.FieldByName(QStringLiteral("SELEC_PROTESTO")).AsBoolean() &&
      s.FieldByName(QStringLiteral("DIAS_PROTESTO_CC")).AsInteger() != diasUnico)
    return TIrregular::DiasProtesto;
  if (!s.FieldByName(QStringLiteral("NOME_SACADOR_AVALISTA")).AsString().trimmed().isEmpty() &&
      s.FieldByName(QStringLiteral("CNPJ_SACADOR_AVALISTA")).AsString().trimmed().isEmpty())
    return TIrregular::SacadorSemDocumento;
  if (marcada && s.FieldByName(QStringLiteral("ENDERECO_ENVIO")).AsString().size() > 40)
    return TIrregular::EnderecoLongo;
  return TIrregular::Nenhum;
}

// The warning that ends an export for a selection with that problem.
QString RecusaIrregular(TIrregular irregular) {
  switch (irregular) {
    case TIrregular::EnderecoIncompleto:
      return QStringLiteral(
          "Algumas das duplicatas selecionadas estão com endereço incompleto, é necessário "
          "corrigir antes de exportar.");
    case TIrregular::DiasProtesto:
      return QStringLiteral(
          "Não é possível enviar duplicatas para protesto com prazo de protesto diferente de 5 "
          "dias.");
    case TIrregular::SacadorSemDocumento:
      return QStringLiteral(
          "Algumas duplicatas estão com o Documento do Sacador/Avalista em branco. Remova o Nome "
          "do Sacador Avalista ou informe o documento.");
    default:
      return {};
  }
}

// Every row is looked at: a long address before a row with a hard problem
// must not let that row through.
// `longos`: the receivables ("NUM/ORD-FILIAL") whose address is too long.
TIrregular IrregularDaSelecao(TVTClientDataSet& s, const QString& banco, QStringList& longos) {
  TIrregular pior = TIrregular::Nenhum;
  for (s.First(); !s.Eof(); s.Next()) {
    const TIrregular i = Irregular(s, banco);
    if (i == TIrregular::EnderecoLongo) longos << remessa::DocumentoDuplicata(s);
    if (i != TIrregular::Nenhum && (pior == TIrregular::Nenhum || i < pior)) pior = i;
  }
  return pior;
}

// True the first time a receivable is seen.
bool PrimeiraVez(QSet<int>& vistas, int id) {
  if (vistas.contains(id)) return false;
  vistas.insert(id);
  return true;
}

// Why the remittance folder takes no file, in the user's words: a full
// disk, a refused permission and a missing folder each their own.
QString RecusaDaPasta(const QString& pasta, int erro) {
  switch (erro) {
    case EACCES:
    case EPERM:
      return QStringLiteral("Você não possui permissões de acesso à pasta de geração do arquivo %1.")
          .arg(QDir::toNativeSeparators(pasta));
    case ENOENT:
    case ENOTDIR:
      return QStringLiteral("Não foi possível encontrar o diretório ") + pasta;
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("Não foi possível gravar na pasta de geração do arquivo %1: %2. Libere espaço no disco "
                            "e exporte outra vez.")
          .arg(QDir::toNativeSeparators(pasta), QString::fromStdString(bol::CausaErroArquivo(erro)));
    default:
      return QStringLiteral("Não foi possível gravar na pasta de geração do arquivo %1: %2.")
          .arg(QDir::toNativeSeparators(pasta), QString::fromStdString(bol::CausaErroArquivo(erro)));
  }
}

}  // namespace

TExportacaoRemessa::TExportacaoRemessa(QSqlDatabase conexao, bol::TBolBoleto& boleto, TCobreBemX* cobreBemX)
    : conexao_(std::move(conexao)), boleto_(boleto), cobreBemX_(cobreBemX) {}

namespace {
constexpr qsizetype kPacoteLog = 1 << 20;
}

void TExportacaoRemessa::GuardarLog() {
  for (const QString& linha : log_) {
    logAberto_ += linha.toUtf8();
    logAberto_ += "\r\n";
  }
  log_.clear();
  if (logAberto_.size() >= kPacoteLog) {
    logPacotes_.push_back(qCompress(logAberto_, 1));
    // qCompress leaves room for a block that would not compress at all; a
    // block of log lines takes a small part of it.
    logPacotes_.back().squeeze();
    logAberto_.clear();
  }
}

// A block at a time: the whole log of a long export is never unpacked at
// once.
void TExportacaoRemessa::GravarLog(const QString& pasta) {
  GuardarLog();
  QDir().mkpath(pasta);
  QSaveFile f(QDir(pasta).filePath(QStringLiteral("EnvioLog.log")));
  if (!f.open(QIODevice::WriteOnly)) return;  // the log must never hide the export's own outcome
  for (const QByteArray& pacote : logPacotes_) f.write(qUncompress(pacote));
  f.write(logAberto_);
  f.commit();
}

QStringList TExportacaoRemessa::Log() const {
  QByteArray bytes;
  for (const QByteArray& pacote : logPacotes_) bytes += qUncompress(pacote);
  bytes += logAberto_;
  QStringList linhas;
  qsizetype inicio = 0;
  for (qsizetype fim; (fim = bytes.indexOf("\r\n", inicio)) >= 0; inicio = fim + 2)
    linhas << QString::fromUtf8(bytes.constData() + inicio, fim - inicio);
  return linhas + log_;
}

TResultadoExportacao TExportacaoRemessa::Exportar(const TContextoRemessa& contextoTela,
                                                  TVTClientDataSet& selecao) {
  arquivoFinal_.clear();
  log_.clear();
  logAberto_.clear();
  logPacotes_.clear();
  avisos_.clear();
  TResultadoExportacao resultado;

  // Refusals before anything is written.
  if (contextoTela.EnterModo) throw ERemessa(kFalhaGerar);
  // The account as the export uses it: the remittance folder read from the
  // database as a local path (a Windows folder through the settings'
  // mapping, refused when none covers it).
  TContextoRemessa contexto = contextoTela;
  if (contexto.Conta) contexto.Conta->REMESSA_CO = CaminhoLocal(contexto.Conta->REMESSA_CO);
  if (contexto.Conta) {
    const QString pasta = contexto.Conta->REMESSA_CO;
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir())
      throw ERemessa(QStringLiteral("Não foi possível encontrar o diretório ") + pasta);
    int erro = 0;
    if (!PastaGravavel(pasta, &erro)) throw ERemessa(RecusaDaPasta(pasta, erro));
  }
  if (!selecao.Active() || selecao.IsEmpty() || !contexto.Conta)
    throw ERemessa(QStringLiteral("É necessário pesquisar as duplicatas antes de exportar"));
  const TContaCobranca& conta = *contexto.Conta;
  if (conta.INICIAISCOB_CO.isEmpty())
    throw ERemessa(QStringLiteral("É necessário configurar a conta preenchendo as iniciais de cobrança."));
  // The account's engine: the steps that differ between the boleto model
  // and the CobreBemX component (remittance/MotorExportacao.h).
  std::unique_ptr<TMotorExportacao> motor;
  if (conta.MotorCobreBemX())
    motor = std::make_unique<TMotorCobreBemX>(conexao_, CobreBemXDisponivel(cobreBemX_), contexto);
  else
    motor = std::make_unique<TMotorBolBoleto>(conexao_, boleto_, contexto);
  selecao.CheckBrowseMode();

  const QString banco = conta.BANCO_CO;
  const int posicao = selecao.RecNo();
  auto voltar = [&] {
    if (selecao.Active() && posicao > 0 && posicao <= selecao.RecordCount()) selecao.SetRecNo(posicao);
  };
  // The selection's problems are told and the long-address question asked
  // before the account is reserved: no message box waits while the
  // export's transaction holds the account and the receivables.
  log_ << QStringLiteral("While Duplicatas 1");
  QStringList longos;
  const TIrregular irregular = IrregularDaSelecao(selecao, banco, longos);
  log_ << QStringLiteral("Verifica irregulares");
  selecao.First();
  const QString aviso = QStringLiteral("Aviso");
  if (irregular == TIrregular::EnderecoLongo &&
      !Mensagens().Perguntar(aviso,
                             QStringLiteral("Existem duplicatas com endereço maior que o permitido. Caso "
                                            "exportados desta forma serão cortados.\n\rDuplicatas: ") +
                                 longos.join(QStringLiteral(", ")) +
                                 QStringLiteral(".\n\rDeseja exportar assim mesmo?"))) {
    voltar();
    resultado.PesquisarNovamente = false;
    return resultado;
  }
  if (irregular != TIrregular::EnderecoLongo && irregular != TIrregular::Nenhum) {
    Mensagens().Mostrar(TTipoMensagem::Alerta, aviso, RecusaIrregular(irregular));
    voltar();
    return resultado;
  }

  // Nothing else may reach the transaction while the export waits on its
  // progress window and its generator thread.
  TOperacaoEmAndamento operacao(QStringLiteral("a exportação da remessa"));
  std::optional<TTransactionScope> transacao;
  bool confirmada = false;
  QString pendente;  // the remittance file until it is published (ArquivoPendente.h)
  bool progresso = false;
  try {
    log_ << QStringLiteral("Cria Transaction");
    try {
      transacao.emplace(conexao_);
    } catch (const EDatabaseError&) {
      throw ERemessa(QStringLiteral(
          "Falha ao iniciar a transação. Se o problema persistir entre em contato com o suporte técnico."));
    }

    TNumeracaoRemessa numeracao(conexao_, conta);
    // One name per directory: every bank account writing into this one is
    // held, this one's with them, before the name is looked at.
    ReservarPastaDeRemessa(conexao_, conta.COD_CO, conta.REMESSA_CO);
    numeracao.Reservar();
    // The account as the database holds it, held until the commit: one
    // deleted, moved or changed elsewhere since the screen read it is
    // refused before anything is written.
    TRegistrosRemessa::ConferirConta(conexao_, *contextoTela.Conta);
    // What an earlier export of this bank account left half done (a crash
    // between writing the file and renaming it) is finished first, before
    // the name is checked: a committed remittance's file takes its name, or
    // the name stays taken. This transaction holds the account's row, so no
    // such export is running.
    {
      const remessa::TPendentesConcluidos pendentes =
          remessa::ConcluirPendentes(conexao_, conta.REMESSA_CO, conta.COD_CO, true);
      log_ << pendentes.Log;
      avisos_ << pendentes.Avisos;
    }
    selecao.First();
    log_ << QStringLiteral("Configura Conta");
    // The sequence stays as read here until AvancarSequencia: Reservar holds
    // its row for this transaction.
    const int numeroRemessa = numeracao.ProximoNumeroRemessa();
    const QString nomeArquivo = numeracao.NomeArquivoRemessa(numeroRemessa);
    // Before anything is written: the name must fit the columns that keep
    // it, and no file of that name may be replaced (a file not yet sent to
    // the bank would be lost).
    TRegistrosRemessa::ConferirNome(conexao_, nomeArquivo);
    const QString existente =
        QDir(conta.REMESSA_CO).filePath(nomeArquivo + TNumeracaoRemessa::Extensao(banco));
    if (QFileInfo::exists(existente) || remessa::PendenteDoNome(existente))
      throw ERemessa(QStringLiteral("Já existe o arquivo de remessa %1. Ele não será substituído: envie-o ao "
                                    "banco e retire-o da pasta, ou cancele a remessa dele, antes de exportar.")
                         .arg(QDir::toNativeSeparators(existente)));
    // The selection as it stands now, before a title is built or a number
    // drawn.
    TRegistrosRemessa::ConferirDuplicatas(conexao_, contexto, selecao);
    motor->ConfigurarConta(nomeArquivo);
    motor->Configurar(numeracao.LerProximoNossoNumero(), log_);

    log_ << QStringLiteral("Remessa");
    const int codRemessa =
        static_cast<int>(ProximoValorGenerator(QStringLiteral("COD_REMESSA_COBRANCA"), conexao_));
    if (Progresso) {
      Progresso->Iniciar(3, 1, QStringLiteral("Gerando o arquivo de cobrança"), selecao.RecordCount());
      progresso = true;
    }

    log_ << QStringLiteral("Registros") << QStringLiteral("While Duplicatas 2");
    int incluidas = 0;
    // A receivable is taken once, at its first ticked row, whatever the
    // search returned (a client with two billing addresses gives two rows).
    QSet<int> tomadas;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
      const QString docto = selecao.FieldByName(QStringLiteral("NUM_DP")).AsString() + '/' +
                            selecao.FieldByName(QStringLiteral("ORD_DP")).AsString() + '-' +
                            selecao.FieldByName(QStringLiteral("FILIAL_DP")).AsString();
      log_ << QStringLiteral("Docto: ") + docto;
      if (selecao.FieldByName(QStringLiteral("SELEC")).AsBoolean() &&
          PrimeiraVez(tomadas, selecao.FieldByName(QStringLiteral("ID_DP")).AsInteger())) {
        log_ << QStringLiteral("Add Docto: ") + docto;
        motor->Adicionar(selecao, codRemessa, log_);
        ++incluidas;
      }
      TOperacaoEmAndamento::ProcessarEventos();
      if (Progresso) Progresso->Avancar();
      log_ << QStringLiteral("Next");
      GuardarLog();
    }
    voltar();
    if (incluidas == 0) throw ERemessa(QStringLiteral("É necessário selecionar no mínimo uma duplicata"));

    if (Progresso) Progresso->Etapa(2, QStringLiteral("Gravando a remessa"), true);
    log_ << QStringLiteral("Salvar Remessa");
    TRegistrosRemessa registros(conexao_, contexto, [this] { GuardarLog(); });
    resultado.Remessa = motor->Gravar(registros, selecao, codRemessa, numeroRemessa, log_);
    voltar();
    GuardarLog();
    arquivoFinal_ = resultado.Remessa.ArquivoFinal;

    log_ << QStringLiteral("Gerar Arquivo Remessa");
    // The file takes its final name only once the remittance is committed.
    pendente = remessa::NomePendente(arquivoFinal_, codRemessa, remessa::MarcaDaRemessa(conexao_, codRemessa),
                                     conta.COD_CO);  // removed on failure
    motor->GerarArquivo(numeroRemessa, pendente, log_, AposEtapa);

    log_ << QStringLiteral("Atualiza Sequencia");
    numeracao.AvancarSequencia();
    log_ << QStringLiteral("Atualiza Prox Nosso Num");
    if (conta.BANCO_NOSSONUMERO_CC == "N")
      numeracao.GravarProximoNossoNumero(motor->ProximoNossoNumero());

    log_ << QStringLiteral("CommitTransaction");
    transacao->Commit();
    transacao.reset();
    confirmada = true;
    resultado.Exportada = true;
    if (AposEtapa) AposEtapa(QStringLiteral("CommitTransaction"));
    // A cancel or reuse of another station may have committed since: the
    // file takes its name only while the remittance, read holding its row,
    // is still sent.
    {
      remessa::TPendentesConcluidos publicacao;
      remessa::TDestinoPendente destino = remessa::TDestinoPendente::Mantido;
      try {
        destino = remessa::ConcluirPendenteDaRemessa(conexao_, pendente, conta.COD_CO, publicacao);
      } catch (const EDatabaseError& e) {
        // Another station held the row: the screen opening there may have
        // published the file already; otherwise the next look does.
        if (!QFileInfo::exists(arquivoFinal_) || QFileInfo::exists(pendente))
          throw ERemessa(
              QStringLiteral("A remessa foi gravada, mas o arquivo ainda não pôde receber o nome %1 (%2). "
                             "Ele está em %3 e receberá o nome na próxima exportação desta conta ou na "
                             "próxima abertura da tela de remessas.")
                  .arg(QDir::toNativeSeparators(arquivoFinal_), e.Message(),
                       QDir::toNativeSeparators(pendente)));
      }
      log_ << publicacao.Log;
      if (destino == remessa::TDestinoPendente::NaoPublicado || destino == remessa::TDestinoPendente::Perdido) {
        // The sentence goes on after "mas": its first letter in lower case.
        QString motivo = publicacao.Avisos.join(QLatin1Char(' '));
        if (!motivo.isEmpty()) motivo[0] = motivo.at(0).toLower();
        throw ERemessa(QStringLiteral("A remessa foi gravada, mas ") + motivo);
      }
      if (destino == remessa::TDestinoPendente::Removido) {
        // Undone before its file was published: nothing to send, no receipt.
        avisos_ << publicacao.Avisos;
        motor->Removido();
        if (progresso) Progresso->Fechar();
        MostrarAvisos();
        log_ << QStringLiteral("Fim");
        GravarLog(contexto.Pasta());
        return resultado;
      }
    }

    motor->Publicado(arquivoFinal_, log_);

    if (Progresso) Progresso->Etapa(3, QStringLiteral("Imprimindo o recibo"), false);
    log_ << QStringLiteral("Imprimindo recibo") << QStringLiteral("FastReports");
    if (ImprimirRecibo) ImprimirRecibo(resultado.Remessa);

    MostrarAvisos();
    Mensagens().Mostrar(
        TTipoMensagem::Informacao, QStringLiteral("Exportar arquivo de remessa"),
        QStringLiteral("A remessa %1 foi exportada com sucesso.").arg(resultado.Remessa.COD_RC));
    log_ << QStringLiteral("Fim");
    GravarLog(contexto.Pasta());
  } catch (...) {
    log_ << QStringLiteral("Except ") + MensagemDe(std::current_exception());
    GravarLog(contexto.Pasta());
    transacao.reset();  // rolls back when still open
    motor->Falhou(confirmada);
    // Before the commit nothing of the export may stay (the final file does
    // not exist yet); after it the committed remittance keeps its file and
    // only the error is reported.
    if (!confirmada && !pendente.isEmpty()) QFile::remove(pendente);
    if (progresso) Progresso->Fechar();
    voltar();
    MostrarAvisos();
    if (!confirmada) {
      // A database failure before the commit, in the user's words: a
      // conflict with another station, an ERP trigger's refusal.
      try {
        throw;
      } catch (const EDatabaseError& e) {
        throw ERemessa(MensagemErroBanco(e, QStringLiteral("gerar a remessa")));
      }
    }
    throw;
  }
  if (progresso) Progresso->Fechar();
  return resultado;
}
