#include "returns/ImportacaoRetorno.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <istream>
#include <optional>
#include <streambuf>

#include "accounts/CobreBemX.h"
#include "accounts/ConfiguracaoBoleto.h"
#include "accounts/ContaCobranca.h"
#include "accounts/PerfisBanco.h"
#include "accounts/BancosBolBoleto.h"
#include "boleto/BolErro.h"
#include "boleto/Win1252.h"
#include "data/FbConnection.h"
#include "data/MapeamentoCaminhos.h"
#include "data/Mensagens.h"
#include "data/VTSQLQuery.h"
#include "data/uFuncoes.h"
#include "returns/BaixaRetorno.h"
#include "returns/ProcessamentoRetorno.h"

using bol::Money;

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}
std::string S(const QString& s) {
  return s.toStdString();
}

bool BancoDocumentoControle(const QString& banco) {
  // Banks with the "RM" key carry it and the remittance row's key in the
  // document number instead of the company's own number.
  return PerfilBanco(banco).ChaveRM;
}

// A date text of the CobreBemX component ("dd/mm/yyyy"); null for the texts
// that mean no date. Any other text that is not a date ends the import.
QDate DataCobreBemX(const QString& texto) {
  if (texto.isEmpty() || texto == QLatin1String("  /  /20  ") || texto == QLatin1String("00/00/0000") ||
      texto == QLatin1String("00/00/2000"))
    return {};
  const QDate d = QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
  if (!d.isValid()) throw EDatabaseError(QStringLiteral("'%1' não é uma data válida.").arg(texto));
  return d;
}

QDate DataBol(bol::TDate d) {
  return d > 0 ? FromBolDate(d) : QDate();
}

// An amount as the reason texts show it: "0.00" with the Brazilian decimal
// comma and no thousands separator ("1234,50").
QString FormatarValor(Money v) {
  const int64_t centavos = v.ToCents();
  const int64_t a = centavos < 0 ? -centavos : centavos;
  return QStringLiteral("%1%2,%3")
      .arg(centavos < 0 ? QStringLiteral("-") : QString())
      .arg(a / 100)
      .arg(a % 100, 2, 10, QLatin1Char('0'));
}

// The bytes of a return file as the boleto model reads them: a file that
// holds valid UTF-8 with letters beyond ASCII is converted to Windows-1252
// (its byte-order mark dropped), any other file is taken as it is, where it
// was read (a file of ASCII alone reads the same either way, and a copy of
// 40 MB would double the memory the file takes). The text is converted
// whole, line ends and all: the reader splits the lines itself, so no list
// of lines is built here (a file of millions of empty lines would cost far
// more than its bytes).
class TConteudoRetorno {
 public:
  explicit TConteudoRetorno(const QString& arquivo) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
      throw ERetorno(
          QStringLiteral("Não foi possível ler o arquivo de retorno %1: %2").arg(arquivo, f.errorString()));
    lidos_ = f.readAll();
    std::string_view texto(lidos_.constData(), static_cast<std::size_t>(lidos_.size()));
    if (SoAscii(texto) || !TextoUTF8Valido(lidos_)) {
      bytes_ = texto;
      return;
    }
    if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
    convertidos_ = bol::Utf8ToWin1252(texto);
    QByteArray().swap(lidos_);
    bytes_ = convertidos_;
  }
  TConteudoRetorno(const TConteudoRetorno&) = delete;
  TConteudoRetorno& operator=(const TConteudoRetorno&) = delete;

  std::string_view Bytes() const { return bytes_; }

 private:
  static bool SoAscii(std::string_view texto) {
    std::size_t i = 0;
    for (; i + 8 <= texto.size(); i += 8) {
      std::uint64_t oito;
      std::memcpy(&oito, texto.data() + i, 8);
      if (oito & 0x8080808080808080u) return false;
    }
    for (; i < texto.size(); ++i)
      if (static_cast<unsigned char>(texto[i]) >= 0x80) return false;
    return true;
  }

  QByteArray lidos_;
  std::string convertidos_;
  std::string_view bytes_;
};

// An input stream over bytes that stay in place: the reader reads the
// file's text where it is, without a copy.
class TEntradaMemoria : public std::streambuf {
 public:
  explicit TEntradaMemoria(std::string_view bytes) {
    char* inicio = const_cast<char*>(bytes.data());
    setg(inicio, inicio, inicio + bytes.size());
  }
};

// A beneficiary as the refusal of another beneficiary's file names it.
QString Beneficiario(const QString& nome, const QString& documento, const QString& agencia, const QString& conta,
                     const QString& codigo) {
  QStringList partes;
  if (!nome.trimmed().isEmpty()) partes << nome.trimmed();
  if (!documento.trimmed().isEmpty()) partes << QStringLiteral("CNPJ/CPF ") + documento.trimmed();
  if (!agencia.trimmed().isEmpty() || !conta.trimmed().isEmpty())
    partes << QStringLiteral("agência %1 conta %2").arg(agencia.trimmed(), conta.trimmed());
  if (!codigo.trimmed().isEmpty()) partes << QStringLiteral("código %1").arg(codigo.trimmed());
  return partes.join(QStringLiteral(", "));
}

}  // namespace

// ---------------------------------------------------------------------------

TContextoRetorno ContextoRetorno(TdmPrinc& dm, const TVTClientDataSet& catalogo) {
  TContextoRetorno c;
  c.Conexao = dm.sqlCon().Database();
  c.EnterModo = dm.EnterModo();
  c.Parametro = [&dm](const QString& g, const QString& k, const QString& p) { return dm.parametro(g, k, p); };
  c.CarteiraParametros = [&dm](int conta) { return dm.CarteiraParametros(conta); };
  c.Catalogo = &catalogo;
  c.CatalogoMotivos = &dm.cdsMotivosOcorrencia();
  return c;
}

void ConfigurarConta(bol::TBolBoleto& boleto, const TContaCobranca& conta) {
  boleto.DirArqRetorno = S(CaminhoLocal(conta.RETORNO_CO));
  boleto.LeCedenteRetorno = PerfilBanco(conta.BANCO_CO).LeCedenteRetorno;
  ConfigurarBeneficiario(boleto, conta, kUsoRetorno);
}

QString NomeArquivoRetorno(const QString& arquivo) {
  const QString nome = QFileInfo(arquivo).fileName();
  const int ponto = nome.indexOf(QLatin1Char('.'));
  return ponto < 0 ? nome : nome.left(ponto);
}

QString SqlDuplicatasPorNossoNumero() {
  return QStringLiteral(
      "SELECT FIRST 2 ID_DP FROM DUPLICATAS "
      "WHERE (DUPLICATAS.NUMDUPBANCO_DP = :NOSSO_NUM OR (DUPLICATAS.NUMDUPBANCO_DP STARTING WITH ' ' AND "
      "TRIM(DUPLICATAS.NUMDUPBANCO_DP) = :NOSSO_NUM_COM_BRANCOS)) "
      "AND TRIM(DUPLICATAS.CONTABANCO_DP) = :CONTA "
      "ORDER BY ID_DP");
}

QString LimparNossoNumero(const QString& nossoNumero) {
  return QString(nossoNumero).remove(QLatin1Char('0')).trimmed().isEmpty() ? QString() : nossoNumero;
}

// ---------------------------------------------------------------------------

