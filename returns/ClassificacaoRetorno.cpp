#include "returns/ClassificacaoRetorno.h"

#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstddef>
#include <optional>
#include <unordered_map>
#include <vector>

#include "accounts/PerfisBanco.h"
#include "boleto/BolLimitesRetorno.h"
#include "data/DataError.h"
#include "data/FbConnection.h"
#include "data/FbValues.h"
#include "data/VTClientDataset.h"
#include "data/VTSQLQuery.h"
#include "data/uFuncoes.h"

using bol::Money;
using bol::TBolTipoOcorrencia;

namespace {

// The first catalogue row of the bank, layout and code, -1 when none. The
// catalogue compares bank and code as integers; a text that is not one
// matches nothing (the lookup must never stop an import).
int LinhaCatalogo(const TVTClientDataSet& catalogo, const QString& banco, const QString& layout,
                  const QString& codigo) {
  bool okBanco = false;
  bool okCodigo = false;
  const int nBanco = banco.trimmed().toInt(&okBanco);
  const int nCodigo = codigo.trimmed().toInt(&okCodigo);
  if (!okBanco || !okCodigo || !catalogo.Active()) return -1;
  const TField* fBanco = catalogo.FindField(QStringLiteral("banco"));
  const TField* fLayout = catalogo.FindField(QStringLiteral("layout"));
  const TField* fOcorrencia = catalogo.FindField(QStringLiteral("ocorrencia"));
  if (!fBanco || !fLayout || !fOcorrencia) return -1;
  for (int r = 0; r < catalogo.RecordCount(); ++r) {
    const QVariant b = catalogo.RowValue(r, fBanco->Index());
    const QVariant o = catalogo.RowValue(r, fOcorrencia->Index());
    if (b.isNull() || o.isNull()) continue;
    if (b.toInt() == nBanco && o.toInt() == nCodigo &&
        catalogo.RowValue(r, fLayout->Index()).toString() == layout)
      return r;
  }
  return -1;
}

}  // namespace

int ProcedimentoOcorrencia(const TVTClientDataSet& catalogo, const QString& banco, const QString& layout,
                           const QString& codigo) {
  const QString l = layout == QLatin1String("CNAB240") ? QStringLiteral("FEBRABAN240") : layout;
  const int r = LinhaCatalogo(catalogo, banco, l, codigo);
  if (r < 0) return kProcNaoCadastrado;
  const QVariant v = catalogo.RowValue(r, catalogo.FieldByName(QStringLiteral("procedimento")).Index());
  return v.isNull() ? 0 : v.toInt();
}

QString DescricaoOcorrencia(const TVTClientDataSet& catalogo, const QString& banco, const QString& layout,
                            const QString& codigo) {
  const int r = LinhaCatalogo(catalogo, banco, layout, codigo);
  if (r < 0) return QString();
  return catalogo.RowValue(r, catalogo.FieldByName(QStringLiteral("descricao")).Index()).toString();
}

int ProcedimentoPorMotivo(int procedimento, const QString& banco, const QString& codigo,
                          const QString& layout, const QStringList& codigosMotivos) {
  if (PerfilBanco(banco).ProtestoPeloMotivo14 && layout == QLatin1String("CNAB400") &&
      codigo == QLatin1String("10") && codigosMotivos.contains(QStringLiteral("14")))
    return kProcProtesto;
  return procedimento;
}

bool VerificaPagamentoBol(TBolTipoOcorrencia tipo, int procedimento) {
  if (procedimento == kProcNaoBaixar) return false;
  return tipo == TBolTipoOcorrencia::toRetornoLiquidado ||
         tipo == TBolTipoOcorrencia::toRetornoLiquidadoEmCartorio ||
         tipo == TBolTipoOcorrencia::toRetornoLiquidadoPorConta;
}

namespace {
// The boleto model's kinds of liquidation that are no payment of the
// settlement (VerificaPagamentoBol).
bool LiquidacaoSemBaixa(TBolTipoOcorrencia tipo) {
  using TO = TBolTipoOcorrencia;
  switch (tipo) {
    case TO::toRetornoLiquidadoAposBaixaOuNaoRegistro:
    case TO::toRetornoLiquidadoParcialmente:
    case TO::toRetornoLiquidadoSaldoRestante:
    case TO::toRetornoLiquidadoSemRegistro:
    case TO::toRetornoLiquidadoOnLine:
    case TO::toRetornoLiquidadoEmCartorioEmCondicionalComChequeDoDevedor:
    case TO::toRetornoLiquidadoTituloDescontado:
      return true;
    default:
      return false;
  }
}
}  // namespace

bool RespostaRecusaInstrucao(const TOcorrenciaRetorno& o) {
  return !o.CobreBemX && o.Recusa != bol::TBolRecusaInstrucao::riNenhuma;
}

QStringList AcoesDaRecusa(const TOcorrenciaRetorno& o) {
  using R = bol::TBolRecusaInstrucao;
  if (!RespostaRecusaInstrucao(o)) return {};
  if (!o.ComandoRecusado.isEmpty()) return {o.ComandoRecusado};
  switch (o.Recusa) {
    case R::riBaixa:
      return {QStringLiteral("02")};
    case R::riAlteracao:
      return {QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"),
              QStringLiteral("08")};
    case R::riProtesto:
      return {QStringLiteral("--")};
    default:
      return {};
  }
}

