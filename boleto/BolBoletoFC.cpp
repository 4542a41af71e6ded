/*
 * Implements the printing component's base: the two-way link with a boleto component, the output
 * path and logo folder built on first read and cached, bank logo loading, and the PDF, HTML and
 * JPEG exports. Each export takes a snapshot of the output settings in a guard object, switches
 * them, and calls the virtual Imprimir, which reaches the engine's override. The guards'
 * destructors restore the settings on return or throw. GerarPDF(int) wraps IndiceSalvo around
 * GerarPDF, which wraps ConfiguracaoSalva around the engine call, so the index and the settings
 * are restored in reverse order.
 */
#include "boleto/BolBoletoFC.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "boleto/BolBancoClass.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace fs = std::filesystem;

namespace {

// Shared by BoletoLigado and the base Imprimir, so both checks raise the same text.
const char* const kSemBoleto = "Componente não está associado a BolBoleto";

// The output settings that PDF, HTML and JPEG generation override; put back
// by the destructor, so also when the engine fails.
class ConfiguracaoSalva {
 public:
  // Must be built before any setting is changed, because it copies the values it will restore;
  // ComFiltro creates it first.
  explicit ConfiguracaoSalva(TBolBoletoFCClass& fc)
      : fc_(fc),
        filtro_(fc.Filtro),
        mostrarPreview_(fc.MostrarPreview),
        mostrarSetup_(fc.MostrarSetup),
        printerName_(fc.PrinterName) {}
  ~ConfiguracaoSalva() {
    fc_.Filtro = filtro_;
    fc_.MostrarPreview = mostrarPreview_;
    fc_.MostrarSetup = mostrarSetup_;
    fc_.PrinterName = std::move(printerName_);
  }
  // Copying is deleted because a copy's destructor would restore the settings a second time.
  ConfiguracaoSalva(const ConfiguracaoSalva&) = delete;
  ConfiguracaoSalva& operator=(const ConfiguracaoSalva&) = delete;

 private:
  TBolBoletoFCClass& fc_;
  TBolBoletoFCFiltro filtro_;
  bool mostrarPreview_;
  bool mostrarSetup_;
  std::string printerName_;
};

// IndiceImprimirIndividual for one call.
class IndiceSalvo {
 public:
  // The old index is read before the new one is written, so the destructor restores the caller's
  // value even when GerarPDF throws.
  IndiceSalvo(TBolBoletoFCClass& fc, int indice) : fc_(fc), antigo_(fc.IndiceImprimirIndividual) {
    fc.IndiceImprimirIndividual = indice;
  }
  ~IndiceSalvo() { fc_.IndiceImprimirIndividual = antigo_; }
  IndiceSalvo(const IndiceSalvo&) = delete;
  IndiceSalvo& operator=(const IndiceSalvo&) = delete;

 private:
  TBolBoletoFCClass& fc_;
  int antigo_;
};

// The path with the extension of its file name replaced (or added).
std::string TrocarExtensao(const std::string& caminho, std::string_view extensao) {
  fs::path p(caminho);
  // For example, "/tmp/boleto.txt" with ".pdf" gives "/tmp/boleto.pdf", and "/tmp/boleto" gives
  // "/tmp/boleto.pdf".
  p.replace_extension(fs::path(std::string(extensao)));
  return p.string();
}

}  // namespace

fs::path ProgramFolder() {
  std::error_code ec;
  // /proc/self/exe exists on Linux; if reading it fails, ec is set and the current folder is used,
  // and "." if that also fails.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) return exe.parent_path();
  const fs::path atual = fs::current_path(ec);
  return ec ? fs::path(".") : atual;
}

void TBolBoletoFCClass::SetBolBoleto(TBolBoleto* valor) {
  // The early return ends the mutual calls: when valor->SetBolBoletoFC(this) calls back here,
  // bolBoleto_ already equals valor.
  if (valor == bolBoleto_) return;
  if (bolBoleto_) bolBoleto_->RemoveFreeNotification(this);
  // The old partner is kept aside so that unlinking it, which calls back
  // here, finds this side already pointing at the new partner.
  TBolBoleto* antigo = bolBoleto_;
  bolBoleto_ = valor;
  if (antigo && antigo->BolBoletoFC()) antigo->SetBolBoletoFC(nullptr);
  if (valor) {
    valor->FreeNotification(this);
    valor->SetBolBoletoFC(this);
  }
}

void TBolBoletoFCClass::Notification(TBolComponent* removido) {
  // Called when a watched component is destroyed; clearing the pointer leaves BoletoLigado raising
  // instead of using a freed object.
  if (removido == bolBoleto_) bolBoleto_ = nullptr;
}

TBolBoleto& TBolBoletoFCClass::BoletoLigado() const {
  if (!bolBoleto_) throw EBolError(kSemBoleto);
  return *bolBoleto_;
}

// ---------------------------------------------------------------------------
// File name and logo

const std::string& TBolBoletoFCClass::NomeArquivo() const {
  // An empty cache means not built yet; SetNomeArquivo clears it. An empty stored name gives
  // ProgramFolder()/"boleto", and "rel/x.pdf" keeps its relative folder "rel".
  if (caminhoCompleto_.empty()) {
    const fs::path nome(nomeArquivo_);
    fs::path pasta = nome.parent_path();
    if (pasta.empty()) pasta = ProgramFolder();
    std::string arquivo = nome.filename().string();
    if (arquivo.empty()) arquivo = "boleto";
    caminhoCompleto_ = Trim((pasta / arquivo).string());
  }
  return caminhoCompleto_;
}