namespace {

// A receivable as the import reads it, by ID or by nosso número.
struct TDuplicataRetorno {
  QString NUM_DP;
  QString ORD_DP;
  int FILIAL_DP = 0;
  int ID_DP = 0;
  QString STATUS_DP;
  QString SACADO;
  Money VALOR_DP;
  QDate DTQUITACAO_DP;
  QDate DTBAIXA_DP;
  QVariant VENCTO_DP;
  QVariant REPRES_DP;
  QString REPRES;
  Money TOTALPAGO_DP;
  std::optional<Money> VALORDEBITO;  // only by ID
  TDeducoesDoDebito NoDebito;        // what VALORDEBITO leaves out; only by ID
};

TDuplicataRetorno LerDuplicata(const TVTSQLQuery& q, bool comDebito) {
  TDuplicataRetorno d;
  d.NUM_DP = q.FieldByName(QStringLiteral("NUM_DP")).AsString();
  d.ORD_DP = q.FieldByName(QStringLiteral("ORD_DP")).AsString();
  d.FILIAL_DP = q.FieldByName(QStringLiteral("FILIAL_DP")).AsInteger();
  d.ID_DP = q.FieldByName(QStringLiteral("ID_DP")).AsInteger();
  d.STATUS_DP = q.FieldByName(QStringLiteral("STATUS_DP")).AsString();
  d.SACADO = q.FieldByName(QStringLiteral("SACADO")).AsString();
  d.VALOR_DP = q.FieldByName(QStringLiteral("VALOR_DP")).AsMoney();
  d.DTQUITACAO_DP = q.FieldByName(QStringLiteral("DTQUITACAO_DP")).AsDate();
  d.DTBAIXA_DP = q.FieldByName(QStringLiteral("DTBAIXA_DP")).AsDate();
  d.VENCTO_DP = q.FieldByName(QStringLiteral("VENCTO_DP")).Value();
  d.REPRES_DP = q.FieldByName(QStringLiteral("REPRES_DP")).Value();
  d.REPRES = q.FieldByName(QStringLiteral("REPRES")).AsString();
  const TFieldValue totalPago = q.FieldByName(QStringLiteral("TOTALPAGO_DP"));
  d.TOTALPAGO_DP = totalPago.IsNull() ? Money() : totalPago.AsMoney();
  if (comDebito) {
    d.VALORDEBITO = q.FieldByName(QStringLiteral("VALORDEBITO")).AsMoney();
    d.NoDebito.Desconto = q.FieldByName(QStringLiteral("DESCONTODEBITO")).AsMoney();
    d.NoDebito.Abatimento = q.FieldByName(QStringLiteral("ABATIMENTO_DP")).AsMoney();
  }
  return d;
}

// cdsDuplicatas: the receivable of that ID with the amount it still owes
// (open value, less the discounts unless the receivable is linked, plus the
// surcharges).
std::optional<TDuplicataRetorno> DuplicataPorId(const QSqlDatabase& con, int id) {
  TVTSQLQuery q;
  q.SetSQLConnection(con);
  q.SetSQL(QStringList{
      QStringLiteral("SELECT NUM_DP, ORD_DP, FILIAL_DP, ID_DP, STATUS_DP, SACADO, VALOR_DP, DTQUITACAO_DP,"),
      QStringLiteral("  DTBAIXA_DP, VENCTO_DP, REPRES_DP, REPRES, TOTALPAGO_DP,"),
      QStringLiteral(
          "  (CASE VINCULA_DP WHEN 'S' THEN VRPEND ELSE (VRPEND - VRDESCTO_DP - (VRPEND * PERCDESC_DP / "
          "100)) END) + VRACRESCIMO_DP AS VALORDEBITO,"),
      QStringLiteral("  (CASE VINCULA_DP WHEN 'S' THEN 0 ELSE VRDESCTO_DP + (VRPEND * PERCDESC_DP / 100) "
                     "END) AS DESCONTODEBITO,"),
      QStringLiteral("  ABATIMENTO_DP"),
      QStringLiteral(
          "FROM (SELECT NUM_DP, ORD_DP, FILIAL_DP, ID_DP, STATUS_DP, CLIENTE.NOME_CL SACADO, VALOR_DP,"),
      QStringLiteral("  DTQUITACAO_DP, DTBAIXA_DP, VENCTO_DP, REPRES_DP, REPRESENTANTE.NOME_RE REPRES, TOTALPAGO_DP,"),
      QStringLiteral(
          "  (VALOR_DP - ABATIMENTO_DP - VALORDEV_DP - (TOTALPAGO_DP - TOTALJUROS_DP - TOTALDESPE_DP + "
          "TOTALDESCTO_DP + TOTALABAT_DP)) VRPEND,"),
      QStringLiteral(
          "  VINCULA_DP, COALESCE(VRDESCTO_DP, 0) VRDESCTO_DP, COALESCE(PERCDESC_DP, 0) PERCDESC_DP,"),
      QStringLiteral("  (COALESCE(VRACRESCIMO_DP, 0) + COALESCE(TOTAL_VRACRES_DP, 0)) VRACRESCIMO_DP,"),
      QStringLiteral("  COALESCE(ABATIMENTO_DP, 0) ABATIMENTO_DP"),
      QStringLiteral("  FROM DUPLICATAS"),
      QStringLiteral("  LEFT OUTER JOIN CLIENTE ON (DUPLICATAS.CLIENTE_DP = CLIENTE.COD_CL)"),
      QStringLiteral("  LEFT JOIN REPRESENTANTE ON DUPLICATAS.REPRES_DP = REPRESENTANTE.COD_RE"),
      QStringLiteral("  WHERE ID_DP = :ID)")});
  q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  q.Open();
  if (q.Eof()) return std::nullopt;
  return LerDuplicata(q, true);
}

// cdsDupNossoNum: the IDs of the receivables of the account's ERP bank
// account (CONTABANCO_DP) whose NUMDUPBANCO_DP is the nosso número, the
// first two at most (more than one is already an ambiguous match). Blanks
// around either number do not count. The number is compared as the column
// holds it, so that the index on NUMDUPBANCO_DP is used: Firebird compares
// texts as if the shorter were filled with blanks, so a stored number with
// blanks after it is equal to the trimmed one; a stored number with blanks
// before it is found among those that start with a blank (a range of the
// same index) and compared trimmed.
std::vector<int> DuplicatasPorNossoNumero(const QSqlDatabase& con, const QString& nossoNumero,
                                          const QString& contaBanco) {
  TVTSQLQuery q;
  q.SetSQLConnection(con);
  q.SetSQL(SqlDuplicatasPorNossoNumero());
  q.ParamByName(QStringLiteral("NOSSO_NUM")).SetAsString(nossoNumero.trimmed());
  q.ParamByName(QStringLiteral("NOSSO_NUM_COM_BRANCOS")).SetAsString(nossoNumero.trimmed());
  q.ParamByName(QStringLiteral("CONTA")).SetAsString(contaBanco.trimmed());
  q.Open();
  std::vector<int> ids;
  for (; !q.Eof(); q.Next()) ids.push_back(q.FieldByName(QStringLiteral("ID_DP")).AsInteger());
  return ids;
}

// The first row of a query with bound parameters (name, value), or none.
std::optional<QVariantList> Linha(const QSqlDatabase& con, const QString& sql,
                                  std::initializer_list<std::pair<const char*, QVariant>> valores) {
  TVTSQLQuery q;
  q.SetSQLConnection(con);
  q.SetSQL(sql);
  for (const auto& [nome, valor] : valores) q.ParamByName(QString::fromLatin1(nome)).SetValue(valor);
  q.Open();
  if (q.Eof()) return std::nullopt;
  QVariantList linha;
  for (int k = 0; k < q.FieldCount(); ++k) linha << q.Value(k);
  return linha;
}

}  // namespace

// What one import holds while it walks the occurrences.
struct TImportacaoRetorno::TImportacao {
  explicit TImportacao(const TContaCobranca& c) : conta(c) {}
  const TContaCobranca& conta;
  QString arquivo;
  QString banco;
  QString layout;
  QString nomeArquivo;
  bool cobreBemX = false;
  bool imprimirRepres = false;
  bool bbNaoSomarMulta = false;
  bool somarJurosPago = false;
  bool somarTarifaCredito = false;
  QDate hoje;
  TTotaisTarifas tarifas;
  TIndiceTarifas indiceTarifas;  // the fee rows by their key
  QSet<int> pagos;  // receivables settled by the payments accepted so far
  // The bank's occurrence codes found in OCORRBCO, or put there, so far.
  QSet<QString> ocorrenciasBanco;
  // The irregular rows of the walk, added after those of the error
  // segments W, which are known only once the whole file is read.
  std::vector<TIrregular> irregulares;
  // The beneficiary the rows were given (the first row's), and whether a
  // later row had another one.
  std::optional<TBeneficiarioLido> beneficiario;
  bool beneficiarioVariou = false;
  // The receivable of the current occurrence: by the control number's ID,
  // and by nosso número when matched that way.
  std::optional<TDuplicataRetorno> porId;
  std::optional<TDuplicataRetorno> porNossoNumero;
  // The standing terms of the receivables, read for a block of occurrences
  // at once (LerCondicoes).
  std::unique_ptr<TCondicoesDoArquivo> condicoes;
  const std::optional<TDuplicataRetorno>& Duplicata(const TNumeroControle& ctrl) const {
    return ctrl.PorNossoNumero() ? porNossoNumero : porId;
  }
  // The receivable whose ID the control number now holds (none when there
  // is no such row): matching by nosso número puts its ID there, and
  // otherwise the ID is the one porId was read by.
  const std::optional<TDuplicataRetorno>& PeloId() const { return porNossoNumero ? porNossoNumero : porId; }
};

TImportacaoRetorno::TImportacaoRetorno(TContextoRetorno contexto, TDadosRetorno& dados,
                                       bol::TBolBoleto& boleto, TCobreBemX* cobreBemX)
    : ctx_(std::move(contexto)), dados_(dados), boleto_(boleto), cobreBemX_(cobreBemX) {
  permitirImportarNossoNum_ =
      ctx_.Parametro(QStringLiteral("TESSALY"), QStringLiteral("PERMITE_IMPORTAR_NOSSONUMERO"),
                     QStringLiteral("N")) == QLatin1String("S");
}

void TImportacaoRetorno::Verificar(const TContaCobranca* conta, const QString& arquivo) const {
  if (ctx_.EnterModo)
    throw ERetorno(QStringLiteral(
        "Falha ao importar a remessa. Se o problema persistir entre em contato com o suporte técnico."));
  if (!conta || !conta->COD_CC)
    throw ERetorno(QStringLiteral("É necessário selecionar uma conta de cobrança."));
  if (arquivo.trimmed().isEmpty())
    throw ERetorno(QStringLiteral("É necessário selecionar o arquivo de retorno."));
  if (!QFileInfo(arquivo).isFile()) throw ERetorno(QStringLiteral("O arquivo de retorno não existe."));
  if (conta->TIPO_CONFIG_CC == 1 && !BancosBol().contains(conta->BANCO_CO))
    throw ERetorno(MensagemBancoNaoSuportado());
  if (CasaRegra(QFileInfo(arquivo).suffix().toUpper(), PerfilBanco(conta->BANCO_CO).ExtensaoRetornoTeste))
    throw ERetorno(
        QStringLiteral("O arquivo de retorno que está sendo importado é um retorno de testes do Bradesco."));
  if (conta->MotorCobreBemX()) CobreBemXDisponivel(cobreBemX_);
}