bool PagamentoCobreBemX(const TOcorrenciaRetorno& o, const QString& banco, int procedimento) {
  if (o.Motivos.empty() && procedimento == kProcBaixar) return true;
  if (CasaRegra(o.CodigoOcorrencia, PerfilBanco(banco).OcorrenciaPagamentoCobreBemX)) return true;
  if (procedimento == kProcNaoBaixar) return false;
  return o.PagamentoComponente;
}

bool Pagamento(const TOcorrenciaRetorno& o, const QString& banco, int procedimento) {
  return o.CobreBemX ? PagamentoCobreBemX(o, banco, procedimento)
                     : VerificaPagamentoBol(o.Tipo, procedimento);
}

namespace {
Money PagoBase(const TOcorrenciaRetorno& o, bool somarJurosPago);
QString Reais(Money v);
}  // namespace

QString MotivoCreditoNaoAplicado(const TOcorrenciaRetorno& o, const QString& banco, int procedimento,
                                 bool somarJurosPago) {
  if (o.CobreBemX || procedimento == kProcNaoBaixar || !LiquidacaoSemBaixa(o.Tipo) ||
      Pagamento(o, banco, procedimento))
    return {};
  const Money pago = PagoBase(o, somarJurosPago);
  if (pago <= Money()) return {};
  const QString tipo = o.DescricaoBanco.trimmed();
  return QStringLiteral("Pagamento de %1 creditado pelo banco e não aplicado (%2): a duplicata não foi baixada.")
      .arg(Reais(pago), tipo.isEmpty() ? QStringLiteral("ocorrência ") + o.CodigoOcorrencia.trimmed() : tipo);
}

namespace {
const QString kLiquidacaoMobile = QStringLiteral("Liquidação normal - Outros bancos - Mobile - A compensar");
bool LiquidacaoItauB9(const TOcorrenciaRetorno& o, const QString& banco, const TMotivoRetorno& m) {
  return PerfilBanco(banco).LiquidacaoMobileB9 && o.CodigoOcorrencia == QLatin1String("06") &&
         m.Codigo == QLatin1String("B9");
}
}  // namespace

std::vector<TMotivoRetorno> MotivosOcorrencia(const TOcorrenciaRetorno& o, const QString& banco) {
  if (!o.CobreBemX) return o.Motivos;
  std::vector<TMotivoRetorno> motivos;
  for (const TMotivoRetorno& m : o.Motivos) {
    if (LiquidacaoItauB9(o, banco, m)) {
      motivos.push_back({m.Codigo, kLiquidacaoMobile});
      break;
    }
    motivos.push_back(m);
  }
  return motivos;
}

QString DescricaoMotivo(const TOcorrenciaRetorno& o, const QString& banco, const QString& descricaoCatalogo) {
  if (!o.CobreBemX) return o.DescricaoBanco;
  const QString naoEncontrado = QStringLiteral("não encontrado");
  for (const TMotivoRetorno& m : o.Motivos) {
    if (!m.Descricao.contains(naoEncontrado)) return o.CodigoOcorrencia + QStringLiteral(" - ") + m.Descricao;
    if (LiquidacaoItauB9(o, banco, m)) return o.CodigoOcorrencia + QStringLiteral(" - ") + kLiquidacaoMobile;
  }
  return o.CodigoOcorrencia + QStringLiteral(" - ") + descricaoCatalogo;
}

void ParearNegativacaoItau(const QString& banco, const QString& codigo, std::vector<TMotivoRetorno>& motivos,
                           QString& motivo) {
  if (!PerfilBanco(banco).MotivosEmPares79 || codigo != QLatin1String("79") || motivos.empty()) return;
  std::vector<TMotivoRetorno> pares;
  QString lembrado;
  for (std::size_t k = 0; k < motivos.size(); ++k) {
    if (k % 2 == 0) {
      lembrado = motivos[k].Codigo;
      continue;
    }
    const QString junto = lembrado + motivos[k].Codigo;
    pares.push_back({junto.left(4), codigo + QStringLiteral(" - ") + DescricaoNegativacaoExpressa(junto)});
    if (k == 1) motivo = pares.back().Descricao;
  }
  // Only the joined codes stay: every reason of two characters goes (one of
  // another width, which the bank does not send here, is kept as it came).
  std::vector<TMotivoRetorno> resultado;
  for (const TMotivoRetorno& m : motivos)
    if (m.Codigo.size() != 2) resultado.push_back(m);
  for (const TMotivoRetorno& m : pares)
    if (m.Codigo.size() != 2) resultado.push_back(m);
  motivos = std::move(resultado);
}

QString DescricaoNegativacaoExpressa(const QString& codigo) {
  struct Texto {
    int codigo;
    const char* texto;
  };
  static constexpr Texto kTextos[] = {
      {6049, "Informação dos Correios – Mudou-se"},
      {6056, "Informação dos Correios – Devolvido por Informação pestada pelo Sindico ou Porteiro"},
      {6064, "Informação dos Correios – Devolvido por Inconsistência no Endereço"},
      {6072, "Informação dos Correios – Desconhecido"},
      {6080, "Informação dos Correios – Recusado"},
      {6098, "Informação dos Correios – Ausente"},
      {6106, "Informação dos Correios – Não Procurado"},
      {6114, "Informação dos Correios – Falecido"},
      {6122, "Informação dos Correios – Não Especificado"},
      {6130, "Informação dos Correios – Caixa Postal Inexistente"},
      {6148, "Informação dos Correios – Devolução do Comunicado do Correio"},
      {6155, "Informação dos Correios – Outros Motivos"},
      {6478, "AR - Entregue com Sucesso"},
      {6486, "Inclusão para Registro já Existente/Recusado"},
      {6494, "AR - Carta Extraviada e não Entregue"},
      {6502, "AR - Carta Roubada e não Entregue"},
      {6510, "AR - Ausente - Encaminhado para Entrega Interna"},
      {6528, "AR Inutilizado - Não Retirado nos Correios após 3 Tentativas"},
      {6536, "AR - Endereço Incorreto"},
      {6544, "AR - Não Procurado – Devolvido ao Remetente"},
      {6551, "AR - Não Entregue por Falta de Apresentar Documento com Foto"},
      {6569, "AR - Mudou-se"},
      {6577, "AR - Desconhecido"},
      {6585, "AR - Recusado"},
      {6593, "AR - Endereço Insuficiente"},
  };
  const QString prefixo = QStringLiteral("Negativação Expressa Informacional - ");
  bool ok = false;
  const int n = codigo.trimmed().toInt(&ok);
  if (ok)
    for (const Texto& t : kTextos)
      if (t.codigo == n) return prefixo + QString::fromUtf8(t.texto);
  return prefixo + QStringLiteral("Motivo Não Encontrado");
}

