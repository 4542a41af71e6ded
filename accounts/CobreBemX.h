#pragma once
// TCobreBemX: the collection component that accounts of the CobreBemX engine
// (CONTAS_COBRANCA.TIPO_CONFIG_CC = 0) use in place of the boleto model, as
// the screens drive it. On Windows it was an outside automation object; here
// it is this interface, which a replacement implements. The main window
// creates at most one object and lends it to the screens (a pointer, never
// owned by them); a workstation without the component lends nullptr, and
// CobreBemXDisponivel turns that into the refusal the user sees.
//
// What the screens set is plain data on the object (account set-up, the
// remittance and return file settings, the boleto print settings, the
// documents); what the component answers or computes is virtual. Errors of
// the component are exceptions that reach the caller (the export rolls back).
//
// Collections offer Count, Item (index from 0), Add and Clear; an item
// returned by Add or Item stays valid until Clear. UI thread only (the
// remittance generator thread uses the object while the screen waits).
#include <QString>
#include <QStringList>
#include <deque>
#include <stdexcept>
#include <vector>

#include "boleto/BolMoney.h"

// A refusal for want of the component (message in Portuguese for the user).
class ECobreBemX : public std::runtime_error {
 public:
  explicit ECobreBemX(const QString& mensagem)
      : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
  const QString& Message() const { return mensagem_; }

 private:
  QString mensagem_;
};

template <class T>
class TCobreBemXColecao {
 public:
  int Count() const { return static_cast<int>(itens_.size()); }
  // std::out_of_range outside 0..Count-1.
  T& Item(int i) { return itens_.at(static_cast<std::size_t>(i)); }
  const T& Item(int i) const { return itens_.at(static_cast<std::size_t>(i)); }
  // Appends an item with default members and returns it.
  T& Add() { return itens_.emplace_back(); }
  void Clear() { itens_.clear(); }

 private:
  std::deque<T> itens_;  // a deque keeps earlier items in place on Add
};

// A named value handed to the component (MeusDados of the account or of a
// document).
struct TCobreBemXMeuDado {
  QString Nome;
  QString Valor;
};

// A document type of the remittance layout set in ArquivoRemessa.Layout.
struct TCobreBemXTipoDocumento {
  QString Codigo;
  QString Nome;
};

// A collection action the remittance layout offers ("01" remittance, ...).
struct TCobreBemXAcaoCobranca {
  QString Codigo;
  QString Descricao;
};

struct TCobreBemXPadroesBoletoImpresso {
  QString ArquivoLogotipo;
  QString CaminhoImagensCodigoBarras;
  QString LayoutBoleto;
  int MargemEsquerda = -1;  // -1: the component's own default
  int MargemSuperior = -1;
};

struct TCobreBemXPadroesBoletoEmail {
  QString URLImagensCodigoBarras;
  QString URLLogotipo;
};

struct TCobreBemXPadroesBoleto {
  TCobreBemXPadroesBoletoImpresso PadroesBoletoImpresso;
  TCobreBemXPadroesBoletoEmail PadroesBoletoEmail;
};

// Texts printed on one document's boleto.
struct TCobreBemXPadroesDocumento {
  QString Demonstrativo;
  QString InstrucoesCaixa;
};

struct TCobreBemXControleProcessamento {
  int Imprime = 0;
  int GravaRemessa = 0;
};

// One collection document (a receivable of the remittance). Dates are texts
// "dd/mm/yyyy"; percentages are floating point as the component takes them.
struct TCobreBemXDocumento {
  TCobreBemXColecao<TCobreBemXMeuDado> MeusDados;
  QString SacadorAvalista;
  QString AcaoCobrancaRemessa;
  bool BancoEmiteBoleto = false;
  QString NumeroDocumento;
  QString NomeSacado;
  QString CNPJSacado;
  QString CPFSacado;
  QString EnderecoSacado;
  QString BairroSacado;
  QString CidadeSacado;
  QString EstadoSacado;
  QString CepSacado;
  QString DataDocumento;
  QString DataVencimento;
  QString DataProcessamento;
  bol::Money ValorDocumento;
  double PercentualJurosDiaAtraso = 0;
  double PercentualMultaAtraso = 0;
  bol::Money ValorAbatimento;
  bol::Money ValorDesconto;
  QString DataLimiteDesconto;
  int DiasProtesto = 0;
  bol::Money ValorOutrosAcrescimos;
  bool NaoGerarMensagemJuros = false;
  bool NaoGerarMensagemMulta = false;
  bool NaoGerarMensagemProtesto = false;
  TCobreBemXPadroesDocumento PadroesBoleto;
  QString NumeroControle;  // kept as set; a return gives it back
  bool BancoGeraNossoNumero = true;
  QString TipoDocumentoCobranca;
  QString InstrucaoCobranca1;
  QString InstrucaoCobranca2;
  QString InstrucaoCobranca3;
  QString ValorInstrucaoCobranca3;
  QString NossoNumero;  // set by the caller, or by CalcularDadosBoletos
  bool CalculaDacNossoNumero = true;
  QString Aceite;
  TCobreBemXControleProcessamento ControleProcessamentoDocumento;
};