void TImportacaoRetorno::Importar(const TContaCobranca* conta, const QString& arquivo) {
  Verificar(conta, arquivo);

  estado_ = TEstadoRetorno();
  respostas_.clear();
  respostasVistas_.clear();
  estado_.Parametros = ctx_.CarteiraParametros(*conta->COD_CC);
  auto parametroEmpresa = [this](const char* nome) {
    return ctx_.Parametro(QStringLiteral("TESSALY"), QString::fromLatin1(nome), QStringLiteral("N")) ==
           QLatin1String("S");
  };

  TImportacao imp(*conta);
  imp.arquivo = arquivo;
  imp.banco = conta->BANCO_CO;
  imp.layout = conta->LAYOUT_RETORNO_CC;
  imp.nomeArquivo = NomeArquivoRetorno(arquivo);
  imp.cobreBemX = conta->MotorCobreBemX();
  imp.imprimirRepres = parametroEmpresa("IMPRIMIR_REPRES_RETORNO");
  imp.bbNaoSomarMulta = parametroEmpresa("BB_NAO_SOMAR_MULTA_DESPESA");
  imp.somarJurosPago = conta->SOMAR_JUROS_PAGO_RET == QLatin1String("S");
  imp.somarTarifaCredito =
      BuscaParametro(estado_.Parametros, QStringLiteral("SOMAR_TARIFA_VALOR_CREDITO")) == QLatin1String("S");
  imp.hoje = FromBolDate(bol::Today());
  imp.condicoes = std::make_unique<TCondicoesDoArquivo>(ctx_.Conexao);
  const bool alertaValorMenor =
      BuscaParametro(estado_.Parametros, QStringLiteral("ALERTA_DUP_VALOR_MENOR")) == QLatin1String("S");

  const int quantidade = imp.cobreBemX ? ImportarCobreBemX(imp) : ImportarBoleto(imp);

  Concluir(imp, quantidade);
  if (alertaValorMenor && estado_.PagamentoMenor)
    Mensagens().Mostrar(
        TTipoMensagem::Alerta, QStringLiteral("Pagamento menor"),
        QStringLiteral("Este retorno possui duplicatas com valor de pagamento menor que o valor da "
                       "duplicata."));
}

int TImportacaoRetorno::ImportarBoleto(TImportacao& imp) {
  ConfigurarConta(boleto_, imp.conta);
  boleto_.NomeArqRetorno = S(imp.arquivo);
  // The bank's file is read, never rewritten: a UTF-8 file is converted in
  // memory (it may sit in a read-only folder, and it is the evidence of
  // what the bank sent).
  const TConteudoRetorno conteudo(imp.arquivo);
  dados_.Limpar();
  // Read once, as the account's own file: each layout checks the header's
  // beneficiary (agency and account, agreement or company code, CNPJ/CPF,
  // as its header carries them) and the bank against the account while it
  // reads, and refuses another one. Each title goes through the walk as
  // soon as it is read and is not kept: the memory of the import is the
  // file's text and the rows of the datasets, never all the titles as well.
  // The checks of the whole file come once every title has been walked: a
  // file they refuse leaves nothing, the transaction of the walk (and the
  // bank occurrence codes it registered) rolled back and the datasets
  // emptied. A failure of the walk itself ends the import with the bank
  // occurrence codes registered so far kept, but never the rows so far: the
  // titles after the failure were not read and the whole file was never
  // checked, so what was read must not be processed as if it were the file.
  const bool leCedente = boleto_.LeCedenteRetorno;
  boleto_.LeCedenteRetorno = false;
  int quantidade = 0;
  bool falhaNaCaminhada = false;
  try {
    TDadosRetorno::TEmLote lote(dados_);
    TTransactionScope transacao(ctx_.Conexao);
    try {
      // The titles are walked in blocks, so that the standing terms of a
      // block's receivables are read at once; a block holds the
      // occurrences taken from its titles, not the titles.
      std::vector<TOcorrenciaRetorno> bloco;
      bloco.reserve(kOcorrenciasPorBloco);
      auto caminhar = [&] {
        try {
          LerCondicoes(imp, bloco);
          for (const TOcorrenciaRetorno& o : bloco) {
            Processar(imp, quantidade, o);
            ++quantidade;
          }
        } catch (...) {
          falhaNaCaminhada = true;
          throw;
        }
        bloco.clear();
      };
      LerConteudo(conteudo.Bytes(), [&](const bol::TBolTitulo& titulo) {
        try {
          bloco.push_back(OcorrenciaDoTitulo(imp, titulo));
        } catch (...) {
          falhaNaCaminhada = true;
          throw;
        }
        if (bloco.size() == kOcorrenciasPorBloco) caminhar();
      });
      caminhar();
    } catch (...) {
      if (falhaNaCaminhada) {
        AdicionarIrregularesAdiados(imp);
        transacao.Commit();
      }
      throw;
    }
    transacao.Commit();
  } catch (const bol::EBolError& e) {
    boleto_.LeCedenteRetorno = leCedente;
    DescartarLeitura();
    if (falhaNaCaminhada) throw;
    // Sicoob's layout is always read against the account: its refusal is
    // the reader's own.
    if (!leCedente) throw;
    RecusarArquivo(imp.conta, conteudo.Bytes(), e);
  } catch (...) {
    boleto_.LeCedenteRetorno = leCedente;
    DescartarLeitura();
    throw;
  }
  boleto_.LeCedenteRetorno = leCedente;
  for (const std::string& aviso : boleto_.AvisosDoRetorno()) estado_.Avisos << Q(aviso);
  TDadosRetorno::TEmLote lote(dados_);
  CorrigirBeneficiario(imp);
  AdicionarSegmentosW(imp);
  AdicionarIrregularesAdiados(imp);
  return quantidade;
}

void TImportacaoRetorno::DescartarLeitura() {
  TDadosRetorno::TEmLote lote(dados_);
  dados_.Limpar();
  const TParametros parametros = estado_.Parametros;
  estado_ = TEstadoRetorno();
  respostas_.clear();
  respostasVistas_.clear();
  estado_.Parametros = parametros;
}

void TImportacaoRetorno::LerCondicoes(TImportacao& imp, const std::vector<TOcorrenciaRetorno>& ocorrencias) {
  // The receivables their control numbers name; those found otherwise (by
  // a remittance row's key, or by nosso número) are read when asked for.
  std::vector<int> ids;
  ids.reserve(ocorrencias.size());
  for (const TOcorrenciaRetorno& o : ocorrencias)
    if (const int id = LerNumeroControle(o.Controle).ID; id > 0) ids.push_back(id);
  imp.condicoes->LerBloco(ids);
}

int TImportacaoRetorno::ImportarCobreBemX(TImportacao& imp) {
  const QFileInfo info(imp.arquivo);
  cobreBemX_->ArquivoRetorno.Diretorio = info.absolutePath() + QLatin1Char('/');
  cobreBemX_->ArquivoRetorno.Arquivo = info.fileName();
  cobreBemX_->ArquivoRetorno.Layout = imp.layout;
  cobreBemX_->OcorrenciasCobranca.Clear();
  cobreBemX_->CarregaArquivosRetorno();
  const int quantidade = cobreBemX_->OcorrenciasCobranca.Count();

  dados_.Limpar();
  TDadosRetorno::TEmLote lote(dados_);
  AdicionarSegmentosW(imp);
  // One transaction for the walk keeps its statements prepared. It is
  // committed however the walk ends: the bank occurrence codes registered
  // on the way stay, as when each was committed at once. A failure of the
  // walk leaves no rows: the occurrences after it were never walked, so
  // those before it must not be processed as if they were the whole file.
  TTransactionScope transacao(ctx_.Conexao);
  try {
    std::vector<TOcorrenciaRetorno> todas;
    todas.reserve(static_cast<std::size_t>(quantidade));
    for (int i = 0; i < quantidade; ++i) todas.push_back(OcorrenciaCobreBemX(i));
    LerCondicoes(imp, todas);
    for (int i = 0; i < quantidade; ++i) Processar(imp, i, todas[static_cast<std::size_t>(i)]);
  } catch (...) {
    DescartarLeitura();
    transacao.Commit();
    throw;
  }
  transacao.Commit();
  AdicionarIrregularesAdiados(imp);
  return quantidade;
}

void TImportacaoRetorno::AdicionarSegmentosW(const TImportacao& imp) {
  // The error segments of a CNAB 240 file: irregular rows of their own. The
  // reader kept them (and the file's header) as it decoded them; the lines
  // between are not needed and stay empty, so each keeps its number.
  QStringList linhas;
  if (!imp.cobreBemX)
    for (const bol::TBolRegistroRetorno& r : boleto_.RegistrosSegmentoW()) {
      while (linhas.size() + 1 < r.Linha) linhas << QString();
      linhas << Q(r.Texto);
    }
  const QString carteira = imp.cobreBemX ? cobreBemX_->CodigoCarteira() : imp.conta.CARTEIRA_CC;
  for (const QString& razao : MotivosSegmentoW(linhas, imp.banco, carteira, *ctx_.CatalogoMotivos))
    AdicionarIrregular(TIrregular{TNumeroControle(), razao, QString(), 0, QString(), QString(), 0});
}

