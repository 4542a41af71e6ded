/*
 * Maps the collection-account row between the database and TContaCobranca through two tables of
 * column descriptors, each pairing a column name with a member pointer. Generic readers,
 * converters and comparers dispatch on the member's type with std::visit. SqlContasCobranca and
 * NovoDataSetConta build their column lists from these tables, so a new member must also be added
 * to kContasCobranca (read and written) or kContaBancaria (read only). TCadastroContasCobranca
 * fetches its connection from a callable at each call and opens a short-lived dataset or query per
 * call. It runs the after-write hook after each account save or delete.
 */
#include "accounts/ContaCobranca.h"

#include <type_traits>

#include "data/DPrinc.h"
#include "data/DataError.h"
#include "data/FbConnection.h"
#include "data/VTSQLQuery.h"
#include "data/uFuncoes.h"

namespace {

// #nome turns the member name into the column name, so the two cannot drift apart; e.g.
// COLUNA(COD_CC) gives {"COD_CC", &TContaCobranca::COD_CC}. The member's type chooses the variant
// alternative.
#define COLUNA(nome) \
  { #nome, &TContaCobranca::nome }

// Every entry is read by LerDe, selected by SqlContasCobranca and NovoDataSetConta, and considered
// by Gravar; the array order is the select-list order.
const TColunaContaCobranca kContasCobranca[] = {
    COLUNA(COD_CC),
    COLUNA(NOME_CC),
    COLUNA(TIPO_EMISSAO_CC),
    COLUNA(CONTA_CC),
    COLUNA(CARTEIRA_CC),
    COLUNA(OUTRODADOCONFIGURACAO1_CC),
    COLUNA(OUTRODADOCONFIGURACAO2_CC),
    COLUNA(ACEITE_CC),
    COLUNA(INSTRUCOES_CC),
    COLUNA(DEMONSTRATIVO_CC),
    COLUNA(JUROS_CC),
    COLUNA(MULTA_CC),
    COLUNA(TARIFA_CC),
    COLUNA(AGENCIA_CC),
    COLUNA(NUMCONTA_CC),
    COLUNA(INICIO_NOSSO_NUM_CC),
    COLUNA(FIM_NOSSO_NUM_CC),
    COLUNA(CEDENTE_CC),
    COLUNA(BANCO_NOSSONUMERO_CC),
    COLUNA(LOGOTIPO),
    COLUNA(MARGEM_ESQUERDA),
    COLUNA(MARGEM_SUPERIOR),
    COLUNA(PREVIEW),
    COLUNA(LAYOUT_IMPRESSAO),
    COLUNA(LAYOUT_ENVIO_CC),
    COLUNA(LAYOUT_RETORNO_CC),
    COLUNA(BAIXAR_COBRANCA),
    COLUNA(BAIXAR_COBRANCA_DIAS_CC),
    COLUNA(PROTESTO_CC),
    COLUNA(PROTESTO_DIAS_CC),
    COLUNA(TIPO_COBRANCA_CC),
    COLUNA(SEQUENCIA_CC),
    COLUNA(PREF_NOSSNUM),
    COLUNA(COD_ACEITE),
    COLUNA(SOMAR_JUROS_PAGO_RET),
    COLUNA(INST_COB1_CC),
    COLUNA(INST_COB2_CC),
    COLUNA(TPBAIXAINTEG_CC),
    COLUNA(BLOQUEAR_SEGUNDAVIA),
    COLUNA(DESCONTADA_CC),
    COLUNA(TIPO_IMPRESSAO_CC),
    COLUNA(NOSSONUM_NUMDOC_CC),
    COLUNA(ATUALIZAR_CARTEIRA_RETORNO_CC),
    COLUNA(CAMINHO_SALVAR_PDF_BOLETO_CC),
    COLUNA(GERAR_PDF_BOLETO_CC),
    COLUNA(ORDEM_NOME_ARQ_PDF_CC),
    COLUNA(CREDITO_DIAS_CC),
    COLUNA(UTILIZAR_NUM_REM_CONTA_COB_CC),
    COLUNA(NO_REM_COB_CC),
    COLUNA(IDENTIFIC_ENTREGA_CC),
    COLUNA(INATIVO_CC),
    COLUNA(NOSSONUM_NUMDUP_CC),
    COLUNA(SACADOR_DUPLICATA_CC),
    COLUNA(MSG_PROTESTO_AUTO_CC),
    COLUNA(MSG_JUROS_AUTO_CC),
    COLUNA(MSG_MULTA_AUTO_CC),
    COLUNA(CAMINHO_MSGPADRAO_EMAIL),
    COLUNA(TIPO_CONFIG_CC),
    COLUNA(TIPO_CARTEIRA_CC),
    COLUNA(CARAC_TITULO_CC),
    COLUNA(CODIGO_TRANSMISSAO_CC),
    COLUNA(CONVENIO_CC),
    COLUNA(MODALIDADE_CC),
    COLUNA(OPERACAO_CC),
    COLUNA(DIG_AGENCIA_CC),
    COLUNA(DIG_CONTA_CC),
    COLUNA(TIPO_DOCTO_CC),
    COLUNA(CLIENTE_NOME_ARQ_PDF_CC),
    COLUNA(ASSUNTO_PADRAO_EMAIL),
    COLUNA(EMAIL_HOST_CC),
    COLUNA(EMAIL_USUARIO_CC),
    COLUNA(EMAIL_SENHA_CC),
    COLUNA(EMAIL_REMETENTE_CC),
    COLUNA(EMAIL_NOME_REMETENTE_CC),
    COLUNA(EMAIL_SSL_CC),
    COLUNA(EMAIL_TSL_CC),
    COLUNA(EMAIL_PORTA_CC),
    COLUNA(ENDER_BENEF_RUA_CC),
    COLUNA(ENDER_BENEF_NUMERO_CC),
    COLUNA(ENDER_BENEF_COMPLEMENTO_CC),
    COLUNA(ENDER_BENEF_BAIRRO_CC),
    COLUNA(ENDER_BENEF_CIDADE_CC),
    COLUNA(ENDER_BENEF_CEP_CC),
    COLUNA(ENDER_BENEF_UF_CC),
};

// The CONTA and FILIAL columns the joined account query adds.
const TColunaContaCobranca kContaBancaria[] = {
    COLUNA(COD_CO),
    COLUNA(DESCRICAO_CO),
    COLUNA(BANCO_CO),
    COLUNA(AGENCIA_CO),
    COLUNA(DIGITO_AG_CO),
    COLUNA(CONTA_CO),
    COLUNA(DIGITO_CO_CO),
    COLUNA(CODCOBRANCA_CO),
    COLUNA(NUMINSC_CO),
    COLUNA(NOMETITULAR_CO),
    COLUNA(TPINSC_CO),
    COLUNA(FILIAL_CO),
    COLUNA(DESATIVA_CO),
    COLUNA(INICIAISCOB_CO),
    COLUNA(REMESSA_CO),
    COLUNA(RETORNO_CO),
    COLUNA(NO_REM_COB_CO),
    COLUNA(PROXIMO_NUMERO_CO),
    COLUNA(AVALISTA_CO),
    COLUNA(NUMINSC_AVALISTA_CO),
    COLUNA(TPINSC_AVALISTA_CO),
    COLUNA(COBRANCA_COM_PROTESTO_CO),
    COLUNA(DIASPROTESTO_CC),
    COLUNA(RUA_FI),
    COLUNA(NUMERO_FI),
    COLUNA(COMPLEMENTO_FI),
    COLUNA(BAI_FI),
    COLUNA(CID_FI),
    COLUNA(UF_FI),
    COLUNA(CEP_FI),
    COLUNA(FONE_FI),
};

#undef COLUNA

// An empty text read from the database stays distinct from NULL.
QString TextoLido(const TField& f) {
  if (f.IsNull()) return QString();
  QString s = f.AsString();
  // A non-null field whose AsString is a null QString becomes an empty non-null QString, because a
  // null QString member means NULL.
  return s.isNull() ? QStringLiteral("") : s;
}

// Texts are tested first because NULL for a text is a null QString, not a reset optional. For the
// optional members NULL resets them, and otherwise the alternative picks the accessor: AsInteger,
// AsLargeInt or AsMoney.
void LerColuna(TContaCobranca& conta, const TColunaContaCobranca& coluna, const TField& f) {
  std::visit(
      [&](auto campo) {
        // campo is a member pointer, so .* selects the member of this account that the column
        // stands for.
        auto& membro = conta.*campo;
        using T = std::decay_t<decltype(membro)>;
        if constexpr (std::is_same_v<T, QString>) {
          membro = TextoLido(f);
        } else if (f.IsNull()) {
          membro.reset();
        } else if constexpr (std::is_same_v<T, std::optional<int>>) {
          membro = f.AsInteger();
        } else if constexpr (std::is_same_v<T, std::optional<qint64>>) {
          membro = f.AsLargeInt();
        } else {
          // Only TCampoValor reaches this branch; the other three alternatives are handled above.
          membro = f.AsMoney();
        }
      },
      coluna.Campo);
}

// The member as a dataset value (an invalid QVariant for NULL).
QVariant ValorColuna(const TContaCobranca& conta, const TColunaContaCobranca& coluna) {
  // Both integer widths go out as qlonglong and Money as a custom QVariant. For example,
  // NO_REM_COB_CC = 1 gives QVariant(1LL), and an empty MULTA_CC gives an invalid QVariant.
  return std::visit(
      [&](auto campo) -> QVariant {
        const auto& membro = conta.*campo;
        using T = std::decay_t<decltype(membro)>;
        if constexpr (std::is_same_v<T, QString>) {
          return membro.isNull() ? QVariant() : QVariant(membro);
        } else if (!membro) {
          return QVariant();
        } else if constexpr (std::is_same_v<T, std::optional<bol::Money>>) {
          return QVariant::fromValue(*membro);
        } else {
          return QVariant(static_cast<qlonglong>(*membro));
        }
      },
      coluna.Campo);
}

// Whether two values of the column are the same value. NULL and the empty
// text are the same text, so that reading an account and saving it
// unchanged writes nothing.
bool MesmoValor(const TColunaContaCobranca& coluna, const QVariant& novo, const QVariant& atual) {
  const QString nome = QString::fromLatin1(coluna.Nome);
  // Texts skip the null test below, so how NULL compares with the empty text is left to
  // VariantAsString.
  if (std::holds_alternative<TCampoTexto>(coluna.Campo))
    return VariantAsString(novo) == VariantAsString(atual);
  // For numbers NULL equals only NULL, so NULL against 0 counts as a change.
  if (novo.isNull() || atual.isNull()) return novo.isNull() && atual.isNull();
  if (std::holds_alternative<TCampoValor>(coluna.Campo))
    return VariantAsMoney(novo, nome) == VariantAsMoney(atual, nome);
  // Both integer alternatives compare as 64-bit values.
  return VariantAsLargeInt(novo, nome) == VariantAsLargeInt(atual, nome);
}

// For example, prefix "CONTAS_COBRANCA." over COD_CC and NOME_CC gives "CONTAS_COBRANCA.COD_CC,
// CONTAS_COBRANCA.NOME_CC". An empty prefix gives the bare names NovoDataSetConta uses.
QString ListaColunas(std::span<const TColunaContaCobranca> colunas, const QString& prefixo) {
  QStringList nomes;
  for (const auto& c : colunas) nomes << prefixo + QString::fromLatin1(c.Nome);
  return nomes.join(QStringLiteral(", "));
}

// DIASPROTESTO_CC is an alias of CONTA.NDIAS_PROTESTO_CO, names ending in _FI come from FILIAL,
// and all others come from CONTA; e.g. CEP_FI gives FILIAL.CEP_FI.
QString ExpressaoContaBancaria(const TColunaContaCobranca& c) {
  const QString nome = QString::fromLatin1(c.Nome);
  if (nome == QLatin1String("DIASPROTESTO_CC"))
    return QStringLiteral("CONTA.NDIAS_PROTESTO_CO DIASPROTESTO_CC");
  if (nome.endsWith(QLatin1String("_FI"))) return QStringLiteral("FILIAL.") + nome;
  return QStringLiteral("CONTA.") + nome;
}

// Returns an unopened query owned by the caller, which binds its parameters before Open or
// ExecSQL.
std::unique_ptr<TVTSQLQuery> Consulta(const QSqlDatabase& db, const QString& sql) {
  auto q = std::make_unique<TVTSQLQuery>();
  q->SetSQLConnection(db);
  q->SetSQL(sql);
  return q;
}

// Inserts one row through a client dataset (which binds every value and
// writes texts of character set NONE in the ERP's encoding).
void InserirLinha(const QSqlDatabase& db, const QString& tabela, const QStringList& colunas,
                  const QVariantList& valores) {
  TVTClientDataSet ds;
  ds.SetSQLConnection(db);
  // WHERE 1 = 0 opens the columns with no rows, so the appended row is the only one applied.
  ds.SetSQL(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(colunas.join(QStringLiteral(", ")), tabela));
  // The first column is taken as key, so callers list the key column first.
  ds.SetKeyFields({colunas.first()});
  ds.Open();
  ds.Append();
  // valores must match colunas one for one, in the same order.
  for (int i = 0; i < colunas.size(); ++i) ds.FieldByName(colunas.at(i)).SetValue(valores.at(i));
  ds.Post();
  ds.ApplyUpdates();
}

}  // namespace

// ---- TContaCobranca ----

TContaCobranca TContaCobranca::Nova() {
  // Starts with every member empty, so columns not set below, such as COD_CC and TIPO_CONFIG_CC,
  // stay NULL.
  TContaCobranca c;
  const bol::Money zero;
  c.MULTA_CC = zero;
  c.TARIFA_CC = zero;
  c.JUROS_CC = zero;
  c.PROTESTO_DIAS_CC = 0;
  c.ACEITE_CC = QStringLiteral("N");
  c.PROTESTO_CC = QStringLiteral("N");
  c.BAIXAR_COBRANCA = QStringLiteral("0");
  c.BANCO_NOSSONUMERO_CC = QStringLiteral("S");
  c.PREVIEW = QStringLiteral("S");
  c.LAYOUT_IMPRESSAO = QStringLiteral("Padrão");
  c.GERAR_PDF_BOLETO_CC = QStringLiteral("N");
  c.ORDEM_NOME_ARQ_PDF_CC = QStringLiteral("S");
  c.CLIENTE_NOME_ARQ_PDF_CC = QStringLiteral("N");
  // An empty but non-null text, so the folder is written as '' instead of skipped as NULL by
  // PreencherNovaConta and Gravar.
  c.CAMINHO_SALVAR_PDF_BOLETO_CC = QStringLiteral("");
  c.DESCONTADA_CC = QStringLiteral("N");
  c.NOSSONUM_NUMDOC_CC = QStringLiteral("N");
  c.NOSSONUM_NUMDUP_CC = QStringLiteral("N");
  c.ATUALIZAR_CARTEIRA_RETORNO_CC = QStringLiteral("N");
  c.BLOQUEAR_SEGUNDAVIA = QStringLiteral("S");
  c.TIPO_COBRANCA_CC = QStringLiteral("DM");
  c.SOMAR_JUROS_PAGO_RET = QStringLiteral("N");
  c.UTILIZAR_NUM_REM_CONTA_COB_CC = QStringLiteral("N");
  c.NO_REM_COB_CC = 1;
  c.CREDITO_DIAS_CC = 1;
  c.IDENTIFIC_ENTREGA_CC = QStringLiteral("1");
  c.INATIVO_CC = QStringLiteral("N");
  c.SACADOR_DUPLICATA_CC = QStringLiteral("N");
  c.MSG_JUROS_AUTO_CC = QStringLiteral("S");
  c.MSG_MULTA_AUTO_CC = QStringLiteral("S");
  c.MSG_PROTESTO_AUTO_CC = QStringLiteral("S");
  return c;
}

TContaCobranca TContaCobranca::LerDe(const TVTClientDataSet& dataset) {
  TContaCobranca conta;
  using TColunas = std::span<const TColunaContaCobranca>;
  // Both descriptor tables are walked, and FindField skips columns the dataset lacks.
  // NovoDataSetConta's row fills only the CONTAS_COBRANCA members, while the joined query fills
  // them all.
  for (TColunas colunas : {TColunas(kContasCobranca), TColunas(kContaBancaria)})
    for (const auto& c : colunas)
      if (const TField* f = dataset.FindField(QString::fromLatin1(c.Nome))) LerColuna(conta, c, *f);
  return conta;
}

std::span<const TColunaContaCobranca> ColunasContasCobranca() {
  return kContasCobranca;
}

QString SqlContasCobranca() {
  QStringList conta;
  for (const auto& c : kContaBancaria) conta << ExpressaoContaBancaria(c);
  // Callers append their own WHERE, as Ler does. The left joins keep an account whose CONTA_CC
  // matches no CONTA row, with the CONTA and FILIAL columns NULL.
  return QStringLiteral("SELECT ") + ListaColunas(kContasCobranca, QStringLiteral("CONTAS_COBRANCA.")) +
         QStringLiteral(",\n  ") + conta.join(QStringLiteral(", ")) +
         QStringLiteral(
             "\nFROM CONTAS_COBRANCA\n"
             "LEFT OUTER JOIN CONTA ON (CONTA.COD_CO = CONTAS_COBRANCA.CONTA_CC)\n"
             "LEFT OUTER JOIN FILIAL ON (FILIAL.COD_FI = CONTA.FILIAL_CO)");
}

void PreencherNovaConta(TVTClientDataSet& dataset) {
  const TContaCobranca nova = TContaCobranca::Nova();
  for (const auto& c : kContasCobranca) {
    const QVariant valor = ValorColuna(nova, c);
    // Null values are skipped, so columns that Nova leaves empty keep whatever the dataset already
    // holds.
    if (valor.isNull()) continue;
    if (TField* f = dataset.FindField(QString::fromLatin1(c.Nome))) f->SetValue(valor);
  }
}

// ---- TCadastroContasCobranca ----

TCadastroContasCobranca::TCadastroContasCobranca(QSqlDatabase conexao, std::function<void()> aposGravar)
    : conexao_([conexao] { return conexao; }), aposGravar_(std::move(aposGravar)) {}

TCadastroContasCobranca::TCadastroContasCobranca(TdmPrinc& dm)
    : conexao_([&dm] { return dm.sqlCon().Database(); }),
      aposGravar_([&dm] { dm.AtualizarContasCobranca(); }) {}

std::unique_ptr<TVTClientDataSet> TCadastroContasCobranca::NovoDataSetConta() const {
  auto ds = std::make_unique<TVTClientDataSet>();
  // Left closed: the caller binds INFORME_CODIGO and opens it, as Gravar does. The bare names let
  // FieldByName match the descriptor names.
  ds->SetSQLConnection(Conexao());
  ds->SetSQL(QStringLiteral("SELECT ") + ListaColunas(kContasCobranca, QString()) +
             QStringLiteral("\nFROM CONTAS_COBRANCA\nWHERE COD_CC = :INFORME_CODIGO"));
  ds->SetKeyFields({QStringLiteral("COD_CC")});
  return ds;
}

std::optional<TContaCobranca> TCadastroContasCobranca::Ler(int codigo) {
  TVTClientDataSet ds;
  ds.SetSQLConnection(Conexao());
  ds.SetSQL(SqlContasCobranca() + QStringLiteral("\nWHERE CONTAS_COBRANCA.COD_CC = :CODIGO"));
  ds.ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codigo);
  ds.Open();
  // A code with no row gives nullopt, never an empty account.
  if (ds.IsEmpty()) return std::nullopt;
  return TContaCobranca::LerDe(ds);
}

