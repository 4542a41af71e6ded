/*
 * Fills the CobreBemX component with the account's configuration and with one collection document
 * per selected receivable, then rewrites the file the component wrote to follow each bank's layout
 * rules. ConfigurarComponente comes first: it clears the document list and seeds the nosso número
 * counter Contador, which AdicionarDocumentoCobreBemX advances for mask-numbered titles and pushes
 * back into the component. Each document is read from the current row of the selection dataset,
 * and its operation and nosso número rows are written through the same connection.
 * AjusteDoContexto gathers what the rewrite needs, and AjustarArquivoRemessa reads the file,
 * dispatches on the first line's width (400 or 240) and saves it whole.
 */
#include "remittance/DocumentosCobreBemX.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

#include "accounts/PerfisBanco.h"
#include "data/OperacaoEmAndamento.h"
#include "boleto/Win1252.h"
#include "data/FbValues.h"
#include "data/VTClientDataset.h"
#include "data/uFuncoes.h"
#include "remittance/ComandoRemessa.h"
#include "remittance/TitulosRemessa.h"

namespace {

// Reads the column as text; a missing column fails in FieldByName with EDatabaseError.
QString Campo(const TVTClientDataSet& ds, const QString& nome) {
  return ds.FieldByName(nome).AsString();
}
QString Campo(const TVTClientDataSet& ds, const char* nome) {
  return Campo(ds, QString::fromLatin1(nome));
}

// A null amount reads as zero, so an empty money column adds nothing and never fails.
bol::Money Valor(const TVTClientDataSet& ds, const char* nome) {
  const TField& f = ds.FieldByName(QString::fromLatin1(nome));
  return f.IsNull() ? bol::Money() : f.AsMoney();
}

// A null integer reads as 0, so missing days or codes become zero.
int Inteiro(const TVTClientDataSet& ds, const char* nome) {
  const TField& f = ds.FieldByName(QString::fromLatin1(nome));
  return f.IsNull() ? 0 : f.AsInteger();
}

// A null date gives an empty text; any other date is written dd/MM/yyyy, the form the component
// takes.
QString DataTexto(const TVTClientDataSet& ds, const char* nome) {
  const TField& f = ds.FieldByName(QString::fromLatin1(nome));
  return f.IsNull() ? QString() : f.AsDate().toString(QStringLiteral("dd/MM/yyyy"));
}

// "#0.00" as a Brazilian workstation writes it: "3,05".
QString DuasCasas(bol::Money v) {
  // Works on whole cents, with no floating point: -305 cents gives a = 305 and "-3,05"; 7 cents
  // gives "0,07".
  const qint64 c = v.ToCents();
  const qint64 a = c < 0 ? -c : c;
  return QStringLiteral("%1%2,%3").arg(c < 0 ? "-" : "").arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

// A number written through a numeric mask of the component ("00000000000",
// "000000-0"): '0' places a digit or a zero, '#' a digit when there is one,
// any other character is copied; the digits fill the mask from the right and
// what does not fit goes in front.
QString FormatarMascara(qint64 numero, const QString& mascara) {
  // Traced: 1234 with "000000-0" fills from the right as 4, then "-", then 3, 2, 1, and zeros for
  // the two leading '0's: "000123-4". A '#' without a digit adds nothing. 123456789 with "0000"
  // gives "6789" and the leftover "12345" in front, so the whole number is kept.
  QString digitos = QString::number(numero);
  QString r;
  for (int i = mascara.size() - 1; i >= 0; --i) {
    const QChar m = mascara.at(i);
    if (m == QLatin1Char('0') || m == QLatin1Char('#')) {
      if (!digitos.isEmpty()) {
        r.prepend(digitos.back());
        digitos.chop(1);
      } else if (m == QLatin1Char('0')) {
        r.prepend(QLatin1Char('0'));
      }
    } else {
      r.prepend(m);
    }
  }
  return digitos + r;
}

// Appends without looking for an entry of the same name; a caller that must replace one removes
// the old entry first, as the CBR641 step does.
void AdicionarDado(TCobreBemXColecao<TCobreBemXMeuDado>& dados, const QString& nome, const QString& valor) {
  TCobreBemXMeuDado& d = dados.Add();
  d.Nome = nome;
  d.Valor = valor;
}

}  // namespace

TDocumentosCobreBemX::TDocumentosCobreBemX(QSqlDatabase conexao, TCobreBemX& cobreBemX,
                                           const TContextoRemessa& contexto)
    : conexao_(std::move(conexao)), cobreBemX_(cobreBemX), contexto_(contexto) {}

QString TDocumentosCobreBemX::Banco() const {
  return Conta().BANCO_CO;
}

void TDocumentosCobreBemX::ConfigurarConta() {
  cobreBemX_.CodigoAgencia = Conta().AGENCIA_CC;
  cobreBemX_.NumeroContaCorrente = Conta().NUMCONTA_CC;
}

// Each step is logged before it runs, so the last line of the log names the step that failed.
void TDocumentosCobreBemX::ConfigurarComponente(qint64 proximoNossoNumero, QStringList& log) {
  const TContaCobranca& c = Conta();
  log << QStringLiteral("CobreBemX Clear");
  cobreBemX_.DocumentosCobranca.Clear();
  log << QStringLiteral("CobreBemX - Inicio Nosso Num");
  cobreBemX_.InicioNossoNumero = c.INICIO_NOSSO_NUM_CC;
  log << QStringLiteral("CobreBemX - Fim Nosso Num");
  cobreBemX_.FimNossoNumero = c.FIM_NOSSO_NUM_CC;
  log << QStringLiteral("CobreBemX - Prox Nosso Num");
  // The caller's next number seeds Contador; the mask branch of AdicionarDocumentoCobreBemX
  // increments it before each use, so the first such title gets proximoNossoNumero + 1.
  Contador = proximoNossoNumero;
  log << QStringLiteral("CobreBemX - Prox Nosso Num: %1").arg(Contador);
  cobreBemX_.ProximoNossoNumero = Contador;
  log << QStringLiteral("CobreBemX - Layout");
  cobreBemX_.ArquivoRemessa.Layout = c.LAYOUT_ENVIO_CC;
  log << QStringLiteral("CobreBemX - TipoImpressao");
  // A print type that is absent, zero or negative leaves the component's value empty; 1 or more is
  // written as its number.
  cobreBemX_.ArquivoRemessa.TipoImpressao =
      c.TIPO_IMPRESSAO_CC.value_or(0) >= 1 ? QString::number(*c.TIPO_IMPRESSAO_CC) : QString();
  log << QStringLiteral("CobreBemX - Outra Config 1");
  cobreBemX_.OutroDadoConfiguracao1 =
      c.OUTRODADOCONFIGURACAO1_CC.isNull() ? QString() : c.OUTRODADOCONFIGURACAO1_CC;
  log << QStringLiteral("CobreBemX - Outra Config 2");
  cobreBemX_.OutroDadoConfiguracao2 =
      c.OUTRODADOCONFIGURACAO2_CC.isNull() ? QString() : c.OUTRODADOCONFIGURACAO2_CC;
  log << QStringLiteral("CobreBemX - Cedente");
  cobreBemX_.CodigoCedente = c.CEDENTE_CC;
  log << QStringLiteral("CobreBemX - Layout 641");
  if (c.LAYOUT_ENVIO_CC == "CBR641") {
    // The component keeps its account data between exports: entries of an
    // earlier export are replaced, not repeated.
    const QString lider = QStringLiteral("CodigoConvenioLider");
    // Keeps every other entry, drops each CodigoConvenioLider and then appends the account's
    // value; an account without that parameter ends with none, and a parameter given twice is
    // appended twice.
    std::vector<TCobreBemXMeuDado> outros;
    for (int i = 0; i < cobreBemX_.MeusDados.Count(); ++i)
      if (cobreBemX_.MeusDados.Item(i).Nome != lider) outros.push_back(cobreBemX_.MeusDados.Item(i));
    cobreBemX_.MeusDados.Clear();
    for (const TCobreBemXMeuDado& d : outros) AdicionarDado(cobreBemX_.MeusDados, d.Nome, d.Valor);
    for (const TParametro& p : contexto_.ParametrosConta)
      if (p.ParamName.trimmed() == lider) AdicionarDado(cobreBemX_.MeusDados, lider, p.ParamValue.trimmed());
  }
  log << QStringLiteral("CobreBemX - Nao gera reg Det 3");
  // An account without a fine counts as a zero fine.
  const bool semMulta = c.MULTA_CC.value_or(bol::Money()).IsZero();
  // Detail record 3 is left out when the bank's profile drops it for accounts without a fine, or
  // for action "06". The code here is the action text's first word, split at a space, not at the
  // "-" AcaoCobranca uses: "06 - Baixa" gives "06", while "06-Baixa" gives "06-Baixa".
  cobreBemX_.ArquivoRemessa.NaoGerarRegistroDetalhe3 =
      (PerfilBanco(Banco()).SemRegistro3SemMulta && semMulta) ||
      contexto_.Acao.section(QLatin1Char(' '), 0, 0) == "06";
}

bool TDocumentosCobreBemX::DocumentoJaIncluido(const TVTClientDataSet& selecao, int codRemessa) const {
  // Compares by control number, scanning every document already added; a match means the
  // receivable is in the file already.
  const QString controle = NumeroControleLinha(selecao, codRemessa);
  for (int i = 0; i < cobreBemX_.DocumentosCobranca.Count(); ++i)
    if (cobreBemX_.DocumentosCobranca.Item(i).NumeroControle == controle) return true;
  return false;
}

void TDocumentosCobreBemX::AdicionarDocumentoCobreBemX(TVTClientDataSet& selecao, int codRemessa,
                                                       QStringList& log) {
  // A repeated receivable returns before anything is added or written: no operation row, no nosso
  // número.
  if (DocumentoJaIncluido(selecao, codRemessa)) return;
  const TContaCobranca& c = Conta();
  const TPerfilBanco& perfil = PerfilBanco(Banco());
  const int id = Inteiro(selecao, "ID_DP");
  const QString num = Campo(selecao, "NUM_DP");
  const QString ord = Campo(selecao, "ORD_DP");
  const QString instrucao = Campo(selecao, "INSTRUCAO_COBRANCA");
  const bool cnab400Avalista = perfil.InstrucoesNoAvalistaCnab400 && c.LAYOUT_ENVIO_CC == "CNAB400";

  log << QStringLiteral("Titulo - Parametros");
  TCobreBemXDocumento& d = cobreBemX_.DocumentosCobranca.Add();
  // Every account parameter is copied into the document's own data, in the account's order.
  for (const TParametro& p : contexto_.ParametrosConta) AdicionarDado(d.MeusDados, p.ParamName, p.ParamValue);

  log << QStringLiteral("Titulo - Sacador Duplicata");
  log << (c.SACADOR_DUPLICATA_CC == "S" ? QStringLiteral("Titulo - Sacador S")
                                        : QStringLiteral("Titulo - Sacador N"));
  const TAvalistaRemessa avalista = AvalistaDaLinha(selecao, c);
  log << QStringLiteral("Titulo - NomeAvalista");
  d.SacadorAvalista = avalista.Nome;
  // The guarantor's document is added only when its type reads as a positive whole number; a type
  // that is not a number reads as 0 and leaves it out.
  if (avalista.Tipo.toInt() > 0)
    AdicionarDado(d.MeusDados, QStringLiteral("SacadorAvalistaCNPJouCPF"), avalista.Documento);

  log << QStringLiteral("Titulo - Acao Cobranca");
  d.AcaoCobrancaRemessa = contexto_.Acao.section(QLatin1Char(' '), 0, 0);
  log << QStringLiteral("Titulo - Emite Boleto");
  d.BancoEmiteBoleto = c.TIPO_EMISSAO_CC == "B";

  log << QStringLiteral("Titulo - Numero Doc");
  d.NumeroDocumento = NumeroDocumentoLinha(conexao_, nossoNumeroRepres_, selecao, num, ord);

  log << QStringLiteral("Titulo - Sacado");
  d.NomeSacado = Campo(selecao, "NOME_CL");
  const QString cgc = Campo(selecao, "CGC_CL");
  // A document longer than 11 characters goes as CNPJ, any other as CPF.
  if (cgc.size() > 11)
    d.CNPJSacado = cgc;
  else
    d.CPFSacado = cgc;

  log << QStringLiteral("Titulo - Ender Envio");
  d.EnderecoSacado = Campo(selecao, "ENDERECO_ENVIO");
  // All four address parts come from the same source: the delivery address when RUA_EN has text,
  // otherwise the client's own. The CEP loses its hyphen: "01310-100" becomes "01310100".
  const QString sufixo = Campo(selecao, "RUA_EN").isEmpty() ? QStringLiteral("_CL") : QStringLiteral("_EN");
  d.BairroSacado = Campo(selecao, "BAIRRO" + sufixo);
  d.CidadeSacado = Campo(selecao, "CIDADE" + sufixo);
  d.EstadoSacado = Campo(selecao, "UF" + sufixo);
  d.CepSacado = Campo(selecao, "CEP" + sufixo).remove(QLatin1Char('-'));

  log << QStringLiteral("Titulo - Data Doc");
  // The document's date is the receivable's issue; the processing date is
  // the day the boleto is made, as on every printed boleto.
  d.DataDocumento = DataTexto(selecao, "EMISSAO_DP");
  d.DataVencimento = DataTexto(selecao, "VENCTO_DP");
  d.DataProcessamento = FromBolDate(bol::Today()).toString(QStringLiteral("dd/MM/yyyy"));

  log << QStringLiteral("Titulo - Valor Doc");
  const bol::Money valorCalc = Valor(selecao, "VALORCALC");
  // The account's fee is added to the amount to receive: VALORCALC 100,00 with TARIFA_CC 2,50
  // gives 102,50; an account without a fee adds zero.
  d.ValorDocumento = valorCalc + c.TARIFA_CC.value_or(bol::Money());
  d.PercentualJurosDiaAtraso = Valor(selecao, "JUROS_CC").ToDouble();
  d.PercentualMultaAtraso = Valor(selecao, "MULTA_CC").ToDouble();
  // The fine record is requested only for CNAB400 banks whose profile asks for it and only when
  // the account's fine is above zero.
  if (perfil.RegistroMultaCnab400 && c.LAYOUT_ENVIO_CC == "CNAB400" &&
      c.MULTA_CC.value_or(bol::Money()) > bol::Money())
    AdicionarDado(d.MeusDados, QStringLiteral("GeraRegistroMulta"), QStringLiteral("S"));

  const bol::Money abatimento = Valor(selecao, "VALOR_ABATIMENTO");
  // The abatement is sent only when the screen shows the column and the amount is positive. Its
  // operation row (kind 1) is written only when this action grants it, so an abatement re-sent
  // with the title under PreencherAbatRemessa is not booked a second time.
  if (contexto_.Abatimento && abatimento > bol::Money()) {
    log << QStringLiteral("Titulo - Abatimento");
    d.ValorAbatimento = abatimento;
    if (contexto_.AbatimentoConcedidoPelaAcao())
      GravarOperacaoDuplicata(conexao_, contexto_.AcaoCobranca(), id, 1, abatimento);
  }
  const bol::Money descontoAcao = Valor(selecao, "VALOR_DESCONTO");
  // A discount sent from the discount column is always booked as an operation row of kind 2, with
  // the action's code.
  if (contexto_.Desconto && descontoAcao > bol::Money()) {
    log << QStringLiteral("Titulo - Valor Descto");
    d.ValorDesconto = descontoAcao;
    GravarOperacaoDuplicata(conexao_, contexto_.AcaoCobranca(), id, 2, descontoAcao);
  }

  // The receivable's conditional discount; each layout of the component
  // takes it in its own place.
  const bool vincula = Campo(selecao, "VINCULA_DP") == "S";
  bol::Money descontoVinculado;
  if (vincula) {
    log << QStringLiteral("Titulo - Vincula S");
    const bol::Money perc = Valor(selecao, "PERCDESC_DP");
    const bol::Money vr = Valor(selecao, "VRDESCTO_DP");
    // The discount amount is derived by DescontoVinculado from the percentage, VALORCALC and the
    // fixed value; its limit date is the due date.
    descontoVinculado = DescontoVinculado(perc.ToDouble(), valorCalc, vr);
    const QString limite = DataTexto(selecao, "VENCTO_DP");
    const bool temDesconto = perc > bol::Money() || vr > bol::Money();
    const QString carteira = cobreBemX_.CodigoCarteira();
    // Four placements, tried in this order: as component data with code 1; as value and limit date
    // on the layouts the profile's rule matches, or on every layout when it names none; as value
    // only for the carteiras the profile lists; otherwise as value and limit date. Only the first
    // two check that there is a discount; the last two write the value even when it comes out
    // zero.
    if (perfil.DescontoComoDado || CasaRegra(carteira, perfil.CarteiraDescontoComoDado)) {
      if (temDesconto) {
        AdicionarDado(d.MeusDados, QStringLiteral("CodigoDesconto1"), QStringLiteral("1"));
        AdicionarDado(d.MeusDados, QStringLiteral("ValorDesconto1"), DuasCasas(descontoVinculado));
        AdicionarDado(d.MeusDados, QStringLiteral("DataLimiteDesconto1"), limite);
      }
    } else if (perfil.DescontoComLimite && (!*perfil.LayoutDescontoComLimite ||
                                            CasaRegra(c.LAYOUT_ENVIO_CC, perfil.LayoutDescontoComLimite))) {
      if (temDesconto) {
        d.DataLimiteDesconto = limite;
        d.ValorDesconto = descontoVinculado;
      }
    } else if (CasaRegra(carteira, perfil.CarteiraSoValorDesconto)) {
      d.ValorDesconto = descontoVinculado;
    } else {
      log << QStringLiteral("Titulo - VrDescto") << QStringLiteral("Titulo - Data Limite");
      d.DataLimiteDesconto = limite;
      d.ValorDesconto = descontoVinculado;
    }
  }

  log << QStringLiteral("Titulo - Protesto");
  const int diasProtesto = Inteiro(selecao, "DIAS_PROTESTO_CC");
  // Protest days are set only when the grid row ticked SELEC_PROTESTO; otherwise the document
  // keeps the component's default.
  if (selecao.FieldByName(QStringLiteral("SELEC_PROTESTO")).AsBoolean()) {
    d.DiasProtesto = diasProtesto;
    if (perfil.CodigoProtestoComoDado)
      AdicionarDado(d.MeusDados, QStringLiteral("CodigoProtestoSICOOB"), QStringLiteral("1"));
  }
  log << QStringLiteral("Titulo - Valor Outros");
  d.ValorOutrosAcrescimos = bol::Money();

  static const QRegularExpression quebra(QStringLiteral("\r\n|\n|\r"));
  // With the HTML profile the component's automatic interest, fine and protest messages are
  // switched off, line breaks of any style become <BR>, and the discount sentence is appended when
  // there is a positive linked discount. Otherwise the flags follow the account's MSG_*_AUTO_CC
  // columns and the texts go as typed, the instructions after one space.
  if (perfil.DemonstrativoEmHtml) {
    d.NaoGerarMensagemJuros = true;
    d.NaoGerarMensagemMulta = true;
    d.NaoGerarMensagemProtesto = true;
    d.PadroesBoleto.Demonstrativo = QString(c.DEMONSTRATIVO_CC).replace(quebra, QStringLiteral("<BR>"));
    if (vincula && descontoVinculado > bol::Money()) {
      d.PadroesBoleto.Demonstrativo += QStringLiteral("<BR>CONCEDER DESCTO DE R$ ") +
                                       DuasCasas(descontoVinculado) + QStringLiteral(" ATÉ VENCTO");
    }
    d.PadroesBoleto.InstrucoesCaixa = QString(instrucao).replace(quebra, QStringLiteral("<BR>"));
  } else {
    d.NaoGerarMensagemJuros = c.MSG_JUROS_AUTO_CC != "S";
    d.NaoGerarMensagemMulta = c.MSG_MULTA_AUTO_CC != "S";
    d.NaoGerarMensagemProtesto = c.MSG_PROTESTO_AUTO_CC != "S";
    d.PadroesBoleto.Demonstrativo = c.DEMONSTRATIVO_CC;
    d.PadroesBoleto.InstrucoesCaixa = QStringLiteral(" ") + instrucao;
  }

  log << QStringLiteral("Titulo - Num Controle");
  d.NumeroControle = ControleDoTitulo(conexao_, selecao, codRemessa);

  log << QStringLiteral("Titulo - Banco Gera Nosso Num");
  d.BancoGeraNossoNumero = c.BANCO_NOSSONUMERO_CC == "S";
  d.TipoDocumentoCobranca = c.TIPO_COBRANCA_CC;

  log << QStringLiteral("Titulo - Inst Cob 1");
  if (!c.INST_COB1_CC.isEmpty()) d.InstrucaoCobranca1 = c.INST_COB1_CC;
  // For CNAB400 banks whose profile puts instructions in the guarantor field: code 93 or 94
  // replaces the guarantor name with the first 40 characters of the instruction text, and code 66
  // sets the protest days even when the row did not tick protest.
  if (cnab400Avalista) {
    if (d.InstrucaoCobranca1 == "93" || d.InstrucaoCobranca1 == "94")
      d.SacadorAvalista = instrucao.left(40);
    else if (d.InstrucaoCobranca1 == "66")
      d.DiasProtesto = diasProtesto;
  }
  log << QStringLiteral("Titulo - Inst Cob 2");
  if (!c.INST_COB2_CC.isEmpty()) d.InstrucaoCobranca2 = c.INST_COB2_CC;

  log << QStringLiteral("Titulo - Baixar");
  const QString baixar = Campo(selecao, "BAIXAR_COBRANCA").trimmed();
  // "Baixar e devolver" gives 1 and "Não baixar e não devolver" gives 2, compared after trimming;
  // any other text sends no third instruction. The days come from BAIXAR_COBRANCA_DIAS_CC, 0 when
  // null.
  const int codigoBaixa = baixar == QStringLiteral("Baixar e devolver")           ? 1
                          : baixar == QStringLiteral("Não baixar e não devolver") ? 2
                                                                                  : 0;
  if (codigoBaixa != 0) {
    log << QStringLiteral("Titulo - Inst Cob 3");
    d.InstrucaoCobranca3 = QString::number(codigoBaixa);
    d.ValorInstrucaoCobranca3 = QString::number(Inteiro(selecao, "BAIXAR_COBRANCA_DIAS_CC"));
  }

  const QString numDupBanco = Campo(selecao, "NUMDUPBANCO_DP").trimmed();
  // When the bank does not number the title and the receivable has no stored number, it is derived
  // from the receivable (with its check digit) when the account says so, or else taken from the
  // counter through the component's mask when the profile says so. A stored number is always
  // reused and bank numbering is switched off for this document, so a title sent again keeps its
  // number.
  if (!d.BancoGeraNossoNumero && numDupBanco.isEmpty() &&
      (c.NOSSONUM_NUMDOC_CC == "S" || c.NOSSONUM_NUMDUP_CC == "S")) {
    log << QStringLiteral("Titulo - Nosso Num Doc");
    d.NossoNumero = NossoNumeroDaDuplicata(selecao, c);
    d.CalculaDacNossoNumero = true;
  } else if (!d.BancoGeraNossoNumero && numDupBanco.isEmpty()) {
    log << QStringLiteral("Titulo - Not Calcula Nosso Num");
    if (perfil.NossoNumeroPelaMascara) {
      d.CalculaDacNossoNumero = false;
      ++Contador;
      // The counter is incremented first: from 41 with mask "00000000000" this title gets
      // "00000000042".
      d.NossoNumero = FormatarMascara(Contador, cobreBemX_.MascaraNossoNumero());
      // The component does not number these documents, so its next number
      // must follow the counter: it is what the export stores for the next
      // remittance, which would otherwise hand out the same numbers again.
      cobreBemX_.ProximoNossoNumero = std::max(cobreBemX_.ProximoNossoNumero, Contador);
    }
  } else if (!numDupBanco.isEmpty()) {
    log << QStringLiteral("Titulo - Banco Gera False");
    d.BancoGeraNossoNumero = false;
    d.NossoNumero = numDupBanco;
  }

  log << QStringLiteral("Titulo - Aceite");
  if (c.ACEITE_CC == "S") d.Aceite = QStringLiteral("ACEITE");
  // A non-empty COD_ACEITE overrides the "ACEITE" that ACEITE_CC set.
  if (!c.COD_ACEITE.isEmpty()) d.Aceite = c.COD_ACEITE;

  log << QStringLiteral("Titulo - Imprime");
  d.ControleProcessamentoDocumento.Imprime = 0;
  d.ControleProcessamentoDocumento.GravaRemessa = 0;

  log << QStringLiteral("Titulo - Calcular Dados Boletos");
  // The boleto data is calculated after each document is added, except when the profile calculates
  // only with the bank's numbers and this document has none from the bank.
  if (d.BancoGeraNossoNumero || !perfil.CalculaSoComNossoNumeroDoBanco) cobreBemX_.CalcularDadosBoletos();

  // Whatever nosso número the program left on the document is saved on the receivable and audited;
  // a number the bank generates is not written here.
  if (!d.BancoGeraNossoNumero) {
    log << QStringLiteral("Titulo - Atualiza Duplic");
    GravarNossoNumeroDuplicata(conexao_, contexto_.Usuario, id, d.NossoNumero, log);
  }
  log << QStringLiteral("Titulo - Fim");
}

// ---------------------------------------------------------------------------
// The rewrite of the component's file

TAjusteRemessa AjusteDoContexto(const TContextoRemessa& contexto, const TCobreBemX& cobreBemX) {
  // The carteira is read from the component when this runs, so it belongs after the account has
  // been configured.
  TAjusteRemessa a;
  a.Banco = contexto.BancoConta;
  a.CodigoAgencia = cobreBemX.CodigoAgencia;
  a.CodigoCarteira = cobreBemX.CodigoCarteira();
  a.IdentificacaoEntrega = contexto.IdentificacaoEntrega;
  a.NossoNumeroPeloBanco = contexto.NossoNumeroPeloBanco;
  a.Modalidade756 = contexto.Modalidade756;
  a.BaixaDevolucao = contexto.BaixaDevolucao;
  a.DiasBaixa = contexto.DiasBaixa;
  a.ParametrosConta = contexto.ParametrosConta;
  return a;
}

namespace {

// 1-based positions, as the layouts give them.
QString Pos(const QString& linha, int de, int ate) {
  // Pos(l, 14, 14) is the single character at index 13; a range past the end gives a shorter or
  // empty text.
  return linha.mid(de - 1, ate - de + 1);
}

void Escrever(QString& linha, int de, const QString& texto) {
  // Writes only when the whole text fits; a line that is too short is left unchanged, never
  // extended.
  if (linha.size() < de - 1 + texto.size()) return;
  linha.replace(de - 1, texto.size(), texto);
}

QString PreencherEsquerda(const QString& v, int largura, QChar c) {
  // A longer value is cut to its first characters: "12345" at width 3 gives "123"; a shorter one
  // is padded on the left.
  return v.size() >= largura ? v.left(largura) : QString(largura - v.size(), c) + v;
}

QString PreencherDireita(const QString& v, int largura, QChar c) {
  return v.size() >= largura ? v.left(largura) : v + QString(largura - v.size(), c);
}

// The date of positions de..de+len-1 ("ddMMyyyy" or "ddMMyy") plus one day.
QString DiaSeguinte(const QString& linha, int de, const QString& formato, int numeroLinha) {
  const QString texto = linha.mid(de - 1, formato.size());
  QDate data = QDate::fromString(texto, formato);
  // Qt reads a two-digit year as 19xx, so such a date moves a century: "311224" reads as
  // 31/12/1924, becomes 2024 and gives "010125". A date that does not read raises ERemessa with
  // the line, the position and the text.
  if (formato == QStringLiteral("ddMMyy") && data.isValid() && data.year() < 2000) data = data.addYears(100);
  if (!data.isValid()) {
    throw ERemessa(QStringLiteral("Data inválida na linha %1 do arquivo de remessa, posição %2: '%3'.")
                       .arg(numeroLinha)
                       .arg(de)
                       .arg(texto));
  }
  return data.addDays(1).toString(formato);
}

QString ParametroAjuste(const TAjusteRemessa& a, const QString& nome, const QString& padrao) {
  // Names and values are compared and returned trimmed; when a name appears twice the last value
  // wins, and without it the default is returned.
  QString valor = padrao;
  for (const TParametro& p : a.ParametrosConta)
    if (p.ParamName.trimmed() == nome) valor = p.ParamValue.trimmed();
  return valor;
}

void Ajustar400(QStringList& linhas, const TAjusteRemessa& a) {
  const TPerfilBanco& perfil = PerfilBanco(a.Banco);
  // The three adjustments exclude each other, chosen by the profile in this order. Detail lines
  // start with '1'; this loop stops before the last line. The agency goes at 18, zero-padded to 4,
  // and the contract at 29, zero-padded on the right to 9, only when the account has the Contrato
  // parameter (the last one wins).
  if (perfil.AgenciaEContratoNoDetalhe400) {
    QString contrato;
    for (const TParametro& p : a.ParametrosConta)
      if (p.ParamName.trimmed() == "Contrato")
        contrato = PreencherDireita(p.ParamValue.trimmed(), 9, QLatin1Char('0'));
    for (int i = 0; i < linhas.size() - 1; ++i) {
      if (!linhas[i].startsWith(QLatin1Char('1'))) continue;
      Escrever(linhas[i], 18, PreencherEsquerda(a.CodigoAgencia, 4, QLatin1Char('0')));
      if (!contrato.isEmpty()) Escrever(linhas[i], 29, contrato);
    }
  } else if (CasaRegra(a.CodigoCarteira, perfil.CarteiraEmpresaNoDetalhe400)) {
    // The company code is read from header positions 27-46, loses a leading "000", is padded with
    // spaces to 20 and written back to the header and at 18 of every detail line.
    QString empresa = Pos(linhas[0], 27, 46);
    if (empresa.startsWith(QStringLiteral("000"))) empresa = empresa.mid(3);
    empresa = PreencherDireita(empresa, 20, QLatin1Char(' '));
    Escrever(linhas[0], 27, empresa);
    for (QString& l : linhas)
      if (l.startsWith(QLatin1Char('1'))) Escrever(l, 18, empresa);
  } else if (perfil.DataInstrucao16DiaSeguinte400) {
    for (int i = 0; i < linhas.size(); ++i) {
      QString& l = linhas[i];
      // A detail whose instruction at 157-158 is "16" gets at 206 its due date (121, ddMMyy) plus
      // one day.
      if (l.startsWith(QLatin1Char('1')) && Pos(l, 157, 158) == "16")
        Escrever(l, 206, DiaSeguinte(l, 121, QStringLiteral("ddMMyy"), i + 1));
    }
  }
}

// Segment R, for the banks whose profile moves it: the fine's date is the
// day after the due date of the title's segment P, or zeros without a fine.
void DataMultaR(QString& l, const QString& vencimentoP, int numeroLinha) {
  // A '0' at 66 writes zeros as the fine's date.
  if (Pos(l, 66, 66) == "0") {
    Escrever(l, 67, QStringLiteral("00000000"));
    return;
  }
  // A segment R before any segment P has no due date to follow.
  if (vencimentoP.isEmpty())
    throw ERemessa(
        QStringLiteral("Segmento R sem segmento P na linha %1 do arquivo de remessa.").arg(numeroLinha));
  Escrever(l, 67, DiaSeguinte(vencimentoP, 1, QStringLiteral("ddMMyyyy"), numeroLinha));
}

void Ajustar240(QStringList& linhas, const TAjusteRemessa& a) {
  const TPerfilBanco& perfil = PerfilBanco(a.Banco);
  // The profile's carteiras are a space-separated list, each matched against the whole carteira
  // code.
  const bool encargosDiaSeguinte = QString::fromLatin1(perfil.CarteirasEncargosDiaSeguinte)
                                       .split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                       .contains(a.CodigoCarteira);
  // With ManterPos61 = "S" the account keeps positions 58-61 as the component wrote them.
  const bool manterPos61 = ParametroAjuste(a, QStringLiteral("ManterPos61"), QStringLiteral("N")) == "S";
  QString vencimentoP;
  for (int i = 0; i < linhas.size(); ++i) {
    QString& l = linhas[i];
    const QString segmento = Pos(l, 14, 14);
    const QString tipo = Pos(l, 8, 8);
    // The due date of the latest segment P stays until the next P, so the segment R that follows
    // uses its own title's date.
    if (segmento == "P") vencimentoP = Pos(l, 78, 85);

    if (perfil.EntregaNoSegmentoP && !a.IdentificacaoEntrega.isEmpty() && segmento == "P")
      Escrever(l, 62, a.IdentificacaoEntrega.left(1));

    if (perfil.ModalidadeNoSegmentoP && a.NossoNumeroPeloBanco && segmento == "P") {
      // Fills positions 38-57: twelve characters, the two-character modality, "4" and five spaces.
      Escrever(l, 38,
               QStringLiteral("000000000001") + PreencherDireita(a.Modalidade756, 2, QLatin1Char(' ')) +
                   QStringLiteral("4     "));
    }
    if (perfil.CodigoProtesto1NoSegmentoP && segmento == "P") Escrever(l, 221, QStringLiteral("1"));
    if (encargosDiaSeguinte) {
      if (tipo == "0") Escrever(l, 72, QStringLiteral("0"));
      // The header record (type "0") gets "0" at 72; a segment P with anything but '0' at 118 gets
      // at 119 its due date plus one day.
      if (segmento == "P" && Pos(l, 118, 118) != "0")
        Escrever(l, 119, DiaSeguinte(l, 78, QStringLiteral("ddMMyyyy"), i + 1));
      if (segmento == "R") DataMultaR(l, vencimentoP, i + 1);
    }
    // For the carteiras the profile lists, a segment P with '0' at 224 gets blanks at 225-227.
    if (CasaRegra(a.CodigoCarteira, perfil.CarteiraSemPrazoBaixa) && segmento == "P" &&
        Pos(l, 224, 224) == "0")
      Escrever(l, 225, QStringLiteral("   "));

    if (perfil.BaixaEDataMultaNosSegmentosPR) {
      if (segmento == "P") {
        if (!manterPos61) {
          // Unless ManterPos61 is set, a '5' at 58 writes "2 " at 60-61, and 61 becomes blank in
          // every case.
          if (Pos(l, 58, 58) == "5") Escrever(l, 60, QStringLiteral("2 "));
          Escrever(l, 61, QStringLiteral(" "));
        }
        // A '3' at 224 becomes the account's write-off code: 1 with its days in two digits at 226
        // (5 gives "05", 120 gives "20" by right(2)), or 2 alone; any other code leaves the '3'.
        if (Pos(l, 224, 224) == "3") {
          if (a.BaixaDevolucao == 1) {
            Escrever(l, 224, QStringLiteral("1"));
            Escrever(l, 226, QStringLiteral("%1").arg(a.DiasBaixa, 2, 10, QLatin1Char('0')).right(2));
          } else if (a.BaixaDevolucao == 2) {
            Escrever(l, 224, QStringLiteral("2"));
          }
        }
      }
      if (segmento == "R") DataMultaR(l, vencimentoP, i + 1);
    }

    // Per line, by account parameter: segment Q gets the correspondent bank code at 210 (width 3,
    // spaces or zeros as the profile says) and its nosso número at 213 (width 20); with the
    // profile's version flag the first line gets LayoutHeader at 164 and the second LayoutLote at
    // 14.
    for (const TParametro& p : a.ParametrosConta) {
      const QString nome = p.ParamName.trimmed();
      const QString valor = p.ParamValue.trimmed();
      if (segmento == "Q" && nome == "CodBancoCorrespondente") {
        Escrever(l, 210,
                 PreencherEsquerda(valor, 3,
                                   perfil.CorrespondenteComBrancos ? QLatin1Char(' ') : QLatin1Char('0')));
      } else if (segmento == "Q" && nome == "NossoNumBancoCorrespondente") {
        Escrever(l, 213, PreencherDireita(valor, 20, QLatin1Char(' ')));
      } else if (perfil.VersoesLayoutPorParametro240 && nome == "LayoutHeader" && i == 0) {
        Escrever(l, 164, PreencherEsquerda(valor, 3, QLatin1Char('0')));
      } else if (perfil.VersoesLayoutPorParametro240 && nome == "LayoutLote" && i == 1) {
        Escrever(l, 14, PreencherEsquerda(valor, 3, QLatin1Char('0')));
      }
    }
  }
}

}  // namespace

void AjustarLinhasRemessa(QStringList& linhas, const TAjusteRemessa& ajuste) {
  // An empty list, or a first line of any width other than 400 or 240, is left as it is.
  if (linhas.isEmpty()) return;
  if (linhas[0].size() == 400)
    Ajustar400(linhas, ajuste);
  else if (linhas[0].size() == 240)
    Ajustar240(linhas, ajuste);
}

// Reads the whole file into memory; a file that does not open raises ERemessa naming the path.
QByteArray LerArquivoRemessa(const QString& arquivo) {
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw ERemessa(QStringLiteral("Não foi possível ler o arquivo de remessa ") + arquivo +
                   QStringLiteral("."));
  return f.readAll();
}

void AjustarArquivoRemessa(const QString& arquivo, const TAjusteRemessa& ajuste) {
  const QByteArray bytes = LerArquivoRemessa(arquivo);
  // Converted from Windows-1252 and back, so the text is written in the encoding it was read in.
  // Lines split at CRLF or LF (a bare CR does not split), the one empty item after the final break
  // is dropped, and every line is written back ending in CRLF, so an LF file comes out as CRLF.
  QString texto =
      QString::fromStdString(bol::Win1252ToUtf8(std::string_view(bytes.constData(), bytes.size())));
  static const QRegularExpression quebra(QStringLiteral("\r\n|\n"));
  QStringList linhas = texto.split(quebra);
  if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();

  AjustarLinhasRemessa(linhas, ajuste);

  std::string saida;
  for (const QString& l : linhas) saida += bol::Utf8ToWin1252(l.toStdString()) + "\r\n";
  // QSaveFile writes to a temporary file and replaces the original only on commit, so a failed
  // write leaves the old file in place and raises ERemessa.
  QSaveFile destino(arquivo);
  if (!destino.open(QIODevice::WriteOnly) ||
      destino.write(saida.data(), static_cast<qint64>(saida.size())) != static_cast<qint64>(saida.size()) ||
      !destino.commit()) {
    throw ERemessa(QStringLiteral("Não foi possível gravar o arquivo de remessa ") + arquivo +
                   QStringLiteral("."));
  }
}

// Polls every 10 ms while processing events, so the screen stays responsive; true once the file
// exists, false when the limit passes first. With a limit of zero or less it checks once.
bool AguardarArquivo(const QString& arquivo, int limiteMs) {
  QElapsedTimer relogio;
  relogio.start();
  while (!QFileInfo::exists(arquivo)) {
    if (relogio.elapsed() >= limiteMs) return false;
    TOperacaoEmAndamento::ProcessarEventos();
    QThread::msleep(10);
  }
  return true;
}
