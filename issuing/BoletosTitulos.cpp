/*
 * Prepares the boleto component for a collection account and turns each listing row into a title.
 * Configurar picks a path by the account's TIPO_CONFIG_CC. ConfigurarCobreBemX fills the CobreBemX
 * component when the bank's profile asks for it and then hands over to ConfigurarBolBoleto, which
 * sets the beneficiary, pulls a template from the REPORTS table and chooses the logo folder of the
 * printing model. AdicionarTitulo must follow a set-up that returned true: it reads the current
 * listing row and the account, and it may rewrite the receivable's nosso número in the database on
 * the way. The profile returned by PerfilBanco decides most per-bank variations.
 */
#include "issuing/BoletosTitulos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSaveFile>

#include "accounts/CobreBemX.h"
#include "accounts/ConfiguracaoBoleto.h"
#include "accounts/ContaCobranca.h"
#include "accounts/PerfisBanco.h"
#include "boleto/BolBancoClass.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolData.h"
#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"
#include "boleto/BolValidador.h"
#include "data/FbValues.h"
#include "data/Mensagens.h"
#include "data/VTClientDataset.h"
#include "data/VTSQLQuery.h"
#include "data/uFuncoes.h"
#include "issuing/BoletosPesquisa.h"
#include "issuing/ModeloBoleto.h"

using bol::TBolTipoCobranca;