int TCadastroContasCobranca::Gravar(TContaCobranca& conta, const TContaCobranca& lida) {
  const bool nova = !conta.COD_CC.has_value();
  auto ds = NovoDataSetConta();
  // A new account binds -1 to fetch no existing row, leaving an open, empty dataset with the full
  // column structure to append into.
  ds->ParamByName(QStringLiteral("INFORME_CODIGO")).SetAsInteger(nova ? -1 : *conta.COD_CC);
  ds->Open();
  int codigo = 0;
  if (nova) {
    ds->Append();
    // The key is drawn from the generator before anything is posted and narrowed to int.
    codigo = static_cast<int>(ProximoValorGenerator(QStringLiteral("COD_CONTAS_COBRANCA"), Conexao()));
  } else {
    if (ds->IsEmpty())
      throw EDatabaseError(QStringLiteral("Conta de cobrança %1 não encontrada.").arg(*conta.COD_CC));
    ds->Edit();
    codigo = *conta.COD_CC;
  }
  for (const auto& c : kContasCobranca) {
    TField& f = ds->FieldByName(QString::fromLatin1(c.Nome));
    // COD_CC is never copied from conta: a new row gets the generator value, and an existing row
    // keeps its key.
    if (qstrcmp(c.Nome, "COD_CC") == 0) {
      if (nova) f.SetAsInteger(codigo);
      continue;
    }
    const QVariant valor = ValorColuna(conta, c);
    if (nova) {
      // A new row leaves unset columns to their schema defaults.
      if (!valor.isNull()) f.SetValue(valor);
      continue;
    }
    // Only what the caller changed since its read is written, and only
    // over the value it read: a column another station wrote meanwhile (the
    // remittance sequence an export advanced, say) is never put back.
    const QVariant valorLido = ValorColuna(lida, c);
    // Example: lida.MULTA_CC is 2.00 and conta.MULTA_CC is 2.50. If the database holds 2.00, 2.50
    // is written; if it holds 3.00, the save is cancelled and throws. When conta equals lida, the
    // column is skipped whatever the database holds.
    if (MesmoValor(c, valor, valorLido)) continue;
    if (!MesmoValor(c, valorLido, f.Value())) {
      // Cancel drops the values already set on earlier columns, so nothing of this save is posted.
      ds->Cancel();
      throw ERegistroAlterado();
    }
    f.SetValue(valor);
  }
  ds->Post();
  ds->ApplyUpdates();
  // Set only after ApplyUpdates returns, so a failed insert leaves conta without a code and a
  // retry inserts again.
  conta.COD_CC = codigo;
  if (aposGravar_) aposGravar_();
  return codigo;
}

