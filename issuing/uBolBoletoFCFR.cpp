#include "issuing/uBolBoletoFCFR.h"

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QThread>
#include <QTime>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string_view>

#include "boleto/BolData.h"
#include "issuing/PdfProtection.h"
#include "report/FileDialogs.h"
#include "report/ReportOutput.h"
#include "report/ReportPreview.h"
#include "report/StandardTemplates.h"

namespace {

using bol::TBolTitulo;
using TF = bol::TBolBoletoFCFiltro;

// The pictures a template may name for the bank logo.
const char* const kLogos[] = {"Logo_1", "Logo_2", "Logo_3"};
const char* const kQrCodePix = "ImgEmvQrcode";
// "S" when the bank logo was loaded into the template's logo pictures.
const char* const kLogoCarregado = "LogoCarregado";
const char* const kAssuntoPdf = "Boleto";

// JPEG export: a grey page at 160 dots per inch, at the best quality the
// encoder knows (its scale ends at 100).
constexpr double kJpgDpi = 160;
constexpr int kJpgQualidade = 100;
// HTML export: each page as a picture at screen resolution.
constexpr double kHtmlDpi = 110;
// GerarPDFs: the fewest titles drawn by one core, and the most cores used
// (each holds Qt's compression buffers of some 32 MB while it draws).
constexpr int kTitulosPorParte = 25;
constexpr int kPartesMax = 4;

// Consecutive titles of GerarPDFs drawn as one document.
struct TParteDoLote {
  report::TPreparedReport paginas;
  std::vector<int> paginasPorTitulo;
};

const QStringList kCamposBanco = {"Numero", "Digito", "Nome", "DirLogo", "OrientacoesBanco", "CIP"};

const QStringList kCamposCedente = {
    "Nome",        "CodigoCedente", "CodigoTransmissao", "Agencia",       "AgenciaDigito", "Conta",
    "ContaDigito", "Modalidade",    "Convenio",          "ResponEmissao", "CNPJCPF",       "TipoInscricao",
    "Logradouro",  "NumeroRes",     "Complemento",       "Bairro",        "Cidade",        "UF",
    "CEP",         "Telefone"};

const QStringList kCamposTitulo = {"NossoNum",
                                   "CodCedente",
                                   "CodBarras",
                                   "LinhaDigitavel",
                                   "TipoDoc",
                                   "Vencimento",
                                   "DataDocumento",
                                   "NumeroDocumento",
                                   "TotalParcelas",
                                   "Parcela",
                                   "EspecieDoc",
                                   "EspecieMod",
                                   "UsoBanco",
                                   "Aceite",
                                   "DataProcessamento",
                                   "NossoNumero",
                                   "Carteira",
                                   "ValorDocumento",
                                   "LocalPagamento",
                                   "ValorMoraJuros",
                                   "ValorDesconto",
                                   "ValorAbatimento",
                                   "DataMoraJuros",
                                   "DataDesconto",
                                   "DataAbatimento",
                                   "DataProtesto",
                                   "PercentualMulta",
                                   "Mensagem",
                                   "OcorrenciaOriginal",
                                   "Instrucao1",
                                   "Instrucao2",
                                   "Instrucao3",
                                   "TextoLivre",
                                   "Asbace",
                                   "EMV",
                                   "ArquivoLogoEmp",
                                   "Sacado_NomeSacado",
                                   "Sacado_CNPJCPF",
                                   "Sacado_Logradouro",
                                   "Sacado_Complemento",
                                   "Sacado_Numero",
                                   "Sacado_Bairro",
                                   "Sacado_Cidade",
                                   "Sacado_UF",
                                   "Sacado_CEP",
                                   "Sacado_Avalista",
                                   "Sacado_Avalista_CNPJCPF",
                                   "Sacado_Fone"};

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

QVariant Data(bol::TDate d) {
  if (d == 0) return QVariant(QMetaType(QMetaType::QDate));
  int y = 0, m = 0, dia = 0;
  bol::DecodeDate(d, y, m, dia);
  return QDate(y, m, dia);
}

QVariant DataHora(bol::TDateTime dt) {
  if (dt == 0) return QVariant(QMetaType(QMetaType::QDateTime));
  int y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0;
  bol::DecodeDate(bol::DateOf(dt), y, m, d);
  bol::DecodeTime(dt, h, mi, s);
  return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

QVariant Valor(bol::Money m) {
  return QVariant::fromValue(m);
}

// Lines as one text, one line per line break.
// Whether `s` is well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF) that does not start with a byte order mark (which
// decoding drops at a text's start alone): such lines decode to the same
// characters joined as one by one.
bool Utf8Inteiro(std::string_view s) {
  if (s.starts_with("\xEF\xBB\xBF")) return false;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The bytes that follow, and the range of the first of them.
    size_t n = 0;
    unsigned char menor = 0x80, maior = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 1;
    else if (c == 0xE0) n = 2, menor = 0xA0;
    else if (c == 0xED) n = 2, maior = 0x9F;
    else if (c >= 0xE1 && c <= 0xEF) n = 2;
    else if (c == 0xF0) n = 3, menor = 0x90;
    else if (c >= 0xF1 && c <= 0xF3) n = 3;
    else if (c == 0xF4) n = 3, maior = 0x8F;
    else return false;
    if (s.size() - i <= n) return false;
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    if (c1 < menor || c1 > maior) return false;
    for (size_t k = 2; k <= n; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n + 1;
  }
  return true;
}

// The lines one below the other, as the list of each one's text joined by
// new lines gives them (null when that has no characters). Well-formed
// lines are joined first and decoded once; any other line is decoded on its
// own, as its replacement characters depend on where it ends.
QString Linhas(const bol::TBolLinhas& linhas) {
  if (linhas.empty()) return QString();
  size_t tamanho = linhas.size() - 1;
  bool inteiras = true;
  for (const std::string& s : linhas) {
    tamanho += s.size();
    inteiras = inteiras && Utf8Inteiro(s);
  }
  if (!inteiras) {
    QStringList l;
    for (const std::string& s : linhas) l.append(Q(s));
    return l.join(QLatin1Char('\n'));
  }
  if (tamanho == 0) return QString();
  thread_local std::string juntas;
  juntas.clear();
  for (const std::string& s : linhas) {
    if (&s != &linhas.front()) juntas += '\n';
    juntas += s;
  }
  return QString::fromUtf8(juntas.data(), static_cast<qsizetype>(juntas.size()));
}

// The beneficiary's inscription as the boleto labels it.
QString TipoDoc(bol::TBolPessoaCedente tipo) {
  switch (tipo) {
    case bol::TBolPessoaCedente::pFisica:
      return QStringLiteral("CPF: ");
    case bol::TBolPessoaCedente::pJuridica:
      return QStringLiteral("CNPJ: ");
  }
  return QStringLiteral("DOC.: ");
}

[[noreturn]] void Falhar(const QString& mensagem) {
  throw EBolBoletoFCFR(mensagem.toStdString());
}

[[noreturn]] void FalharPdf(const std::runtime_error& e) {
  Falhar(QStringLiteral("Não foi possível gerar o PDF do boleto: %1").arg(QString::fromUtf8(e.what())));
}

[[noreturn]] void FalharGravacao(const QString& caminho, const QString& motivo) {
  Falhar(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(caminho, motivo));
}

// Written complete under a temporary name in the same folder and renamed
// over the file, as QSaveFile does, but without waiting for the disk: the
// batch waits once for all its files (TBolLoteArquivos).
void GravarSemEsperarODisco(const QString& caminho, const QByteArray& bytes) {
  const QString temporario =
      QStringLiteral("%1.%2.tmp").arg(caminho).arg(QCoreApplication::applicationPid());
  QFile f(temporario);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
    const QString motivo = f.errorString();
    f.remove();
    FalharGravacao(caminho, motivo);
  }
  f.close();
  // A file replaced keeps its permissions, as with QSaveFile.
  if (QFileInfo::exists(caminho)) f.setPermissions(QFile::permissions(caminho));
  if (::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(caminho).constData()) != 0) {
    const int erro = errno;
    QFile::remove(temporario);
    FalharGravacao(caminho, QString::fromLocal8Bit(std::strerror(erro)));
  }
}

