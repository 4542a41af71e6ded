/*
 * Fills the boleto component's bank and beneficiary from one collection account row, steered by
 * the bank profile chosen by BANCO_CO and by the caller's TUsoConta flags. ConfigurarBeneficiario
 * calls ConfigurarBanco first, then writes document, agency, account, codes, issue, address and
 * phone onto the Cedente in a fixed order. Part of that order matters: VersoesPeloCedente reads
 * the beneficiary code that was just written. Codes come either straight from account columns or
 * through Coluna, which applies one profile rule per code. ChecarDadosDaConta, run afterwards,
 * only appends the account's name to the model's refusal.
 */
#include "accounts/ConfiguracaoBoleto.h"

#include "accounts/BancosBolBoleto.h"
#include "accounts/ContaCobranca.h"
#include "accounts/PerfisBanco.h"
#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"

// Trims before parsing, and reprinting drops leading zeros and a plus sign: " 007" gives "7".
// Empty text throws, and the message quotes the untrimmed text.
QString InteiroDoTexto(const QString& t) {
  bool ok = false;
  const qlonglong n = t.trimmed().toLongLong(&ok);
  if (!ok) throw bol::EBolError(QStringLiteral("'%1' não é um valor inteiro válido").arg(t).toStdString());
  return QString::number(n);
}