void TCadastroContasCobranca::Excluir(int codigo) {
  auto q = Consulta(Conexao(), QStringLiteral("DELETE FROM CONTAS_COBRANCA WHERE COD_CC = :CODIGO"));
  q->ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codigo);
  {
    // Commit runs only when ExecSQL returned. A code with no row still commits and still runs the
    // hook.
    TTransactionScope transacao(Conexao());
    q->ExecSQL();
    transacao.Commit();
  }
  if (aposGravar_) aposGravar_();
}

std::vector<TParametroConta> TCadastroContasCobranca::Parametros(int codigo) {
  auto q =
      Consulta(Conexao(), QStringLiteral("SELECT COD_CP, CONTA_COBRANCA_CP, PARAMETRO_CP, VALOR_CP\n"
                                         "FROM CONTAS_COBRANCA_PARAMETROS\n"
                                         "WHERE (CONTA_COBRANCA_CP = :COD_CC) OR (CONTA_COBRANCA_CP = -1)\n"
                                         "ORDER BY COD_CP"));
  q->ParamByName(QStringLiteral("COD_CC")).SetAsInteger(codigo);
  std::vector<TParametroConta> lista;
  // Opens the query and walks it to Eof, one element per row in COD_CP order; no rows gives an
  // empty vector.
  for (q->Open(); !q->Eof(); q->Next())
    lista.push_back({q->FieldByName(QStringLiteral("COD_CP")).AsInteger(),
                     q->FieldByName(QStringLiteral("CONTA_COBRANCA_CP")).AsInteger(),
                     q->FieldByName(QStringLiteral("PARAMETRO_CP")).AsString(),
                     q->FieldByName(QStringLiteral("VALOR_CP")).AsString()});
  return lista;
}