bool MesmoNome(const QString& nome, const char* procurado) {
  return nome.compare(QLatin1String(procurado), Qt::CaseInsensitive) == 0;
}

template <typename F>
void ParaCadaObjeto(report::TReportTemplate& t, F&& f) {
  auto secao = [&f](report::TSection& s) {
    for (report::TReportObject& o : s.objects) f(o);
  };
  for (report::TBand& b : t.bands) {
    secao(b.body);
    if (b.header) secao(*b.header);
    if (b.footer) secao(*b.footer);
    for (report::TGroup& g : b.groups) {
      if (g.header) secao(*g.header);
      if (g.footer) secao(*g.footer);
    }
  }
}

// Puts a setting back on every way out.
template <typename T>
class Restaurar {
 public:
  Restaurar(T& alvo, T novo) : alvo_(alvo), antigo_(alvo) { alvo = novo; }
  ~Restaurar() { alvo_ = antigo_; }
  Restaurar(const Restaurar&) = delete;
  Restaurar& operator=(const Restaurar&) = delete;

 private:
  T& alvo_;
  T antigo_;
};

}  // namespace

// ---------------------------------------------------------------------------
// The Qt dialogs

bool TBolBoletoFCFRQtUi::Imprimir(const report::TPreparedReport& relatorio,
                                  const TBolImpressaoPedido& pedido) {
  QPrinter printer(QPrinter::HighResolution);
  if (!pedido.impressora.isEmpty()) printer.setPrinterName(pedido.impressora);
  printer.setCopyCount(pedido.copias);
  printer.setDocName(pedido.nomeDocumento);
  if (pedido.mostrarDialogo) {
    QPrintDialog dialogo(&printer, parent_);
    if (dialogo.exec() != QDialog::Accepted) return false;
  }
  report::PrintReport(relatorio, printer);
  return true;
}

