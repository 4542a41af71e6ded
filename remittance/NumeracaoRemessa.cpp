/*
 * Reads and advances the remittance numbers of one account and builds the remittance file name
 * from them. It also takes database row locks so that competing exports over one account or one
 * folder run one after another. Each number lives in one of two columns, and
 * SequenciaDaContaCobranca decides which. The order on an export's transaction is Reservar (or
 * ReservarPastaDeRemessa), then ProximoNumeroRemessa and NomeArquivoRemessa, and last
 * AvancarSequencia and GravarProximoNossoNumero. Every query goes through ComandoRemessa on the
 * stored connection, so it runs in whatever transaction is open there.
 */
#include "remittance/NumeracaoRemessa.h"

#include <QDir>
#include <QStringList>

#include "accounts/ConfiguracaoBoleto.h"
#include "accounts/ContaCobranca.h"
#include "accounts/PerfisBanco.h"
#include "boleto/BolData.h"
#include "data/FbValues.h"
#include "remittance/ArquivoPendente.h"
#include "remittance/ComandoRemessa.h"
#include "remittance/ContextoRemessa.h"

// Only a reference to the account is kept, so edits the caller makes to it later are seen by every
// later query.
TNumeracaoRemessa::TNumeracaoRemessa(QSqlDatabase conexao, const TContaCobranca& conta)
    : conexao_(std::move(conexao)), conta_(conta) {}

// Only the exact value "S" switches to the collection account's own sequence; any other value,
// empty included, uses the bank account's.
bool TNumeracaoRemessa::SequenciaDaContaCobranca() const {
  return conta_.UTILIZAR_NUM_REM_CONTA_COB_CC == "S";
}

int TNumeracaoRemessa::ProximoNumeroRemessa() const {
  // On the collection-account path, a missing row gives 1 and an empty column gives 0. Only the
  // bank-account path refuses.
  if (SequenciaDaContaCobranca()) {
    auto q = ComandoRemessa(
        conexao_,
        QStringLiteral("SELECT  NO_REM_COB_CC FROM CONTAS_COBRANCA WHERE COD_CC = :INFORME_CODIGO"));
    // An account with no COD_CC binds -1.
    q->ParamByName(QStringLiteral("INFORME_CODIGO")).SetAsInteger(conta_.COD_CC.value_or(-1));
    q->Open();
    if (q->Eof()) return 1;
    const TFieldValue valor = q->FieldByName(QStringLiteral("NO_REM_COB_CC"));
    return valor.IsNull() ? 0 : valor.AsInteger();
  }
  auto q = ComandoRemessa(conexao_,
                          QStringLiteral("SELECT  NO_REM_COB_CO FROM CONTA WHERE COD_CO = :INFORME_CODIGO"));
  q->ParamByName(QStringLiteral("INFORME_CODIGO")).SetAsString(conta_.COD_CO);
  q->Open();
  // A missing row and an empty column get the same refusal, and NoCadastroDaConta names the
  // account in it.
  if (q->Eof() || q->FieldByName(QStringLiteral("NO_REM_COB_CO")).IsNull()) {
    throw ERemessa(
        QStringLiteral("Falha ao gerar a remessa. O campo com o número da próxima remessa no cadastro "
                       "da conta está em branco. Preencha o campo \"Próx. Remessa\"") +
        NoCadastroDaConta(conta_) + QLatin1Char('.'));
  }
  return q->FieldByName(QStringLiteral("NO_REM_COB_CO")).AsInteger();
}

// Falls back to 1 in three cases: no row, an empty column, or a stored value of 0 or less.
qint64 TNumeracaoRemessa::LerProximoNossoNumero() const {
  auto q = ComandoRemessa(conexao_,
                          QStringLiteral("SELECT PROXIMO_NUMERO_CO FROM CONTA WHERE CONTA.COD_CO =:CONTA"));
  q->ParamByName(QStringLiteral("CONTA")).SetAsString(conta_.COD_CO);
  q->Open();
  if (q->Eof()) return 1;
  const TFieldValue valor = q->FieldByName(QStringLiteral("PROXIMO_NUMERO_CO"));
  if (valor.IsNull()) return 1;
  const qint64 numero = valor.AsLargeInt();
  return numero > 0 ? numero : 1;
}