std::vector<TSituacaoProcedimento> TCadastroContasCobranca::SituacoesProcedimento(int codigo) {
  auto q = Consulta(
      Conexao(),
      QStringLiteral("SELECT COD_ST, PROCEDIMENTO_ST, SITUACAO_ST, CONTA_COBRANCA_ST\n"
                     "FROM CONTAS_COBRANCA_SITDUP WHERE CONTA_COBRANCA_ST = :CODIGO ORDER BY COD_ST"));
  q->ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codigo);
  std::vector<TSituacaoProcedimento> lista;
  // Same walk as Parametros: one element per row in COD_ST order, empty when the account has none.
  for (q->Open(); !q->Eof(); q->Next())
    lista.push_back({q->FieldByName(QStringLiteral("COD_ST")).AsInteger(),
                     q->FieldByName(QStringLiteral("PROCEDIMENTO_ST")).AsInteger(),
                     q->FieldByName(QStringLiteral("SITUACAO_ST")).AsString(),
                     q->FieldByName(QStringLiteral("CONTA_COBRANCA_ST")).AsInteger()});
  return lista;
}

std::vector<TSituacaoCarteira> TCadastroContasCobranca::SituacoesCarteira(int codigo) {
  auto q = Consulta(
      Conexao(),
      QStringLiteral("SELECT COD_SC, CARTEIRA_SC, SITUACAO_SC, CONTA_COBRANCA_SC\n"
                     "FROM CONTAS_COBRANCA_SIT_CART WHERE CONTA_COBRANCA_SC = :CODIGO ORDER BY COD_SC"));
  q->ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codigo);
  std::vector<TSituacaoCarteira> lista;
  // One element per row in COD_SC order, empty when the account has none.
  for (q->Open(); !q->Eof(); q->Next())
    lista.push_back({q->FieldByName(QStringLiteral("COD_SC")).AsInteger(),
                     q->FieldByName(QStringLiteral("CARTEIRA_SC")).AsString(),
                     q->FieldByName(QStringLiteral("SITUACAO_SC")).AsString(),
                     q->FieldByName(QStringLiteral("CONTA_COBRANCA_SC")).AsInteger()});
  return lista;
}

