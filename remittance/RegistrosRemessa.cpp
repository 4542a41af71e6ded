/*
 * Records a collection remittance and first checks that what the clerk chose still matches the
 * database. ConferirDuplicatas walks the ticked rows of the selection and reads each receivable
 * again with WITH LOCK. It compares status, account, REMESSA_DP and every column the file carries
 * against the row the search left, and throws one ERemessa listing every receivable that differs.
 * ConferirConta and ConferirNome do the same for the collection account and for the width of the
 * columns that take the file's name. GravarRemessa inserts the REMESSA_COBRANCA row and one
 * REMESSA_COBRANCA_DUPL row per distinct ticked receivable. It then marks each receivable with an
 * update that only matches while REMESSA_DP and the account are still as the search read them, and
 * writes the audit rows in blocks.
 */
#include "remittance/RegistrosRemessa.h"

#include <QSet>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "accounts/ContaCobranca.h"
#include "accounts/PerfisBanco.h"
#include "boleto/BolData.h"
#include "boleto/BolTexto.h"
#include "data/ErrosBanco.h"
#include "data/FaixaGenerator.h"
#include "data/FbValues.h"
#include "data/VTClientDataset.h"
#include "data/uFuncoes.h"
#include "remittance/ComandoRemessa.h"
#include "remittance/NumeracaoRemessa.h"
#include "remittance/TitulosRemessa.h"

namespace {

// Adds a '/' only when the folder is not empty and does not already end in either separator:
// "C:\rem\" + "a.rem" gives "C:\rem\a.rem", "C:/rem" gives "C:/rem/a.rem", and an empty folder
// leaves the name alone.
QString Juntar(const QString& pasta, const QString& nome) {
  if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\')))
    return pasta + nome;
  return pasta + QLatin1Char('/') + nome;
}

// A NULL column gives a default-constructed Money instead of reading the null field as money.
bol::Money ValorMoney(const TVTClientDataSet& ds, const QString& nome) {
  const TField& f = ds.FieldByName(nome);
  return f.IsNull() ? bol::Money() : f.AsMoney();
}

// Keeps the selection's current row through a walk over all rows.
class PosicaoSelecao {
 public:
  // Remembers the current record number when constructed. Because the destructor restores it, the
  // row comes back even when the walk ends in an exception.
  explicit PosicaoSelecao(TVTClientDataSet& ds) : ds_(ds), recNo_(ds.RecNo()) {}
  ~PosicaoSelecao() {
    // Restores only while the dataset is still open and the number is within 1..RecordCount, so a
    // selection that closed or shrank meanwhile is left where it is.
    if (ds_.Active() && recNo_ > 0 && recNo_ <= ds_.RecordCount()) ds_.SetRecNo(recNo_);
  }