void TImportacaoRetorno::CorrigirBeneficiario(TImportacao& imp) {
  // A layout may take the beneficiary from the file once all its titles are
  // read (Itaú's does): the rows show it as it stands after the reading.
  const bol::TBolCedente& c = boleto_.Cedente();
  const TBeneficiarioLido lido{Q(c.Agencia()), Q(c.Conta()), Q(c.CodigoCedente)};
  if (!imp.beneficiario || (!imp.beneficiarioVariou && *imp.beneficiario == lido)) return;
  TVTClientDataSet& ds = dados_.cdsOcorrencias();
  for (ds.First(); !ds.Eof(); ds.Next()) {
    ds.Edit();
    AtribuirTexto(ds.FieldByName(QStringLiteral("Agencia")), lido.Agencia);
    AtribuirTexto(ds.FieldByName(QStringLiteral("ContaCorrente")), lido.Conta);
    AtribuirTexto(ds.FieldByName(QStringLiteral("CodigoCedente")), lido.Codigo);
    ds.Post();
  }
}

void TImportacaoRetorno::LerConteudo(std::string_view conteudo,
                                     const std::function<void(const bol::TBolTitulo&)>& titulo) {
  TEntradaMemoria memoria(conteudo);
  std::istream entrada(&memoria);
  boleto_.LerRetornoTituloATitulo(titulo, &entrada);
}

void TImportacaoRetorno::RecusarArquivo(const TContaCobranca& conta, std::string_view conteudo,
                                        const bol::EBolError& erro) {
  // Only a refused file comes here, and it is read once more with the
  // file's own beneficiary (and bank) taken from its header, so that the
  // refusal can name both sides. A file that this reading refuses as well
  // is damaged, and its own error is the one the user sees.
  const QString bancoConta = QStringLiteral("%1 (%2)").arg(conta.BANCO_CO, Q(boleto_.Banco().Nome()));
  const int numeroConta = conta.BANCO_CO.toInt();
  auto outroBanco = [&] {
    const bol::TBolBanco& banco = boleto_.Banco();
    return banco.Numero() != numeroConta && banco.NumeroCorrespondente() != numeroConta;
  };
  auto recusarOutroBanco = [&] {
    throw ERetorno(
        QStringLiteral("O arquivo de retorno é do banco %1 e a conta de cobrança \"%2\" é do banco %3. "
                       "O arquivo não foi importado.")
            .arg(QStringLiteral("%1 (%2)")
                     .arg(boleto_.Banco().Numero(), 3, 10, QLatin1Char('0'))
                     .arg(Q(boleto_.Banco().Nome())),
                 conta.NOME_CC, bancoConta));
  };
  try {
    // The titles are not needed, and not kept.
    LerConteudo(conteudo, [](const bol::TBolTitulo&) {});
  } catch (const bol::EBolError&) {
    if (outroBanco()) recusarOutroBanco();
    throw;
  }
  if (outroBanco()) recusarOutroBanco();
  const bol::TBolCedente& c = boleto_.Cedente();
  throw ERetorno(
      QStringLiteral("O arquivo de retorno é de outro beneficiário e não foi importado. Beneficiário do "
                     "arquivo: %1. Beneficiário da conta de cobrança \"%2\": %3. (%4)")
          .arg(Beneficiario(Q(c.Nome), Q(c.CNPJCPF()), Q(c.Agencia()), Q(c.Conta()),
                            Q(c.Convenio.empty() ? c.CodigoCedente : c.Convenio)),
               conta.NOME_CC,
               Beneficiario(conta.NOMETITULAR_CO, conta.NUMINSC_CO, conta.AGENCIA_CC, conta.NUMCONTA_CC,
                            conta.CONVENIO_CC.isEmpty() ? conta.CEDENTE_CC : conta.CONVENIO_CC),
               QString::fromUtf8(erro.what()).trimmed()));
}

TOcorrenciaRetorno TImportacaoRetorno::OcorrenciaDoTitulo(TImportacao& imp, const bol::TBolTitulo& t) const {
  TOcorrenciaRetorno o;
  const bol::TBolCedente& c = boleto_.Cedente();
  o.Controle = Q(BancoDocumentoControle(imp.banco) ? t.NumeroDocumento : t.SeuNumero);
  o.NumeroControle = o.Controle;
  o.NumeroDocumento = Q(t.NumeroDocumento);
  o.NossoNumero = Q(t.NossoNumero());
  o.Vencimento = DataBol(t.Vencimento());
  // The file's own code when the layout's tables give another one back for
  // the type it was read as (an unknown code): that is the bank's code.
  o.CodigoOcorrencia = Q(t.OcorrenciaOriginal.CodigoOriginal.empty() ? t.OcorrenciaOriginal.CodigoBanco()
                                                                     : t.OcorrenciaOriginal.CodigoOriginal);
  o.Tipo = t.OcorrenciaOriginal.Tipo;
  o.Recusa = t.OcorrenciaOriginal.Recusa;
  o.ComandoRecusado = Q(t.OcorrenciaOriginal.ComandoRecusado);
  o.DescricaoBanco = Q(boleto_.Banco().TipoOcorrenciaToDescricao(o.Tipo));
  // The beneficiary as the reading stands now; CorrigirBeneficiario puts
  // right the rows of a layout that takes it from the file at the end.
  const TBeneficiarioLido beneficiario{Q(c.Agencia()), Q(c.Conta()), Q(c.CodigoCedente)};
  if (!imp.beneficiario)
    imp.beneficiario = beneficiario;
  else if (!(*imp.beneficiario == beneficiario))
    imp.beneficiarioVariou = true;
  o.Agencia = beneficiario.Agencia;
  o.ContaCorrente = beneficiario.Conta;
  o.Carteira = Q(t.Carteira());
  o.CodigoCedente = beneficiario.Codigo;
  o.DataOcorrencia = DataBol(t.DataOcorrencia);
  o.DataCredito = DataBol(t.DataCredito);
  o.DataTarifa = o.DataOcorrencia.isValid() ? o.DataOcorrencia : QDate(1899, 12, 30);
  o.Valor = t.ValorDocumento();
  o.ValorCredito = t.ValorRecebido;
  o.ValorPago = t.ValorPago;
  o.ValorDesconto = t.ValorDesconto;
  o.ValorAbatimento = t.ValorAbatimento;
  o.ValorIOF = t.ValorIOF;
  o.ValorMoraJuros = t.ValorMoraJuros;
  o.ValorOutrosCreditos = t.ValorOutrosCreditos;
  o.ValorTarifa = t.ValorDespesaCobranca;
  o.ValorOutrasDespesas = t.ValorOutrasDespesas;
  for (std::size_t k = 0; k < t.MotivoRejeicaoComando.size(); ++k)
    o.Motivos.push_back({Q(t.MotivoRejeicaoComando[k]), k < t.DescricaoMotivoRejeicaoComando.size()
                                                            ? Q(t.DescricaoMotivoRejeicaoComando[k])
                                                            : QString()});
  return o;
}

TOcorrenciaRetorno TImportacaoRetorno::OcorrenciaCobreBemX(int i) const {
  TOcorrenciaRetorno o;
  const TCobreBemXOcorrencia& x = cobreBemX_->OcorrenciasCobranca.Item(i);
  o.CobreBemX = true;
  o.Controle = x.NumeroControle;
  o.NumeroControle = x.NumeroControle;
  o.NumeroDocumento = x.NumeroDocumento;
  o.NossoNumero = x.NossoNumero;
  o.CodigoOcorrencia = x.CodigoOcorrencia;
  o.PagamentoComponente = x.Pagamento;
  o.Agencia = x.Agencia;
  o.ContaCorrente = x.ContaCorrente;
  o.Carteira = x.Carteira;
  o.CodigoCedente = x.CodigoCedente;
  o.DataOcorrencia = DataCobreBemX(x.DataOcorrencia);
  o.DataCredito = DataCobreBemX(x.DataCredito);
  o.DataTarifa = o.DataOcorrencia.isValid() ? o.DataOcorrencia : QDate(1899, 12, 31);
  o.ValorCredito = x.ValorCredito;
  o.ValorPago = x.ValorPago;
  o.ValorDesconto = x.ValorDesconto;
  o.ValorAbatimento = x.ValorAbatimento;
  o.ValorIOF = x.ValorIOF;
  o.ValorJurosPago = x.ValorJurosPago;
  o.ValorMultaPaga = x.ValorMultaPaga;
  o.ValorOutrosCreditos = x.ValorOutrosAcrescimos;
  o.ValorTarifa = x.ValorTaxaCobranca;
  o.ValorOutrasDespesas = x.ValorOutrasDespesas;
  for (int k = 0; k < x.MotivosOcorrencia.Count(); ++k)
    o.Motivos.push_back({x.MotivosOcorrencia.Item(k).Codigo, x.MotivosOcorrencia.Item(k).Descricao});
  for (int k = 0; k < x.DadosOcorrencia.Count(); ++k) {
    const TCobreBemXDadoOcorrencia& d = x.DadosOcorrencia.Item(k);
    o.Dados.push_back({d.Nome, d.ValorTexto, d.ValorNumerico});
  }
  return o;
}

namespace {
// The title's face value of an occurrence: the file's; for the CobreBemX
// component, its data item "Valor do Título", or the receivable's value
// (`valorDuplicata`) when it gives no data items.
Money ValorDoTitulo(const TOcorrenciaRetorno& o, Money valorDuplicata) {
  if (!o.CobreBemX) return o.Valor;
  if (o.Dados.empty()) return valorDuplicata;
  for (const TDadoRetorno& d : o.Dados)
    if (d.Nome == QStringLiteral("Valor do Título") || d.Nome == QStringLiteral("VALOR DO TÍTULO"))
      return Money::FromDouble(d.ValorNumerico);
  return Money();
}
}  // namespace