int TCadastroContasCobranca::IncluirParametro(TParametroConta& p) {
  const int chave =
      static_cast<int>(ProximoValorGenerator(QStringLiteral("CONTAS_COBRANCA_PARAMETROS"), Conexao()));
  InserirLinha(Conexao(), QStringLiteral("CONTAS_COBRANCA_PARAMETROS"),
               {QStringLiteral("COD_CP"), QStringLiteral("CONTA_COBRANCA_CP"), QStringLiteral("PARAMETRO_CP"),
                QStringLiteral("VALOR_CP")},
               {chave, p.CONTA_COBRANCA_CP, p.PARAMETRO_CP, p.VALOR_CP});
  p.COD_CP = chave;
  return chave;
}

int TCadastroContasCobranca::IncluirSituacaoProcedimento(TSituacaoProcedimento& s) {
  const int chave =
      static_cast<int>(ProximoValorGenerator(QStringLiteral("CONTAS_COBRANCA_SITDUP"), Conexao()));
  InserirLinha(Conexao(), QStringLiteral("CONTAS_COBRANCA_SITDUP"),
               {QStringLiteral("COD_ST"), QStringLiteral("PROCEDIMENTO_ST"), QStringLiteral("SITUACAO_ST"),
                QStringLiteral("CONTA_COBRANCA_ST")},
               {chave, s.PROCEDIMENTO_ST, s.SITUACAO_ST, s.CONTA_COBRANCA_ST});
  s.COD_ST = chave;
  return chave;
}

