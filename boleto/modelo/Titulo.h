#pragma once
// The title (boleto/BolBoleto.h): its parts, its plain values and the
// rules of the fields that have them.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "boleto/BolComponente.h"
#include "boleto/BolData.h"
#include "boleto/BolEnumeracoes.h"
#include "boleto/BolMoney.h"
#include "boleto/BolTextoRaro.h"
#include "boleto/modelo/Arena.h"
#include "boleto/modelo/Linhas.h"
#include "boleto/modelo/Partes.h"
#include "boleto/modelo/Declaracoes.h"

namespace bol {

// ---------------------------------------------------------------------------
// The title

// What a new title's kind of document and generation code read as.
struct TBolEspecieDocPadrao {
  static constexpr std::string_view kTexto = "DM";
};
struct TBolCodigoGeracaoPadrao {
  static constexpr std::string_view kTexto = "2";
};

// The parts of a title that are not plain values: the link to its component,
// the payer, the occurrence (which links back to the title), the invoice
// list and the PIX data (the last three made on first use), and the lists of
// lines. A title set back to a new one's values (TBolTitulo::Reiniciar)
// sets them back one by one (the lists, empty in a new title, are emptied,
// keeping their memory).
class TBolTituloPartes {
 public:
  TBolTituloPartes(const TBolTituloPartes&) = delete;
  TBolTituloPartes& operator=(const TBolTituloPartes&) = delete;

  TBolLinhas Mensagem;
  TBolLinhasRaras Informativo;
  TBolLinhasRaras Detalhamento;
  SobDemanda<TBolSacado, true> Sacado;  // the payer, in the list's arena
  TBolOcorrencia OcorrenciaOriginal;
  TBolLinhas MotivoRejeicaoComando;
  TBolLinhas DescricaoMotivoRejeicaoComando;

 protected:
  TBolTituloPartes(TBolTitulo* titulo, TBolBoleto* bolBoleto);
  ~TBolTituloPartes() = default;

