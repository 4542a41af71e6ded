#pragma once
// The bank profiles: one row per bank number the program knows, holding what
// the program does differently for that bank when it sets up an account,
// exports a remittance, prints or e-mails a boleto and settles a return.
// A bank's file format lives in banks/ and boleto/ (the layouts); its
// behaviour in the screens and engines is asked here, by a named field, and
// nowhere else compares bank numbers.
//
// A profile is found by the bank-number text the ERP stores (BANCO_CO, three
// digits: "001", not "1") or by the number. A text or number of no row gets
// the empty profile: no rule of any bank applies to it.
#include <QString>
#include <QStringList>
#include <span>

// The extra layout settings an account of the bank gets when it is put onto
// the boleto model (ConfigurarBanco).
struct TAjusteLayoutBanco {
  const char* DensidadeGravacao;
  int VersaoArquivo;
  int VersaoLote;
  const char* LocalPagamento;
};

// Where the boleto screen takes a beneficiary code from (TCedenteBoleto).
enum class TColunaCedente : unsigned char {
  Nenhuma,            // no rule: the code is not set
  Cedente,            // CEDENTE_CC as it is
  CedenteDigitos,     // the digits of CEDENTE_CC
  CedenteInteiro,     // CEDENTE_CC read as an integer, written in decimal
  ConvenioDoCedente,  // the number in CEDENTE_CC (in its first 9 characters when
                      // longer than 7; "Código de cedente incorreto." when longer
                      // than 7 and not of 18) zero-filled to 7
  NumeroConta,        // NUMCONTA_CC
  Convenio,           // CONVENIO_CC
  Modalidade,         // MODALIDADE_CC
  ModalidadeOu101,    // MODALIDADE_CC, "101" when empty
  Transmissao,        // CODIGO_TRANSMISSAO_CC
  OutroDado1,         // OUTRODADOCONFIGURACAO1_CC
  Operacao,           // OPERACAO_CC
  ParametroOperacao,  // the account's last parameter "Operacao"
};

// Whether the boleto screen prints the component's standard messages.
enum class TMensagemPadraoBoleto : unsigned char {
  Sempre,         // as the set-up leaves it (yes)
  PeloParametro,  // the parameter "ImprimirMsgPadrao" ("S"), or when empty,
                  // unless the bank issues (TIPO_EMISSAO_CC "B")
  Nunca,
};

// How the boleto screen makes an account of the bank the beneficiary of the
// boletos it prints, for one engine (accounts/ConfiguracaoBoleto.h).
struct TCedenteBoleto {
  TColunaCedente Codigo = TColunaCedente::Nenhuma;
  TColunaCedente Convenio = TColunaCedente::Nenhuma;
  TColunaCedente Modalidade = TColunaCedente::Nenhuma;
  TColunaCedente Transmissao = TColunaCedente::Nenhuma;
  TColunaCedente Operacao = TColunaCedente::Nenhuma;
  // Without an operation the set-up ends with this warning.
  const char* AvisoSemOperacao = nullptr;
  TMensagemPadraoBoleto MensagemPadrao = TMensagemPadraoBoleto::Sempre;
};

// The title's carteira on a boleto of an account of the CobreBemX engine.
enum class TCarteiraBoleto : unsigned char {
  Conta,       // CARTEIRA_CC
  Componente,  // the CobreBemX account's CodigoCarteira, its first 2 characters
  OutroDado2,  // OUTRODADOCONFIGURACAO2_CC
};

struct TPerfilBanco {
  int Numero = 0;
  const char* Codigo = "";  // as BANCO_CO holds it: three digits
  const char* Nome = "";

  // --- Account set-up (accounts/) ---
  // ConfigurarBanco accepts an account of the bank (with AjusteLayout, when
  // there is one).
  bool ConfiguracaoAceita = false;
  const TAjusteLayoutBanco* AjusteLayout = nullptr;
  // Fields an account of the boleto model must fill for this bank.
  bool ExigeModalidade = false;
  bool ExigeConvenio = false;
  bool ExigeOperacao = false;
  bool ExigeTipoDocumento = false;
  // An account that protests may leave the protest days at zero.
  bool ProtestoSemDias = false;
  // The only protest term the bank takes, in days (0: any).
  int DiasProtestoUnico = 0;
  // An account must charge interest on overdue boletos.
  bool ExigeJuros = false;