int TCadastroContasCobranca::IncluirSituacaoCarteira(TSituacaoCarteira& s) {
  const int chave =
      static_cast<int>(ProximoValorGenerator(QStringLiteral("CONTAS_COBRANCA_SIT_CART"), Conexao()));
  InserirLinha(Conexao(), QStringLiteral("CONTAS_COBRANCA_SIT_CART"),
               {QStringLiteral("COD_SC"), QStringLiteral("CARTEIRA_SC"), QStringLiteral("SITUACAO_SC"),
                QStringLiteral("CONTA_COBRANCA_SC")},
               {chave, s.CARTEIRA_SC, s.SITUACAO_SC, s.CONTA_COBRANCA_SC});
  s.COD_SC = chave;
  return chave;
}

std::optional<QString> TCadastroContasCobranca::SituacaoDoProcedimento(int codigo, int procedimento) {
  auto q = Consulta(Conexao(),
                    QStringLiteral("SELECT SITUACAO_ST FROM CONTAS_COBRANCA_SITDUP\n"
                                   "WHERE CONTA_COBRANCA_ST = :CODIGO AND PROCEDIMENTO_ST = :PROCEDIMENTO\n"
                                   "ORDER BY COD_ST"));
  q->ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codigo);
  q->ParamByName(QStringLiteral("PROCEDIMENTO")).SetAsInteger(procedimento);
  q->Open();
  // With several matching rows, the ORDER BY makes the lowest COD_ST win; no match gives nullopt.
  if (q->Eof()) return std::nullopt;
  return q->FieldByName(QStringLiteral("SITUACAO_ST")).AsString();
}

std::optional<QString> TCadastroContasCobranca::SituacaoDaCarteira(int codigo, const QString& carteira) {
  auto q =
      Consulta(Conexao(), QStringLiteral("SELECT SITUACAO_SC FROM CONTAS_COBRANCA_SIT_CART\n"
                                         "WHERE CONTA_COBRANCA_SC = :CODIGO AND CARTEIRA_SC = :CARTEIRA\n"
                                         "ORDER BY COD_SC"));
  q->ParamByName(QStringLiteral("CODIGO")).SetAsInteger(codigo);
  // The carteira is bound as text and compared exactly with CARTEIRA_SC.
  q->ParamByName(QStringLiteral("CARTEIRA")).SetAsString(carteira);
  q->Open();
  // Several matches give the lowest COD_SC's situation; none gives nullopt.
  if (q->Eof()) return std::nullopt;
  return q->FieldByName(QStringLiteral("SITUACAO_SC")).AsString();
}