namespace {

std::string S(const QString& t) {
  return t.toStdString();
}

// Each rule names one source column or derivation. Nenhuma yields empty text, though Codigo never
// passes it.
QString Coluna(TColunaCedente coluna, const TContaCobranca& conta, const TParametros& parametros) {
  switch (coluna) {
    case TColunaCedente::Nenhuma:
      break;
    case TColunaCedente::Cedente:
      return conta.CEDENTE_CC;
    case TColunaCedente::CedenteDigitos:
      return QString::fromStdString(bol::OnlyNumbers(S(conta.CEDENTE_CC)));
    case TColunaCedente::CedenteInteiro:
      return InteiroDoTexto(conta.CEDENTE_CC);
    case TColunaCedente::ConvenioDoCedente: {
      const QString cedente = conta.CEDENTE_CC;
      // Up to 7 characters are taken whole, and exactly 18 characters are cut to their first 9.
      // Any length from 8 to 17, or above 18, is refused.
      if (cedente.size() > 7 && cedente.size() != 18)
        throw bol::EBolError(S(QStringLiteral("Código de cedente incorreto.")));
      // Example: "1234" becomes "0001234". rightJustified pads but never truncates, so nine
      // significant digits in the first 9 characters stay nine.
      return InteiroDoTexto(cedente.size() > 7 ? cedente.left(9) : cedente).rightJustified(7, QLatin1Char('0'));
    }
    case TColunaCedente::NumeroConta:
      return conta.NUMCONTA_CC;
    case TColunaCedente::Convenio:
      return conta.CONVENIO_CC;
    case TColunaCedente::Modalidade:
      return conta.MODALIDADE_CC;
    case TColunaCedente::ModalidadeOu101:
      return conta.MODALIDADE_CC.isEmpty() ? QStringLiteral("101") : conta.MODALIDADE_CC;
    case TColunaCedente::Transmissao:
      return conta.CODIGO_TRANSMISSAO_CC;
    case TColunaCedente::OutroDado1:
      return conta.OUTRODADOCONFIGURACAO1_CC;
    case TColunaCedente::Operacao:
      return conta.OPERACAO_CC;
    case TColunaCedente::ParametroOperacao:
      return UltimoParametro(parametros, QStringLiteral("Operacao"));
  }
  return QString();
}

// A code set by a rule of the bank; a code without a rule is left alone.
void Codigo(std::string& destino, TColunaCedente coluna, const TContaCobranca& conta,
            const TParametros& parametros) {
  // Nenhuma leaves the field alone: it stays empty after LimparCodigos, and otherwise keeps what
  // the component held.
  if (coluna != TColunaCedente::Nenhuma) destino = S(Coluna(coluna, conta, parametros));
}

void VersoesPeloCedente(bol::TBolBoleto& boleto, const TPerfilBanco& perfil) {
  if (!perfil.VersaoLayoutPeloCedente) return;
  // Measures characters, not bytes. Any length other than 6 or 7 keeps the versions
  // ConfigurarBanco set.
  const qsizetype tamanho = QString::fromStdString(boleto.Cedente().CodigoCedente).size();
  if (tamanho == 6) {
    boleto.Banco().SetLayoutVersaoArquivo(101);
    boleto.Banco().SetLayoutVersaoLote(60);
  } else if (tamanho == 7) {
    boleto.Banco().SetLayoutVersaoArquivo(107);
    boleto.Banco().SetLayoutVersaoLote(67);
  }
}

void Documento(bol::TBolCedente& c, const TContaCobranca& conta, const TUsoConta& uso) {
  // The ERP account decides the person type by an 11-character NUMINSC_CO, and the collection
  // account by TPINSC_CO "1".
  const bool fisica = uso.ContaDoErp ? conta.NUMINSC_CO.size() == 11 : conta.TPINSC_CO == QLatin1String("1");
  c.SetTipoInscricao(fisica ? bol::TBolPessoaCedente::pFisica : bol::TBolPessoaCedente::pJuridica);
  c.SetCNPJCPF(S(conta.NUMINSC_CO));
  c.Nome = S(conta.NOMETITULAR_CO);
}

void Endereco(bol::TBolCedente& c, const TContaCobranca& conta, bool doBeneficiario) {
  // The choice is made once for all seven fields, so the address never mixes the beneficiary's and
  // the branch's parts.
  const bool proprio = doBeneficiario && !conta.ENDER_BENEF_RUA_CC.isEmpty();
  c.Logradouro = S(proprio ? conta.ENDER_BENEF_RUA_CC : conta.RUA_FI);
  c.NumeroRes = S(proprio ? conta.ENDER_BENEF_NUMERO_CC : conta.NUMERO_FI);
  c.Complemento = S(proprio ? conta.ENDER_BENEF_COMPLEMENTO_CC : conta.COMPLEMENTO_FI);
  c.Bairro = S(proprio ? conta.ENDER_BENEF_BAIRRO_CC : conta.BAI_FI);
  c.Cidade = S(proprio ? conta.ENDER_BENEF_CIDADE_CC : conta.CID_FI);
  c.UF = S(proprio ? conta.ENDER_BENEF_UF_CC : conta.UF_FI);
  // The copy is needed because remove mutates and `conta` is const. "01234-567" becomes
  // "01234567".
  c.CEP = S(QString(proprio ? conta.ENDER_BENEF_CEP_CC : conta.CEP_FI).remove(QLatin1Char('-')));
}

}  // namespace

// Designated initializers leave every unlisted flag at its default. EmissaoEDistribuicao therefore
// stays true everywhere except kUsoBoletoCobreBemX, and a null Codigos means the account columns
// are copied as they are.
const TUsoConta kUsoRemessa = {.DocumentoPrimeiro = true,
                               .LimparFantasia = true,
                               .LimparDigitoAgenciaConta = true,
                               .CaracteristicaECarteira = true,
                               .TipoDocumento = true,
                               .VersaoPeloCedente = true,
                               .RegrasDaRemessa = true,
                               .Telefone = true};
const TUsoConta kUsoRetorno = {.DocumentoPrimeiro = true,
                               .LimparFantasia = true,
                               .LimparDigitoAgenciaConta = true,
                               .CaracteristicaECarteira = true,
                               .Telefone = true};
const TUsoConta kUsoBoleto = {.LimparDigitoAgenciaConta = true,
                              .Codigos = &TPerfilBanco::CedenteBoleto,
                              .LimparCodigos = true,
                              .VersaoPeloCedente = true,
                              .EnderecoDoBeneficiario = true,
                              .Telefone = true};