  // --- Boletos (issuing/) ---
  // The word naming the bank in the boleto template's name
  // ("CobrancaBoleto<word>"); the second one for the Caixa's SIGCB layout.
  const char* PalavraBoleto = "";
  const char* PalavraBoletoSigcb = nullptr;
  // An account of the CobreBemX engine sets the component up with its own
  // agency, account, numbering, logo, layout and margins before the boletos
  // are made.
  bool CobreBemXImprimeComConta = false;
  // The "nosso número" is completed to ten digits and its check digit
  // (modulo 11, weights 2..9) and stored back in the receivable.
  bool NossoNumeroComDigitoModulo11 = false;
  // The guarantor's name goes alone, without the document after it.
  bool AvalistaSoNome = false;
  // The receivable's increase (VRACRESCIMO_DP) goes as other credits.
  bool AcrescimoEmOutrosCreditos = false;
  // A boleto the bank issues (TIPO_EMISSAO_CC "B") may be printed or sent
  // by the company only as a second copy; once printed or sent, only as a
  // second copy too.
  bool EmissaoBancoSoSegundaVia = false;
  // A boleto the bank issues may be printed or sent by the company only when
  // the workstation's ImprimirBoletoBB switch allows it (else the bank's
  // site makes it).
  bool EmissaoBancoSoLayoutDoBanco = false;
  // The beneficiary's address (street) must be filled to print or send.
  bool ExigeEnderecoBeneficiario = false;
  // The beneficiary's codes on a boleto, on the boleto-model engine and on
  // the CobreBemX engine.
  TCedenteBoleto CedenteBoleto{};
  TCedenteBoleto CedenteBoletoCobreBemX{};
  // CobreBemX engine: the agency is cut to its first 4 characters; an empty
  // agency digit is a blank.
  bool AgenciaQuatroDigitosCobreBemX = false;
  bool DigitoAgenciaEmBrancoCobreBemX = false;
  TCarteiraBoleto CarteiraBoletoCobreBemX = TCarteiraBoleto::Conta;
  // A bank the boleto model has no layout of, printed through the generic
  // one: a carteira of its own on the boleto, and the first digits of the
  // "nosso número" (0: all).
  const char* CarteiraBoletoFixa = nullptr;
  int DigitosNossoNumeroBoleto = 0;

  // --- Remittance (remittance/) ---
  bool RemoveAcentosRemessa = false;
  const char* ExtensaoRemessa = ".rem";
  // Agencies (blank-separated) whose agency/account check digit is "0".
  const char* AgenciasDigitoAgenciaContaZero = "";
  // Who distributes the boleto follows who numbers it (BANCO_NOSSONUMERO_CC).
  bool DistribuicaoPeloNossoNumero = false;
  // The layout versions follow the length of the beneficiary code (the
  // remittance and the boleto screen; ConfiguracaoBoleto.h).
  bool VersaoLayoutPeloCedente = false;
  // The account parameter "CodigoRemessa" sets the lot layout version.
  bool VersaoLotePeloParametro = false;
  // Each title gets a control key "RM" + eight digits from a generator (the
  // document number, the remittance row's key and an "NF:" message line).
  bool ChaveRM = false;
  // With ChaveRM, "seu número" is the receivable's number-order.
  bool SeuNumeroDaDuplicata = false;
  // The bank e-mails the boleto to the payer; with CarteiraEnvioEmail the
  // title says so in its carteira of dispatch.
  bool EnviaEmailPeloBanco = false;
  bool CarteiraEnvioEmail = false;
  // The interest code follows whether there is interest ("1", else "3").
  bool CodigoMoraPeloJuros = false;
  // Interest and fine are charged from the due date, not the day after.
  bool EncargosNoVencimento = false;
  // A title sent to protest carries a protest code (working days or none).
  bool NegativacaoPeloProtesto = false;
  // Protest terms of 3 to 5 days are working days, others calendar days.
  bool ProtestoDiasUteis3a5 = false;
  // The messages are the instruction's own lines (40 columns), without the
  // standard messages.
  bool MensagensDaInstrucao = false;
  // CNAB 400: instructions 93/94 put the instruction in the guarantor,
  // 66 negative-lists the payer.
  bool InstrucoesNoAvalistaCnab400 = false;
  // CobreBemX, CNAB 400: an account with a fine asks for the fine's record.
  bool RegistroMultaCnab400 = false;
  // The "nosso número" the company gives has eight digits and a check digit
  // position (counter × 10; a stored one is cut to eight).
  bool NossoNumeroOitoDigitos = false;
  // The invoice's data goes with the title.
  bool DadosNFe = false;
  // The remittance file is named "DE" + day-month + account + two digits and
  // the remittance number goes into its header.
  bool NumeroArquivoDaRemessa = false;
  // CobreBemX: the component calculates the boletos only when the bank
  // numbers them.
  bool CalculaSoComNossoNumeroDoBanco = false;
  // CobreBemX: without a fine, no detail record 3.
  bool SemRegistro3SemMulta = false;
  // CobreBemX: how the receivable's conditional discount is sent; the
  // carteira that sends it as data "CodigoDesconto1" (empty: any, when
  // DescontoComoDado), and the layout that takes the discount fields.
  bool DescontoComoDado = false;
  const char* CarteiraDescontoComoDado = "";
  bool DescontoComLimite = false;
  const char* LayoutDescontoComLimite = "";
  const char* CarteiraSoValorDesconto = "";
  // CobreBemX: protest is also sent as data "CodigoProtestoSICOOB".
  bool CodigoProtestoComoDado = false;
  // CobreBemX: the boleto's texts come from the account's statement with
  // line breaks as <BR>, without the automatic messages.
  bool DemonstrativoEmHtml = false;
  // CobreBemX: the company numbers the boletos by the counter and the
  // account's mask.
  bool NossoNumeroPelaMascara = false;
  // CobreBemX file rewrite. The account's modality (last two characters of
  // its first configuration datum) goes into segment P when the bank numbers
  // the boletos.
  bool ModalidadeNoSegmentoP = false;
  // Segment P gets protest code "1" at 221.
  bool CodigoProtesto1NoSegmentoP = false;
  // Carteiras (blank-separated) whose interest and fine dates move to the
  // day after the due date (and "0" at 72 of the file header).
  const char* CarteirasEncargosDiaSeguinte = "";
  // The carteira whose segment P leaves the write-off days blank when it
  // does not write off.
  const char* CarteiraSemPrazoBaixa = "";
  // Segment P's positions 60-61 (unless the parameter ManterPos61 is "S")
  // and write-off/return at 224-226 from the account; segment R's fine date
  // the day after the due date.
  bool BaixaEDataMultaNosSegmentosPR = false;
  // The delivery identification goes into segment P at 62.
  bool EntregaNoSegmentoP = false;
  // The correspondent bank's code is padded with blanks, not zeros.
  bool CorrespondenteComBrancos = false;
  // The parameters LayoutHeader and LayoutLote set the layout versions.
  bool VersoesLayoutPorParametro240 = false;
  // CNAB 400: the agency and the parameter "Contrato" go into each detail.
  bool AgenciaEContratoNoDetalhe400 = false;
  // CNAB 400: in this carteira the company code of the header goes without
  // its leading zeros into the header and every detail.
  const char* CarteiraEmpresaNoDetalhe400 = "";
  // CNAB 400: instruction 16's date is the day after the due date.
  bool DataInstrucao16DiaSeguinte400 = false;
  // The remittance screen does not demand a due date after today.
  bool VencimentoSemPrazoMinimo = false;
  // A protested title's instruction may be changed only up to the protest
  // limit.
  bool LimiteAlteracaoProtesto = false;