QString TNumeracaoRemessa::NomeArquivoRemessa() const {
  return NomeArquivoRemessa(ProximoNumeroRemessa());
}

QString TNumeracaoRemessa::NomeArquivoRemessa(int sequencia) const {
  return NomeArquivo(conta_.BANCO_CO, conta_.INICIAISCOB_CO, conta_.NUMCONTA_CC, sequencia,
                     FromBolDate(bol::Today()));
}

QString TNumeracaoRemessa::NomeArquivo(const QString& banco, const QString& iniciais, const QString& numConta,
                                       int sequencia, const QDate& data) {
  // Only the bank profile decides the naming rule.
  const bool bs2 = PerfilBanco(banco).NumeroArquivoDaRemessa;
  // The width the sequence gets and the modulus it wraps at. A bank that
  // names its files by account writes two digits but wraps at 10, so its
  // names run 01..09, 01..09, 00.
  int largura = bs2 ? 2 : 4 - static_cast<int>(iniciais.size());
  // Worked examples: initials "AB" give a width of 2 and a modulus of 100, so sequence 150 gives
  // 51 and 199 gives 100, which becomes 0 ("00"). With initials of four or more characters the
  // width is below 1, so the modulus stays 10 and there is no padding.
  qint64 modulo = 10;
  if (!bs2 && largura >= 1) {
    modulo = 1;
    for (int i = 0; i < largura; ++i) modulo *= 10;
  }
  qint64 s = sequencia;
  if (s > modulo - 1) s = (s % modulo) + 1;
  if (s == modulo) s = 0;
  QString seq = QString::number(s);
  while (largura > 0 && seq.size() < largura) seq.prepend(QLatin1Char('0'));

  const QString diaMes = data.toString(QStringLiteral("ddMM"));
  // Worked example: initials "AB", 15 March and sequence 7 give "AB150307".
  if (!bs2) return iniciais + diaMes + seq;
  bool ok = false;
  const qint64 conta = numConta.trimmed().toLongLong(&ok);
  if (!ok) throw ERemessa(QStringLiteral("'%1' não é um valor inteiro válido").arg(numConta));
  // Worked example: account "12345", 15 March and sequence 3 give "DE15030012345" followed by
  // "03". An account number longer than seven digits is written whole.
  return QStringLiteral("DE") + diaMes + QStringLiteral("%1").arg(conta, 7, 10, QLatin1Char('0')) + seq;
}

QString TNumeracaoRemessa::Extensao(const QString& banco) {
  return QString::fromLatin1(PerfilBanco(banco).ExtensaoRemessa);
}

void ReservarContaBancaria(const QSqlDatabase& conexao, const QString& codConta, const QString& recusa) {
  try {
    // An update that changes nothing still takes the row for the
    // transaction; another transaction updating it meets a conflict.
    auto conta = ComandoRemessa(
        conexao, QStringLiteral("UPDATE CONTA SET NO_REM_COB_CO = NO_REM_COB_CO WHERE COD_CO = :CONTA"));
    conta->ParamByName(QStringLiteral("CONTA")).SetAsString(codConta);
    // ExecSQL must run inside the try block, so that a lock conflict surfaces as the caller's own
    // message and not as a raw database error.
    conta->ExecSQL();
  } catch (const EDatabaseError&) {
    throw ERemessa(recusa);
  }
}