void TImportacaoRetorno::AdicionarIrregular(const TIrregular& r) {
  TVTClientDataSet& ds = dados_.cdsDuplIrregular();
  ds.Append();
  AtribuirTexto(ds.FieldByName(QStringLiteral("NUM_DI")), r.Controle.Num);
  ds.FieldByName(QStringLiteral("FILIAL_DI")).SetAsInteger(r.Filial);
  AtribuirTexto(ds.FieldByName(QStringLiteral("ORDEM_DI")), r.Controle.Ord);
  AtribuirTexto(ds.FieldByName(QStringLiteral("MOTIVO_DI")), r.Motivo);
  AtribuirTexto(ds.FieldByName(QStringLiteral("NOSSONUMERO_DI")), r.Controle.NossoNumero);
  AtribuirTexto(ds.FieldByName(QStringLiteral("OCORRENCIA_DI")), r.Codigo);
  AtribuirTexto(ds.FieldByName(QStringLiteral("NUMCONTROLE_DI")), r.Controle.Texto);
  ds.FieldByName(QStringLiteral("DESTACAR")).SetAsInteger(r.Cor);
  if (r.Tipo != 0) ds.FieldByName(QStringLiteral("TIPO_DI")).SetAsInteger(r.Tipo);
  ds.FieldByName(QStringLiteral("ORDEM")).SetAsInteger(r.Cor > 0 ? 0 : 1);
  AtribuirTexto(ds.FieldByName(QStringLiteral("SACADO")), r.Sacado);
  AtribuirTexto(ds.FieldByName(QStringLiteral("MOTIVO_OCORR")), r.DescricaoCatalogo);
  ds.Post();
}

void TImportacaoRetorno::AdicionarIrregularesAdiados(TImportacao& imp) {
  for (const TIrregular& r : imp.irregulares) AdicionarIrregular(r);
  imp.irregulares.clear();
}