TDatasCredito DatasCredito(const TOcorrenciaRetorno& o, const QString& banco, bool pagamento,
                           const QDate& dataOcorrencia, int creditoDias) {
  const TPerfilBanco& perfil = PerfilBanco(banco);
  TDatasCredito d;
  d.DataCredito = o.DataCredito;
  if (!o.CobreBemX && !d.DataCredito.isValid() && pagamento && !perfil.CreditoEmDiasUteis)
    d.DataCredito = dataOcorrencia;
  d.DataCreditoGravar = d.DataCredito;
  if (pagamento && !d.DataCredito.isValid()) {
    if (perfil.CreditoEmDiasUteis) {
      if (dataOcorrencia.isValid()) d.DataCredito = SomarDiasUteis(creditoDias, dataOcorrencia);
    } else if (CasaRegra(o.Carteira, perfil.CarteiraCreditoNaOcorrencia) || perfil.CreditoNaOcorrencia) {
      d.DataCredito = dataOcorrencia;
    }
  }
  return d;
}

TJurosMulta JurosMulta(const TOcorrenciaRetorno& o, const QString& banco, bool bbNaoSomarMulta) {
  // Each charge the row states is booked once: where a rule books the
  // interest and the fine as one amount of interest, it is their sum (the
  // bank may state both, and neither is dropped); where the fine stands
  // apart, it is not in the interest too.
  const TPerfilBanco& perfil = PerfilBanco(banco);
  TJurosMulta r;
  if (perfil.JurosSemMulta) {
    if (CasaRegra(o.Carteira, perfil.CarteiraSemJuros))
      r.Juros = Money();
    else if (!o.CobreBemX) {
      if (o.ValorMoraJuros > Money()) r.Juros = o.ValorMoraJuros;
    } else {
      r.Juros = o.ValorJurosPago + o.ValorMultaPaga;
    }
    return r;
  }
  if (perfil.MultaNosOutrosCreditos && !bbNaoSomarMulta) {
    r.Juros = o.CobreBemX ? o.ValorJurosPago : o.ValorMoraJuros;
    r.Multa = o.CobreBemX ? o.ValorMultaPaga : o.ValorOutrosCreditos;
    return r;
  }
  if (perfil.MultaNosOutrosCreditos) {
    r.Juros = o.CobreBemX ? o.ValorMultaPaga + o.ValorJurosPago : o.ValorOutrosCreditos + o.ValorMoraJuros;
    return r;
  }
  r.Juros = o.CobreBemX ? o.ValorJurosPago + o.ValorMultaPaga : o.ValorMoraJuros;
  return r;
}

bool OutrosCreditosNosEncargos(const QString& banco, bool cobreBemX) {
  return PerfilBanco(banco).MultaNosOutrosCreditos && !cobreBemX;
}

namespace {
// The amount paid as both the row and the excess test read it, without the
// tariff that the row may add.
Money PagoBase(const TOcorrenciaRetorno& o, bool somarJurosPago) {
  if (somarJurosPago) return o.ValorCredito;
  if (o.CobreBemX) return o.ValorPago;
  return o.ValorPago > Money() ? o.ValorPago : o.ValorCredito;
}
}  // namespace

Money ValorPagoOcorrencia(const TOcorrenciaRetorno& o, const QString& banco, bool somarJurosPago,
                          bool somarTarifaCredito) {
  Money pago = PagoBase(o, somarJurosPago);
  if (somarJurosPago && (o.CobreBemX ? somarTarifaCredito : PerfilBanco(banco).TarifaNoValorPago))
    pago += o.ValorTarifa;
  return pago;
}

TPagamentoAcimaDoDebito PagamentoAcimaDoDebito(const TOcorrenciaRetorno& o, const QString& banco,
                                               bool pagamento, bool somarJurosPago, bool bbNaoSomarMulta,
                                               Money debito) {
  TPagamentoAcimaDoDebito r;
  if (!pagamento) return r;
  const TJurosMulta jm = JurosMulta(o, banco, bbNaoSomarMulta);
  r.PrincipalPago = PagoBase(o, somarJurosPago) - (o.OutrosValores() + jm.Juros.value_or(Money()) + jm.Multa);
  r.Debito = debito;
  // principal * 100 / debit - 100 > 10, exactly: the principal exceeds the
  // debit by more than ten percent of it.
  if (debito > Money()) r.Acima = r.PrincipalPago.Raw() * 100 > debito.Raw() * 110;
  return r;
}