const TUsoConta kUsoBoletoCobreBemX = {.ContaDoErp = true,
                                       .Codigos = &TPerfilBanco::CedenteBoletoCobreBemX,
                                       .EmissaoEDistribuicao = false,
                                       .VersaoPeloCedente = true,
                                       .EnderecoDoBeneficiario = true};

// Scans the whole list so that a later duplicate overrides an earlier one.
QString UltimoParametro(const TParametros& parametros, const QString& nome) {
  QString valor;
  for (const TParametro& p : parametros)
    if (p.ParamName == nome) valor = p.ParamValue;
  return valor;
}

QString NoCadastroDaConta(const TContaCobranca& conta) {
  return QStringLiteral(" no cadastro da conta de cobrança \"%1\" (tela Contas de cobrança)").arg(conta.NOME_CC.trimmed());
}

void ChecarDadosDaConta(bol::TBolBoleto& boleto, const TContaCobranca& conta) {
  try {
    boleto.ChecarDadosObrigatorios();
  } catch (const bol::EBolError& e) {
    // Only EBolError is rewrapped. Any other exception passes through with no account name.
    throw bol::EBolError(e.what() + S(NoCadastroDaConta(conta) + QLatin1Char('.')));
  }
}

QString ConfigurarBeneficiario(bol::TBolBoleto& boleto, const TContaCobranca& conta, const TUsoConta& uso,
                               const TParametros& parametros) {
  // Throws before the Cedente is touched, so a refused bank leaves the beneficiary as it was.
  ConfigurarBanco(boleto, conta.BANCO_CO);
  const TPerfilBanco& perfil = PerfilBanco(conta.BANCO_CO);
  bol::TBolCedente& c = boleto.Cedente();

  if (uso.DocumentoPrimeiro) Documento(c, conta, uso);
  if (uso.LimparFantasia) c.FantasiaCedente.clear();
  if (uso.ContaDoErp) {
    // Keeps the text before the first hyphen: "12345-6" gives "12345", then "1234" under
    // AgenciaQuatroDigitosCobreBemX. Text without a hyphen is kept whole.
    QString agencia = conta.AGENCIA_CC.section(QLatin1Char('-'), 0, 0);
    if (perfil.AgenciaQuatroDigitosCobreBemX && agencia.size() > 4) agencia = agencia.left(4);
    c.SetAgencia(S(agencia));
    c.AgenciaDigito =
        S(perfil.DigitoAgenciaEmBrancoCobreBemX && conta.DIGITO_AG_CO.isEmpty() ? QStringLiteral(" ")
                                                                                : conta.DIGITO_AG_CO);
  } else {
    c.SetAgencia(S(conta.AGENCIA_CC));
    c.AgenciaDigito = S(conta.DIG_AGENCIA_CC);
  }
  if (!uso.DocumentoPrimeiro) Documento(c, conta, uso);
  if (!uso.ContaDoErp) {
    c.SetConta(S(conta.NUMCONTA_CC));
    c.ContaDigito = S(conta.DIG_CONTA_CC);
  }
  if (uso.LimparDigitoAgenciaConta) c.DigitoVerificadorAgenciaConta.clear();
  // The profile's agency list is space-separated and compared exactly with AGENCIA_CC. The "0"
  // digit is assigned after the clearing above, so it survives.
  if (uso.RegrasDaRemessa && QString::fromLatin1(perfil.AgenciasDigitoAgenciaContaZero)
                                 .split(QLatin1Char(' '), Qt::SkipEmptyParts)
                                 .contains(conta.AGENCIA_CC))
    c.DigitoVerificadorAgenciaConta.assign(1, '0');
  if (uso.CaracteristicaECarteira) {
    ConfigurarCaracTitulo(boleto, conta.CARAC_TITULO_CC);
    ConfigurarTipoCarteira(boleto, conta.TIPO_CARTEIRA_CC);
  }

  if (uso.Codigos) {
    // The pointer-to-member picks which of the profile's rule sets this set-up uses.
    const TCedenteBoleto& regras = perfil.*uso.Codigos;
    if (uso.LimparCodigos) {
      c.CodigoCedente.clear();
      c.Convenio.clear();
      c.Modalidade.clear();
      c.CodigoTransmissao.clear();
      c.Operacao.clear();
    }
    Codigo(c.CodigoCedente, regras.Codigo, conta, parametros);
    // Must follow CodigoCedente, whose length it reads.
    if (uso.VersaoPeloCedente) VersoesPeloCedente(boleto, perfil);
    Codigo(c.Convenio, regras.Convenio, conta, parametros);
    Codigo(c.Modalidade, regras.Modalidade, conta, parametros);
    Codigo(c.CodigoTransmissao, regras.Transmissao, conta, parametros);
    Codigo(c.Operacao, regras.Operacao, conta, parametros);
    switch (regras.MensagemPadrao) {
      // Sempre leaves the component's own setting untouched.
      case TMensagemPadraoBoleto::Sempre:
        break;
      case TMensagemPadraoBoleto::PeloParametro: {
        const QString imprimir = UltimoParametro(parametros, QStringLiteral("ImprimirMsgPadrao"));
        // A non-empty parameter prints only for "S". With no parameter, the message prints unless
        // TIPO_EMISSAO_CC is "B".
        boleto.ImprimirMensagemPadrao = !imprimir.isEmpty() ? imprimir == QLatin1String("S")
                                                            : conta.TIPO_EMISSAO_CC != QLatin1String("B");
        break;
      }
      case TMensagemPadraoBoleto::Nunca:
        boleto.ImprimirMensagemPadrao = false;
        break;
    }
    // This early return skips the ERP account, issue, distribution, address and phone, leaving
    // them as the component held them.
    if (regras.AvisoSemOperacao && c.Operacao.empty()) return QString::fromUtf8(regras.AvisoSemOperacao);
  } else {
    c.CodigoCedente = S(conta.CEDENTE_CC);
    if (uso.VersaoPeloCedente) VersoesPeloCedente(boleto, perfil);
    c.CodigoTransmissao = S(conta.CODIGO_TRANSMISSAO_CC);
    c.Convenio = S(conta.CONVENIO_CC);
    c.Modalidade = S(conta.MODALIDADE_CC);
    c.Operacao = S(conta.OPERACAO_CC);
  }
  if (uso.ContaDoErp) {
    c.SetConta(S(conta.CONTA_CO));
    c.ContaDigito = S(conta.DIGITO_CO_CO);
  }

  if (uso.EmissaoEDistribuicao) {
    ConfigurarResponsavelEmissao(boleto, conta.TIPO_EMISSAO_CC);
  } else {
    // Sets only the issue; IdentDistribuicao keeps its earlier value.
    c.ResponEmissao = conta.TIPO_EMISSAO_CC == QLatin1String("B") ? bol::TBolResponEmissao::tbBancoEmite
                                                                  : bol::TBolResponEmissao::tbCliEmite;
  }
  // Overrides the distribution just chosen: "N" makes the beneficiary distribute, and any other
  // value the bank.
  if (uso.RegrasDaRemessa && perfil.DistribuicaoPeloNossoNumero)
    c.IdentDistribuicao = conta.BANCO_NOSSONUMERO_CC == QLatin1String("N")
                              ? bol::TBolIdentDistribuicao::tbClienteDistribui
                              : bol::TBolIdentDistribuicao::tbBancoDistribui;
  if (uso.TipoDocumento) ConfigurarTipoDocumento(boleto, conta.TIPO_DOCTO_CC);
  // Runs for every set-up. Only the source of the address depends on the flag.
  Endereco(c, conta, uso.EnderecoDoBeneficiario);
  if (uso.Telefone) c.Telefone = S(conta.FONE_FI);
  return QString();
}