void TImportacaoRetorno::Processar(TImportacao& imp, int i, const TOcorrenciaRetorno& o) {
  const QSqlDatabase& con = ctx_.Conexao;

  TNumeroControle ctrl = DecodificarNumeroControle(o.Controle, con);
  ctrl.NossoNumero = o.NossoNumero;
  // A number an older export cut to its field names a remittance that is
  // not its own: its row is found as the cancel finds its file. One that
  // several remittances of the receivable answer to is given to none.
  // One that is the cut of rows of the receivable none of which has the
  // answer's due date and nosso número is no remittance's either (the due
  // date changed in the ERP after the old file went, or the answer is of
  // another title): never the remittance the cut text names, and it holds
  // those rows' remittances as an ambiguous answer does.
  QList<int> cortadas;
  QList<int> semTitulo;
  if (ctrl.TemRemessa()) {
    cortadas = RemessasDoControleCortado(con, ctrl, o.Vencimento, o.NossoNumero);
    if (cortadas.size() == 1) ctrl.Remessa = cortadas.first();
    if (cortadas.isEmpty()) semTitulo = RemessasDoCorte(con, ctrl, true);
  }
  const QString& codigo = o.CodigoOcorrencia;
  const int procedimento = ProcedimentoOcorrencia(*ctx_.Catalogo, imp.banco, imp.layout, codigo.trimmed());
  const QString descricaoCatalogo =
      DescricaoOcorrencia(*ctx_.Catalogo, imp.banco, imp.layout, codigo.trimmed());

  imp.porId = DuplicataPorId(con, ctrl.ID);
  imp.porNossoNumero.reset();
  int filial = imp.porId ? imp.porId->FILIAL_DP : 0;
  if (ctrl.Num.size() > 6) ctrl.Num = imp.porId ? imp.porId->NUM_DP : QString();

  // A fee stored without an occurrence applied (an entry confirmation of a
  // settled receivable, a record of charges only) passes the bound an
  // accepted row's charges pass (MotivoForaDosLimites): the title's value,
  // or the receivable's when the file gives none.
  auto tarifaAcimaDoTitulo = [&](Money valorDuplicata) {
    const Money valor = ValorDoTitulo(o, valorDuplicata);
    TValoresDaLinha v;
    v.Tarifa = o.ValorTarifa;
    v.OutrasDespesas = o.ValorOutrasDespesas;
    v.IOF = o.ValorIOF;
    return MotivoValorAcimaDoTitulo(v, valor > Money() ? valor : valorDuplicata);
  };
  auto registrarTarifa = [&] {
    RegistrarTarifa(dados_.cdsTarifas(),
                    {ctrl.Num, ctrl.Ord, filial, ctrl.ID, imp.banco, codigo, imp.nomeArquivo, o.DataTarifa,
                     o.DataCredito, o.ValorTarifa, o.OutrosValores()},
                    imp.hoje, imp.tarifas, &imp.indiceTarifas);
  };

  // A record of bank charges only: no control number and no nosso número.
  // Like every other record it is checked against the fees already stored,
  // so that a file processed again does not charge them twice.
  if (ctrl.SemControle() && o.NossoNumero == QString(18, QLatin1Char(' '))) {
    ctrl.Num = QStringLiteral("000000");
    ctrl.Ord = QStringLiteral("0");
    if (TarifaJaRegistrada(con, ctrl, filial, imp.banco, codigo, o.DataTarifa))
      return imp.irregulares.push_back({ctrl, kTarifaJaProcessada, QString(), 0, descricaoCatalogo, codigo, filial});
    if (const QString acima = tarifaAcimaDoTitulo(Money()); !acima.isEmpty())
      return imp.irregulares.push_back({ctrl, acima, QString(), 0, descricaoCatalogo, codigo, filial});
    registrarTarifa();
    return;
  }

  // Matching by nosso número: never by an empty or all-zero number (every
  // reused receivable holds an empty one), only among the receivables of
  // the account's bank account, and only when exactly one matches.
  const QString nossoNumero = LimparNossoNumero(ctrl.NossoNumero).trimmed();
  if (ctrl.SemControle() && permitirImportarNossoNum_ && !nossoNumero.isEmpty()) {
    const std::vector<int> achadas = DuplicatasPorNossoNumero(con, nossoNumero, imp.conta.COD_CO);
    if (achadas.size() > 1)
      return imp.irregulares.push_back(
          {ctrl,
           QStringLiteral("O nosso número %1 pertence a mais de uma duplicata desta conta de cobrança; a "
                          "ocorrência não foi aplicada a nenhuma delas.")
               .arg(nossoNumero),
           QString(), 0, descricaoCatalogo, codigo, filial});
    // Read as a receivable matched by control number is, with what it
    // still owes: the same checks of the paid amount apply.
    if (achadas.size() == 1) imp.porNossoNumero = DuplicataPorId(con, achadas.front());
    if (imp.porNossoNumero) {
      const TDuplicataRetorno& d = *imp.porNossoNumero;
      ctrl.Num = d.NUM_DP;
      ctrl.Ord = d.ORD_DP;
      ctrl.Filial = d.FILIAL_DP;
      ctrl.ID = d.ID_DP;
      ctrl.Remessa = TNumeroControle::kRemessaPorNossoNumero;
      filial = d.FILIAL_DP;
    }
  }

  // The payer's name of the receivable found, also on irregular rows.
  const std::optional<TDuplicataRetorno>& duplicata = imp.Duplicata(ctrl);
  const QString sacado = duplicata ? duplicata->SACADO : QString();
  const bool pagamento = Pagamento(o, imp.banco, procedimento);
  const int corPagamento = pagamento ? kCorVermelhoClaro : 0;
  auto irregular = [&](const QString& motivo, int cor, int tipo = 0) {
    imp.irregulares.push_back({ctrl, motivo, sacado, cor, descricaoCatalogo, codigo, filial, tipo});
  };
  // What the answer names, held until it is processed or discarded.
  if (ctrl.ID > 0) {
    const QList<int> remessas = cortadas.size() > 1 ? cortadas
                                : !semTitulo.isEmpty() ? semTitulo
                                : QList<int>{ctrl.Remessa > 0 ? ctrl.Remessa : 0};
    for (int r : remessas)
      if (!respostasVistas_.contains(std::pair{ctrl.ID, r})) {
        respostasVistas_.insert({ctrl.ID, r});
        respostas_.append({ctrl.ID, r});
      }
  }
  const QString remessa = QString::number(ctrl.Remessa);

  if (procedimento == kProcNaoCadastrado) {
    // CobreBemX codes are shown as numbers ("06" reads "6"); a code that is
    // not a number is shown as it came rather than stopping the import.
    bool numerico = false;
    const int numero = codigo.trimmed().toInt(&numerico);
    const QString texto = o.CobreBemX && numerico ? QString::number(numero) : codigo;
    irregular(QStringLiteral("Duplicata com procedimento não cadastrado. (") + texto + QStringLiteral(")"),
              kCorAzulClaro);
    estado_.FMotivoCadastrado = true;
    return;
  }
  if (cortadas.size() > 1) return irregular(MotivoControleAmbiguo(cortadas), corPagamento, kTipoRespostaAmbigua);
  if (!semTitulo.isEmpty())
    return irregular(MotivoControleSemTitulo(semTitulo), corPagamento, kTipoRespostaAmbigua);
  if (ctrl.TemRemessa() && !imp.porId)
    return irregular(QStringLiteral("Duplicata não encontrada."), corPagamento);
  if (ctrl.FormaAntiga())
    return irregular(QStringLiteral("Duplicata enviada no padrão antigo de exportação."), corPagamento);
  if (ctrl.SemControle())
    return irregular(QStringLiteral("A Duplicata não foi exportada pelo sistema."), corPagamento);

  // The receivable's row in the remittance, and the remittance's account.
  const auto linhaRemessa =
      Linha(con,
            QStringLiteral(
                "SELECT ID_DP, NUM_DP, SITUACAO_RD FROM REMESSA_COBRANCA_DUPL "
                "LEFT OUTER JOIN DUPLICATAS ON (DUPLICATAS.ID_DP = REMESSA_COBRANCA_DUPL.DUPLICATA_RD) "
                "WHERE REMESSA_COBRANCA_DUPL.REMESSA_COBRANCA_RD = :REMESSA AND "
                "REMESSA_COBRANCA_DUPL.DUPLICATA_RD = :ID_DP AND DUPLICATAS.ID_DP = :ID_DP"),
            {{"REMESSA", ctrl.Remessa}, {"ID_DP", ctrl.ID}});
  if (!linhaRemessa && !ctrl.PorNossoNumero())
    return irregular(QStringLiteral("Duplicata não encontrada na remessa ") + remessa + QStringLiteral("."),
                     corPagamento);
  const auto contaRemessa =
      Linha(con,
            QStringLiteral("SELECT DUPLICATA_RD, CONTA_COBRANCA_RC FROM REMESSA_COBRANCA_DUPL "
                           "INNER JOIN REMESSA_COBRANCA ON (REMESSA_COBRANCA.COD_RC = "
                           "REMESSA_COBRANCA_DUPL.REMESSA_COBRANCA_RD) "
                           "WHERE REMESSA_COBRANCA_DUPL.REMESSA_COBRANCA_RD = :REMESSA AND "
                           "REMESSA_COBRANCA_DUPL.DUPLICATA_RD = :ID_DP"),
            {{"REMESSA", ctrl.Remessa}, {"ID_DP", ctrl.ID}});
  const bool contaDaRemessa =
      contaRemessa && !contaRemessa->at(1).isNull() && contaRemessa->at(1).toInt() == *imp.conta.COD_CC;
  if (!contaDaRemessa && !ctrl.PorNossoNumero())
    return irregular(QStringLiteral("A conta de cobrança selecionada não é igual a da remessa ") + remessa +
                         QStringLiteral("."),
                     corPagamento);
  if (TarifaJaRegistrada(con, ctrl, filial, imp.banco, codigo, o.DataTarifa))
    return irregular(kDuplicataJaProcessada, 0);
  if (linhaRemessa && linhaRemessa->at(2).toString().trimmed() == QLatin1String("U"))
    return irregular(QStringLiteral("A remessa ") + remessa + QStringLiteral(" foi reutilizada."),
                     corPagamento);

  // Money the bank credited that no settlement applies is never silent: its
  // row is irregular, naming the amount. The fee is the bank's charge all
  // the same, within bounds.
  if (QString credito = MotivoCreditoNaoAplicado(o, imp.banco, procedimento, imp.somarJurosPago);
      !credito.isEmpty()) {
    const QString acima = tarifaAcimaDoTitulo(imp.PeloId() ? imp.PeloId()->VALOR_DP : Money());
    if (!acima.isEmpty()) credito += QLatin1Char(' ') + acima;
    irregular(credito, kCorVermelhoClaro);
    if (acima.isEmpty()) registrarTarifa();
    return;
  }

  // The import writes nothing to the receivable, so its row read above
  // still holds the situation.
  const std::optional<TDuplicataRetorno>& peloId = imp.PeloId();
  const QString situacao = peloId ? peloId->STATUS_DP.trimmed() : QString();
#ifdef COBRANCA_FALHA_CONFIRMACAO_SOBRE_PAGA
  // A deliberate fault, only in a scratch build for trying the soak (tests/server/soak/README.md).
  if ((false))
#endif
  // The bank's refusal of an instruction of a settled receivable is still
  // recorded by the processing (its instruction no longer counts), which
  // leaves the settlement as booked and tells the clerk.
  const bool recusaDeQuitada = situacao == QLatin1String("Q") && !pagamento && RespostaRecusaInstrucao(o);
  if ((situacao == QLatin1String("Q") || situacao == QLatin1String("C")) && !recusaDeQuitada) {
    QString motivo = situacao == QLatin1String("Q") ? QStringLiteral("Duplicata quitada.")
                                                    : QStringLiteral("Duplicata cancelada.");
    // The fee of the occurrence is still the bank's charge, within bounds.
    const QString acima = pagamento ? QString() : tarifaAcimaDoTitulo(peloId->VALOR_DP);
    if (!acima.isEmpty()) motivo += QLatin1Char(' ') + acima;
    irregular(motivo, corPagamento);
    if (!pagamento && acima.isEmpty()) registrarTarifa();
    return;
  }
  if (pagamento && imp.pagos.contains(ctrl.ID))
    return irregular(QStringLiteral("Duplicata com Baixa em Duplicidade no Arquivo de Retorno."),
                     kCorVermelhoClaro);
  // The payment date becomes the settlement date and the receipt's, and
  // the credit date the ledger's: a liquidation without the one, or credited
  // before it was paid, is left for the clerk to see.
  if (pagamento && !o.DataOcorrencia.isValid())
    return irregular(QStringLiteral("Liquidação sem data de pagamento: a duplicata não foi baixada."),
                     kCorVermelhoClaro);
  if (pagamento && o.DataCredito.isValid() && o.DataCredito < o.DataOcorrencia)
    return irregular(QStringLiteral("Data de crédito (%1) anterior à data de pagamento (%2): a duplicata não "
                                    "foi baixada.")
                         .arg(o.DataCredito.toString(QStringLiteral("dd/MM/yyyy")),
                              o.DataOcorrencia.toString(QStringLiteral("dd/MM/yyyy"))),
                     kCorVermelhoClaro);
  const Money debito = peloId && peloId->VALORDEBITO ? *peloId->VALORDEBITO : Money();
  const TPagamentoAcimaDoDebito excesso =
      PagamentoAcimaDoDebito(o, imp.banco, pagamento, imp.somarJurosPago, imp.bbNaoSomarMulta, debito);
  if (excesso.Acima)
    return irregular(
        QStringLiteral("Duplicata com valor de Recebimento maior que o valor de Débito. (Valor Pago: R$ ") +
            FormatarValor(excesso.PrincipalPago) + QStringLiteral(" => Valor Débito: R$ ") +
            FormatarValor(excesso.Debito) + QStringLiteral(")"),
        kCorVermelhoClaro);
  // A liquidation that would post nothing (a paid amount of zeros, as a
  // damaged or incomplete record gives) would settle the receivable as paid
  // with nothing received: it is left for the clerk to see.
  const TValoresPagos valores = ValoresPagos(imp, o, ctrl.ID);
  TOcorrenciaBaixa liquidacao;
  liquidacao.Banco = imp.banco;
  liquidacao.ValorPago = valores.Pago;
  liquidacao.ValorJurosPago = valores.Juros;
  if (pagamento && ValorLiquidado(liquidacao, imp.conta).IsZero())
    return irregular(
        QStringLiteral("Pagamento sem valor: a liquidação não informa o valor pago, e a duplicata não "
                       "foi baixada."),
        kCorVermelhoClaro);
  // Far less than owed: settling it would write the rest off as paid. A
  // shortfall within the margin is settled, and the optional warning of
  // the import (ALERTA_DUP_VALOR_MENOR) names it.
  // What the payer owes is taken with what the settlement will book as
  // granted: the title's standing terms, as for the receipt.
  std::optional<TDeducoesDoDebito> concedido;
  if (pagamento && peloId) {
    liquidacao.ValorMultaPaga = valores.Multa;
    liquidacao.ValorOutrosCreditos = o.ValorOutrosCreditos;
    liquidacao.ValorDesconto = o.ValorDesconto;
    liquidacao.ValorAbatimento = o.ValorAbatimento;
    liquidacao.ValorDebito = debito;
    liquidacao.DataOcorrencia = o.DataOcorrencia;
    if (!peloId->VENCTO_DP.isNull()) liquidacao.DataVencimento = peloId->VENCTO_DP.toDate();
    const TConcedido c =
        Concedido(liquidacao, imp.condicoes->Condicoes(ctrl.ID, ctrl.Remessa).value_or(TCondicoesVigentes{}));
    concedido = TDeducoesDoDebito{c.Desconto, c.Abatimento};
  }
  const TPagamentoAbaixoDoDevido falta =
      PagamentoAbaixoDoDevido(o, imp.banco, pagamento, imp.somarJurosPago, imp.bbNaoSomarMulta, debito,
                              peloId ? peloId->NoDebito : TDeducoesDoDebito{}, concedido);
#ifdef COBRANCA_FALHA_SEM_PAGAMENTO_MENOR
  // A deliberate fault, only in a scratch build for trying the soak (tests/server/soak/README.md).
  if ((false))
#endif
  if (falta.Abaixo)
    return irregular(QStringLiteral("Pagamento menor que o devido: a duplicata não foi baixada. (Valor Pago: R$ ") +
                         FormatarValor(falta.PrincipalPago) + QStringLiteral(" => Valor Devido: R$ ") +
                         FormatarValor(falta.Devido) + QStringLiteral(")"),
                     kCorVermelhoClaro);

  registrarTarifa();
  Aceitar(imp, i, o, ctrl, procedimento, descricaoCatalogo, pagamento, filial, valores);
}