  TBolBoleto* bolBoleto_;
  SobDemanda<TBolListadeNFes> listaDadosNFe_;
  SobDemanda<TBolBoletoPIXQRCode> qrCode_;
};

// The plain values of a title (codes, numbers, dates, amounts), apart from
// its texts and parts so that a title set back to a new one's values
// (TBolTitulo::Reiniciar) copies them from the new one at once. They are
// the title's own public fields: titulo.ValorPago, titulo.DataCredito.
class TBolTituloValores {
 public:
  // In an order that leaves no room between fields: a title read from a
  // long return is one of many in memory, and each byte of it is read again
  // for every file.
  TBolCarteiraEnvio CarteiraEnvio = TBolCarteiraEnvio::tceBanco;
  TBolAceiteTitulo Aceite = TBolAceiteTitulo::atNao;
  TDate DataDocumento = 0;
  TDateTime DataProcessamento = 0;  // local date and time at creation
  int Parcela = 0;
  int TotalParcelas = 0;
  TBolCaracTitulo CaracTitulo = TBolCaracTitulo::tcSimples;
  TBolTipoImpressao TipoImpressao = TBolTipoImpressao::tipNormal;
  TBolCodigoJuros CodigoMoraJuros = TBolCodigoJuros::cjValorDia;
  TBolCodigoMulta CodigoMulta = TBolCodigoMulta::cmValorFixo;
  Money ValorMoraJuros;  // interest per day, or the monthly rate
  TDate DataMoraJuros = 0;
  TDate DataMulta = 0;
  double PercentualMulta = 0;  // the fine amount itself when MultaValorFixo
  bool MultaValorFixo = false;
  bool Verso = false;
  TBolCodigoDesconto CodigoDesconto = TBolCodigoDesconto::cdSemDesconto;
  TBolTipoDesconto TipoDesconto = TBolTipoDesconto::tdNaoConcederDesconto;
  TBolTipoDesconto TipoDesconto2 = TBolTipoDesconto::tdNaoConcederDesconto;
  TBolTipoDesconto TipoDesconto3 = TBolTipoDesconto::tdNaoConcederDesconto;
  TBolCodigoNegativacao CodigoNegativacao = TBolCodigoNegativacao::cnNenhum;
  TDate DataDesconto = 0;
  Money ValorDesconto;
  Money ValorDesconto2;
  Money ValorDesconto3;
  TDate DataDesconto2 = 0;
  TDate DataDesconto3 = 0;
  Money ValorDescontoAntDia;
  Money ValorAbatimento;
  TDate DataAbatimento = 0;
  TDate DataLimitePagto = 0;
  // Negativation date and days: plain fields, but a new Vencimento
  // recomputes the one from the other as it does for protest.
  TDate DataNegativacao = 0;
  int DiasDeNegativacao = 0;
  TBolTipoDiasIntrucao TipoDiasNegativacao = TBolTipoDiasIntrucao::diCorridos;
  TTipo_Pagamento TipoPagamento = TTipo_Pagamento::tpAceita_Qualquer_Valor;
  int QtdePagamentoParcial = 0;
  int QtdeParcelas = 0;
  TDate DataBaixa = 0;
  Money ValorMinPagamento;
  Money ValorMaxPagamento;
  Money PercentualMinPagamento;
  Money PercentualMaxPagamento;
  TDate DataOcorrencia = 0;
  TDate DataCredito = 0;
  Money ValorDespesaCobranca;
  Money ValorIOF;
  Money ValorOutrasDespesas;
  Money ValorOutrosCreditos;
  Money ValorRecebido;
  Money ValorPago;
};

static_assert(std::is_trivially_copyable_v<TBolTituloValores>, "TBolTituloValores holds plain values only");

// A text or a part added to a title is added to Reiniciar's lists too
// (boleto/BolBoleto.cpp), so that a reused title does not keep it; a plain
// value goes to TBolTituloValores.
class TBolTitulo : public TBolTituloPartes, public TBolTituloValores {
 public:
  TBolTitulo(const TBolTitulo&) = delete;
  TBolTitulo& operator=(const TBolTitulo&) = delete;

  // The component that created the title (gives Banco and Cedente).
  TBolBoleto* BolBoleto() const { return bolBoleto_; }

  std::string LocalPagamento;  // the facade's LocalPagamento at creation
  std::string NumeroDocumento;
  std::string SeuNumero;
  TBolTextoRaro NossoNumeroCorrespondente;
  TBolTextoRaroDe<TBolEspecieDocPadrao> EspecieDoc;  // "DM" until given another
  TBolTextoRaro EspecieMod;
  TBolTextoRaro UsoBanco;
  TBolTextoRaroDe<TBolCodigoGeracaoPadrao> CodigoGeracao;  // "2" until given another
  TBolTextoRaro Instrucao1;
  TBolTextoRaro Instrucao2;
  TBolTextoRaro Instrucao3;
  TBolTituloLiquidacao Liquidacao;
  TBolTextoRaro OrgaoNegativador;
  TBolTextoRaro HoraBaixa;
  std::string CodigoLiquidacao;
  std::string CodigoLiquidacaoDescricao;
  TBolTextoRaro Referencia;
  TBolTextoRaro Versao;
  TBolTextoRaro Competencia;
  TBolTextoRaro TextoLivre;
  TBolTextoRaro ArquivoLogoEmp;

  // Invoices covered by the title (the list itself is fixed).
  TBolListadeNFes& ListaDadosNFe() { return *listaDadosNFe_; }
  const TBolListadeNFes& ListaDadosNFe() const { return *listaDadosNFe_; }
  // PIX data of the title.
  TBolBoletoPIXQRCode& QrCode() { return *qrCode_; }
  const TBolBoletoPIXQRCode& QrCode() const { return *qrCode_; }

