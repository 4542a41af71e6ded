#pragma once
// TMontagemBoletos: fills the boleto screen's boleto component from the chosen
// collection account and adds one title per listing row, before the screen
// prints, saves or mails boletos.
//
// - ConfigurarBolBoleto: bank layout, beneficiary (by engine and bank type),
//   the boleto template and the bank logo of the printing bridge.
// - ConfigurarCobreBemX: for a bank whose profile has CobreBemXImprimeComConta
//   the CobreBemX account first (the
//   component is needed: its absence is refused with the component's own
//   refusal), then ConfigurarBolBoleto. Every boleto is printed through the
//   boleto model, whatever engine the account's remittances use.
// - AdicionarTitulo: a title for the current row of the screen's listing.
// - AjustarNossoNumero: completes a "nosso número" of up to ten digits with
//   its check digit and stores it in the receivable, for a bank whose profile
//   has NossoNumeroComDigitoModulo11.
//
// The template is the first usable row of REPORTS named
// "CobrancaBoleto<bank word>.fr3" for the boleto form, written to Boleto.fr3
// in the data folder; a row in FastReport's format, a row that does not read
// as a template, or no row at all gives the standard boleto template.
// Logos are read from the program's Imagens folder: <bank>.png or <bank>.bmp,
// or <bank>.jpg turned once into <bank>.bmp in the data folder's Imagens
// (the program folder is not writable). Without any logo file the boleto
// prints the bank's name in its place.
//
// Failures: bol::EBolError with the model's texts ("Banco não suportado para
// este tipo de configuração.", "Código de cedente incorreto.", "Caracter
// inválido na composição do NOSSO NÚMERO", a setter's refusal), ECobreBemX,
// EDatabaseError. The two "Operação" warnings are shown in a warning box
// captioned "Tessaly" and make the set-up return false. UI thread only.
#include <QSqlDatabase>
#include <QString>

#include "data/DPrinc.h"

namespace bol {
class TBolBoleto;
}
class TCobreBemX;
class TModeloBoleto;
class TVTClientDataSet;
struct TContaCobranca;

class TMontagemBoletos {
 public:
  // Nothing is owned; all must outlive the object. `cobreBemX` may be null.
  // `modelo` is the printing component's logos and template
  // (issuing/ModeloBoleto.h: the printing bridge TBolBoletoFCFR).
  TMontagemBoletos(TdmPrinc& dm, bol::TBolBoleto& boleto, TModeloBoleto& modelo, TCobreBemX* cobreBemX);

  // Where the bank logos are read (default: the program folder's Imagens)
  // and where written files go (default: the data folder).
  QString PastaImagens;
  QString PastaDados;
  // The base address of the product's folder on the maker's file server,
  // handed to the CobreBemX component for its e-mailed boletos.
  QString UrlArquivosCobreBemX;

  void SetCobreBemX(TCobreBemX* cobreBemX) { cobreBemX_ = cobreBemX; }

  // False when the set-up ended on an "Operação" warning (the operation
  // that asked for it ends too).
  bool ConfigurarBolBoleto(const TContaCobranca& conta);
  bool ConfigurarCobreBemX(const TContaCobranca& conta);
  // ConfigurarBolBoleto for accounts of the boleto model, else
  // ConfigurarCobreBemX: what printing and e-mail call.
  bool Configurar(const TContaCobranca& conta);

  // A title for the current row of the listing, after a set-up.
  void AdicionarTitulo(const TContaCobranca& conta, const TVTClientDataSet& listagem);

  QString AjustarNossoNumero(const QString& banco, const QString& nossoNumero, int idDuplicata);
  static QString DigitoNossoNumeroCaixa(const QString& nossoNumero);
  // The word of the template name for a bank number and layout.
  static QString PalavraBanco(const QString& banco, bool caixaEconomica);

  // The template file last written (empty when the standard template is in use).
  const QString& ArquivoModelo() const { return arquivoModelo_; }

 private:
  void CarregarModelo(const TContaCobranca& conta);
  void ConverterLogoBanco(const QString& banco);
  QSqlDatabase Conexao() { return dm_.sqlCon().Database(); }

  TdmPrinc& dm_;
  bol::TBolBoleto& boleto_;
  TModeloBoleto& modelo_;
  TCobreBemX* cobreBemX_;
  QString arquivoModelo_;
};