TImportacaoRetorno::TValoresPagos TImportacaoRetorno::ValoresPagos(const TImportacao& imp,
                                                                   const TOcorrenciaRetorno& o,
                                                                   int id) const {
  TValoresPagos v;
  v.Base = JurosMulta(o, imp.banco, imp.bbNaoSomarMulta);
  v.Pago = ValorPagoOcorrencia(o, imp.banco, imp.somarJurosPago, imp.somarTarifaCredito);
  v.Juros = v.Base.Juros.value_or(Money());
  v.Multa = v.Base.Multa;
  // Interest and fine of an updated boleto of this receivable.
  const Money principal = v.Pago - (v.Juros + o.OutrosValores() + v.Multa);
  SomarEncargosAtualizacao(ctx_.Conexao, id, principal, v.Juros, v.Multa);
  v.Atualizados = v.Juros != v.Base.Juros.value_or(Money()) || v.Multa != v.Base.Multa;
  return v;
}

void TImportacaoRetorno::Aceitar(TImportacao& imp, int i, const TOcorrenciaRetorno& o, TNumeroControle& ctrl,
                                 int procedimento, const QString& descricaoCatalogo, bool pagamento,
                                 int filial, const TValoresPagos& valores) {
  const QString& banco = imp.banco;
  const std::optional<TDuplicataRetorno>& dup = imp.Duplicata(ctrl);
  const std::optional<TDuplicataRetorno>& peloId = imp.PeloId();

  TOcorrenciaImportada r;
  r.Codigo = i;
  r.Agencia = o.Agencia;
  r.ContaCorrente = o.ContaCorrente;
  r.Banco = banco;
  r.Carteira = o.Carteira;
  r.CodigoCedente = o.CodigoCedente;
  if (peloId && !peloId->VENCTO_DP.isNull()) r.DataVencimento = peloId->VENCTO_DP.toDate();
  // Read with the block's terms: the check of the dates after the import
  // need not read them again.
  if (ctrl.ID > 0) r.EmissaoRegistrada = imp.condicoes->EmissaoRegistrada(ctrl.ID, ctrl.Remessa);
  r.CodigoOcorrencia = o.CodigoOcorrencia;
  r.Filial = filial;

  // Description, payment, dates.
  QString motivo = DescricaoMotivo(o, banco, descricaoCatalogo);
  r.Pagamento = pagamento;
  r.InstrucaoRecusada = !pagamento && RespostaRecusaInstrucao(o);
  if (r.InstrucaoRecusada) r.AcoesRecusa = AcoesDaRecusa(o).join(QLatin1Char(','));
  r.DataOcorrencia = o.DataOcorrencia;
  const TDatasCredito credito =
      DatasCredito(o, banco, pagamento, o.DataOcorrencia, imp.conta.CREDITO_DIAS_CC.value_or(0));
  r.DataCredito = credito.DataCredito;
  r.DataCreditoGravar = credito.DataCreditoGravar;

  r.NossoNumero = LimparNossoNumero(o.NossoNumero);
  r.NumeroControle = o.NumeroControle;
  r.NumeroDocumento = !o.CobreBemX && BancoDocumentoControle(banco) ? ctrl.Num : o.NumeroDocumento;

  // Further data items.
  TVTClientDataSet& dados = dados_.cdsDadosOcorrencia();
  auto dado = [&](const QString& nome, const QString& valorTexto, std::optional<double> valorNumerico) {
    dados.Append();
    dados.FieldByName(QStringLiteral("Ocorrencia")).SetAsInteger(i);
    AtribuirTexto(dados.FieldByName(QStringLiteral("Nome")), nome);
    if (o.CobreBemX) AtribuirTexto(dados.FieldByName(QStringLiteral("ValorTexto")), valorTexto);
    if (valorNumerico) dados.FieldByName(QStringLiteral("ValorNumerico")).SetAsFloat(*valorNumerico);
    dados.Post();
  };
  if (!o.CobreBemX) {
    for (const TMotivoRetorno& m : o.Motivos) dado(m.Descricao, QString(), std::nullopt);
  } else {
    for (const TDadoRetorno& d : o.Dados) {
      dado(d.Nome, d.ValorTexto, d.ValorNumerico);
      if (d.Nome == QStringLiteral("TIPO DE COBRANÇA")) {
        bool ok = false;
        const int tipo = d.ValorTexto.trimmed().toInt(&ok);
        if (!ok)
          throw EDatabaseError(QStringLiteral("'%1' não é um valor inteiro válido.").arg(d.ValorTexto));
        r.TipoCobranca = tipo;
      }
    }
  }

  // Amounts.
  const TJurosMulta& jm = valores.Base;
  const Money multa = jm.Multa;
  const Money pago = valores.Pago;
  r.ValorCredito = o.ValorCredito;
  r.ValorPagoGravar = o.ValorPago;
  r.ValorDesconto = o.ValorDesconto;
  r.ValorOutrosCreditos = o.ValorOutrosCreditos;
  r.ValorJurosPago = jm.Juros;
  r.ValorMultaPaga = multa;
  r.ValorPago = pago;
  r.ValorAbatimento = o.ValorAbatimento;
  r.ValorIOF = o.ValorIOF;
  const Money valorDuplicata = dup ? dup->VALOR_DP : Money();
  if (dup) {
    r.Sacado = dup->SACADO;
    r.ValorDuplicata = dup->VALOR_DP;
    r.DTBAIXA = dup->DTBAIXA_DP;
    r.DTQUITACAO = dup->DTQUITACAO_DP;
    r.Status = dup->STATUS_DP;
  }
  const Money debito = peloId && peloId->VALORDEBITO ? *peloId->VALORDEBITO : Money();
  if (peloId && peloId->VALORDEBITO) r.ValorDebito = debito;

  r.Valor = ValorDoTitulo(o, valorDuplicata);
  r.Num = ctrl.Num;
  r.Ord = ctrl.Ord;
  // What processing settles and checks: the receivable found here (by
  // control number or by nosso número) as it was read.
  r.ID = ctrl.ID;
  r.Remessa = ctrl.Remessa;
  if (dup) r.TotalPago = dup->TOTALPAGO_DP;
  r.ValorTarifa = o.ValorTarifa;
  r.ValorOutrasDespesas = o.OutrosValores() + (PerfilBanco(banco).MultaNasOutrasDespesas ? multa : Money());
  if (imp.imprimirRepres && dup) {
    if (!dup->REPRES_DP.isNull()) r.Representante = dup->REPRES_DP.toInt();
    r.NomeRepresentante = dup->REPRES;
  }
  estado_.TotalDuplic += valorDuplicata;
  estado_.TotalTitulo += r.Valor;
  estado_.TotalReceb += pago;

  RegistrarOcorrenciaBanco(imp, o, pagamento, descricaoCatalogo);

  // Reasons, the Itaú negativation pairs and the final procedure.
  std::vector<TMotivoRetorno> motivos = MotivosOcorrencia(o, banco);
  ParearNegativacaoItau(banco, o.CodigoOcorrencia, motivos, motivo);
  TVTClientDataSet& cdsMotivos = dados_.cdsMotivosOcorrencia();
  QStringList codigosMotivos;
  for (const TMotivoRetorno& m : motivos) {
    cdsMotivos.Append();
    cdsMotivos.FieldByName(QStringLiteral("Ocorrencia")).SetAsInteger(i);
    AtribuirTexto(cdsMotivos.FieldByName(QStringLiteral("CodOcor")), m.Codigo);
    AtribuirTexto(cdsMotivos.FieldByName(QStringLiteral("Descricao")), m.Descricao);
    cdsMotivos.Post();
    codigosMotivos << m.Codigo.left(4);
  }
  r.Motivo = motivo;
  r.Procedimento =
      ProcedimentoPorMotivo(procedimento, banco, o.CodigoOcorrencia.trimmed(), imp.layout, codigosMotivos);

  // Interest and fine of an updated boleto of this receivable.
  if (valores.Atualizados) {
    r.ValorJurosPago = valores.Juros;
    r.ValorMultaPaga = valores.Multa;
  }

  if (!estado_.FFiliais.contains(filial)) estado_.FFiliais << filial;
  if (!estado_.FOcorrencias.contains(o.CodigoOcorrencia)) estado_.FOcorrencias << o.CodigoOcorrencia;
  if (o.CodigoOcorrencia == QLatin1String("06")) {
    if (pagamento && r.ValorDebito && debito > pago) estado_.PagamentoMenor = true;
    if (!pagamento) estado_.FBaixaSemPago = true;
  }
  dados_.AdicionarOcorrencia(r);
  if (pagamento) imp.pagos.insert(ctrl.ID);
}