void TBolBoletoFCFRQtUi::Visualizar(const report::TPreparedReport& relatorio, const QString& titulo,
                                    const QString& nomeArquivo) {
  report::TReportPreviewDialog dialogo(relatorio, titulo, parent_);
  dialogo.Preview()->SetExportName(nomeArquivo);
  dialogo.Preview()->SetExportFolder(ultimaPasta_);
  QObject::connect(dialogo.Preview(), &report::TReportPreview::PdfExported, &dialogo,
                   [this](const QString& arquivo) { ultimaPasta_ = QFileInfo(arquivo).absolutePath(); });
  dialogo.exec();
}

std::optional<QString> TBolBoletoFCFRQtUi::EscolherArquivo(const QString& sugestao, const QString& filtro) {
  const QString nome = EscolherArquivoSalvar(parent_, QStringLiteral("Exportar"), sugestao, filtro);
  if (nome.isEmpty()) return std::nullopt;
  return nome;
}

// ---------------------------------------------------------------------------
// Construction

TBolBoletoFCFR::TBolBoletoFCFR(std::unique_ptr<TBolBoletoFCFRUi> ui, std::string nome)
    : TBolBoletoFCClass(std::move(nome)),
      ui_(ui ? std::move(ui) : std::make_unique<TBolBoletoFCFRQtUi>()),
      banco_(kCamposBanco),
      cedente_(kCamposCedente),
      titulo_(kCamposTitulo) {}

TBolBoletoFCFR::~TBolBoletoFCFR() = default;

bol::TBolTitulo& TBolBoletoFCFR::Titulo() const {
  if (!BolBoleto()) throw bol::EBolError("Componente não está associado a BolBoleto");
  return BolBoleto()->ListadeBoletos().GetObject(0);
}

// ---------------------------------------------------------------------------
// Template

bool TBolBoletoFCFR::CarregaFastReportFile() {
  // The template's text itself is tens of KB, given again for every boleto:
  // the same text as the template kept came from is that template, without
  // copying or searching it again.
  const QByteArray dado =
      QByteArray::fromRawData(FastReportFile.data(), static_cast<qsizetype>(FastReportFile.size()));
  if (modelo_ && arquivoModelo_.isEmpty() && dado == textoModelo_) return false;
  // Otherwise looked at as the bytes it is, converted only when it changed.
  const QByteArray bruto = QByteArray::fromStdString(FastReportFile);
  const QByteArray aparado = bruto.trimmed();
  if (aparado.isEmpty()) Falhar(QStringLiteral("Caminho ou o arquivo de impressão do boleto não assinalado."));
  const bool deArquivo = QLatin1StringView(aparado).contains(QLatin1String(".FR3"), Qt::CaseInsensitive);
  const QString modelo = deArquivo ? QString::fromUtf8(aparado) : QString();
  QByteArray texto;
  if (deArquivo) {
    QFile f(modelo);
    if (!QFileInfo(modelo).isFile() || !f.open(QIODevice::ReadOnly)) {
      Falhar(QStringLiteral("Caminho do arquivo de impressão do boleto \"%1\" inválido.")
                 .arg(Q(FastReportFile)));
    }
    texto = f.readAll();
  } else {
    texto = bruto;
  }
  // The same text as the template already parsed (every boleto of a run,
  // and every run of the boleto screen, give the same one): kept as it is.
  if (modelo_ && texto == textoModelo_) {
    arquivoModelo_ = deArquivo ? modelo : QString();
    return deArquivo;
  }
  try {
    modelo_ = report::ParseTemplate(deArquivo ? texto : Q(FastReportFile).toUtf8(), [](const QString& nome) -> std::optional<QByteArray> {
      if (const auto t = report::StandardTemplateByFileName(nome)) return t->content;
      return std::nullopt;
    });
  } catch (const report::TReportError& e) {
    modelo_.reset();
    textoModelo_.clear();
    arquivoModelo_.clear();
    throw EBolBoletoFCFR(e.what());
  }
  textoModelo_ = texto;
  arquivoModelo_ = deArquivo ? modelo : QString();
  AjustarObjetos();
  temLogo_ = false;
  ParaCadaObjeto(*modelo_, [this](report::TReportObject& o) {
    for (const char* logo : kLogos) temLogo_ = temLogo_ || MesmoNome(o.name, logo);
  });
  return deArquivo;
}