void TBolBoletoFCClass::SetNomeArquivo(std::string_view valor) {
  nomeArquivo_ = Trim(valor);
  caminhoCompleto_.clear();
}

const std::string& TBolBoletoFCClass::DirLogo() const {
  if (dirLogo_.empty()) dirLogo_ = (ProgramFolder() / "Logos").string();
  return dirLogo_;
}

void TBolBoletoFCClass::SetDirLogo(std::string_view valor) {
  std::string_view pasta = Trim(valor);
  while (!pasta.empty() && (pasta.back() == '\\' || pasta.back() == '/')) pasta.remove_suffix(1);
  dirLogo_ = pasta;
}

std::string TBolBoletoFCClass::ArquivoLogo() const {
  std::string base = DirLogo();
  // DirLogo is never empty here. For example, "/opt/app/Logos" and bank 1 give
  // "/opt/app/Logos/001".
  if (base.back() != '/') base += '/';
  base += PadLeft(IntToStr(BoletoLigado().Banco().Numero()), 3, '0');
  std::error_code ec;
  if (fs::is_regular_file(base + ".png", ec)) return base + ".png";
  return base + ".bmp";
}

void TBolBoletoFCClass::CarregaLogo(LogoPicture& Logo, int NumeroBanco) {
  // The handler takes over entirely; the logo folder is not consulted even when the handler leaves
  // Logo empty.
  if (OnObterLogo) {
    OnObterLogo(Logo, NumeroBanco);
    return;
  }
  const std::string arquivo = ArquivoLogo();
  std::error_code ec;
  if (!fs::is_regular_file(arquivo, ec)) return;
  std::ifstream in(arquivo, std::ios::binary);
  // Read in blocks: character by character, a logo of a few KB cost more
  // than the rest of a boleto's data.
  std::string bytes;
  if (in) {
    char block[16384];
    while (in.read(block, sizeof block) || in.gcount() > 0) bytes.append(block, static_cast<size_t>(in.gcount()));
  }
  // Reaching end of file sets eof and fail, which is expected; only a file that could not be
  // opened or a bad stream raises.
  if (!in.is_open() || in.bad()) throw EBolError("Não foi possível ler o logotipo do banco: " + arquivo);
  Logo.bytes = std::move(bytes);
  Logo.file = arquivo;
}

std::string TBolBoletoFCClass::DefineAceiteImpressao(const TBolTitulo& Titulo) const {
  return BoletoLigado().Banco().BancoClass().DefineAceiteSN(Titulo);
}

// ---------------------------------------------------------------------------
// Printing

void TBolBoletoFCClass::Imprimir() {
  if (!bolBoleto_) throw EBolError(kSemBoleto);
  if (bolBoleto_->ListadeBoletos().Count() == 0) throw EBolError("Lista de Boletos está vazia");
}

void TBolBoletoFCClass::Imprimir(std::ostream* AStream) {
  // The qualified call runs the base checks without dispatching to the engine's override of
  // Imprimir().
  TBolBoletoFCClass::Imprimir();
  if (!AStream) throw EBolError("Stream não pode ser nulo");
}

template <typename F>
void TBolBoletoFCClass::ComFiltro(TBolBoletoFCFiltro filtro, F&& gerar) {
  ConfiguracaoSalva salva(*this);
  Filtro = filtro;
  MostrarPreview = false;
  MostrarSetup = false;
  PrinterName.clear();
  gerar();
}

std::string TBolBoletoFCClass::GerarPDF() {
  if (NomeArquivo().empty()) throw EBolError("NomeArquivo não especificado");
  // Called only for its throw, so a missing link fails before any setting is switched.
  BoletoLigado();
  ComFiltro(TBolBoletoFCFiltro::fiPDF, [this] {
    // Checked before the extension change, so an empty list leaves NomeArquivo as it was.
    if (bolBoleto_->ListadeBoletos().Count() == 0) throw EBolError("Lista de Boletos está vazia");
    // SetNomeArquivo clears the cache, so the NomeArquivo returned at the end is the rebuilt
    // ".pdf" path.
    SetNomeArquivo(TrocarExtensao(NomeArquivo(), ".pdf"));
    Imprimir();
  });
  return NomeArquivo();
}

std::string TBolBoletoFCClass::GerarPDF(int AIndex) {
  IndiceSalvo indice(*this, AIndex);
  return GerarPDF();
}

void TBolBoletoFCClass::GerarPDF(std::ostream* AStream) {
  BoletoLigado();
  ComFiltro(TBolBoletoFCFiltro::fiPDF, [this, AStream] { Imprimir(AStream); });
}

void TBolBoletoFCClass::GerarPDF(int AIndex, std::ostream* AStream) {
  IndiceSalvo indice(*this, AIndex);
  GerarPDF(AStream);
}

void TBolBoletoFCClass::GerarArquivo(TBolBoletoFCFiltro filtro, std::string_view extensao) {
  if (NomeArquivo().empty()) throw EBolError("NomeArquivo não especificado");
  // The extension change happens outside ComFiltro and is kept; the link and list checks come
  // later, in Imprimir.
  SetNomeArquivo(TrocarExtensao(NomeArquivo(), extensao));
  ComFiltro(filtro, [this] { Imprimir(); });
}

void TBolBoletoFCClass::GerarHTML() { GerarArquivo(TBolBoletoFCFiltro::fiHTML, ".html"); }

void TBolBoletoFCClass::GerarJPG() { GerarArquivo(TBolBoletoFCFiltro::fiJPG, ".jpg"); }

}  // namespace bol