// Worked example: if accounts 002 and 005 share this folder and 002 is exporting, both rows are
// taken, and 002's row comes first.
void ReservarPastaDeRemessa(const QSqlDatabase& conexao, const QString& codConta, const QString& pasta) {
  auto q =
      ComandoRemessa(conexao, QStringLiteral("SELECT COD_CO, REMESSA_CO FROM CONTA WHERE REMESSA_CO IS NOT "
                                             "NULL AND TRIM(REMESSA_CO) <> '' ORDER BY COD_CO"));
  QStringList contas;
  for (q->Open(); !q->Eof(); q->Next()) {
    const QString conta = q->FieldByName(QStringLiteral("COD_CO")).AsString().trimmed();
    // The account's own row is kept even when its stored folder differs from `pasta`.
    if (conta == codConta.trimmed() ||
        remessa::MesmaPasta(q->FieldByName(QStringLiteral("REMESSA_CO")).AsString(), pasta))
      contas << conta;
  }
  // This adds the account even when its REMESSA_CO is empty and the query skipped it.
  if (!contas.contains(codConta.trimmed())) contas << codConta.trimmed();
  // Sorting gives every station the same lock order. Two exports sharing accounts then meet on the
  // first common row, instead of each holding a row the other waits for.
  contas.sort();
  for (const QString& conta : contas)
    ReservarContaBancaria(
        conexao, conta,
        conta == codConta.trimmed()
            ? QStringLiteral("Outra estação está gerando uma remessa desta conta. Aguarde o término e tente "
                             "novamente.")
            : QStringLiteral(
                  "Outra estação está gerando uma remessa da conta %1 na mesma pasta (%2). Nada foi "
                  "gravado: aguarde o término e tente novamente.")
                  .arg(conta, QDir::toNativeSeparators(pasta)));
}

void TNumeracaoRemessa::Reservar() const {
  const QString recusa = QStringLiteral(
      "Outra estação está gerando uma remessa desta conta. Aguarde o término e tente novamente.");
  // The bank account's row is taken first and outside the try block, because ReservarContaBancaria
  // already raises the same message.
  ReservarContaBancaria(conexao_, conta_.COD_CO, recusa);
  try {
    if (SequenciaDaContaCobranca()) {
      auto cc = ComandoRemessa(
          conexao_,
          QStringLiteral("UPDATE CONTAS_COBRANCA SET NO_REM_COB_CC = NO_REM_COB_CC WHERE COD_CC = :CODIGO"));
      // This lock must cover the same row that ProximoNumeroRemessa reads and AvancarSequencia
      // updates.
      cc->ParamByName(QStringLiteral("CODIGO")).SetAsInteger(conta_.COD_CC.value_or(-1));
      cc->ExecSQL();
    }
  } catch (const EDatabaseError&) {
    throw ERemessa(recusa);
  }
}

void TNumeracaoRemessa::AvancarSequencia() const {
  if (SequenciaDaContaCobranca()) {
    auto q = ComandoRemessa(
        conexao_,
        // An empty sequence counts as 0, so it advances to 1 (NULL + 1 would
        // stay empty and every remittance would get sequence 0).
        QStringLiteral("UPDATE  CONTAS_COBRANCA SET NO_REM_COB_CC = COALESCE(NO_REM_COB_CC, 0) + 1 WHERE "
                       "COD_CC = :INFORME_CODIGO"));
    q->ParamByName(QStringLiteral("INFORME_CODIGO")).SetAsInteger(conta_.COD_CC.value_or(-1));
    q->ExecSQL();
    return;
  }
  // This path has no COALESCE. An empty NO_REM_COB_CO is the case that ProximoNumeroRemessa
  // refuses.
  auto q = ComandoRemessa(
      conexao_,
      QStringLiteral("UPDATE  CONTA SET NO_REM_COB_CO = NO_REM_COB_CO + 1 WHERE COD_CO = :INFORME_CODIGO"));
  q->ParamByName(QStringLiteral("INFORME_CODIGO")).SetAsString(conta_.COD_CO);
  q->ExecSQL();
}

// Stores the value as given, with no check against the current one.
void TNumeracaoRemessa::GravarProximoNossoNumero(qint64 proximo) const {
  auto q = ComandoRemessa(
      conexao_, QStringLiteral("UPDATE CONTA SET PROXIMO_NUMERO_CO = :PROXIMO_NUMERO WHERE CONTA.COD_CO = "
                               ":CONTA"));
  q->ParamByName(QStringLiteral("PROXIMO_NUMERO")).SetAsInteger(proximo);
  q->ParamByName(QStringLiteral("CONTA")).SetAsString(conta_.COD_CO);
  q->ExecSQL();
}