TPagamentoAbaixoDoDevido PagamentoAbaixoDoDevido(const TOcorrenciaRetorno& o, const QString& banco,
                                                 bool pagamento, bool somarJurosPago, bool bbNaoSomarMulta,
                                                 Money debito, const TDeducoesDoDebito& noDebito,
                                                 const std::optional<TDeducoesDoDebito>& concedido) {
  TPagamentoAbaixoDoDevido r;
  if (!pagamento) return r;
  const TJurosMulta jm = JurosMulta(o, banco, bbNaoSomarMulta);
  // Some banks' files give the fine (or the interest) in the other credits
  // field, which JurosMulta already counted.
  const Money outrosCreditos = OutrosCreditosNosEncargos(banco, o.CobreBemX) ? Money() : o.ValorOutrosCreditos;
  r.PrincipalPago = PagoBase(o, somarJurosPago) - (jm.Juros.value_or(Money()) + jm.Multa + outrosCreditos);
  // A discount or abatement the debit already left out is not taken off
  // again: only what is granted beyond it. An abatement the debit left out
  // that the payer is not granted (the bank cancelled it, or never knew of
  // it) is owed again.
  const TDeducoesDoDebito dado = concedido.value_or(TDeducoesDoDebito{o.ValorDesconto, o.ValorAbatimento});
  const Money desconto = std::max(dado.Desconto - noDebito.Desconto, Money());
  const Money abatimento =
      concedido ? dado.Abatimento - noDebito.Abatimento : std::max(dado.Abatimento - noDebito.Abatimento, Money());
  r.Devido = debito - (desconto + abatimento);
  // devido - principal > devido * 10 / 100, exactly.
#ifdef COBRANCA_FALHA_MARGEM_20
  // A deliberate fault, only in a scratch build for trying the soak (tests/server/soak/README.md).
  if (r.Devido > Money()) r.Abaixo = r.PrincipalPago.Raw() * 100 < r.Devido.Raw() * 80;
#else
  if (r.Devido > Money()) r.Abaixo = r.PrincipalPago.Raw() * 100 < r.Devido.Raw() * 90;
#endif
  return r;
}