 private:
  TVTClientDataSet& ds_;
  int recNo_;
};

// Trimmed, so a column padded with blanks compares and prints as its content alone.
QString Texto(const TVTClientDataSet& ds, const char* nome) {
  return ds.FieldByName(QString::fromLatin1(nome)).AsString().trimmed();
}

// "NUM/ORD-FILIAL", as the step log and the messages name a receivable.
QString DocumentoLinha(const TVTClientDataSet& ds) {
  // Reads the current row of the selection, so callers position it first (the documento lambda in
  // GravarRemessa moves to the recorded row).
  return Texto(ds, "NUM_DP") + QLatin1Char('/') + Texto(ds, "ORD_DP") + QLatin1Char('-') + Texto(ds, "FILIAL_DP");
}

// One refusal serves three cases: REMESSA_DP changed since the search, the receivable already has
// a live registration row, and the guarded update matched no row.
const QString kOutraEstacao = QStringLiteral("enviada por outra estação; pesquise novamente");

// The receivable's columns that the file carries or that its amount comes
// from, as the selection may show them, with the words a refusal uses.
// Documento: a CNPJ/CPF, compared by its digits (the file carries them
// alone; a mask typed in the ERP changes nothing of it).
enum class TTipoCampo { Texto, Inteiro, Data, Valor, Documento };
// coluna names the field in both the selection and the locked read; rotulo is the word in "rotulo
// de A para B"; tipo picks how Iguais compares and Mostrar prints.
struct TCampoDuplicata {
  const char* coluna;
  const char* rotulo;
  TTipoCampo tipo;
};
// VALORPEND is not a column of DUPLICATAS: SqlDuplicataTravada puts the kValorPendente expression
// in its place, so the locked read yields it under the same name the selection uses.
const TCampoDuplicata kCamposDuplicata[] = {
    {"NUM_DP", "número", TTipoCampo::Texto},
    {"ORD_DP", "parcela", TTipoCampo::Texto},
    {"FILIAL_DP", "filial", TTipoCampo::Inteiro},
    {"CLIENTE_DP", "cliente", TTipoCampo::Inteiro},
    {"REPRES_DP", "representante", TTipoCampo::Inteiro},
    {"EMISSAO_DP", "emissão", TTipoCampo::Data},
    {"VENCTO_DP", "vencimento", TTipoCampo::Data},
    {"VALOR_DP", "valor", TTipoCampo::Valor},
    {"VALORPEND", "valor pendente", TTipoCampo::Valor},
    {"ABATIMENTO_DP", "abatimento", TTipoCampo::Valor},
    {"VALORDEV_DP", "valor devolvido", TTipoCampo::Valor},
    {"TOTALPAGO_DP", "total pago", TTipoCampo::Valor},
    {"TOTALJUROS_DP", "juros pagos", TTipoCampo::Valor},
    {"TOTALDESPE_DP", "despesas pagas", TTipoCampo::Valor},
    {"TOTALDESCTO_DP", "descontos dados", TTipoCampo::Valor},
    {"VRACRESCIMO_DP", "acréscimo", TTipoCampo::Valor},
    {"TOTAL_VRACRES_DP", "acréscimos pagos", TTipoCampo::Valor},
    {"VINCULA_DP", "desconto vinculado", TTipoCampo::Texto},
    {"PERCDESC_DP", "percentual de desconto", TTipoCampo::Valor},
    {"VRDESCTO_DP", "valor de desconto", TTipoCampo::Valor},
    {"NUMDUPBANCO_DP", "nosso número", TTipoCampo::Texto},
};

// The payer the file carries: the client's name, document and address,
// and its collection address, read with the receivable and compared the
// same way.
const TCampoDuplicata kCamposCliente[] = {
    {"NOME_CL", "nome do cliente", TTipoCampo::Texto},
    {"CGC_CL", "CNPJ/CPF do cliente", TTipoCampo::Documento},
    {"RUA_CL", "endereço do cliente", TTipoCampo::Texto},
    {"ENDER_NUMERO_CL", "número do endereço do cliente", TTipoCampo::Texto},
    {"ENDER_COMPL_CL", "complemento do endereço do cliente", TTipoCampo::Texto},
    {"BAIRRO_CL", "bairro do cliente", TTipoCampo::Texto},
    {"CIDADE_CL", "cidade do cliente", TTipoCampo::Texto},
    {"CEP_CL", "CEP do cliente", TTipoCampo::Texto},
    {"UF_CL", "UF do cliente", TTipoCampo::Texto},
    {"RUA_EN", "endereço de cobrança", TTipoCampo::Texto},
    {"NUMERO_EN", "número do endereço de cobrança", TTipoCampo::Texto},
    {"COMPL_EN", "complemento do endereço de cobrança", TTipoCampo::Texto},
    {"BAIRRO_EN", "bairro de cobrança", TTipoCampo::Texto},
    {"CIDADE_EN", "cidade de cobrança", TTipoCampo::Texto},
    {"CEP_EN", "CEP de cobrança", TTipoCampo::Texto},
    {"UF_EN", "UF de cobrança", TTipoCampo::Texto},
};

// The pending amount as the search computes it.
const char* const kValorPendente =
    "CAST((VALOR_DP - ABATIMENTO_DP - VALORDEV_DP - (TOTALPAGO_DP - TOTALJUROS_DP - TOTALDESPE_DP + "
    "TOTALDESCTO_DP + TOTALABAT_DP)) AS NUMERIC(15,2)) VALORPEND";

// The three leading columns feed MotivoRecusa's own checks (status, account, remittance name); the
// rest are the fields Mudancas compares.
QString SqlDuplicataTravada() {
  QStringList colunas{QStringLiteral("REMESSA_DP"), QStringLiteral("CONTABANCO_DP"), QStringLiteral("STATUS_DP")};
  for (const TCampoDuplicata& c : kCamposDuplicata)
    colunas << (qstrcmp(c.coluna, "VALORPEND") == 0 ? QString::fromLatin1(kValorPendente)
                                                    : QString::fromLatin1(c.coluna));
  // WITH LOCK takes the row as an update would, without firing the ERP's
  // triggers: until the commit no other transaction can change it.
  return QStringLiteral("SELECT %1 FROM DUPLICATAS WHERE ID_DP = :ID WITH LOCK").arg(colunas.join(QStringLiteral(", ")));
}

// A value as the refusal shows it; an empty text for NULL.
QString Mostrar(TTipoCampo tipo, const QVariant& v) {
  // NULL prints as empty, so for text columns NULL, "" and a blank-padded value all compare equal
  // in Iguais.
  if (v.isNull()) return {};
  switch (tipo) {
    case TTipoCampo::Texto:
    case TTipoCampo::Documento:
      return VariantAsString(v).trimmed();
    case TTipoCampo::Inteiro:
      return QString::number(VariantAsLargeInt(v, QString()));
    case TTipoCampo::Data:
      return VariantAsDate(v, QString()).toString(QStringLiteral("dd/MM/yyyy"));
    case TTipoCampo::Valor:
      return QString::fromStdString(VariantAsMoney(v, QString()).FormatBR());
  }
  return {};
}

// Money exactly (an empty amount is zero); the rest as shown.
bool Iguais(TTipoCampo tipo, const QVariant& a, const QVariant& b) {
  // Amounts compare as Money rather than as text, so the same amount held in different variant
  // types is still equal.
  if (tipo == TTipoCampo::Valor)
    return (a.isNull() ? bol::Money() : VariantAsMoney(a, QString())) ==
           (b.isNull() ? bol::Money() : VariantAsMoney(b, QString()));
  // Only the digits count: "12.345.678/0001-90" and "12345678000190" compare equal.
  if (tipo == TTipoCampo::Documento)
    return bol::OnlyNumbers(Mostrar(tipo, a).toStdString()) == bol::OnlyNumbers(Mostrar(tipo, b).toStdString());
  // Integers, dates and texts compare by their printed form; dates print as dd/MM/yyyy, so two
  // values on the same day are equal whatever their time.
  return Mostrar(tipo, a) == Mostrar(tipo, b);
}

// "column from X to Y" for each field of `campos` the selection's row has
// whose value the database row `agora` no longer holds.
template <std::size_t N>
QStringList Mudancas(const TCampoDuplicata (&campos)[N], const TVTClientDataSet& linha,
                     const TVTSQLQuery& agora) {
  // Builds one entry per differing field; on the database side a NULL shows as "(vazio)".
  QStringList mudancas;
  for (const TCampoDuplicata& c : campos) {
    const TField* campo = linha.FindField(QString::fromLatin1(c.coluna));
    // A column the selection does not carry is skipped, so a grid without it never refuses on that
    // field.
    if (!campo) continue;
    const QVariant valor = agora.FieldByName(QString::fromLatin1(c.coluna)).Value();
    if (Iguais(c.tipo, campo->Value(), valor)) continue;
    auto vazio = [](const QString& t) { return t.isEmpty() ? QStringLiteral("(vazio)") : t; };
    mudancas << QStringLiteral("%1 de %2 para %3")
                    .arg(QString::fromUtf8(c.rotulo), vazio(Mostrar(c.tipo, campo->Value())),
                         vazio(Mostrar(c.tipo, valor)));
  }
  return mudancas;
}

// The LEFT JOINs keep the receivable even without a client or a type '01' address, and then the
// columns come back NULL. A client with several '01' addresses yields one row per address.
QString SqlClienteDaDuplicata() {
  QStringList colunas;
  for (const TCampoDuplicata& c : kCamposCliente) colunas << QString::fromLatin1(c.coluna);
  return QStringLiteral(
             "SELECT %1 FROM DUPLICATAS DP LEFT JOIN CLIENTE CL ON (DP.CLIENTE_DP = CL.COD_CL) LEFT JOIN "
             "ENDERCLI EN ON (DP.CLIENTE_DP = EN.CODCLI_EN AND EN.TIPO_EN = '01') WHERE DP.ID_DP = :ID")
      .arg(colunas.join(QStringLiteral(", ")));
}

// Why the receivable can no longer go in this export; empty when it can.
QString MotivoRecusa(const QSqlDatabase& db, const TContextoRemessa& contexto, const TVTClientDataSet& linha, int id,
                     const QString& remessaLida) {
#ifdef COBRANCA_FALHA_REMESSA_SEM_RECONFERENCIA
  // A deliberate fault, only in a scratch build for trying the soak (tests/server/soak/README.md).
  return {};
#endif
  // The checks run in this order and the first that holds is the only reason returned: the row is
  // gone, then the status, the account, REMESSA_DP, the changed fields, and for a registration an
  // earlier live registration.
  auto dp = ComandoRemessa(db, SqlDuplicataTravada());
  dp->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  dp->Open();
  if (dp->Eof()) return QStringLiteral("não existe mais");
  const QString acao = contexto.AcaoCobranca();
  const QString status = dp->FieldByName(QStringLiteral("STATUS_DP")).AsString().trimmed();
  // Only status 'A' passes, except that action "02" also lets status 'C' through. Action "01" with
  // status 'C' is refused as no longer open.
  if (status != QLatin1String("A") && !(acao == QLatin1String("02") && status == QLatin1String("C")))
    return QStringLiteral("não está mais em aberto");
  const QString conta = dp->FieldByName(QStringLiteral("CONTABANCO_DP")).AsString().trimmed();
  // An empty CONTABANCO_DP passes; any other account than this one's COD_CO is named in the
  // refusal.
  if (!conta.isEmpty() && conta != contexto.Conta->COD_CO.trimmed())
    return QStringLiteral("enviada pela conta %1; pesquise novamente").arg(conta);
  // REMESSA_DP is compared, trimmed, with the value the selection row read, so a receivable taken
  // by another export since the search is refused.
  if (dp->FieldByName(QStringLiteral("REMESSA_DP")).AsString().trimmed() != remessaLida) return kOutraEstacao;
  // What the file would carry from the search against what the database
  // holds now.
  QStringList mudancas = Mudancas(kCamposDuplicata, linha, *dp);
  // The payer, read with the receivable: a client with two collection
  // addresses is listed once per address, so the row's own must still be
  // one of them.
  auto cl = ComandoRemessa(db, SqlClienteDaDuplicata());
  cl->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  std::optional<QStringList> doCliente;
  // Stops at the end or as soon as one address row shows no change, and keeps the row with the
  // fewest changes. With addresses giving 2 and then 0 changes, the loop stops at the second and
  // adds nothing. With no rows at all, doCliente stays empty and nothing is added.
  for (cl->Open(); !cl->Eof() && (!doCliente || !doCliente->isEmpty()); cl->Next()) {
    QStringList m = Mudancas(kCamposCliente, linha, *cl);
    if (!doCliente || m.size() < doCliente->size()) doCliente = std::move(m);
  }
  if (doCliente) mudancas << *doCliente;
  if (!mudancas.isEmpty())
    return QStringLiteral("alterada depois da pesquisa (%1)").arg(mudancas.join(QStringLiteral("; ")));
  // Any other action code ends the checks here; only "01" goes on to look for earlier
  // registrations.
  if (acao != QLatin1String("01")) return {};
  // Counts this receivable's rows in registration ("01") remittances whose row situation is not
  // 'U'; a single one refuses it.
  auto rd = ComandoRemessa(
      db, QStringLiteral("SELECT COUNT(*) N FROM REMESSA_COBRANCA_DUPL RD JOIN REMESSA_COBRANCA RC ON RC.COD_RC = "
                         "RD.REMESSA_COBRANCA_RD WHERE RD.DUPLICATA_RD = :ID AND RD.SITUACAO_RD <> 'U' AND "
                         "RC.ACAO_COBRANCA_RC = '01'"));
  rd->ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  rd->Open();
  return rd->FieldByName(QStringLiteral("N")).AsInteger() > 0 ? kOutraEstacao : QString();
}

// One line per refused receivable follows the fixed sentence that tells the clerk nothing was
// recorded.
ERemessa RecusaDuplicatas(const QStringList& motivos) {
  return ERemessa(QStringLiteral("Não foi possível gerar a remessa: as duplicatas abaixo mudaram desde a pesquisa. "
                                 "Nada foi gravado e a pesquisa será refeita.\n\n") +
                  motivos.join(QLatin1Char('\n')));
}

}  // namespace