struct TCobreBemXDadoOcorrencia {
  QString Nome;
  QString ValorTexto;
  double ValorNumerico = 0;
};

struct TCobreBemXMotivoOcorrencia {
  QString Codigo;
  QString Descricao;
};

// One occurrence of a return file read by CarregaArquivosRetorno. Dates are
// texts "dd/mm/yyyy" as the file gives them (possibly blank or zeros).
struct TCobreBemXOcorrencia {
  QString Agencia;
  QString ContaCorrente;
  QString CodigoCedente;
  QString Carteira;
  QString CodigoOcorrencia;
  QString DataOcorrencia;
  QString DataCredito;
  QString NossoNumero;
  QString NumeroControle;
  QString NumeroDocumento;
  bol::Money ValorDocumento;
  bol::Money ValorPago;
  bol::Money ValorCredito;
  bol::Money ValorDesconto;
  bol::Money ValorAbatimento;
  bol::Money ValorIOF;
  bol::Money ValorJurosPago;
  bol::Money ValorMultaPaga;
  bol::Money ValorTaxaCobranca;
  bol::Money ValorOutrasDespesas;
  bol::Money ValorOutrosAcrescimos;
  bool Pagamento = false;  // the component's own judgement: the occurrence settles the title
  TCobreBemXColecao<TCobreBemXDadoOcorrencia> DadosOcorrencia;
  TCobreBemXColecao<TCobreBemXMotivoOcorrencia> MotivosOcorrencia;
};

struct TCobreBemXArquivoRemessa {
  QString Layout;
  // The text of the print type (1 and above), or empty for none.
  QString TipoImpressao;
  bool NaoGerarRegistroDetalhe3 = false;
  int Sequencia = 0;
  QString Diretorio;  // ends with the path separator
  QString Arquivo;
};

struct TCobreBemXArquivoRetorno {
  QString Diretorio;
  QString Arquivo;
  QString Layout;
  int Sequencia = 0;  // read back after CarregaArquivosRetorno
};

class TCobreBemX {
 public:
  virtual ~TCobreBemX() = default;

  // ---- Account set-up (written by the screens) ----
  QString CodigoAgencia;
  QString NumeroContaCorrente;
  QString CodigoCedente;
  QString InicioNossoNumero;
  QString FimNossoNumero;
  qint64 ProximoNossoNumero = 0;  // advanced by CalcularDadosBoletos
  QString OutroDadoConfiguracao1;
  QString OutroDadoConfiguracao2;
  TCobreBemXColecao<TCobreBemXMeuDado> MeusDados;

  // ---- What the component answers for the account set up ----
  virtual QString CodigoCarteira() const = 0;
  virtual QString NomeCedente() const = 0;
  virtual QString MascaraNossoNumero() const = 0;
  virtual QString MascaraCodigoAgencia() const = 0;
  virtual QString MascaraContaCorrente() const = 0;
  virtual QString MascaraCodigoCedente() const = 0;
  // Captions of the two extra configuration values; empty: not asked for.
  virtual QString CabecalhoOutroDadoConfiguracao1() const = 0;
  virtual QString CabecalhoOutroDadoConfiguracao2() const = 0;

  // ---- Catalogues, in the component's order ----
  virtual QStringList LayoutsArquivoRemessa() const = 0;
  virtual QStringList LayoutsArquivoRetorno() const = 0;
  virtual QStringList LayoutsBoleto() const = 0;
  // The document types of the layout set in ArquivoRemessa.Layout.
  virtual std::vector<TCobreBemXTipoDocumento> TiposDocumentosCobranca() const = 0;
  virtual std::vector<TCobreBemXAcaoCobranca> AcoesCobrancaRemessa() const = 0;

  // ---- Documents and the remittance file ----
  TCobreBemXColecao<TCobreBemXDocumento> DocumentosCobranca;
  // Completes the documents: each one's NossoNumero, and ProximoNossoNumero
  // afterwards.
  virtual void CalcularDadosBoletos() = 0;
  TCobreBemXArquivoRemessa ArquivoRemessa;
  // Writes the CNAB text file Diretorio + Arquivo, one record per line.
  virtual void GravaArquivoRemessa() = 0;

  // ---- Boleto print settings ----
  TCobreBemXPadroesBoleto PadroesBoleto;

  // ---- Return file ----
  TCobreBemXArquivoRetorno ArquivoRetorno;
  TCobreBemXColecao<TCobreBemXOcorrencia> OcorrenciasCobranca;
  // Reads ArquivoRetorno.Diretorio + Arquivo into OcorrenciasCobranca and
  // sets ArquivoRetorno.Sequencia.
  virtual void CarregaArquivosRetorno() = 0;
};

// The text of the refusal when an account of the CobreBemX engine is used on
// a workstation without the component.
QString MensagemCobreBemXAusente();

// The component lent by the main window; ECobreBemX with
// MensagemCobreBemXAusente when there is none.
TCobreBemX& CobreBemXDisponivel(TCobreBemX* objeto);