void TBolBoletoFCFR::PastaLogos(const QString& pasta) {
  SetDirLogo(pasta.toStdString());
}

QString TBolBoletoFCFR::FormularioModelos() const {
  return QString::fromLatin1(report::kBoletoFormKey);
}

bool TBolBoletoFCFR::ModeloUtilizavel(const QByteArray& conteudo) const {
  if (report::IsFastReportTemplate(conteudo)) return false;
  const auto pais = [](const QString& nome) -> std::optional<QByteArray> {
    const auto modelo = report::StandardTemplateByFileName(nome);
    return modelo ? std::optional<QByteArray>(modelo->content) : std::nullopt;
  };
  try {
    report::ParseTemplate(conteudo, pais);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

void TBolBoletoFCFR::UsarModelo(const QString& arquivo) {
  FastReportFile = arquivo.toStdString();
}

void TBolBoletoFCFR::UsarModeloPadrao() {
  FastReportFile =
      report::StandardTemplateOfKind(QString::fromLatin1(report::kBoletoFormKey))->content.toStdString();
}

// The objects the component fills by name: the PIX QR code shows the title's
// EMV text and only when there is one; the logo pictures show the image the
// component hands over under their own names.
void TBolBoletoFCFR::AjustarObjetos() {
  ParaCadaObjeto(*modelo_, [](report::TReportObject& o) {
    if (MesmoNome(o.name, kQrCodePix)) {
      o.visibleIf = QStringLiteral("[Titulo.EMV]");
      if (o.kind == report::TObjectKind::Image || o.kind == report::TObjectKind::QrCode) {
        if (o.kind == report::TObjectKind::Image) o.w = std::min(o.w, o.h);
        o.kind = report::TObjectKind::QrCode;
        o.value = QStringLiteral("[Titulo.EMV]");
        o.quietZone = 1;
      }
      return;
    }
    for (const char* logo : kLogos) {
      if (!MesmoNome(o.name, logo)) continue;
      o.kind = report::TObjectKind::Image;
      o.imageSource = report::TImageSource::Variable;
      o.value = QLatin1String(logo);
    }
  });
}

// ---------------------------------------------------------------------------
// Datasets

void TBolBoletoFCFR::PreencherBanco() {
  const bol::TBolBanco& b = BolBoleto()->Banco();
  const int digito = b.Digito();
  banco_.AddRow(QVariantList{
      QString::number(b.Numero()).rightJustified(3, QLatin1Char('0')),
      digito > 9 ? QStringLiteral("X") : QString::number(digito),
      Q(b.Nome()),
      Q(DirLogo()),
      Linhas(b.OrientacoesBanco()),
      Q(b.CIP),
  });
}

void TBolBoletoFCFR::PreencherCedente(const TBolTitulo& primeiro) {
  const bol::TBolCedente& c = BolBoleto()->Cedente();
  cedente_.AddRow(QVariantList{
      Q(c.Nome),
      Q(BolBoleto()->Banco().MontarCampoCodigoCedente(primeiro)),
      Q(c.CodigoTransmissao),
      Q(c.Agencia()),
      Q(c.AgenciaDigito),
      Q(c.Conta()),
      Q(c.ContaDigito),
      Q(c.Modalidade),
      Q(c.Convenio),
      bol::Ord(c.ResponEmissao),
      Q(c.CNPJCPF()),
      bol::Ord(c.TipoInscricao()),
      Q(c.Logradouro),
      Q(c.NumeroRes),
      Q(c.Complemento),
      Q(c.Bairro),
      Q(c.Cidade),
      Q(c.UF),
      Q(c.CEP),
      Q(c.Telefone),
  });
}

void TBolBoletoFCFR::PreencherTitulo(const TBolTitulo& t) {
  bol::TBolBoleto& boleto = *BolBoleto();
  bol::TBolBanco& banco = boleto.Banco();
  mensagemPadrao_ = t.Mensagem;
  boleto.AdicionarMensagensPadroes(t, mensagemPadrao_);
  const std::string barras = banco.MontarCodigoBarras(t);
  const bol::TBolSacado& s = *t.Sacado;
  if (!valorDataProcessamento_.isValid() || t.DataProcessamento != dataProcessamento_) {
    dataProcessamento_ = t.DataProcessamento;
    valorDataProcessamento_ = DataHora(dataProcessamento_);
  }
  titulo_.AddRow(QVariantList{
      Q(banco.MontarCampoNossoNumero(t)),
      Q(banco.MontarCampoCodigoCedente(t)),
      Q(barras),
      Q(banco.MontarLinhaDigitavel(barras, t)),
      TipoDoc(boleto.Cedente().TipoInscricao()),
      Data(t.Vencimento()),
      Data(t.DataDocumento),
      Q(t.NumeroDocumento),
      t.TotalParcelas,
      t.Parcela,
      Q(t.EspecieDoc),
      Q(t.EspecieMod),
      Q(t.UsoBanco),
      Q(DefineAceiteImpressao(t)),
      valorDataProcessamento_,
      Q(t.NossoNumero()),
      Q(banco.MontarCampoCarteira(t)),
      Valor(t.ValorDocumento()),
      Q(t.LocalPagamento),
      Valor(t.ValorMoraJuros),
      Valor(t.ValorDesconto),
      Valor(t.ValorAbatimento),
      Data(t.DataMoraJuros),
      Data(t.DataDesconto),
      Data(t.DataAbatimento),
      Data(t.DataProtesto()),
      t.PercentualMulta,
      Linhas(mensagemPadrao_),
      bol::Ord(t.OcorrenciaOriginal.Tipo),
      Q(t.Instrucao1),
      Q(t.Instrucao2),
      Q(t.Instrucao3),
      Q(t.TextoLivre),
      QString(),  // Asbace: printed by no bank this system serves
      Q(t.QrCode().emv),
      Q(t.ArquivoLogoEmp),
      Q(s.NomeSacado),
      Q(s.CNPJCPF),
      Q(s.Logradouro),
      Q(s.Complemento),
      Q(s.Numero),
      Q(s.Bairro),
      Q(s.Cidade),
      Q(s.UF),
      Q(s.CEP),
      Q(s.Avalista()),
      Q(s.SacadoAvalista.CNPJCPF),
      Q(s.Fone),
  });
}

void TBolBoletoFCFR::PreencherDados() {
  PreencherBanco();
  PreencherCedente(Titulo());
  const bol::TListadeBoletos& lista = BolBoleto()->ListadeBoletos();
  if (IndiceImprimirIndividual < 0) {
    for (int i = 0; i < lista.Count(); ++i) PreencherTitulo(lista[i]);
    return;
  }
  if (IndiceImprimirIndividual >= lista.Count()) {
    Falhar(QStringLiteral("O boleto de número %1 não está na lista de boletos (%2 boletos).")
               .arg(IndiceImprimirIndividual + 1)
               .arg(lista.Count()));
  }
  PreencherTitulo(lista[IndiceImprimirIndividual]);
}

report::TReportData TBolBoletoFCFR::DadosDoRelatorio() {
  report::TReportData dados;
  dados.AddDataSet(QStringLiteral("Banco"), &banco_);
  dados.AddDataSet(QStringLiteral("Titulo"), &titulo_);
  dados.AddDataSet(QStringLiteral("Cedente"), &cedente_);
  dados.SetImageFolder(Q(DirLogo()));

  // The bank logo, loaded once for whichever logo pictures the template has;
  // the same bytes as the last run's are not decoded again.
  bool carregado = false;
  if (temLogo_) {
    bol::LogoPicture figura;
    CarregaLogo(figura, BolBoleto()->Banco().Numero());
    if (figura.bytes != bytesLogo_) {
      imagemLogo_ = QImage::fromData(QByteArray::fromStdString(figura.bytes));
      bytesLogo_ = std::move(figura.bytes);
    }
    if (!imagemLogo_.isNull()) {
      for (const char* logo : kLogos) dados.SetImage(QLatin1String(logo), imagemLogo_);
      carregado = true;
    }
  }
  dados.SetVariable(QLatin1String(kLogoCarregado), carregado ? QStringLiteral("S") : QStringLiteral("N"));
  return dados;
}

// ---------------------------------------------------------------------------
// Preparation

report::TPreparedReport TBolBoletoFCFR::PrepararRelatorio(report::TPageSink* paginas) {
  // Unattended, a template read from a file is kept; a template given as text
  // and every template of an interactive run are read again.
  if (!ModoThread || arquivoModelo_.isEmpty() || !modelo_) CarregaFastReportFile();
  banco_.Clear();
  cedente_.Clear();
  titulo_.Clear();
  PreencherDados();
  try {
    const report::TReportData dados = DadosDoRelatorio();
    report::TPreparedReport r = report::PrepareReport(*modelo_, dados, paginas);
    if (!TituloPreview.empty()) r.name = Q(TituloPreview);
    return r;
  } catch (const report::TReportError& e) {
    throw EBolBoletoFCFR(e.what());
  }
}

std::vector<std::string> TBolBoletoFCFR::GerarPDFs(const std::vector<std::string>& arquivos) {
  if (!BolBoleto()) throw bol::EBolError("Componente não está associado a BolBoleto");
  bol::TBolBoleto& boleto = *BolBoleto();
  boleto.ChecarDadosObrigatorios();
  TBolBoletoFCClass::Imprimir();
  const bol::TListadeBoletos& lista = boleto.ListadeBoletos();
  if (static_cast<size_t>(lista.Count()) != arquivos.size()) {
    Falhar(QStringLiteral("A lista tem %1 boletos para %2 arquivos.").arg(lista.Count()).arg(arquivos.size()));
  }
  std::vector<std::string> nomes;
  nomes.reserve(arquivos.size());
  for (const std::string& arquivo : arquivos) {
    SetNomeArquivo(arquivo);
    nomes.push_back(std::filesystem::path(NomeArquivo()).replace_extension(".pdf").string());
  }
  if (!ModoThread || arquivoModelo_.isEmpty() || !modelo_) CarregaFastReportFile();

  // Each title laid out alone, as its own file would have it; the pages of
  // consecutive titles drawn as one document, in parts of at least
  // kTitulosPorParte titles that the machine's cores draw side by side (the
  // drawing reads nothing but the laid-out pages).
  const int n = lista.Count();
  const int nucleos = std::clamp(QThread::idealThreadCount(), 1, kPartesMax);
  const int nPartes = std::clamp(n / kTitulosPorParte, 1, nucleos);
  std::vector<TParteDoLote> partes(static_cast<size_t>(nPartes));
  try {
    const report::TReportData dados = DadosDoRelatorio();
    for (int i = 0; i < n; ++i) {
      banco_.Clear();
      cedente_.Clear();
      titulo_.Clear();
      PreencherBanco();
      PreencherCedente(lista[i]);
      PreencherTitulo(lista[i]);
      report::TPreparedReport r = report::PrepareReport(*modelo_, dados);
      TParteDoLote& parte = partes[static_cast<size_t>(static_cast<int64_t>(i) * nPartes / n)];
      if (parte.paginasPorTitulo.empty()) {
        parte.paginas.page = r.page;
        parte.paginas.name = TituloPreview.empty() ? r.name : Q(TituloPreview);
      }
      parte.paginasPorTitulo.push_back(r.PageCount());
      for (report::TPreparedPage& p : r.pages) parte.paginas.pages.push_back(std::move(p));
    }
  } catch (const report::TReportError& e) {
    throw EBolBoletoFCFR(e.what());
  }
  report::TPdfInfo info = InfoPdf();
  // The parts already keep the cores busy: their documents draw their pages
  // themselves. A lone part may draw its pages on the other cores too.
  info.otherCores = partes.size() == 1;
  const issuing::TPdfProperties props = PropriedadesPdf();
  const auto desenhar = [&info, &props](const TParteDoLote& parte) {
    return issuing::SplitPdf(report::PdfBytes(parte.paginas, info), parte.paginasPorTitulo, props);
  };
  std::vector<QByteArray> pdfs;
  pdfs.reserve(arquivos.size());
  try {
    if (partes.size() == 1) {
      pdfs = desenhar(partes.front());
    } else {
      std::vector<std::future<std::vector<QByteArray>>> futuros;
      for (const TParteDoLote& parte : partes) futuros.push_back(std::async(std::launch::async, desenhar, std::cref(parte)));
      // Every part waited for, the first failure kept.
      std::exception_ptr falha;
      for (auto& f : futuros) {
        try {
          for (QByteArray& pdf : f.get()) pdfs.push_back(std::move(pdf));
        } catch (...) {
          if (!falha) falha = std::current_exception();
        }
      }
      if (falha) std::rethrow_exception(falha);
    }
  } catch (const std::runtime_error& e) {
    FalharPdf(e);
  }
  for (size_t i = 0; i < pdfs.size(); ++i) GravarArquivo(QString::fromStdString(nomes[i]), pdfs[i]);
  SetNomeArquivo(nomes.back());
  return nomes;
}

report::TPreparedReport TBolBoletoFCFR::PreparedReport() {
  if (!BolBoleto()) throw bol::EBolError("Componente não está associado a BolBoleto");
  BolBoleto()->ChecarDadosObrigatorios();
  TBolBoletoFCClass::Imprimir();
  return PrepararRelatorio();
}

// ---------------------------------------------------------------------------
// Files and batches

void TBolBoletoFCFR::GravarArquivo(const QString& caminho, const QByteArray& bytes) {
  if (pastasLote_) {
    GravarSemEsperarODisco(caminho, bytes);
    pastasLote_->insert(QFileInfo(caminho).absolutePath());
    return;
  }
  // Written to a temporary name and renamed once on the disk: a failure
  // leaves no half file.
  QSaveFile f(caminho);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    FalharGravacao(caminho, f.errorString());
}

void TBolBoletoFCFR::IniciarLote() {
  if (!pastasLote_) pastasLote_.emplace();
}

void TBolBoletoFCFR::ConcluirLote() {
  if (!pastasLote_) return;
  const std::set<QString> pastas = std::move(*pastasLote_);
  pastasLote_.reset();
  // One wait for the whole file system of each folder: the files' contents
  // and their renames reach the disk together.
  for (const QString& pasta : pastas) {
    const int fd = ::open(QFile::encodeName(pasta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool ok = fd >= 0 && ::syncfs(fd) == 0 && ::fsync(fd) == 0;
    const int erro = errno;
    if (fd >= 0) ::close(fd);
    if (!ok) FalharGravacao(pasta, QString::fromLocal8Bit(std::strerror(erro)));
  }
}

TBolLoteArquivos::~TBolLoteArquivos() {
  try {
    fr_.ConcluirLote();
  } catch (const std::exception&) {
    // Unwinding from another failure, which the caller reports; a run that
    // ends normally calls Concluir and hears of this one.
  }
}

// ---------------------------------------------------------------------------
// Output

void TBolBoletoFCFR::Imprimir() {
  TBolBoletoFCClass::Imprimir();
  // A PDF of our writer is drawn while the pages are laid out (a long one on
  // the other cores); the bytes are the same.
  std::optional<report::TPdfWriting> escrito;
  if (Filtro == TF::fiPDF && PdfSenha.empty()) escrito.emplace(InfoPdf());
  const report::TPreparedReport r = PrepararRelatorio(escrito ? &*escrito : nullptr);
  // However this ends, the writer lets go of the pages before they go.
  struct TSolta {
    std::optional<report::TPdfWriting>& escrito;
    ~TSolta() {
      if (escrito) escrito->Abandon();
    }
  } solta{escrito};
  try {
    switch (Filtro) {
      case TF::fiNenhum:
        ImprimirOuVisualizar(r);
        break;
      case TF::fiPDF:
        ExportarPdf(r, escrito ? &*escrito : nullptr);
        break;
      case TF::fiHTML:
        ExportarHtml(r);
        break;
      case TF::fiJPG:
        ExportarJpg(r);
        break;
    }
  } catch (const report::TReportError& e) {
    // The printer's and the engine's failures reach the caller as ours.
    throw EBolBoletoFCFR(e.what());
  }
}

void TBolBoletoFCFR::Imprimir(std::ostream* AStream) {
  TBolBoletoFCClass::Imprimir(AStream);
  Restaurar<bol::TBolBoletoFCFiltro> filtro(Filtro, TF::fiPDF);
  Restaurar<std::ostream*> destino(stream_, AStream);
  Imprimir();
}

void TBolBoletoFCFR::ImprimirOuVisualizar(const report::TPreparedReport& r) {
  if (!MostrarPreview || ModoThread) {
    TBolImpressaoPedido pedido;
    pedido.impressora = Q(Impressora.empty() ? PrinterName : Impressora);
    pedido.copias = std::max(1, NumCopias);
    pedido.mostrarDialogo = MostrarSetup && !ModoThread;
    pedido.nomeDocumento = r.name;
    ui_->Imprimir(r, pedido);
    return;
  }
  if (customPreview_) {
    customPreview_->SetReport(r);
    return;
  }
  ui_->Visualizar(r, r.name, NomeExportacao());
}

QString TBolBoletoFCFR::NomeExportacao() const {
  const bol::TBolBoleto* boleto = BolBoleto();
  const int n = boleto ? boleto->ListadeBoletos().Count() : 0;
  if (n == 0) return {};
  const QString primeiro = Q(boleto->ListadeBoletos()[0].NumeroDocumento);
  if (n == 1) return primeiro;
  return QStringLiteral("Boletos ") + primeiro + QStringLiteral(" a ") +
         Q(boleto->ListadeBoletos()[n - 1].NumeroDocumento);
}

QString TBolBoletoFCFR::ArquivoDeSaida(const QString& filtro) {
  const QString nome = Q(NomeArquivo());
  if (!MostrarSetup || ModoThread) return nome;
  const std::optional<QString> escolhido = ui_->EscolherArquivo(nome, filtro);
  return escolhido ? *escolhido : QString();
}

report::TPdfInfo TBolBoletoFCFR::InfoPdf() const {
  report::TPdfInfo info;
  info.title = info.subject = info.keywords = QLatin1String(kAssuntoPdf);
  info.author = info.creator = info.producer = Q(SoftwareHouse);
  return info;
}

issuing::TPdfProperties TBolBoletoFCFR::PropriedadesPdf() const {
  issuing::TPdfProperties props;
  props.title = props.subject = props.keywords = QLatin1String(kAssuntoPdf);
  props.author = props.creator = props.producer = Q(SoftwareHouse);
  props.userPassword = props.ownerPassword = Q(PdfSenha);
  return props;
}

void TBolBoletoFCFR::ExportarPdf(const report::TPreparedReport& r, report::TPdfWriting* escrito) {
  QByteArray pdf;
  try {
    // Without a password our writer's document is final; with one, or
    // when it cannot write this document, the properties step finishes it.
    if (escrito) pdf = escrito->Finish(r);
    else if (PdfSenha.empty()) pdf = report::WriteReportPdf(r, InfoPdf());
    if (pdf.isEmpty()) pdf = issuing::ApplyPdfProperties(report::PdfBytes(r, InfoPdf()), PropriedadesPdf());
  } catch (const std::runtime_error& e) {
    FalharPdf(e);
  }
  if (stream_) {
    stream_->write(pdf.constData(), pdf.size());
    if (!*stream_) Falhar(QStringLiteral("Não foi possível gravar o PDF do boleto."));
    return;
  }
  const QString arquivo = ArquivoDeSaida(QStringLiteral("Arquivo PDF (*.pdf)"));
  if (arquivo.isEmpty()) return;  // the user cancelled the export dialog
  GravarArquivo(arquivo, pdf);
  if (arquivo != Q(NomeArquivo())) SetNomeArquivo(arquivo.toStdString());
}

void TBolBoletoFCFR::ExportarHtml(const report::TPreparedReport& r) {
  const QString arquivo = ArquivoDeSaida(QStringLiteral("Arquivo HTML (*.html *.htm)"));
  if (arquivo.isEmpty()) return;
  // One picture per page, inside the file, so that the page travels alone
  // (as the e-mail's inline attachment does).
  QByteArray html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" +
                    r.name.toHtmlEscaped().toUtf8() + "</title></head>\n<body>\n";
  for (int i = 0; i < r.PageCount(); ++i) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    r.RenderPage(i, kHtmlDpi).save(&buffer, "PNG");
    html += "<div><img alt=\"Página " + QByteArray::number(i + 1) +
            "\" style=\"width:" + QByteArray::number(r.page.width) + "mm\" src=\"data:image/png;base64," +
            png.toBase64() + "\"></div>\n";
  }
  html += "</body></html>\n";
  GravarArquivo(arquivo, html);
  if (arquivo != Q(NomeArquivo())) SetNomeArquivo(arquivo.toStdString());
}

void TBolBoletoFCFR::ExportarJpg(const report::TPreparedReport& r) {
  // One grey picture per page: the first under NomeArquivo, the next ones
  // with "_2", "_3"... before the extension.
  const QFileInfo base(Q(NomeArquivo()));
  for (int i = 0; i < r.PageCount(); ++i) {
    const QString nome = i == 0 ? base.filePath()
                                : base.dir().filePath(base.completeBaseName() +
                                                      QStringLiteral("_%1.").arg(i + 1) + base.suffix());
    QByteArray jpg;
    QBuffer buffer(&jpg);
    buffer.open(QIODevice::WriteOnly);
    r.RenderPage(i, kJpgDpi).convertToFormat(QImage::Format_Grayscale8).save(&buffer, "JPG", kJpgQualidade);
    GravarArquivo(nome, jpg);
  }
}