// Each ID_DP is checked once, even when the selection lists it on several rows (one per collection
// address), and unticked rows are skipped. All reasons are gathered before the single throw, so
// the clerk sees every refused receivable at once.
void TRegistrosRemessa::ConferirDuplicatas(const QSqlDatabase& conexao, const TContextoRemessa& contexto,
                                           TVTClientDataSet& selecao) {
  PosicaoSelecao posicao(selecao);
  QSet<int> vistas;
  QStringList motivos;
  for (selecao.First(); !selecao.Eof(); selecao.Next()) {
    const int id = selecao.FieldByName(QStringLiteral("ID_DP")).AsInteger();
    if (!selecao.FieldByName(QStringLiteral("SELEC")).AsBoolean() || vistas.contains(id)) continue;
    vistas.insert(id);
    // Passes the row's REMESSA_DP as the search read it, and the row itself, whose columns
    // Mudancas compares against the locked read.
    const QString motivo = MotivoRecusa(conexao, contexto, selecao, id, Texto(selecao, "REMESSA_DP"));
    if (!motivo.isEmpty()) motivos << DocumentoLinha(selecao) + QStringLiteral(": ") + motivo;
  }
  if (!motivos.isEmpty()) throw RecusaDuplicatas(motivos);
}

namespace {

// Columns of the account that no remittance reads, or that the export reads
// again itself under its lock (the sequence).
bool ContaConferida(const QString& coluna) {
  // The set is built once, on first call; every registry column not in it is compared by
  // ConferirConta.
  static const QSet<QString> kNaoConferidas = {
      QStringLiteral("NO_REM_COB_CC"), QStringLiteral("LAYOUT_IMPRESSAO"), QStringLiteral("LOGOTIPO"),
      QStringLiteral("MARGEM_ESQUERDA"), QStringLiteral("MARGEM_SUPERIOR"), QStringLiteral("PREVIEW"),
      QStringLiteral("BLOQUEAR_SEGUNDAVIA"), QStringLiteral("GERAR_PDF_BOLETO_CC"),
      QStringLiteral("CAMINHO_SALVAR_PDF_BOLETO_CC"), QStringLiteral("ORDEM_NOME_ARQ_PDF_CC"),
      QStringLiteral("CLIENTE_NOME_ARQ_PDF_CC"), QStringLiteral("CAMINHO_MSGPADRAO_EMAIL"),
      QStringLiteral("ASSUNTO_PADRAO_EMAIL"), QStringLiteral("EMAIL_HOST_CC"), QStringLiteral("EMAIL_PORTA_CC"),
      QStringLiteral("EMAIL_USUARIO_CC"), QStringLiteral("EMAIL_SENHA_CC"), QStringLiteral("EMAIL_REMETENTE_CC"),
      QStringLiteral("EMAIL_NOME_REMETENTE_CC"), QStringLiteral("EMAIL_SSL_CC"), QStringLiteral("EMAIL_TSL_CC"),
      QStringLiteral("LAYOUT_RETORNO_CC"), QStringLiteral("TPBAIXAINTEG_CC"), QStringLiteral("SOMAR_JUROS_PAGO_RET"),
      QStringLiteral("DESCONTADA_CC"), QStringLiteral("ATUALIZAR_CARTEIRA_RETORNO_CC"),
      QStringLiteral("CREDITO_DIAS_CC")};
  return !kNaoConferidas.contains(coluna);
}

// The ERP bank account's and its branch's columns the export uses (its
// numbers, read again under the lock, are not among them).
const TColunaContaCobranca kContaBancaria[] = {
    {"BANCO_CO", &TContaCobranca::BANCO_CO},
    {"AGENCIA_CO", &TContaCobranca::AGENCIA_CO},
    {"DIGITO_AG_CO", &TContaCobranca::DIGITO_AG_CO},
    {"CONTA_CO", &TContaCobranca::CONTA_CO},
    {"DIGITO_CO_CO", &TContaCobranca::DIGITO_CO_CO},
    {"CODCOBRANCA_CO", &TContaCobranca::CODCOBRANCA_CO},
    {"NUMINSC_CO", &TContaCobranca::NUMINSC_CO},
    {"NOMETITULAR_CO", &TContaCobranca::NOMETITULAR_CO},
    {"TPINSC_CO", &TContaCobranca::TPINSC_CO},
    {"FILIAL_CO", &TContaCobranca::FILIAL_CO},
    {"INICIAISCOB_CO", &TContaCobranca::INICIAISCOB_CO},
    {"REMESSA_CO", &TContaCobranca::REMESSA_CO},
    {"AVALISTA_CO", &TContaCobranca::AVALISTA_CO},
    {"NUMINSC_AVALISTA_CO", &TContaCobranca::NUMINSC_AVALISTA_CO},
    {"TPINSC_AVALISTA_CO", &TContaCobranca::TPINSC_AVALISTA_CO},
    {"COBRANCA_COM_PROTESTO_CO", &TContaCobranca::COBRANCA_COM_PROTESTO_CO},
    {"NDIAS_PROTESTO_CO", &TContaCobranca::DIASPROTESTO_CC},
    {"RUA_FI", &TContaCobranca::RUA_FI},
    {"NUMERO_FI", &TContaCobranca::NUMERO_FI},
    {"COMPLEMENTO_FI", &TContaCobranca::COMPLEMENTO_FI},
    {"BAI_FI", &TContaCobranca::BAI_FI},
    {"CID_FI", &TContaCobranca::CID_FI},
    {"UF_FI", &TContaCobranca::UF_FI},
    {"CEP_FI", &TContaCobranca::CEP_FI},
    {"FONE_FI", &TContaCobranca::FONE_FI},
};

// Texts trimmed (NULL and empty alike), the rest exactly.
bool MesmoValor(const TColunaContaCobranca& coluna, const TContaCobranca& a, const TContaCobranca& b) {
  // The variant holds a pointer to a member of TContaCobranca, and its type picks the comparison.
  // For a TCampoTexto, "ABC " and "ABC" are equal; every other member type must match with ==.
  return std::visit(
      [&](auto campo) {
        if constexpr (std::is_same_v<decltype(campo), TCampoTexto>)
          return (a.*campo).trimmed() == (b.*campo).trimmed();
        else
          return a.*campo == b.*campo;
      },
      coluna.Campo);
}

}  // namespace