  // --- Return (returns/) ---
  // The carteira whose titles are discounted receivables.
  const char* CarteiraDescontada = "";
  // The return layout that reports the collection type where the others
  // report the carteira (type 4: a discounted receivable).
  const char* LayoutTipoCobrancaNaCarteira = "";
  // Discounted too: a payment without credit date.
  bool DescontadaPagamentoSemCredito = false;
  // The fine paid comes inside the other expenses.
  bool MultaNasOutrasDespesas = false;
  // Without SOMAR_JUROS_PAGO_RET the interest paid is added to the amount
  // settled, and the commission base is the amount paid.
  bool JurosForaDoValorPago = false;
  // With SOMAR_JUROS_PAGO_RET the commission base leaves out interest and
  // other expenses.
  bool ComissaoSemJurosEDespesas = false;
  // The component reads the beneficiary from the return's header.
  bool LeCedenteRetorno = true;
  // The extension (upper case) of the bank's test return files, refused.
  const char* ExtensaoRetornoTeste = "";
  // CNAB 400: occurrence 10 with motive 14 is a protest.
  bool ProtestoPeloMotivo14 = false;
  // CobreBemX: the occurrence code that is a payment whatever its motives.
  const char* OcorrenciaPagamentoCobreBemX = "";
  // CobreBemX: occurrence 06 with motive B9 is a mobile liquidation.
  bool LiquidacaoMobileB9 = false;
  // Occurrence 79 pairs its motives (negative-listing).
  bool MotivosEmPares79 = false;
  // A payment without credit date: the credit date is the occurrence date
  // plus the account's days, in working days, and never the occurrence date.
  bool CreditoEmDiasUteis = false;
  // A payment without credit date is credited on the occurrence date (in the
  // carteira given, or in any when CreditoNaOcorrencia).
  bool CreditoNaOcorrencia = false;
  const char* CarteiraCreditoNaOcorrencia = "";
  // Interest only, the larger of interest and fine; none in the carteira
  // CarteiraSemJuros.
  bool JurosSemMulta = false;
  const char* CarteiraSemJuros = "";
  // The fine (or interest) comes in the other credits field.
  bool MultaNosOutrosCreditos = false;
  // The tariff is added to the amount paid when interest is added.
  bool TarifaNoValorPago = false;
  // A carteira containing "SIG" gives short motives in segment W.
  bool MotivosCurtosSig = false;
};

// Every profile, the twelve banks of the boleto model first in the order the
// account screens list them, then the banks only the CobreBemX component
// serves.
std::span<const TPerfilBanco> PerfisBanco();

// The profile of the bank-number text (exact: "001"), or the empty one.
const TPerfilBanco& PerfilBanco(const QString& codigo);
// The profile of the number, or the empty one.
const TPerfilBanco& PerfilBanco(int numero);

// Whether a text rule of a profile holds for `valor` (a carteira, a layout,
// an occurrence code...): the rule names a text and `valor` is exactly it. A
// rule left empty holds for no value.
inline bool CasaRegra(const QString& valor, const char* regra) {
  return regra && *regra && valor == QLatin1String(regra);
}

// Whether the boleto model serves the bank with a layout of its own, as the
// layouts' registry says.
bool ServidoPeloModelo(const TPerfilBanco& perfil);
