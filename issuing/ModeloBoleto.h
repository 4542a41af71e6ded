#pragma once
// What the boleto set-up (TMontagemBoletos, issuing/BoletosTitulos.h) asks of
// the printing component that lays boletos out: the folder of the bank
// logos and the boleto template. The printing bridge TBolBoletoFCFR
// (issuing/uBolBoletoFCFR.h) answers it with the report engine, so that the
// set-up and the titles need neither the report engine nor any window.
// UI thread only.
#include <QByteArray>
#include <QString>

class TModeloBoleto {
 public:
  virtual ~TModeloBoleto() = default;

  // The folder the bank logos are read from.
  virtual void PastaLogos(const QString& pasta) = 0;
  // The form under which REPORTS keeps the boleto templates.
  virtual QString FormularioModelos() const = 0;
  // True when `conteudo`, a template kept in REPORTS, is one the component
  // lays out: in our own format (not FastReport's) and read without error.
  virtual bool ModeloUtilizavel(const QByteArray& conteudo) const = 0;
  // Boletos laid out with the template of file `arquivo`.
  virtual void UsarModelo(const QString& arquivo) = 0;
  // Boletos laid out with the standard boleto template.
  virtual void UsarModeloPadrao() = 0;
};