// Checks in three steps: a locked read of CONTA_CC, the move of the account to another ERP
// account, then a full re-read compared column by column. Each failure throws ERemessa.
void TRegistrosRemessa::ConferirConta(const QSqlDatabase& conexao, const TContaCobranca& daTela) {
  // An account without COD_CC is looked up with -1.
  const int codigo = daTela.COD_CC.value_or(-1);
  const QString nome = QStringLiteral("A conta de cobrança \"%1\"").arg(daTela.NOME_CC.trimmed());
  const QString escolherDeNovo =
      QStringLiteral("Nada foi gravado: escolha a conta novamente, pesquise e exporte outra vez.");
  QString contaAgora;
  try {
    auto cc = ComandoRemessa(conexao, QStringLiteral("SELECT CONTA_CC FROM CONTAS_COBRANCA WHERE COD_CC = :CODIGO WITH LOCK"));
    cc->ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codigo);
    cc->Open();
    if (cc->Eof())
      throw ERemessa(QStringLiteral("%1 (código %2) foi excluída em outra estação depois de escolhida nesta tela. "
                                    "Nada foi gravado.")
                         .arg(nome)
                         .arg(codigo));
    contaAgora = cc->FieldByName(QStringLiteral("CONTA_CC")).AsString().trimmed();
  } catch (const EDatabaseError& e) {
    // Only an update conflict becomes the clerk's message; any other database error leaves
    // unchanged.
    if (!ConflitoDeAtualizacao(e)) throw;
    throw ERemessa(QStringLiteral("%1 foi alterada ou excluída em outra estação durante a exportação. %2")
                       .arg(nome, escolherDeNovo));
  }
  // Checked before the full compare, so a move of the account is reported with its old and new
  // numbers rather than as a changed column.
  if (contaAgora != daTela.CONTA_CC.trimmed())
    throw ERemessa(QStringLiteral("%1 passou da conta %2 para a conta %3 do ERP em outra estação depois de escolhida "
                                  "nesta tela. %4")
                       .arg(nome, daTela.CONTA_CC.trimmed(), contaAgora, escolherDeNovo));
  // The locked read returned CONTA_CC alone; Ler supplies the whole registry for the comparisons
  // below.
  const std::optional<TContaCobranca> agora = TCadastroContasCobranca(conexao).Ler(codigo);
  if (!agora)
    throw ERemessa(QStringLiteral("%1 (código %2) não foi encontrada. Nada foi gravado.").arg(nome).arg(codigo));
  QStringList mudaram;
  // Every registry column outside the ignored set, and then the bank account and branch columns of
  // kContaBancaria, are compared. All changed names are listed in one message.
  for (const TColunaContaCobranca& c : ColunasContasCobranca())
    if (ContaConferida(QString::fromLatin1(c.Nome)) && !MesmoValor(c, daTela, *agora))
      mudaram << QString::fromLatin1(c.Nome);
  for (const TColunaContaCobranca& c : kContaBancaria)
    if (!MesmoValor(c, daTela, *agora)) mudaram << QString::fromLatin1(c.Nome);
  if (!mudaram.isEmpty())
    throw ERemessa(QStringLiteral("%1 foi alterada em outra estação depois de escolhida nesta tela (colunas %2). %3")
                       .arg(nome, mudaram.join(QStringLiteral(", ")), escolherDeNovo));
}