namespace {

// Converts to the std::string the boleto library's fields take, through QString::toStdString
// (UTF-8).
std::string S(const QString& t) {
  return t.toStdString();
}

// Lines appended to a title's message as a text appended to its lines.
void AcrescentarMensagem(bol::TBolLinhas& mensagem, const QString& texto) {
  if (texto.isEmpty()) return;
  // CRLF, LF or CR each end a line, so "a\r\nb" gives two lines, not three, and a trailing break
  // adds one empty line.
  for (const QString& linha : texto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
    mensagem.push_back(S(linha));
}

bol::Money Percentual(bol::Money valor, bol::Money percentual) {
  // Takes a percentage on the fixed-point scale: the value times the raw percent, divided by 100
  // scale units, so the scale cancels out. For example, 200.00 at 2.00 gives 200.00 × 2.00 / 100 =
  // 4.00.
  return valor.MulDiv(percentual.Raw(), 100 * bol::Money::kScale);
}

QString Texto(const TVTClientDataSet& ds, const char* campo) {
  return ds.FieldByName(QString::fromLatin1(campo)).AsString();
}
bol::TDate Data(const TVTClientDataSet& ds, const char* campo) {
  const TField& f = ds.FieldByName(QString::fromLatin1(campo));
  // A null field gives the date 0 instead of converting a null value.
  return f.IsNull() ? 0 : ToBolDate(f.AsDate());
}

// Two-character instruction code: trimmed, "0" on the left, at most two.
std::string Instrucao(const QString& t) {
  // For example, " 5 " gives "05", "123" gives "12" and an empty text gives "00".
  return S(t.trimmed().rightJustified(2, QLatin1Char('0')).left(2));
}

}  // namespace

// Both folders are public fields, so a caller can change them before the first set-up.
TMontagemBoletos::TMontagemBoletos(TdmPrinc& dm, bol::TBolBoleto& boleto, TModeloBoleto& modelo,
                                   TCobreBemX* cobreBemX)
    : PastaImagens(DiretorioExe() + QStringLiteral("/Imagens")),
      PastaDados(DiretorioDados()),
      dm_(dm),
      boleto_(boleto),
      modelo_(modelo),
      cobreBemX_(cobreBemX) {}

QString TMontagemBoletos::PalavraBanco(const QString& banco, bool caixaEconomica) {
  const TPerfilBanco& perfil = PerfilBanco(banco);
  // The caixaEconomica layout uses the profile's own word when it has one; otherwise, and for any
  // other layout, the ordinary word is used.
  if (caixaEconomica && perfil.PalavraBoletoSigcb) return QString::fromLatin1(perfil.PalavraBoletoSigcb);
  return QString::fromLatin1(perfil.PalavraBoleto);
}

bool TMontagemBoletos::Configurar(const TContaCobranca& conta) {
  // Only type 1 goes straight to the boleto model; type 0 and any other value pass through
  // ConfigurarCobreBemX first.
  return conta.TIPO_CONFIG_CC == 1 ? ConfigurarBolBoleto(conta) : ConfigurarCobreBemX(conta);
}

bool TMontagemBoletos::ConfigurarCobreBemX(const TContaCobranca& conta) {
  // Banks whose profile lacks this flag leave the component untouched.
  if (PerfilBanco(conta.BANCO_CO).CobreBemXImprimeComConta) {
    TCobreBemX& c = CobreBemXDisponivel(cobreBemX_);
    c.CodigoAgencia = conta.AGENCIA_CC;
    c.NumeroContaCorrente = conta.NUMCONTA_CC;
    c.InicioNossoNumero = conta.INICIO_NOSSO_NUM_CC;
    c.FimNossoNumero = conta.FIM_NOSSO_NUM_CC;
    // An account with no next number yet starts the component at 0.
    c.ProximoNossoNumero = conta.PROXIMO_NUMERO_CO.value_or(0);
    const QString imagens = DiretorioExe() + QStringLiteral("/Imagens/");
    auto& impresso = c.PadroesBoleto.PadroesBoletoImpresso;
    impresso.CaminhoImagensCodigoBarras = imagens;
    // The account's own logo file takes priority; otherwise the component uses <bank>.jpg from the
    // program's Imagens folder.
    impresso.ArquivoLogotipo =
        !conta.LOGOTIPO.isEmpty() ? conta.LOGOTIPO : imagens + conta.BANCO_CO + QStringLiteral(".jpg");
    impresso.LayoutBoleto = conta.LAYOUT_IMPRESSAO;
    // Each margin is -1 when the account leaves it unset.
    impresso.MargemEsquerda = conta.MARGEM_ESQUERDA.value_or(-1);
    impresso.MargemSuperior = conta.MARGEM_SUPERIOR.value_or(-1);
    // Blank extra settings leave the component's current values as they are.
    if (!conta.OUTRODADOCONFIGURACAO1_CC.isEmpty())
      c.OutroDadoConfiguracao1 = conta.OUTRODADOCONFIGURACAO1_CC;
    if (!conta.OUTRODADOCONFIGURACAO2_CC.isEmpty())
      c.OutroDadoConfiguracao2 = conta.OUTRODADOCONFIGURACAO2_CC;
    c.CodigoCedente = conta.CEDENTE_CC;
    // E-mailed boletos load their barcode images and the <bank>.jpg logo from
    // UrlArquivosCobreBemX, which stays empty unless the caller sets it.
    c.PadroesBoleto.PadroesBoletoEmail.URLImagensCodigoBarras = UrlArquivosCobreBemX;
    c.PadroesBoleto.PadroesBoletoEmail.URLLogotipo =
        UrlArquivosCobreBemX + conta.BANCO_CO + QStringLiteral(".jpg");
  }
  // Both branches end here, so every set-up also configures the boleto model.
  return ConfigurarBolBoleto(conta);
}

bool TMontagemBoletos::ConfigurarBolBoleto(const TContaCobranca& conta) {
  const QString banco = conta.BANCO_CO;
  // The logo folder is reset first so that a converted-logo folder chosen for an earlier account
  // does not carry over; ConverterLogoBanco may replace it below.
  modelo_.PastaLogos(PastaImagens);
  const TParametros parametros = dm_.CarteiraParametros(conta.COD_CC.value_or(-1));
  boleto_.ImprimirMensagemPadrao = true;
  // Type 0 sets the beneficiary for the CobreBemX use, and any other type for the boleto use. A
  // non-empty return is a warning, not an exception: it is shown, and the set-up stops before the
  // template and logo steps.
  const QString aviso = ConfigurarBeneficiario(
      boleto_, conta, conta.TIPO_CONFIG_CC != 0 ? kUsoBoleto : kUsoBoletoCobreBemX, parametros);
  if (!aviso.isEmpty()) {
    Mensagens().Mostrar(TTipoMensagem::Alerta, QStringLiteral("Tessaly"), aviso);
    return false;
  }
  CarregarModelo(conta);
  ConverterLogoBanco(banco);
  return true;
}

void TMontagemBoletos::CarregarModelo(const TContaCobranca& conta) {
  // The bank's collection type chooses the template name through PalavraBanco.
  const bool caixaEconomica = boleto_.Banco().TipoCobranca() == TBolTipoCobranca::cobCaixaEconomica;
  TVTSQLQuery q;
  q.SetSQLConnection(Conexao());
  // ORDER BY CODIGO_RP makes the lowest code come first among several default rows with the same
  // name.
  q.SetSQL(
      QStringLiteral("SELECT R.ARQUIVO_RP FROM REPORTS R WHERE R.FORMULARIO_RP = :FORM AND R.PADRAO_RP = 1 "
                     "AND R.NOMEARQUIVO_RP = :ARQUIVO ORDER BY R.CODIGO_RP"));
  q.ParamByName(QStringLiteral("FORM")).SetAsString(modelo_.FormularioModelos());
  // The name becomes "CobrancaBoleto" + the bank word + ".fr3".
  q.ParamByName(QStringLiteral("ARQUIVO"))
      .SetAsString(QStringLiteral("CobrancaBoleto") + PalavraBanco(conta.BANCO_CO, caixaEconomica) +
                   QStringLiteral(".fr3"));
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const QByteArray conteudo = q.FieldByName(QStringLiteral("ARQUIVO_RP")).AsBytes();
    // Not a template of ours: the next row, or the standard one.
    if (conteudo.isEmpty() || !modelo_.ModeloUtilizavel(conteudo)) continue;
    QDir().mkpath(PastaDados);
    const QString arquivo = PastaDados + QStringLiteral("/Boleto.fr3");
    // QSaveFile writes to a temporary file and replaces Boleto.fr3 only on commit, so a failed
    // write leaves the previous file whole. A failure here throws instead of falling back to the
    // standard template.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
      throw bol::EBolError(
          S(QStringLiteral("Não foi possível gravar o modelo do boleto em \"%1\".").arg(arquivo)));
    // The path is kept for ArquivoModelo, and the loop stops at the first usable row.
    arquivoModelo_ = arquivo;
    modelo_.UsarModelo(arquivo);
    return;
  }
  // No row was usable, so the remembered path is cleared and ArquivoModelo reports the standard
  // template.
  arquivoModelo_.clear();
  modelo_.UsarModeloPadrao();
}