namespace {

// A remittance row of a receivable that stands: what the program sent, in
// the order it was sent. A cancelled remittance (an instruction cancelled
// before it went) never reached the bank, a row freed for reuse ("U", an
// instruction undone) no longer stands, and one the bank refused ("R")
// never did.
struct TEnviada {
  int remessa = 0;
  QString acao;
  Money desconto;
  Money abatimento;
  QDate data;
  // The bank refused it ("R"): it changes nothing of the terms, but a
  // due-date change sent, whatever the answer, leaves unknown the due date
  // the bank holds.
  bool recusada = false;
};

// An answer of the bank that stated an abatement other than a payment's:
// the bank holds that abatement.
struct TConcessaoBanco {
  QDate data;
  Money abatimento;
};

// What is read of one receivable.
struct TTermosDuplicata {
  Money abatimentoMantido;  // ABATIMENTO_DP
  Money emAberto;           // TRegistroDuplicata::EmAberto
  QDate emissao;
  QDate vencimento;
  std::vector<TEnviada> enviadas;  // by remittance
  // The bank's answers, read only where they can change the terms (the
  // receivable holds more abatement than what stands from what was sent).
  std::optional<std::vector<TConcessaoBanco>> concessoes;
};

bool Entrada(const TEnviada& e) {
  return e.acao.isEmpty() || e.acao == QLatin1String("01");
}

// The entry whose terms stand: the latest up to the remittance named, else
// the latest.
std::optional<std::size_t> EntradaVigente(const std::vector<TEnviada>& enviadas, int remessa) {
  std::optional<std::size_t> inicio, ultima;
  for (std::size_t i = 0; i < enviadas.size(); ++i)
    if (Entrada(enviadas[i])) {
      ultima = i;
      if (remessa <= 0 || enviadas[i].remessa <= remessa) inicio = i;
    }
  return inicio ? inicio : ultima;
}

// The first working day (Monday to Friday) on or after `data`.
QDate DiaUtil(const QDate& data) {
  return data.isValid() && data.dayOfWeek() > 5 ? SomarDiasUteis(1, data) : data;
}

// The terms of CondicoesVigentes from what was read; `concessoes` the
// bank's answers that stated an abatement (none: not read).
TCondicoesVigentes Termos(const TTermosDuplicata& t, int remessa) {
  const std::vector<TEnviada>& enviadas = t.enviadas;
  const std::optional<std::size_t> inicio = EntradaVigente(enviadas, remessa);
  TCondicoesVigentes c;
  std::size_t depois = 0;
  QDate desde;
  if (inicio) {
    c.Desconto = enviadas[*inicio].desconto;
    c.Abatimento = enviadas[*inicio].abatimento;
    depois = *inicio + 1;
    desde = enviadas[*inicio].data;
  }
  // A due-date change after the discount was registered: its date is no
  // longer the due date the bank holds.
  bool vencimentoMudou = false;
  std::size_t concessao = 0;
  const std::vector<TConcessaoBanco> nenhuma;
  const std::vector<TConcessaoBanco>& concessoes = t.concessoes ? *t.concessoes : nenhuma;
  // The bank's answers before the entry belong to an earlier registration.
  while (concessao < concessoes.size() && desde.isValid() && concessoes[concessao].data < desde) ++concessao;
  auto concedidasAte = [&](const QDate& ate) {
    // The answers up to the day an instruction was sent, before it (the
    // bank answers what it had).
    for (; concessao < concessoes.size() && (!ate.isValid() || concessoes[concessao].data < ate); ++concessao)
      c.Abatimento = std::max(c.Abatimento, concessoes[concessao].abatimento);
  };
  for (std::size_t i = depois; i < enviadas.size(); ++i) {
    const TEnviada& e = enviadas[i];
    if (Entrada(e)) continue;  // an entry sent again: not a change of the terms
    if (e.recusada) {
      if (e.acao == QLatin1String("06")) vencimentoMudou = true;
      continue;
    }
    concedidasAte(e.data);
    if (e.acao == QLatin1String("05")) {
      c.Abatimento = Money();
      continue;
    }
    if (e.acao == QLatin1String("06")) vencimentoMudou = true;
    if (e.acao == QLatin1String("07")) {
      c.Desconto = e.desconto;
      vencimentoMudou = false;
    }
    if (e.acao == QLatin1String("08")) c.Desconto = Money();
    // Only an instruction's own abatement is on its row (what it sent).
    if (e.abatimento > Money()) c.Abatimento += e.abatimento;
  }
  concedidasAte(QDate());
  // The bank's cancel of an abatement, and an abatement taken back, leave
  // the receivable holding less than was sent: that is what stands.
  c.Abatimento = std::max(std::min(c.Abatimento, t.abatimentoMantido), Money());
  if (c.Desconto > Money() && !vencimentoMudou) c.LimiteDesconto = DiaUtil(t.vencimento);
  return c;
}

// Statements reading a set of receivables: the IDs bound to an IN list of
// this size, the unused places 0, so that one statement, prepared once for
// the object, serves every part of every block. They are plain statements
// read by column: a block's rows are many, the amounts come as whole
// ten-thousandths (bol::Money's raw units), exact, and the dates as days
// from a fixed day (a date value costs the driver a look at the time zone
// for every row).
constexpr int kPorConsulta = 64;

QString ListaIds() {
  QStringList p;
  for (int k = 0; k < kPorConsulta; ++k) p << QStringLiteral("?");
  return p.join(QLatin1Char(','));
}

QString EmUnidades(const QString& valor) {
  return QStringLiteral("CAST((") + valor + QStringLiteral(") * 10000 AS BIGINT)");
}

const QDate kDiaZero(2000, 1, 1);

QString EmDias(const QString& data) {
  return QStringLiteral("CAST(CAST(") + data + QStringLiteral(" AS DATE) - DATE '2000-01-01' AS INTEGER)");
}

QDate Dia(const QVariant& v) {
  return v.isNull() ? QDate() : kDiaZero.addDays(v.toLongLong());
}

// Columns: ID_DP, EMISSAO_DP, VENCTO_DP, what is open, ABATIMENTO_DP.
QString SqlDuplicatas(const QString& filtro) {
  return QStringList{
      QStringLiteral("SELECT D.ID_DP, ") + EmDias(QStringLiteral("D.EMISSAO_DP")) + QStringLiteral(", ") +
          EmDias(QStringLiteral("D.VENCTO_DP")) + QLatin1Char(','),
      EmUnidades(QStringList{
          QStringLiteral("  COALESCE(D.VALOR_DP, 0) - COALESCE(D.VALORDEV_DP, 0) -"),
          QStringLiteral("  (COALESCE(D.TOTALPAGO_DP, 0) -"),
          QStringLiteral(
              "  COALESCE(D.TOTALJUROS_DP, 0) - COALESCE(D.TOTALDESPE_DP, 0) + COALESCE(D.TOTALDESCTO_DP, 0) +"),
          QStringLiteral("  COALESCE(D.TOTALABAT_DP, 0)) +"),
          QStringLiteral("  COALESCE(D.VRACRESCIMO_DP, 0) + COALESCE(D.TOTAL_VRACRES_DP, 0)")}
                     .join(QLatin1Char('\n'))) +
          QLatin1Char(','),
      EmUnidades(QStringLiteral("COALESCE(D.ABATIMENTO_DP, 0)")),
      QStringLiteral("FROM DUPLICATAS D WHERE ") + filtro}
      .join(QLatin1Char('\n'));
}

// Columns: DUPLICATA_RD, REMESSA_COBRANCA_RD, ACAO_COBRANCA_RC, DATA_RC,
// the discount, the abatement, 1 for a row the bank refused ("R").
QString SqlEnviadas(const QString& filtro) {
  return QStringList{
      QStringLiteral("SELECT R.DUPLICATA_RD, R.REMESSA_COBRANCA_RD, C.ACAO_COBRANCA_RC, ") +
          EmDias(QStringLiteral("C.DATA_RC")) + QLatin1Char(','),
      EmUnidades(QStringLiteral("COALESCE(R.VALOR_DESCTO_RD, 0)")) + QLatin1Char(','),
      EmUnidades(QStringLiteral("COALESCE(R.VALOR_ABAT_RD, 0)")) + QLatin1Char(','),
      QStringLiteral("  CASE WHEN R.SITUACAO_RD = 'R' THEN 1 ELSE 0 END"),
      QStringLiteral(
          "FROM REMESSA_COBRANCA_DUPL R JOIN REMESSA_COBRANCA C ON C.COD_RC = R.REMESSA_COBRANCA_RD"),
      QStringLiteral("WHERE ") + filtro +
          QStringLiteral(" AND COALESCE(R.SITUACAO_RD, '') <> 'U' AND"),
      QStringLiteral("  COALESCE(C.SITUACAO_RC, '') <> 'C'"),
      QStringLiteral("ORDER BY R.DUPLICATA_RD, R.REMESSA_COBRANCA_RD")}
      .join(QLatin1Char('\n'));
}

using TTermosLidos = std::unordered_map<int, std::optional<TTermosDuplicata>>;

Money Unidades(const QVariant& v) {
  return v.isNull() ? Money() : Money::FromRaw(v.toLongLong());
}

// Binds the IDs from `de` (the unused places 0) and runs the statement.
void ExecutarComIds(QSqlQuery& q, const std::vector<int>& ids, std::size_t de, std::size_t quantos) {
  for (std::size_t k = 0; k < quantos; ++k) {
    const std::size_t i = de + k;
    q.bindValue(static_cast<int>(k), i < ids.size() ? ids[i] : 0);
  }
  if (!q.exec()) throw EDatabaseError(DatabaseMessage(q.lastError()));
}

void LerDuplicatas(QSqlQuery& q, TTermosLidos& termos) {
  while (q.next()) {
    TTermosDuplicata t;
    t.emissao = Dia(q.value(1));
    t.vencimento = Dia(q.value(2));
    t.emAberto = Unidades(q.value(3));
    t.abatimentoMantido = Unidades(q.value(4));
    termos[q.value(0).toInt()] = std::move(t);
  }
}

void LerEnviadas(QSqlQuery& q, TTermosLidos& termos) {
  while (q.next()) {
    auto it = termos.find(q.value(0).toInt());
    if (it == termos.end() || !it->second) continue;
    it->second->enviadas.push_back({q.value(1).toInt(), q.value(2).toString().trimmed(), Unidades(q.value(4)),
                                    Unidades(q.value(5)), Dia(q.value(3)), q.value(6).toInt() == 1});
  }
}

}  // namespace

