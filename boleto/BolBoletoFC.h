#pragma once
// The printing component's base (TBolBoletoFCClass): the output settings of
// the boleto component's titles and the operations that drive a printing
// engine. The base draws nothing. An engine derives from it and overrides the
// two Imprimir operations, calling the base versions first for their checks;
// every PDF, HTML and JPEG operation here switches the output settings for
// the duration of the call and reaches the engine through Imprimir.
//
// What an engine reads: Filtro (where the output goes), NomeArquivo (the
// full path of the file to write; the engine writes back the name the user
// chose in an export dialog), MostrarPreview, MostrarSetup, MostrarProgresso,
// NumCopias, PrinterName, SoftwareHouse, PdfSenha, TituloPreview,
// IndiceImprimirIndividual, the logo through CarregaLogo and the printed
// acceptance through DefineAceiteImpressao.
//
// PdfSenha is a secret: nothing here logs it or puts it in a message.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

#include "boleto/BolComponente.h"
#include "boleto/BolEnumeracoes.h"

namespace bol {

class TBolBoleto;
class TBolTitulo;

// The folder of the running program (of its executable); the current folder
// when that cannot be told.
std::filesystem::path ProgramFolder();

// A picture handed to a printing engine: the bytes of an image file (PNG,
// BMP...) for the engine to decode, and the file they came from.
struct LogoPicture {
  std::string bytes;
  std::filesystem::path file;  // empty when the picture did not come from a file
  bool Empty() const { return bytes.empty(); }
};

// Supplies the logo of a bank in place of the logo folder: fills `Logo`, or
// leaves it as it is to print no logo.
using TBolObterLogoEvent = std::function<void(LogoPicture& Logo, int NumeroBanco)>;

class TBolBoletoFCClass : public TBolComponent {
 public:
  explicit TBolBoletoFCClass(std::string nome = "BolBoletoFC") : TBolComponent(std::move(nome)) {}
  ~TBolBoletoFCClass() override = default;

  // The linked boleto component. The link is mirrored on both sides: linking
  // from either side leaves both pointing at each other and unlinks the
  // previous partners; it is cleared when the boleto component is destroyed.
  TBolBoleto* BolBoleto() const { return bolBoleto_; }
  void SetBolBoleto(TBolBoleto* valor);

  // ---- Output settings ----------------------------------------------------
  TBolBoletoFCFiltro Filtro = TBolBoletoFCFiltro::fiNenhum;  // preview/printer, PDF, HTML, JPEG
  bool MostrarPreview = true;    // preview before printing
  bool MostrarSetup = true;      // print or export dialog
  bool MostrarProgresso = true;  // progress while exporting
  int NumCopias = 1;
  std::string PrinterName;       // empty: the engine's default printer
  std::string SoftwareHouse;     // author, creator and producer of generated PDFs
  std::string PdfSenha;          // password of generated PDFs; empty: not protected
  std::string TituloPreview;     // name of the printed report; empty: the engine's own
  int IndiceImprimirIndividual = -1;  // position of the only title to render; below 0: all

  // The output file as a full path: the folder of the stored name (the
  // program's folder when it names none), "/", and its file name ("boleto"
  // when it names none), trimmed. Kept until the name is written again.
  const std::string& NomeArquivo() const;
  // Stores the name trimmed.
  void SetNomeArquivo(std::string_view valor);

  // Folder of the bank logos. Read while empty, it becomes the program's
  // folder followed by "Logos" and keeps that value.
  const std::string& DirLogo() const;
  // Stores the folder trimmed, without any trailing "\" or "/".
  void SetDirLogo(std::string_view valor);

  // The logo file of the linked component's bank: DirLogo, "/", the bank
  // number in three digits, then ".png" when that file exists, else ".bmp"
  // (whether or not it exists). "Componente não está associado a BolBoleto"
  // without a linked component.
  std::string ArquivoLogo() const;

  // Assigned: CarregaLogo asks it for the logo instead of reading ArquivoLogo.
  TBolObterLogoEvent OnObterLogo;

  // Loads the bank logo into `Logo`: through OnObterLogo when assigned, else
  // from ArquivoLogo when that file exists; otherwise `Logo` is left as it
  // was. A logo file that exists but cannot be read raises EBolError.
  void CarregaLogo(LogoPicture& Logo, int NumeroBanco);

  // The acceptance printed on a title ("S" or "N"), as the linked
  // component's bank layout defines it (DefineAceiteSN).
  std::string DefineAceiteImpressao(const TBolTitulo& Titulo) const;

  // ---- Operations an engine overrides -------------------------------------
  // Renders the titles to the output Filtro names. The base only checks:
  // "Componente não está associado a BolBoleto" without a linked component,
  // "Lista de Boletos está vazia" when its title list is empty.
  virtual void Imprimir();
  // Renders the titles' PDF into a stream. The base checks as Imprimir() and
  // refuses a missing stream ("Stream não pode ser nulo").
  virtual void Imprimir(std::ostream* AStream);

  // ---- PDF, HTML and JPEG --------------------------------------------------
  // Each of these sets Filtro to its kind, MostrarPreview and MostrarSetup to
  // false and PrinterName to empty, runs Imprimir, and puts the four settings
  // back as they were, also when it fails; the failure then reaches the
  // caller, so that no caller takes an old file for a new one.

  // The PDF of every title (or of IndiceImprimirIndividual) into NomeArquivo
  // with its extension replaced by ".pdf", which NomeArquivo keeps; returns
  // that full path. "NomeArquivo não especificado" without a name,
  // "Componente não está associado a BolBoleto" without a linked component,
  // "Lista de Boletos está vazia" without titles.
  virtual std::string GerarPDF();
  // The PDF of the title at AIndex only (IndiceImprimirIndividual is put back
  // afterwards).
  virtual std::string GerarPDF(int AIndex);
  // The PDF into a stream instead of a file; NomeArquivo is not touched.
  virtual void GerarPDF(std::ostream* AStream);
  virtual void GerarPDF(int AIndex, std::ostream* AStream);
  // The HTML into NomeArquivo with extension ".html" ("NomeArquivo não
  // especificado" without a name).
  virtual void GerarHTML();
  // JPEG files named after NomeArquivo with extension ".jpg".
  virtual void GerarJPG();

 protected:
  void Notification(TBolComponent* removido) override;

 private:
  TBolBoleto& BoletoLigado() const;
  // Switches the output to `filtro` for one call of `gerar` and restores the
  // settings afterwards.
  template <typename F>
  void ComFiltro(TBolBoletoFCFiltro filtro, F&& gerar);
  void GerarArquivo(TBolBoletoFCFiltro filtro, std::string_view extensao);

  TBolBoleto* bolBoleto_ = nullptr;
  std::string nomeArquivo_;
  mutable std::string caminhoCompleto_;  // NomeArquivo's full path, built on first read
  mutable std::string dirLogo_;
};

}  // namespace bol