void TImportacaoRetorno::RegistrarOcorrenciaBanco(TImportacao& imp, const TOcorrenciaRetorno& o,
                                                  bool pagamento, const QString& descricaoCatalogo) {
  if (imp.ocorrenciasBanco.contains(o.CodigoOcorrencia)) return;
  const QSqlDatabase& con = ctx_.Conexao;
  if (Linha(con, QStringLiteral("SELECT COD_OC FROM OCORRBCO WHERE COD_OC = :CODIGO AND BANCO_OC = :BANCO"),
            {{"CODIGO", o.CodigoOcorrencia}, {"BANCO", imp.banco}})) {
    imp.ocorrenciasBanco.insert(o.CodigoOcorrencia);
    return;
  }
  const QString descricao = (o.Motivos.empty() ? descricaoCatalogo : o.Motivos.front().Descricao).left(60);
  TVTSQLQuery q;
  q.SetSQLConnection(con);
  q.SetSQL(
      QStringLiteral("INSERT INTO OCORRBCO (COD_OC, BANCO_OC, DESCR_OC, SIT_OC, PROCEDIMENTO_OC) "
                     "VALUES (:CODIGO, :BANCO, :DESCRICAO, :SITUACAO, :PROCEDIMENTO)"));
  q.ParamByName(QStringLiteral("CODIGO")).SetAsString(o.CodigoOcorrencia);
  q.ParamByName(QStringLiteral("BANCO")).SetAsString(imp.banco);
  q.ParamByName(QStringLiteral("DESCRICAO")).SetAsString(descricao);
  q.ParamByName(QStringLiteral("SITUACAO")).SetAsString(QStringLiteral("-1"));
  const bool pago = o.CobreBemX ? o.PagamentoComponente : pagamento;
  q.ParamByName(QStringLiteral("PROCEDIMENTO")).SetAsString(pago ? QStringLiteral("Q") : QStringLiteral("P"));
  q.ExecSQL();
  imp.ocorrenciasBanco.insert(o.CodigoOcorrencia);
}

void TImportacaoRetorno::AvisarArquivoJaProcessado(int conta, int numeroArquivo) const {
  // Banks that number their files number them once: a number the account
  // already processed is most likely the same file again (under another
  // name, or with some records changed). Its occurrences already applied
  // are irregular rows of their own; the clerk decides on the rest.
  if (numeroArquivo <= 0) return;
  TVTSQLQuery q;
  q.SetSQLConnection(ctx_.Conexao);
  q.SetSQL(
      QStringLiteral("SELECT DATA_RC, NOMEARQ_RC FROM RETORNO_COBRANCA WHERE CONTA_COBRANCA_RC = :CONTA AND "
                     "SEQUENCIA_RC = :SEQUENCIA ORDER BY COD_RC"));
  q.ParamByName(QStringLiteral("CONTA")).SetAsInteger(conta);
  q.ParamByName(QStringLiteral("SEQUENCIA")).SetAsInteger(numeroArquivo);
  q.Open();
  if (q.Eof()) return;
  Mensagens().Mostrar(
      TTipoMensagem::Alerta, QStringLiteral("Arquivo já processado"),
      QStringLiteral("O arquivo de retorno número %1 desta conta de cobrança já foi processado em %2 (arquivo "
                     "%3). Confira se este não é o mesmo arquivo antes de processá-lo.")
          .arg(numeroArquivo)
          .arg(q.FieldByName(QStringLiteral("DATA_RC")).AsDate().toString(QStringLiteral("dd/MM/yyyy")),
               q.FieldByName(QStringLiteral("NOMEARQ_RC")).AsString().trimmed()));
}

void TImportacaoRetorno::Concluir(const TImportacao& imp, int quantidade) {
  estado_.Tarifas = imp.tarifas.Tarifas;
  estado_.OutrosValores = imp.tarifas.OutrosValores;
  estado_.Remessa = imp.cobreBemX ? cobreBemX_->ArquivoRetorno.Sequencia : boleto_.NumeroArquivo;
  AvisarArquivoJaProcessado(*imp.conta.COD_CC, estado_.Remessa);
  if (!estado_.Avisos.isEmpty())
    Mensagens().Mostrar(TTipoMensagem::Alerta, QStringLiteral("Registros a conferir no retorno"),
                        estado_.Avisos.join(QLatin1Char('\n')));
  if (quantidade == 0)
    Mensagens().Mostrar(
        TTipoMensagem::Alerta, QStringLiteral("Duplicatas não encontradas"),
        QStringLiteral("Não foram encontradas duplicatas neste retorno. É possível conferir abrindo o "
                       "arquivo em um editor de textos."));
  // Rows appended keep their place; the grids show them in index order.
  for (TVTClientDataSet* ds : {&dados_.cdsOcorrencias(), &dados_.cdsDuplIrregular()}) {
    const QString indice = ds->IndexFieldNames();
    ds->SetIndexFieldNames(QString());
    ds->SetIndexFieldNames(indice);
  }
  TVTClientDataSet& irregulares = dados_.cdsDuplIrregular();
  if (!irregulares.IsEmpty()) {
    Mensagens().Mostrar(
        TTipoMensagem::Alerta, QStringLiteral("Duplicatas irregulares"),
        QStringLiteral("Este retorno possui duplicatas com situação irregular. É possível conferir "
                       "clicando na aba \"Duplicatas Irregulares\""));
    irregulares.First();
  }
}

namespace {

// The answers a statement of RegistrarRespostasImportadas inserts, and the
// width of each number in its text (an int with its sign): the text stays
// within what the driver binds of a text parameter (8,191 characters).
constexpr qsizetype kRespostasPorBloco = 350;
constexpr int kDigitosResposta = 11;

std::unique_ptr<TVTSQLQuery> ComandoImportado(const QSqlDatabase& db, const QString& sql) {
  auto q = std::make_unique<TVTSQLQuery>();
  q->SetSQLConnection(db);
  q->SetSQL(sql);
  return q;
}

void ApagarRespostasImportadas(const QSqlDatabase& db, const QString& chave) {
  auto q = ComandoImportado(db, QStringLiteral("DELETE FROM RETORNO_COBRANCA_IMPORTADO WHERE CHAVE_RM = :CHAVE"));
  q->ParamByName(QStringLiteral("CHAVE")).SetAsString(chave);
  q->ExecSQL();
}

}  // namespace

void RegistrarRespostasImportadas(const QSqlDatabase& db, const QString& chave, int conta, const QString& arquivo,
                                  const QString& usuario, const QList<std::pair<int, int>>& respostas) {
  TTransactionScope transacao(db);
  ApagarRespostasImportadas(db, chave);
  // A record of the same file left by a station that closed without
  // processing or discarding it is replaced as well: importing the file
  // again is the way out of it.
  auto antigas = ComandoImportado(
      db, QStringLiteral("DELETE FROM RETORNO_COBRANCA_IMPORTADO WHERE CONTA_COBRANCA_RM = :CONTA AND "
                         "ARQUIVO_RM = :ARQUIVO"));
  antigas->ParamByName(QStringLiteral("CONTA")).SetAsInteger(conta);
  antigas->ParamByName(QStringLiteral("ARQUIVO")).SetAsString(arquivo.right(250));
  antigas->ExecSQL();
  // The answers go a block at a time: a block's pairs packed in one text of
  // fixed-width numbers, which one statement splits and inserts, instead of
  // a statement for each answer. The values of the text are only digits
  // (and a sign), the other values are the statement's parameters.
  static const QString kInserir = QStringList{
      QStringLiteral("EXECUTE BLOCK (P_CHAVE VARCHAR(40) = ?, P_CONTA INTEGER = ?, P_ARQUIVO VARCHAR(250) = ?,"),
      QStringLiteral("  P_USUARIO VARCHAR(50) = ?, P_PARES VARCHAR(%1) CHARACTER SET ASCII = ?)")
          .arg(kRespostasPorBloco * 2 * kDigitosResposta),
      QStringLiteral("AS"),
      QStringLiteral("DECLARE P_I INTEGER = 1;"),
      QStringLiteral("BEGIN"),
      QStringLiteral("  WHILE (P_I < CHAR_LENGTH(P_PARES)) DO BEGIN"),
      QStringLiteral("    INSERT INTO RETORNO_COBRANCA_IMPORTADO (CHAVE_RM, CONTA_COBRANCA_RM, ARQUIVO_RM, "
                     "DUPLICATA_RM, REMESSA_RM, DATA_RM, USUARIO_RM)"),
      QStringLiteral("    VALUES (:\"P_CHAVE\", :\"P_CONTA\", :\"P_ARQUIVO\", "
                     "CAST(SUBSTRING(:\"P_PARES\" FROM :\"P_I\" FOR %1) AS INTEGER), "
                     "CAST(SUBSTRING(:\"P_PARES\" FROM :\"P_I\" + %1 FOR %1) AS INTEGER), CURRENT_TIMESTAMP, "
                     ":\"P_USUARIO\");")
          .arg(kDigitosResposta),
      QStringLiteral("    P_I = P_I + %1;").arg(2 * kDigitosResposta),
      QStringLiteral("  END"),
      QStringLiteral("END")}
                                       .join(QLatin1Char('\n'));
  for (qsizetype de = 0; de < respostas.size(); de += kRespostasPorBloco) {
    QByteArray pares;
    pares.reserve(kRespostasPorBloco * 2 * kDigitosResposta);
    for (qsizetype i = de; i < std::min(respostas.size(), de + kRespostasPorBloco); ++i)
      pares += QByteArray::number(respostas[i].first).rightJustified(kDigitosResposta, ' ') +
               QByteArray::number(respostas[i].second).rightJustified(kDigitosResposta, ' ');
    const std::shared_ptr<QSqlQuery> q = PreparedStatement(db, kInserir);
    const QVariantList valores{chave, conta, arquivo.right(250), usuario.left(50), QString::fromLatin1(pares)};
    for (int v = 0; v < valores.size(); ++v) q->bindValue(v, valores[v]);
    if (!q->exec()) throw EDatabaseError(DatabaseMessage(q->lastError()));
  }
  transacao.Commit();
}

void DescartarRespostasImportadas(const QSqlDatabase& db, const QString& chave) {
  if (chave.isEmpty()) return;
  TTransactionScope transacao(db);
  ApagarRespostasImportadas(db, chave);
  transacao.Commit();
}