// Reads the declared width of DUPLICATAS.REMESSA_DP and REMESSA_COBRANCA.REMESSA_RC from the
// system tables, preferring the character length over the byte length.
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
    // A 20-character name against a width of 15 throws, naming the table and column. When neither
    // column is found, the loop runs zero times and nothing is refused.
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

// guardarLog_ may be empty; every call site tests it before calling.
TRegistrosRemessa::TRegistrosRemessa(QSqlDatabase conexao, const TContextoRemessa& contexto,
                                     std::function<void()> guardarLog)
    : conexao_(std::move(conexao)), contexto_(contexto), guardarLog_(std::move(guardarLog)) {}

// Removes 4 characters at the first case-insensitive match of the extension, wherever it falls in
// the name: "CB0101.BUF" with ".buf" gives "CB0101". When there is no match, the name returns
// unchanged.
QString TRegistrosRemessa::NomeSemExtensao(const QString& nome, const QString& extensao) {
  QString r = nome;
  const int i = r.indexOf(extensao, 0, Qt::CaseInsensitive);
  if (i >= 0) r.remove(i, 4);
  return r;
}

// Each step appends a line to log, and the catch-all adds a final line and rethrows, so the log
// shows the last step reached before a failure.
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
    // Without cobreBemX the file keeps its name in the folder. With it, ".buf" is dropped and the
    // bank's extension takes its place: "CB01.buf" gives Nome "CB01" and the file pasta/"CB01"
    // plus the extension.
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
    // The remittance row starts with SITUACAO_RC 'E' and REMESSA_RC set to the name without
    // extension, the same text each receivable's REMESSA_DP receives below.
    auto rc = ComandoRemessa(
        conexao_,
        QStringLiteral("INSERT INTO REMESSA_COBRANCA (COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC, "
                       "SITUACAO_RC, SEQUENCIA_RC, REMESSA_RC) VALUES (:COD, :DATA, :CONTA, :ACAO, 'E', "
                       ":SEQUENCIA, :REMESSA)"));
    rc->ParamByName(QStringLiteral("COD")).SetAsInteger(codRemessa);
    rc->ParamByName(QStringLiteral("DATA")).SetValue(FromBolDate(bol::Today()));
    // CONTA is bound only when the account has a COD_CC and is left unbound otherwise.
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
    // The key of a row whose title carries it (the short control number
    // "RM" and the key) was drawn with the title; the others' now.
    const auto chaveDoTitulo = [&selecao] {
      return !selecao.FieldByName(QStringLiteral("COD_REMESSA_COBRANCA_DUPL")).IsNull();
    };
    const bool instrucao = contexto_.AcaoCobranca() != QLatin1String("01");
    // Holds the IDs already written, so a receivable listed on several rows gets exactly one
    // REMESSA_COBRANCA_DUPL row (from its first ticked row).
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
        for (selecao.First(); !selecao.Eof(); selecao.Next())
          if (selecao.FieldByName(QStringLiteral("SELEC")).AsBoolean() && !chaveDoTitulo())
            marcadas.insert(selecao.FieldByName(QStringLiteral("ID_DP")).AsInteger());
        return marcadas.size();
      };
      TFaixaGenerator chaves(QStringLiteral("COD_REMESSA_COBRANCA_DUPL"), conexao_, contarMarcadas());
      for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        log << QStringLiteral("Salvar Remessa - Lista de Duplicatas While");
        const int id = selecao.FieldByName(QStringLiteral("ID_DP")).AsInteger();
        if (selecao.FieldByName(QStringLiteral("SELEC")).AsBoolean() && !gravadas.contains(id)) {
          gravadas.insert(id);
          // Keeps the id, the record number and REMESSA_DP as read, for the guarded update and for
          // naming the receivable in messages after the walk.
          lidas.push_back({id, selecao.RecNo(), Texto(selecao, "REMESSA_DP")});
          log << QStringLiteral("Salvar Remessa - Lista de Duplicatas Selected %1").arg(id);
          const qint64 cod =
              chaveDoTitulo() ? selecao.FieldByName(QStringLiteral("COD_REMESSA_COBRANCA_DUPL")).AsLargeInt()
                              : chaves.Proximo();
          bol::Money desconto;
          // A linked discount is computed only when VINCULA_DP is exactly "S"; otherwise desconto
          // stays a default Money.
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
          bol::Money abatimento = ValorMoney(selecao, QStringLiteral("ABATIMENTO_DP"));
          // For a registration the row keeps ABATIMENTO_DP and the linked discount. For an
          // instruction, the abatement is VALOR_ABATIMENTO only when the context asks for one, the
          // action grants it and the amount is positive, and zero otherwise.
          if (instrucao) {
            // An instruction's row holds what the instruction itself sent,
            // so that its cancel takes exactly that back.
            const bol::Money enviado = ValorMoney(selecao, QStringLiteral("VALOR_ABATIMENTO"));
            abatimento =
                contexto_.Abatimento && contexto_.AbatimentoConcedidoPelaAcao() && enviado > bol::Money()
                    ? enviado
                    : bol::Money();
            const bol::Money descontoEnviado = ValorMoney(selecao, QStringLiteral("VALOR_DESCONTO"));
            // A positive VALOR_DESCONTO with Desconto on replaces the linked discount; otherwise
            // the linked value (or zero) stays.
            if (contexto_.Desconto && descontoEnviado > bol::Money()) desconto = descontoEnviado;
          }
          rd->ParamByName(QStringLiteral("ABAT")).SetAsMoney(abatimento);
          rd->ParamByName(QStringLiteral("DESCTO")).SetAsMoney(desconto);
          rd->ParamByName(QStringLiteral("DEVOL"))
              .SetAsMoney(ValorMoney(selecao, QStringLiteral("VALORDEV_DP")));
          rd->ParamByName(QStringLiteral("TIPO"))
              .SetAsString(
                  TipoSacador(selecao.FieldByName(QStringLiteral("TIPO_SACADOR_AVALISTA")).AsString()));
          rd->ExecSQL();
          log << QStringLiteral("Salvar Remessa - Lista de Duplicatas Post");
          // The IDs as text drive the audit rows; the order is that of the first ticked row of
          // each receivable.
          r.Duplicatas << QString::number(id);
        }
        log << QStringLiteral("Salvar Remessa - Lista de Duplicatas Next");
        // Called on every row of the walk, ticked or not.
        if (guardarLog_) guardarLog_();
      }
    }
    // Frees the set's memory before the updates and audit below.
    QSet<int>().swap(gravadas);

    // The receivables marked as sent, one bound statement each (a single IN
    // list would fail past the database's limit of items).
    log << QStringLiteral("Salvar Remessa - SqlDuplicatas");
    const QString situacao = contexto_.SituacaoEscolhida.trimmed();
    // An empty situation or "-1" leaves SIT_DP alone, and then neither the SET clause nor the
    // audit row for it is produced.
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
      // Moves the selection to the recorded row only to read its document, then PosicaoSelecao
      // puts it back.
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
      // ExecSQL reports the rows changed. Anything but 1 adds the receivable with kOutraEstacao
      // and the loop goes on, so every changed receivable is named in the one refusal thrown after
      // it.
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
    // Thrown before any audit row is written.
    if (!mudaram.isEmpty()) throw RecusaDuplicatas(mudaram);
    std::vector<Lida>().swap(lidas);

    // The audit rows go to the database a few thousand at a time, cut where
    // GravarLogs would cut the whole list: the same statements, without all
    // of them held at once.
    const QString tabela = QStringLiteral("DUPLICATAS");
    const TLogAlteracoes alteracoes(conexao_, contexto_.Usuario);
    // The chunk is a whole number of GravarLogs blocks, so it cuts where one call over the whole
    // list would. One receivable appends at most 6 rows, so before a flush the list holds at most
    // the chunk plus 5, which the reserve covers.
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
      // When the list reaches the chunk, the first kAuditoriaPorVez rows are written and the rest
      // stay: a receivable that pushed it 5 past leaves those 5 for the next round.
      if (auditoria.size() >= kAuditoriaPorVez) {
        alteracoes.GravarLogs(auditoria.first(kAuditoriaPorVez));
        auditoria.remove(0, kAuditoriaPorVez);
      }
      if (guardarLog_) guardarLog_();
    }
    // Writes what is left after the last full chunk, which holds fewer than kAuditoriaPorVez rows.
    alteracoes.GravarLogs(auditoria);
    return r;
  } catch (...) {
    log << QStringLiteral("Salvar Remessa - Except");
    throw;
  }
}