void TMontagemBoletos::ConverterLogoBanco(const QString& banco) {
  const auto existe = [&](const QString& pasta, const char* extensao) {
    return QFileInfo::exists(pasta + QLatin1Char('/') + banco + QLatin1String(extensao));
  };
  // A png or bmp already in the program folder is used as is, from the folder that
  // ConfigurarBolBoleto set.
  if (existe(PastaImagens, ".png") || existe(PastaImagens, ".bmp")) return;
  const QString convertidas = PastaDados + QStringLiteral("/Imagens");
  const QString bmp = convertidas + QLatin1Char('/') + banco + QStringLiteral(".bmp");
  // A bmp converted on an earlier run is reused without reading the jpg again.
  if (!QFileInfo::exists(bmp)) {
    const QString jpg = PastaImagens + QLatin1Char('/') + banco + QStringLiteral(".jpg");
    if (!QFileInfo::exists(jpg)) return;  // no logo: the bank's name is printed
    QImage imagem;
    if (!imagem.load(jpg, "JPG"))
      throw bol::EBolError(S(QStringLiteral("Não foi possível ler a imagem \"%1\".").arg(jpg)));
    QDir().mkpath(convertidas);
    // The image is converted to 32-bit RGB before being saved as BMP; a failure to read or to
    // write throws.
    if (!imagem.convertToFormat(QImage::Format_RGB32).save(bmp, "BMP"))
      throw bol::EBolError(S(QStringLiteral("Não foi possível gravar a imagem \"%1\".").arg(bmp)));
  }
  // This is reached only when the converted bmp exists, and from then on the model reads every
  // logo from the converted folder.
  modelo_.PastaLogos(convertidas);
}

