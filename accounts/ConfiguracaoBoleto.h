#pragma once
// The one place where a collection account becomes the boleto component's
// bank and beneficiary: the remittance export, the return import and the
// boleto screen (on either engine) call ConfigurarBeneficiario with the
// set-up they make. What a bank does differently is a field of its profile
// (PerfisBanco: CedenteBoleto, CedenteBoletoCobreBemX, VersaoLayoutPeloCedente,
// ...); what a set-up does differently is a field of its TUsoConta below.
// The set-ups keep to themselves what is not the beneficiary's (the file
// names and folders, the account's parameters of their own).
#include <QString>

#include "boleto/BolBoleto.h"
#include "data/DPrinc.h"

struct TContaCobranca;

// A text read as an integer, written back in decimal; an EBolError naming
// the text when it is not one.
QString InteiroDoTexto(const QString& t);

struct TPerfilBanco;
struct TCedenteBoleto;

// What one set-up puts onto the beneficiary.
struct TUsoConta {
  // Agency, account and person from the ERP bank account, as the CobreBemX
  // engine keeps them: AGENCIA_CC up to its first "-" (4 characters at most
  // for a bank whose profile has AgenciaQuatroDigitosCobreBemX), DIGITO_AG_CO
  // (a blank for an empty one under DigitoAgenciaEmBrancoCobreBemX),
  // CONTA_CO and DIGITO_CO_CO (after the codes), a natural person when
  // NUMINSC_CO has 11 characters. Otherwise the collection account's
  // AGENCIA_CC, DIG_AGENCIA_CC, NUMCONTA_CC and DIG_CONTA_CC, a natural person
  // when TPINSC_CO is "1".
  bool ContaDoErp = false;
  // Name and document are put (and a wrong document refused) before the
  // agency and the account; otherwise after the agency.
  bool DocumentoPrimeiro = false;
  // Trading name and agency/account check digit emptied.
  bool LimparFantasia = false;
  bool LimparDigitoAgenciaConta = false;
  // The codes (CodigoCedente, Convenio, Modalidade, CodigoTransmissao,
  // Operacao) by the bank profile's rules for the boleto (this member of
  // the profile); null: the account's columns as they are (CEDENTE_CC,
  // CONVENIO_CC, MODALIDADE_CC, CODIGO_TRANSMISSAO_CC, OPERACAO_CC).
  TCedenteBoleto TPerfilBanco::*Codigos = nullptr;
  // With Codigos, the codes emptied first: a code the bank's rules leave out
  // is empty rather than what the component held.
  bool LimparCodigos = false;
  // CARAC_TITULO_CC and TIPO_CARTEIRA_CC mapped onto the beneficiary
  // (BancosBolBoleto), and TIPO_DOCTO_CC.
  bool CaracteristicaECarteira = false;
  bool TipoDocumento = false;
  // Issue and distribution from TIPO_EMISSAO_CC (ConfigurarResponsavelEmissao);
  // otherwise the issue alone: the bank's for "B", the company's for any other.
  bool EmissaoEDistribuicao = true;
  // The layout versions follow the beneficiary code's length, for a bank
  // whose profile has VersaoLayoutPeloCedente: 6 characters give 101 and 60,
  // 7 give 107 and 67.
  bool VersaoPeloCedente = false;
  // The remittance's rules of the profile: agencies whose agency/account
  // digit is "0" (AgenciasDigitoAgenciaContaZero), the distribution by who
  // numbers the titles (DistribuicaoPeloNossoNumero).
  bool RegrasDaRemessa = false;
  // The beneficiary's own address (ENDER_BENEF_*) when it has a street;
  // otherwise, and always without it, the branch's.
  bool EnderecoDoBeneficiario = false;
  bool Telefone = false;
};

// The remittance export, the return import, and the boleto screen on the
// boleto-model engine and on the CobreBemX engine.
extern const TUsoConta kUsoRemessa;
extern const TUsoConta kUsoRetorno;
extern const TUsoConta kUsoBoleto;
extern const TUsoConta kUsoBoletoCobreBemX;

// ConfigurarBanco with the account's BANCO_CO, then the beneficiary as `uso`
// says. `parametros` are the account's parameter pairs (the boleto's rules
// read "ImprimirMsgPadrao" and "Operacao" there); the standard messages'
// switch of the component is changed only by a profile that says so.
// Returns the warning that ends a boleto's set-up (an operation the bank
// needs and the account lacks), empty when the set-up is complete.
// Failures: bol::EBolError (ConfigurarBanco's, "Código de cedente
// incorreto.", "'X' não é um valor inteiro válido", a setter's refusal).
QString ConfigurarBeneficiario(bol::TBolBoleto& boleto, const TContaCobranca& conta, const TUsoConta& uso,
                               const TParametros& parametros = {});

// Where a refusal about the account's own data is fixed, to follow the
// refusal's sentence: " no cadastro da conta de cobrança "NOME" (tela
// Contas de cobrança)".
QString NoCadastroDaConta(const TContaCobranca& conta);

// The boleto model's check of the beneficiary's mandatory data (agency,
// account, their digits, name) as the bank's layout asks it, after
// ConfigurarBeneficiario: a refusal names the account and the screen where
// to fix it ("Dígito da conta não informado no cadastro da conta de cobrança
// ..."). Failures: bol::EBolError.
void ChecarDadosDaConta(bol::TBolBoleto& boleto, const TContaCobranca& conta);

// The last parameter of that name (empty when there is none).
QString UltimoParametro(const TParametros& parametros, const QString& nome);