  // "Nosso número": only its digits are kept, zero-filled on the left to the
  // layout's CalcularTamMaximoNossoNumero (for this Carteira and the
  // beneficiary's Convenio). Longer: "Tamanho Máximo do Nosso Número é: N".
  const std::string& NossoNumero() const { return nossoNumero_; }
  void SetNossoNumero(std::string_view valor);
  // SetNossoNumero of a value the caller knows to hold only the digits 0 to
  // 9 (a return's field it has checked): the same rule and refusal, without
  // looking for anything else in it.
  void SetNossoNumeroDigitos(std::string_view digitos);
  // The same, with the layout's CalcularTamMaximoNossoNumero for the title's
  // Carteira, these digits and the beneficiary's Convenio given as `maximo`
  // (a reader that keeps it for the titles of a file).
  void SetNossoNumeroDigitos(std::string_view digitos, int maximo);

  // Carteira: a value that reads as a positive integer is zero-filled to the
  // layout's TamanhoCarteira ("9" gives "09"); any other value ("RG") is kept
  // as given. A number wider than TamanhoCarteira is refused with a message
  // naming the field. Writing the stored value again does nothing.
  const std::string& Carteira() const { return carteira_; }
  void SetCarteira(std::string_view valor);

  // Interest code in the bank's coding: it must occur in the layout's
  // CodigosMoraAceitos ("Código de Mora/Juros informado não é permitido para
  // este banco!"); the empty text never does. The stored value again: nothing.
  const std::string& CodigoMora() const { return codigoMora_.str(); }
  void SetCodigoMora(std::string_view valor);

  // Appends a motive: its code to MotivoRejeicaoComando and its text to
  // DescricaoMotivoRejeicaoComando. A text too long for a string's own room
  // takes, when it fits, the memory that the last title of the component's
  // list set back (Reiniciar) gave up, instead of asking the system for it:
  // a return's titles mostly carry the same long text.
  void AcrescentarMotivo(std::string_view codigo, std::string_view descricao);

  // Due date. A new date recomputes the protest and negativation date or days.
  TDate Vencimento() const { return vencimento_; }
  void SetVencimento(TDate valor);

  // Face value, rounded to two decimals half to even when stored.
  Money ValorDocumento() const { return valorDocumento_; }
  void SetValorDocumento(Money valor);

  // Protest date and days after the due date, kept consistent with each other
  // and with TipoDiasProtesto (calendar days or business days, Monday to
  // Friday, no holidays): writing the days recomputes the date, writing the
  // date recomputes the days (a business-day date on a weekend moves to the
  // next Monday), changing the kind recomputes the date from the days.
  TDate DataProtesto() const { return dataProtesto_; }
  void SetDataProtesto(TDate valor);
  int DiasDeProtesto() const { return diasDeProtesto_; }
  void SetDiasDeProtesto(int valor);
  TBolTipoDiasIntrucao TipoDiasProtesto() const { return tipoDiasProtesto_; }
  void SetTipoDiasProtesto(TBolTipoDiasIntrucao valor);

 private:
  friend class TBolBoleto;  // titles are created by TBolBoleto::CriarTituloNaLista
  friend class TBolTitulosDaParte;  // or, a return read in parts, by its parts
  explicit TBolTitulo(TBolBoleto* bolBoleto);
  TBolTitulo();  // the new title's values, without a component (Padrao)

  // Every field back to what a new title of the component holds; the texts
  // and lists keep their memory. A list reuses the titles of its previous
  // contents this way instead of destroying them and making new ones.
  void Reiniciar();
  // What the constructor takes from the component: payment place, carteira
  // kind, characteristic and processing date.
  void Iniciar();
  static const TBolTitulo& Padrao();

  TBolBanco& Banco() const;
  void RecalcularProtesto();
  void RecalcularNegativacao();

  std::string nossoNumero_;
  std::string carteira_;
  TBolTextoRaro codigoMora_;  // a remittance's, for a few banks
  TDate vencimento_ = 0;
  TDate dataProtesto_ = 0;
  Money valorDocumento_;
  int diasDeProtesto_ = 0;
  TBolTipoDiasIntrucao tipoDiasProtesto_ = TBolTipoDiasIntrucao::diCorridos;
};

}  // namespace bol