QString TMontagemBoletos::DigitoNossoNumeroCaixa(const QString& nossoNumero) {
  // The number is padded to ten characters, so "4567" becomes "0000004567"; longer input is kept
  // whole.
  const QString nn = nossoNumero.trimmed().rightJustified(10, QLatin1Char('0'));
  // QChar::isDigit also accepts digits of other scripts, so the code-point test keeps only ASCII
  // 0–9. A space inside the number throws as well.
  for (QChar c : nn)
    if (!c.isDigit() || c.unicode() > 127)
      throw bol::EBolError(S(QStringLiteral("Caracter inválido na composição do NOSSO NÚMERO")));
  // Modulo 11, weights 2 to 9 from the right; 11 less the remainder, and 1
  // where that gives 10 or 11 (the calculator's digit 0).
  bol::TBolCalcDigito modulo;
  modulo.CalculoPadrao();
  modulo.Documento = S(nn);
  modulo.Calcular();
  return QString::number(modulo.DigitoFinal == 0 ? 1 : modulo.DigitoFinal);
}

QString TMontagemBoletos::AjustarNossoNumero(const QString& banco, const QString& nossoNumero,
                                             int idDuplicata) {
  // The number is returned unchanged when the profile does not ask for the digit or the number has
  // more than ten characters. An eleven-character value stored here therefore never gets a second
  // digit on a later call.
  if (!PerfilBanco(banco).NossoNumeroComDigitoModulo11 || nossoNumero.size() > 10) return nossoNumero;
  const QString digito = DigitoNossoNumeroCaixa(nossoNumero);
  // The stored form has eleven characters: the ten-digit number followed by its digit.
  const QString completo = InteiroDoTexto(nossoNumero).rightJustified(10, QLatin1Char('0')) + digito;
  // The receivable's row is updated at once, so the completed number stays in the database even if
  // no boleto is printed afterwards.
  TVTSQLQuery q;
  q.SetSQLConnection(Conexao());
  q.SetSQL(QStringLiteral("UPDATE DUPLICATAS SET NUMDUPBANCO_DP = :NOSSONUM WHERE ID_DP = :ID"));
  q.ParamByName(QStringLiteral("NOSSONUM")).SetAsString(completo);
  q.ParamByName(QStringLiteral("ID")).SetAsInteger(idDuplicata);
  q.ExecSQL();
  return completo;
}