struct TCondicoesDoArquivo::TLidas {
  // Every receivable asked for: none when there is no such row.
  TTermosLidos termos;
  // The block statements, prepared at the first block.
  std::shared_ptr<QSqlQuery> duplicatas;
  std::shared_ptr<QSqlQuery> enviadas;
};

TCondicoesDoArquivo::TCondicoesDoArquivo(QSqlDatabase conexao)
    : conexao_(std::move(conexao)), lidas_(std::make_unique<TLidas>()) {}

TCondicoesDoArquivo::~TCondicoesDoArquivo() = default;

void TCondicoesDoArquivo::Ler(const std::vector<int>& pedidos) {
  std::vector<int> ids;
  for (int id : pedidos)
    if (id != 0 && !lidas_->termos.count(id)) {
      lidas_->termos[id];  // none until its row is read
      ids.push_back(id);
    }
  if (ids.empty()) return;
  std::sort(ids.begin(), ids.end());
  if (!lidas_->duplicatas) {
    const QString lista = ListaIds();
    lidas_->duplicatas = PreparedStatement(conexao_, SqlDuplicatas(QStringLiteral("D.ID_DP IN (") + lista + QLatin1Char(')')));
    lidas_->enviadas =
        PreparedStatement(conexao_, SqlEnviadas(QStringLiteral("R.DUPLICATA_RD IN (") + lista + QLatin1Char(')')));
  }
  for (std::size_t de = 0; de < ids.size(); de += kPorConsulta) {
    ExecutarComIds(*lidas_->duplicatas, ids, de, kPorConsulta);
    LerDuplicatas(*lidas_->duplicatas, lidas_->termos);
    lidas_->duplicatas->finish();
    ExecutarComIds(*lidas_->enviadas, ids, de, kPorConsulta);
    LerEnviadas(*lidas_->enviadas, lidas_->termos);
    lidas_->enviadas->finish();
  }
}

void TCondicoesDoArquivo::LerBloco(const std::vector<int>& ids) {
  lidas_->termos.clear();
  Ler(ids);
}

void TCondicoesDoArquivo::Reler(int id) {
  lidas_->termos.erase(id);
  lidas_->termos[id];
  const std::vector<int> um{id};
  auto dp = PreparedStatement(conexao_, SqlDuplicatas(QStringLiteral("D.ID_DP = ?")));
  ExecutarComIds(*dp, um, 0, 1);
  LerDuplicatas(*dp, lidas_->termos);
  dp->finish();
  auto rd = PreparedStatement(conexao_, SqlEnviadas(QStringLiteral("R.DUPLICATA_RD = ?")));
  ExecutarComIds(*rd, um, 0, 1);
  LerEnviadas(*rd, lidas_->termos);
  rd->finish();
}

namespace {

// The terms of a receivable read, the bank's answers read as well where
// the receivable holds more abatement than what was sent leaves standing.
TCondicoesVigentes TermosComConcessoes(const QSqlDatabase& conexao, int id, TTermosDuplicata& t,
                                       int remessa) {
  TCondicoesVigentes c = Termos(t, remessa);
  if (t.concessoes || c.Abatimento >= t.abatimentoMantido) return c;
  TVTSQLQuery q;
  q.SetSQLConnection(conexao);
  q.SetSQL(
      QStringLiteral("SELECT DATA_OCORRENCIA_RD, VALOR_ABATIMENTO_RD FROM RETORNO_COBRANCA_DUPL "
                     "WHERE DUPLICATA_RD = :ID AND LIQUIDADO_RD = 'N' AND VALOR_ABATIMENTO_RD > 0 AND "
                     "DATA_OCORRENCIA_RD IS NOT NULL ORDER BY DATA_OCORRENCIA_RD, COD_RD"));
  q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  q.Open();
  t.concessoes.emplace();
  for (; !q.Eof(); q.Next())
    t.concessoes->push_back({q.FieldByName(QStringLiteral("DATA_OCORRENCIA_RD")).AsDateTime().date(),
                             q.FieldByName(QStringLiteral("VALOR_ABATIMENTO_RD")).AsMoney()});
  return t.concessoes->empty() ? c : Termos(t, remessa);
}

}  // namespace

