#pragma once
// Putting a collection account onto a boleto component: the bank numbers the
// boleto-model engine serves, the bank layout chosen by bank number with the
// extras one bank needs, and four mappers from the one-letter or one-digit
// codes stored in the account to enumerations of the beneficiary. The bank
// layout and the mappers are called by ConfigurarBeneficiario
// (ConfiguracaoBoleto.h), the one set-up of the remittance export, the return
// import and the boleto screen; the screens and engines themselves ask only
// BancosBol and MensagemBancoNaoSuportado (the account set-up, the boleto
// screen, the return import) and VerificarContaCobranca (the remittance
// screen). None keeps state, none reads the database (each caller passes the
// text of one column of its account row).
//
// Texts are compared exactly and case-sensitively (a bank number without its
// leading zeros is another text, "e" is not "E"). Failures are
// bol::EBolError with the messages below; the callers let them reach the
// user.
//
// Calling order (ConfigurarBeneficiario keeps it): ConfigurarBanco before the
// beneficiary is filled (the layout decides the widths of agency and
// account), the mappers after it.
#include <QString>
#include <QStringList>

#include "boleto/BolBoleto.h"

class TCobreBemX;
struct TContaCobranca;

// "Banco não suportado para este tipo de configuração."
QString MensagemBancoNaoSuportado();

// The bank numbers of the boleto-model engine: the profiles (PerfisBanco) of
// the banks the layouts' registry serves, in the profiles' order. An account
// of that engine whose BANCO_CO is not listed is refused by every screen with
// MensagemBancoNaoSuportado.
QStringList BancosBol();

// Sets the bank layout of the component from the bank-number text:
//  1. the bank type of bank 1 (Banco do Brasil), unconditionally;
//  2. the bank type of the number ("'X' não é um valor inteiro válido" when
//     the text is not an integer; the boleto model's "Erro ao configurar o
//     tipo de cobrança..." for a number it does not know). Passing through
//     bank 1 gives every other bank a fresh layout object on every call;
//  3. a bank whose profile has ConfiguracaoAceita: its profile's
//     AjusteLayout, when it has one (recording density, layout versions and
//     payment place); any other text (also "01", after step 2 chose Banco do
//     Brasil): MensagemBancoNaoSuportado, the bank type staying as step 2
//     left it.
// `carteira` and `descricaoCarteira` are accepted and not used.
void ConfigurarBanco(bol::TBolBoleto& boleto, const QString& banco, const QString& carteira = QString(),
                     const QString& descricaoCarteira = QString());

// Cedente.CaracTitulo from CARAC_TITULO_CC: "CAU", "CRR", "DES", "DIR", "DIE",
// "SIM", "SRR", "VEN", "VIN"; any other text leaves it unchanged.
void ConfigurarCaracTitulo(bol::TBolBoleto& boleto, const QString& texto);
// Cedente.TipoCarteira from TIPO_CARTEIRA_CC: "E" electronic, "R" registered,
// "S" simple; any other text leaves it unchanged.
void ConfigurarTipoCarteira(bol::TBolBoleto& boleto, const QString& texto);
// Cedente.ResponEmissao and IdentDistribuicao from TIPO_EMISSAO_CC: "E" the
// beneficiary issues and distributes; any other text (also empty) the bank.
void ConfigurarResponsavelEmissao(bol::TBolBoleto& boleto, const QString& texto);
// Cedente.TipoDocumento from TIPO_DOCTO_CC: "1" or "2"; any other text leaves
// it unchanged.
void ConfigurarTipoDocumento(bol::TBolBoleto& boleto, const QString& texto);

// Whether the account can be used on this workstation, as the remittance
// screen asks when an account is chosen (the other screens check the bank
// against BancosBol themselves): an account of the CobreBemX engine needs the
// component (ECobreBemX with MensagemCobreBemXAusente when `cobreBemX` is
// nullptr); any other account must be of a bank of BancosBol (bol::EBolError
// with MensagemBancoNaoSuportado).
void VerificarContaCobranca(const TContaCobranca& conta, const TCobreBemX* cobreBemX);

// The account-dependent part of the boleto component's set-up, after
// VerificarContaCobranca: ConfigurarBanco with BANCO_CO and CARTEIRA_CC;
// then, for accounts of the boleto-model engine, the four mappers with
// CARAC_TITULO_CC, TIPO_CARTEIRA_CC, TIPO_EMISSAO_CC and TIPO_DOCTO_CC (the
// columns a CobreBemX account does not fill). The beneficiary's name,
// document, agency and account are the caller's. No screen calls it: the
// program's set-ups take these steps in ConfigurarBeneficiario.
void ConfigurarBolBoletoConta(bol::TBolBoleto& boleto, const TContaCobranca& conta,
                              const TCobreBemX* cobreBemX);