void TMontagemBoletos::AdicionarTitulo(const TContaCobranca& conta, const TVTClientDataSet& ds) {
  // The title is created in the boleto's list first, and every later assignment fills it in place.
  bol::TBolTitulo& t = boleto_.CriarTituloNaLista();
  // Type 0 accounts take their carteira from the profile's CobreBemX setting and follow the
  // per-item automatic-message flags further down.
  const bool motor0 = conta.TIPO_CONFIG_CC == 0;
  t.SetVencimento(Data(ds, "VENCTO_DP"));
  // Document date: the receivable's issue; processing date: the day the
  // boleto is made (the injectable clock), as the remittance sets them.
  t.DataDocumento = Data(ds, "EMISSAO_DP");
  const QString num = Texto(ds, "NUM_DP");
  // Simplified numbering prints only the number as an integer; otherwise it prints the number and
  // the order, e.g. "1234-2".
  t.NumeroDocumento = ds.FieldByName(QStringLiteral("IMP_NUM_DOCTO_SIMPLIF")).AsBoolean()
                          ? S(InteiroDoTexto(num))
                          : S(num + QLatin1Char('-') + Texto(ds, "ORD_DP"));
  t.EspecieMod = "R$";
  t.EspecieDoc = S(conta.TIPO_COBRANCA_CC);
  // Any value other than "S" means no acceptance.
  t.Aceite =
      conta.ACEITE_CC == QLatin1String("S") ? bol::TBolAceiteTitulo::atSim : bol::TBolAceiteTitulo::atNao;
  t.DataProcessamento = bol::Today();

  // This call may rewrite NUMDUPBANCO_DP in the database before the number is printed.
  const QString nn = AjustarNossoNumero(conta.BANCO_CO, Texto(ds, "NUMDUPBANCO_DP"),
                                        ds.FieldByName(QStringLiteral("ID_DP")).AsInteger());
  t.CarteiraEnvio = bol::TBolCarteiraEnvio::tceBanco;
  const TPerfilBanco& perfil = PerfilBanco(conta.BANCO_CO);
  QString carteira = conta.CARTEIRA_CC;
  if (motor0) {
    switch (perfil.CarteiraBoletoCobreBemX) {
      case TCarteiraBoleto::Conta:
        break;
      case TCarteiraBoleto::Componente:
        carteira = CobreBemXDisponivel(cobreBemX_).CodigoCarteira();
        // The component's carteira is cut to two characters, so "109" becomes "10".
        if (carteira.size() > 2) carteira = carteira.left(2);
        break;
      case TCarteiraBoleto::OutroDado2:
        carteira = conta.OUTRODADOCONFIGURACAO2_CC;
        break;
    }
  }
  // A fixed carteira in the profile overrides every choice above, for every account type.
  if (perfil.CarteiraBoletoFixa) carteira = QString::fromLatin1(perfil.CarteiraBoletoFixa);
  // A profile digit count cuts the number from the left: with 8, "12345678901" becomes "12345678".
  // A count of 0 keeps the number whole.
  const QString numero = perfil.DigitosNossoNumeroBoleto > 0 ? nn.left(perfil.DigitosNossoNumeroBoleto) : nn;
  boleto_.Banco().BancoClass().DefineTituloImpresso(t, S(carteira), S(numero));

  // This must be set before interest and discount, because both are percentages of
  // ValorDocumento(). The account's fee is added to the listing's computed value.
  t.SetValorDocumento(ValorCampo(ds, "VALORCALC") + conta.TARIFA_CC.value_or(bol::Money()));

  // Payer: the billing address when the client has one.
  bol::TBolSacado& s = *t.Sacado;
  s.NomeSacado = S(Texto(ds, "NOME_CL"));
  s.CNPJCPF = S(Texto(ds, "CGC_CL"));
  // The listing joins the client's ENDERCLI row of type "01" (CODCLI_EN is
  // null when there is none).
  if (!ds.FieldByName(QStringLiteral("CODCLI_EN")).IsNull()) {
    s.Logradouro = S(Texto(ds, "RUA_EN"));
    s.Numero = S(Texto(ds, "NUMERO_EN"));
    s.Complemento = S(Texto(ds, "COMPL_EN"));
    s.Bairro = S(Texto(ds, "BAIRRO_EN"));
    s.Cidade = S(Texto(ds, "CIDADE_EN"));
    s.UF = S(Texto(ds, "UF_EN"));
    // The postcode keeps only its digits.
    s.CEP = bol::OnlyNumbers(S(Texto(ds, "CEP_EN")));
  } else {
    s.Logradouro = S(Texto(ds, "RUA_CL"));
    s.Numero = S(Texto(ds, "ENDER_NUMERO_CL"));
    s.Complemento = S(Texto(ds, "ENDER_COMPL_CL"));
    s.Bairro = S(Texto(ds, "BAIRRO_CL"));
    s.Cidade = S(Texto(ds, "CIDADE_CL"));
    s.UF = S(Texto(ds, "UF_CL"));
    s.CEP = bol::OnlyNumbers(S(Texto(ds, "CEP_CL")));
  }
  s.Email = S(Texto(ds, "EMAIL_CL"));

  // Guarantor: of the remittance row, or of the ERP bank account.
  const bool daRemessa = Texto(ds, "SACADOR_DUPLICATA_RD") == QLatin1String("S");
  // The remittance's guarantor is used when SACADOR_DUPLICATA_RD is "S", otherwise the account's;
  // an account without an inscription type counts as "0".
  const QString nome = daRemessa ? Texto(ds, "NOME_SACADOR_RD") : conta.AVALISTA_CO;
  const QString documento = daRemessa ? Texto(ds, "CNPJ_SACADOR_RD") : conta.NUMINSC_AVALISTA_CO;
  const QString tipoAvalista =
      daRemessa ? Texto(ds, "TIPO_SACADOR_RD")
                : (conta.TPINSC_AVALISTA_CO.isEmpty() ? QStringLiteral("0") : conta.TPINSC_AVALISTA_CO);
  bol::TBolSacadoAvalista& a = s.SacadoAvalista;
  // Only "1" and "2" set the person type; "0" or any other value leaves the default.
  if (tipoAvalista == QLatin1String("1")) a.Pessoa = bol::TBolPessoa::pFisica;
  if (tipoAvalista == QLatin1String("2")) a.Pessoa = bol::TBolPessoa::pJuridica;
  a.CNPJCPF = S(documento);
  // Profiles with AvalistaSoNome print the name alone. Otherwise the name is cut or padded to 70
  // characters before the document label, and a missing name leaves only the label, right-aligned
  // within 70 spaces.
  if (PerfilBanco(conta.BANCO_CO).AvalistaSoNome)
    a.NomeAvalista = S(nome);
  else if (nome.isEmpty())
    a.NomeAvalista = S(QStringLiteral(" CPF / CNPJ: ").rightJustified(70, QLatin1Char(' ')));
  else
    a.NomeAvalista =
        S(nome.leftJustified(70, QLatin1Char(' '), true) + QStringLiteral(" CPF / CNPJ: ") + documento);

  const bol::Money abatimento = ValorCampo(ds, "ABATIMENTO_DP");
  // The rebate applies only when the row asks for it and the amount is positive.
  if (Texto(ds, "GERAR_ABATIMENTO_COBRANCA_DP") == QLatin1String("S") && abatimento > bol::Money())
    t.ValorAbatimento = abatimento;
  // For example, 1000.00 at 0.03 gives 0.30; the engine rules below may zero it.
  t.ValorMoraJuros = Percentual(t.ValorDocumento(), conta.JUROS_CC.value_or(bol::Money()));

  const bol::Money percDesc = ValorCampo(ds, "PERCDESC_DP");
  const bol::Money vrDesc = ValorCampo(ds, "VRDESCTO_DP");
  // A discount applies only to linked rows that have a percentage or a fixed amount. It is valid
  // until the due date: the percentage part is rounded by ArredondarFormato and the fixed amount
  // added, so 2% of 500.00 plus 5.00 gives 15.00.
  if (Texto(ds, "VINCULA_DP") == QLatin1String("S") && (percDesc > bol::Money() || vrDesc > bol::Money())) {
    t.DataDesconto = Data(ds, "VENCTO_DP");
    t.ValorDesconto = ArredondarFormato(Percentual(t.ValorDocumento(), percDesc)) + vrDesc;
    // The discount text is added only when the standard message is off, which the set-up turns on.
    if (!boleto_.ImprimirMensagemPadrao)
      AcrescentarMensagem(t.Mensagem,
                          QStringLiteral(" Conceder desconto de R$ %1 para pagamento até %2")
                              .arg(QString::fromStdString(t.ValorDesconto.FormatBR()),
                                   QString::fromStdString(bol::FormatDate(t.DataDesconto, "dd/mm/yyyy"))));
  }
  // This profile lookup uses the integer value of the bank code, e.g. 41 for "041".
  t.ValorOutrosCreditos = PerfilBanco(InteiroDoTexto(conta.BANCO_CO).toInt()).AcrescimoEmOutrosCreditos
                              ? ValorCampo(ds, "VRACRESCIMO_DP")
                              : bol::Money();
  // A protest date is set only when the account protests and has a positive day count; the date is
  // the due date plus those days.
  if (conta.COBRANCA_COM_PROTESTO_CO == QLatin1String("S") && conta.PROTESTO_DIAS_CC.value_or(0) > 0)
    t.SetDataProtesto(t.Vencimento() + *conta.PROTESTO_DIAS_CC);
  t.PercentualMulta = conta.MULTA_CC.value_or(bol::Money()).ToDouble();

  // Type 0 clears each item whose automatic-message flag is not "S". Other types clear all three
  // items only when the standard message is off.
  if (motor0) {
    if (conta.MSG_JUROS_AUTO_CC != QLatin1String("S")) t.ValorMoraJuros = bol::Money();
    if (conta.MSG_MULTA_AUTO_CC != QLatin1String("S")) t.PercentualMulta = 0;
    if (conta.MSG_PROTESTO_AUTO_CC != QLatin1String("S")) t.SetDataProtesto(0);
  } else if (!boleto_.ImprimirMensagemPadrao) {
    t.ValorMoraJuros = bol::Money();
    t.PercentualMulta = 0;
    t.SetDataProtesto(0);
  }
  // The row's collection instructions follow any discount line already added.
  AcrescentarMensagem(t.Mensagem, Texto(ds, "INSTRUCAO_COBRANCA"));
  t.TextoLivre = S(conta.DEMONSTRATIVO_CC);
  t.OcorrenciaOriginal.Tipo = bol::TBolTipoOcorrencia::toRemessaBaixar;
  t.Instrucao1 = Instrucao(conta.INST_COB1_CC);
  t.Instrucao2 = Instrucao(conta.INST_COB2_CC);
}