std::optional<TCondicoesVigentes> TCondicoesDoArquivo::Condicoes(int id, int remessa) {
  if (!lidas_->termos.count(id)) Reler(id);
  std::optional<TTermosDuplicata>& t = lidas_->termos[id];
  if (!t) return std::nullopt;
  return TermosComConcessoes(conexao_, id, *t, remessa);
}

std::optional<TRegistroDuplicata> TCondicoesDoArquivo::Registro(int id, int remessa) {
  const std::optional<TCondicoesVigentes> c = Condicoes(id, remessa);
  if (!c) return std::nullopt;
  const TTermosDuplicata& t = *lidas_->termos[id];
  TRegistroDuplicata r;
  r.EmAberto = t.emAberto;
  r.Desconto = c->Desconto;
  r.Abatimento = c->Abatimento;
  r.AbatimentoMantido = t.abatimentoMantido;
  return r;
}

QDate TCondicoesDoArquivo::EmissaoRegistrada(int id, int remessa) {
  if (!lidas_->termos.count(id)) Reler(id);
  const std::optional<TTermosDuplicata>& t = lidas_->termos[id];
  if (!t || !t->emissao.isValid()) return {};
  const std::optional<std::size_t> entrada = EntradaVigente(t->enviadas, remessa);
  if (!entrada || !t->enviadas[*entrada].data.isValid()) return t->emissao;
  return std::min(t->emissao, t->enviadas[*entrada].data);
}

std::optional<TCondicoesVigentes> CondicoesVigentes(const QSqlDatabase& conexao, int id, int remessa) {
  TCondicoesDoArquivo condicoes(conexao);
  return condicoes.Condicoes(id, remessa);
}

std::optional<TRegistroDuplicata> RegistroDuplicata(const QSqlDatabase& conexao, int id, int remessa) {
  TCondicoesDoArquivo condicoes(conexao);
  return condicoes.Registro(id, remessa);
}

namespace {
QString Reais(Money v) {
  return QStringLiteral("R$ ") + QString::fromStdString(v.FormatBR());
}
const QString kNaoBaixada = QStringLiteral(": a duplicata não foi baixada.");
}  // namespace

QString MotivoDescontoAlemDoRegistro(Money desconto, Money abatimento, const TRegistroDuplicata& r) {
  if (desconto + abatimento > r.EmAberto)
    return QStringLiteral("Desconto de %1 e abatimento de %2 somam mais que o valor em aberto da duplicata (%3)")
               .arg(Reais(desconto), Reais(abatimento), Reais(r.EmAberto)) +
           kNaoBaixada;
  if (desconto > r.Desconto)
    return QStringLiteral("Desconto de %1 maior que o registrado para a duplicata (%2)")
               .arg(Reais(desconto), Reais(r.Desconto)) +
           kNaoBaixada;
  // The bank's own statement of an abatement the receivable holds is the
  // receivable's: it is taken up to either.
  if (abatimento > std::max(r.Abatimento, r.AbatimentoMantido))
    return QStringLiteral(
               "Abatimento de %1 maior que o registrado no banco para a duplicata (%2) e que o "
               "abatimento que ela tem (%3)")
               .arg(Reais(abatimento), Reais(r.Abatimento), Reais(r.AbatimentoMantido)) +
           kNaoBaixada;
  return {};
}

QString MotivoPagamentoPosterior(const QDate& pagamento, const QDate& dataArquivo, const QDate& hoje) {
  const QString formato = QStringLiteral("dd/MM/yyyy");
  if (!pagamento.isValid()) return {};
  if (dataArquivo.isValid()) {
    if (pagamento <= dataArquivo) return {};
    return QStringLiteral("Data de pagamento (%1) posterior à data do arquivo (%2)")
               .arg(pagamento.toString(formato), dataArquivo.toString(formato)) +
           kNaoBaixada;
  }
  if (!hoje.isValid() || pagamento <= hoje) return {};
  return QStringLiteral("Data de pagamento (%1) posterior à data de hoje (%2), e o arquivo não tem data")
             .arg(pagamento.toString(formato), hoje.toString(formato)) +
         kNaoBaixada;
}

QString MotivoDataForaDoArquivo(const QDate& ocorrencia, const QDate& credito, const QDate& emissao,
                                const QDate& dataArquivo, const QDate& hoje, bool pagamento) {
  const QString formato = QStringLiteral("dd/MM/yyyy");
  const QDate arquivo = dataArquivo.isValid() ? dataArquivo : hoje;
  auto dia = [](const QDate& d) { return d.isValid() ? ToBolDate(d) : bol::TDate(0); };
  const QString efeito = pagamento ? kNaoBaixada : QStringLiteral(": a ocorrência não foi aplicada.");
  const QString data = pagamento ? QStringLiteral("Data de pagamento (%1)") : QStringLiteral("Data da ocorrência (%1)");
  const QString deArquivo = dataArquivo.isValid() ? QStringLiteral("do arquivo") : QStringLiteral("de hoje");
  switch (bol::DataRetornoFora(dia(ocorrencia), dia(credito), dia(arquivo), dia(emissao))) {
    case bol::TDataRetornoFora::OcorrenciaDepoisDoArquivo:
      return data.arg(ocorrencia.toString(formato)) +
             QStringLiteral(" posterior à data %1 (%2)").arg(deArquivo, arquivo.toString(formato)) + efeito;
    case bol::TDataRetornoFora::OcorrenciaAntesDaEmissao:
      return data.arg(ocorrencia.toString(formato)) +
             QStringLiteral(" anterior à emissão da duplicata (%1)").arg(emissao.toString(formato)) + efeito;
    case bol::TDataRetornoFora::CreditoAntesDaOcorrencia:
      return QStringLiteral("Data de crédito (%1) anterior à %2 (%3)")
                 .arg(credito.toString(formato),
                      pagamento ? QStringLiteral("data de pagamento") : QStringLiteral("data da ocorrência"),
                      ocorrencia.toString(formato)) +
             efeito;
    case bol::TDataRetornoFora::CreditoDepoisDoPrazo:
      return QStringLiteral("Data de crédito (%1) mais de %2 dias depois da data %3 (%4)")
                 .arg(credito.toString(formato))
                 .arg(bol::kDiasDoCreditoAposArquivo)
                 .arg(deArquivo, arquivo.toString(formato)) +
             efeito;
    case bol::TDataRetornoFora::Nenhuma:
      break;
  }
  return {};
}

QString MotivoValorAcimaDoTitulo(const TValoresDaLinha& v, Money valorTitulo) {
  if (valorTitulo <= Money()) return {};
  const struct {
    const char* texto;
    Money valor;
  } valores[] = {
      {"Tarifa de %1 maior", v.Tarifa},          {"Outras despesas de %1 maiores", v.OutrasDespesas},
      {"IOF de %1 maior", v.IOF},                {"Juros de %1 maiores", v.Juros},
      {"Multa de %1 maior", v.Multa},            {"Outros créditos de %1 maiores", v.OutrosCreditos},
  };
  for (const auto& c : valores)
    if (bol::AcimaDoTitulo(c.valor, valorTitulo))
      return QString::fromUtf8(c.texto).arg(Reais(c.valor)) +
             QStringLiteral(" que o valor do título (%1): a ocorrência não foi aplicada.").arg(Reais(valorTitulo));
  return {};
}

QString MotivoTarifaAcimaDoTitulo(Money tarifa, Money valorTitulo) {
  TValoresDaLinha v;
  v.Tarifa = tarifa;
  return MotivoValorAcimaDoTitulo(v, valorTitulo);
}

QString SqlEncargosAtualizacao() {
  return QStringLiteral(
      "SELECT FIRST 1 VRMULTA_CB, DIAS_CB, VRJUROS_DIA_CB, (C.VRATUALIZADO_CB - C.VRRECEBER_CB) DIFF "
      "FROM COBRANCA_BOLETO_ATUALIZ_LOG C WHERE (C.DUPLICATA_CB = :ID) AND (C.VRATUALIZADO_CB = :DIFF) "
      "ORDER BY DATA_CB DESC");
}

void SomarEncargosAtualizacao(const QSqlDatabase& conexao, int id, Money principalPago, Money& juros,
                              Money& multa) {
  TVTSQLQuery q;
  q.SetSQLConnection(conexao);
  q.SetSQL(SqlEncargosAtualizacao());
  q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
  q.ParamByName(QStringLiteral("DIFF")).SetAsMoney(principalPago);
  q.Open();
  if (q.Eof()) return;
  const Money diaria = q.FieldByName(QStringLiteral("VRJUROS_DIA_CB")).AsMoney();
  juros += diaria * q.FieldByName(QStringLiteral("DIAS_CB")).AsLargeInt();
  multa += q.FieldByName(QStringLiteral("VRMULTA_CB")).AsMoney();
}

QStringList MotivosSegmentoW(const QStringList& linhas, const QString& banco, const QString& carteira,
                             const TVTClientDataSet& motivos) {
  QStringList razoes;
  // Positions count characters, as the reader counts them: a character
  // outside the Basic Multilingual Plane is one character, not the two
  // UTF-16 units a QString holds it in.
  if (linhas.isEmpty() || linhas.first().toUcs4().size() != 240) return razoes;
  const bool curto = PerfilBanco(banco).MotivosCurtosSig && carteira.contains(QLatin1String("SIG"));
  const TField* fCodigo = motivos.Active() ? motivos.FindField(QStringLiteral("codigo")) : nullptr;
  const TField* fDescricao = motivos.Active() ? motivos.FindField(QStringLiteral("DESCRICAO")) : nullptr;
  for (int n = 0; n < linhas.size(); ++n) {
    const QList<uint> l = linhas[n].toUcs4();
    auto mid = [&l](int de, int tamanho) {
      return QString::fromUcs4(reinterpret_cast<const char32_t*>(l.constData()) + de, tamanho);
    };
    if (l.size() < 31 || mid(13, 1) != QLatin1String("W") || mid(15, 2) != QLatin1String("02")) continue;
    const QString texto = mid(28, curto ? 2 : 3);
    bool ok = false;
    const int codigo = texto.trimmed().toInt(&ok);
    if (!ok)
      throw EDatabaseError(
          QStringLiteral("Código de erro '%1' do segmento W na linha %2 do arquivo de retorno não é "
                         "um número.")
              .arg(texto)
              .arg(n + 1));
    QString razao = QStringLiteral("Erro não identificado. Código:") + QString::number(codigo);
    if (fCodigo && fDescricao) {
      for (int r = 0; r < motivos.RecordCount(); ++r) {
        const QVariant c = motivos.RowValue(r, fCodigo->Index());
        if (!c.isNull() && c.toInt() == codigo) {
          razao = motivos.RowValue(r, fDescricao->Index()).toString();
          break;
        }
      }
    }
    razoes << razao;
  }
  return razoes;
}
