/*
 * Moves the occurrence catalogue between three forms: the services' JSON list, the XML data-packet
 * file on disk, and the in-memory client dataset. An import runs JSON through LerCatalogoJson into
 * rows, then GravarPacoteOcorrencias into packet bytes, then QSaveFile. A load runs the file
 * through LerPacoteOcorrencias into rows, then Preencher into the dataset, which Procurar scans.
 * The catalogue version rides in the XML declaration, written by GravarPacoteOcorrencias and read
 * back by VersaoDoPacote. Importing writes only the file, so AtualizarCatalogoOcorrencias compares
 * versions, imports, and then reloads.
 */
#include "services/CatalogoOcorrencias.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>

#include "data/VTClientDataset.h"
#include "data/uFuncoes.h"
#include "services/Versoes.h"

namespace {

// One prefix per operation, so that import, version and load failures can be told apart in the
// service log.
const QString kPrefixoImportar = QStringLiteral("Importar ocorrências: ");
const QString kPrefixoVersao = QStringLiteral("Versão ocorrências online: ");
const QString kPrefixoCarregar = QStringLiteral("Carregar ocorrências: ");

// The declaration of the ERP's UTF-8 data packets; the version attribute goes
// in right after its first 20 characters, `<?xml version="1.0" `.
const QByteArray kDeclaracao = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)";
constexpr int kPosicaoVersao = 20;

// These widths are shared by the dataset fields, the packet's METADATA and the truncation of JSON
// texts, so all three stay in agreement.
constexpr int kTamanhoLayout = 15;
constexpr int kTamanhoDescricao = 255;

// Every JSON element must contain all six keys. A missing key rejects the whole catalogue, not
// just that element.
const char* const kCampos[] = {"codigo", "banco", "layout", "ocorrencia", "descricao", "procedimento"};

// Allows only characters that cannot end the attribute or the declaration. For example, "1.2"
// passes, while a version containing a quote, a space or "?>" fails and is not written.
bool VersaoGravavel(const QString& versao) {
  static const QRegularExpression permitida(QStringLiteral(R"(^[0-9A-Za-z._-]+$)"));
  return permitida.match(versao).hasMatch();
}

// Parses after trimming, so " 12 " gives 12. Empty text, "1.5" or a value outside int range throws
// EServicos, quoting at most the first 40 characters.
int Inteiro(const QString& texto, const char* campo) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  if (!ok) throw EServicos(QStringLiteral("O campo %1 do catálogo não é um número inteiro: \"%2\".")
                               .arg(QLatin1String(campo), texto.left(40)));
  return v;
}

// A ROW of the packet; an absent attribute is a null field, read as 0 or empty.
TOcorrenciaCatalogo LerLinha(const QXmlStreamAttributes& a) {
  const auto inteiro = [&a](const char* campo) {
    const QLatin1String nome(campo);
    // Only an absent attribute becomes 0. A present but non-numeric one throws through Inteiro, so
    // one bad ROW fails the whole load.
    return a.hasAttribute(nome) ? Inteiro(a.value(nome).toString(), campo) : 0;
  };
  TOcorrenciaCatalogo l;
  l.codigo = inteiro("codigo");
  l.banco = inteiro("banco");
  // Absent text attributes come back empty. No width limit is applied here, unlike on the JSON
  // path.
  l.layout = a.value(QLatin1String("layout")).toString();
  l.ocorrencia = inteiro("ocorrencia");
  l.descricao = a.value(QLatin1String("descricao")).toString();
  l.procedimento = inteiro("procedimento");
  return l;
}

// A member of the services' catalogue: whole numbers for the four integer
// fields, texts for the two others.
int InteiroJson(const QJsonObject& o, const char* campo) {
  const QJsonValue v = o.value(QLatin1String(campo));
  if (v.isDouble()) {
    const double d = v.toDouble();
    // Accepts whole doubles up to 2147483647 in magnitude. For example, 3.0 gives 3, while 3.5 or
    // 1e10 fall through to the throw.
    if (std::floor(d) == d && std::abs(d) <= 2147483647.0) return static_cast<int>(d);
  } else if (v.isString()) {
    // Numeric strings such as "7" are also accepted, parsed by Inteiro.
    return Inteiro(v.toString(), campo);
  }
  // Reached for fractions, out-of-range numbers, booleans, null, arrays and objects.
  throw EServicos(QStringLiteral("O campo %1 de uma ocorrência não é um número inteiro.").arg(QLatin1String(campo)));
}

QString TextoJson(const QJsonObject& o, const char* campo) {
  const QJsonValue v = o.value(QLatin1String(campo));
  // A number or null where layout or descricao should be rejects the catalogue; such values are
  // not converted to text.
  if (!v.isString()) throw EServicos(QStringLiteral("O campo %1 de uma ocorrência não é um texto.").arg(QLatin1String(campo)));
  return v.toString();
}

// All or nothing: any bad element throws, so the caller never writes a partial catalogue.
std::vector<TOcorrenciaCatalogo> LerCatalogoJson(const QByteArray& corpo) {
  const auto valor = ParseJSON(corpo);
  // Both an unparsable body and a JSON value other than an array end here.
  if (!valor || !valor->isArray()) throw EServicos(QStringLiteral("A resposta do catálogo não é uma lista JSON."));
  std::vector<TOcorrenciaCatalogo> linhas;
  const QJsonArray lista = valor->toArray();
  linhas.reserve(static_cast<std::size_t>(lista.size()));
  for (const QJsonValue& v : lista) {
    if (!v.isObject()) throw EServicos(QStringLiteral("Um elemento do catálogo não é um objeto JSON."));
    const QJsonObject o = v.toObject();
    for (const char* campo : kCampos)
      if (!o.contains(QLatin1String(campo)))
        throw EServicos(QStringLiteral("Um elemento do catálogo não tem o campo %1.").arg(QLatin1String(campo)));
    TOcorrenciaCatalogo l;
    l.codigo = InteiroJson(o, "codigo");
    l.banco = InteiroJson(o, "banco");
    // Over-long texts are cut rather than rejected. For example, a 300-character description keeps
    // its first 255 characters.
    l.layout = TextoJson(o, "layout").left(kTamanhoLayout);
    l.ocorrencia = InteiroJson(o, "ocorrencia");
    l.descricao = TextoJson(o, "descricao").left(kTamanhoDescricao);
    l.procedimento = InteiroJson(o, "procedimento");
    linhas.push_back(std::move(l));
  }
  return linhas;
}

// Only the string fields pass a width; the integer fields keep the default 0 and get no WIDTH
// attribute.
void EscreverCampo(QXmlStreamWriter& w, const char* nome, const char* tipo, int largura = 0) {
  w.writeEmptyElement(QStringLiteral("FIELD"));
  w.writeAttribute(QStringLiteral("attrname"), QLatin1String(nome));
  w.writeAttribute(QStringLiteral("fieldtype"), QLatin1String(tipo));
  if (largura > 0) w.writeAttribute(QStringLiteral("WIDTH"), QString::number(largura));
}

}  // namespace

// ---- Data packet ----

QByteArray GravarPacoteOcorrencias(const std::vector<TOcorrenciaCatalogo>& linhas, const QString& versao) {
  // The body gets no declaration from the writer, because the declaration is assembled by hand
  // below to carry vocor.
  QByteArray corpo;
  QXmlStreamWriter w(&corpo);
  w.writeStartElement(QStringLiteral("DATAPACKET"));
  w.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
  w.writeStartElement(QStringLiteral("METADATA"));
  w.writeStartElement(QStringLiteral("FIELDS"));
  EscreverCampo(w, "codigo", "i4");
  EscreverCampo(w, "banco", "i4");
  EscreverCampo(w, "layout", "string", kTamanhoLayout);
  EscreverCampo(w, "ocorrencia", "i4");
  EscreverCampo(w, "descricao", "string", kTamanhoDescricao);
  EscreverCampo(w, "procedimento", "i4");
  w.writeEndElement();
  w.writeEmptyElement(QStringLiteral("PARAMS"));
  w.writeEndElement();
  w.writeStartElement(QStringLiteral("ROWDATA"));
  for (const TOcorrenciaCatalogo& l : linhas) {
    w.writeEmptyElement(QStringLiteral("ROW"));
    // Each row becomes attributes of an empty ROW element. The writer escapes quotes and
    // ampersands, and LerLinha reads the same attribute names back.
    w.writeAttribute(QStringLiteral("codigo"), QString::number(l.codigo));
    w.writeAttribute(QStringLiteral("banco"), QString::number(l.banco));
    w.writeAttribute(QStringLiteral("layout"), l.layout);
    w.writeAttribute(QStringLiteral("ocorrencia"), QString::number(l.ocorrencia));
    w.writeAttribute(QStringLiteral("descricao"), l.descricao);
    w.writeAttribute(QStringLiteral("procedimento"), QString::number(l.procedimento));
  }
  w.writeEndElement();
  w.writeEndElement();

  QByteArray declaracao = kDeclaracao;
  // An empty or rejected version leaves the plain declaration, which VersaoDoPacote later reads as
  // no version.
  if (!versao.isEmpty() && VersaoGravavel(versao))
    declaracao.insert(kPosicaoVersao, QStringLiteral("vocor=\"%1\" ").arg(versao).toUtf8());
  // CRLF follows both the declaration and the root element.
  return declaracao + "\r\n" + corpo + "\r\n";
}

QString VersaoDoPacote(const QByteArray& xml) {
  // Only the declaration is looked at: the attribute is read whole, whatever
  // its length.
  const qsizetype fim = xml.indexOf("?>");
  // Without a leading "<?xml" or a closing "?>" there is no declaration, and so no version.
  if (!xml.startsWith("<?xml") || fim < 0) return {};
  // Requires whitespace before vocor and a double-quoted value. vocor="" yields an empty version,
  // the same as no attribute.
  static const QRegularExpression vocor(QStringLiteral(R"re(\svocor\s*=\s*"([^"]*)")re"));
  const QRegularExpressionMatch m = vocor.match(QString::fromUtf8(xml.left(fim)));
  return m.hasMatch() ? m.captured(1) : QString();
}

std::vector<TOcorrenciaCatalogo> LerPacoteOcorrencias(const QByteArray& xml) {
  // The declaration with the version attribute is not one an XML parser
  // accepts: it is skipped, and the packet read from its root element.
  QByteArray corpo = xml;
  // Only the first "?>" ends the declaration. Everything after it, including the CRLF, goes to the
  // reader.
  if (corpo.startsWith("<?xml")) {
    const qsizetype fim = corpo.indexOf("?>");
    if (fim < 0) throw EServicos(QStringLiteral("O catálogo de ocorrências tem uma declaração XML incompleta."));
    corpo = corpo.mid(fim + 2);
  }
  std::vector<TOcorrenciaCatalogo> linhas;
  QXmlStreamReader r(corpo);
  // The root must be DATAPACKET. Another root or an empty document throws, with the parser's line
  // and message when it reported an error.
  if (!r.readNextStartElement() || r.name() != QLatin1String("DATAPACKET")) {
    if (r.hasError())
      throw EServicos(QStringLiteral("O catálogo de ocorrências não é um XML válido (linha %1): %2")
                          .arg(r.lineNumber())
                          .arg(r.errorString()));
    throw EServicos(QStringLiteral("O catálogo de ocorrências não é um pacote de dados."));
  }
  while (r.readNextStartElement()) {
    // METADATA, PARAMS and any other child of DATAPACKET are skipped unread.
    if (r.name() != QLatin1String("ROWDATA")) {
      r.skipCurrentElement();
      continue;
    }
    while (r.readNextStartElement()) {
      if (r.name() == QLatin1String("ROW")) linhas.push_back(LerLinha(r.attributes()));
      // Called for ROW as well, so the reader passes the row's end tag before asking for the next
      // sibling.
      r.skipCurrentElement();
    }
  }
  // A parse error stops both loops quietly, so it is checked here. A truncated file then throws
  // instead of returning the rows read so far.
  if (r.hasError())
    throw EServicos(QStringLiteral("O catálogo de ocorrências não é um XML válido (linha %1): %2")
                        .arg(r.lineNumber())
                        .arg(r.errorString()));
  return linhas;
}

// ---- TCatalogoOcorrencias ----

TCatalogoOcorrencias::TCatalogoOcorrencias()
    : cdsOcorrencias_(std::make_unique<TVTClientDataSet>()), cdsProcedimentos_(std::make_unique<TVTClientDataSet>()) {
  // Builds an empty catalogue and fills the procedures, without services or a path.
  CriarCampos(*cdsOcorrencias_);
  cdsOcorrencias_->CreateDataSet();
  CarregarProcedimentos();
}

TCatalogoOcorrencias::TCatalogoOcorrencias(TServicosVeltra& servicos, QString pathOcor) : TCatalogoOcorrencias() {
  servicos_ = &servicos;
  pathOcor_ = std::move(pathOcor);
  // Without a QApplication this returns empty, so an export then fails with "Nenhum arquivo foi
  // escolhido".
  escolherArquivo_ = [] {
    if (!JanelasDisponiveis()) return QString();
    return QFileDialog::getSaveFileName(nullptr, QStringLiteral("Exportar ocorrências"),
                                        QStringLiteral("ocorrencias.xml"), QStringLiteral("XML (*.xml)"));
  };
  // Runs after servicos_ is set, so a failed load can be logged.
  carregarOcorrencias();
}

TCatalogoOcorrencias::~TCatalogoOcorrencias() = default;

void TCatalogoOcorrencias::CriarCampos(TVTClientDataSet& ds) {
  ds.SetProviderName(QString());
  ds.AddFieldDef(QStringLiteral("codigo"), TFieldType::ftInteger);
  ds.AddFieldDef(QStringLiteral("banco"), TFieldType::ftInteger);
  ds.AddFieldDef(QStringLiteral("layout"), TFieldType::ftString, kTamanhoLayout);
  ds.AddFieldDef(QStringLiteral("ocorrencia"), TFieldType::ftInteger);
  ds.AddFieldDef(QStringLiteral("descricao"), TFieldType::ftString, kTamanhoDescricao);
  ds.AddFieldDef(QStringLiteral("procedimento"), TFieldType::ftInteger);
}

void TCatalogoOcorrencias::CarregarProcedimentos() {
  static const char* const kProcedimentos[] = {
      "Reutilizar",           "Baixar",
      "Cartório",             "Protesto",
      "Abatimento Confirmado", "Desconto confirmado",
      "Entrada confirmada",   "Ignorar",
      "Abatimento Cancelado", "Vencimento Alterado",
      "Não baixar",           "Transferência de Carteira",
      "Agendar",              "Exclusão de Agendamento",
      "Ratear Tarifas",       "Liquidação em cartório",
  };
  TVTClientDataSet& ds = *cdsProcedimentos_;
  // Field definitions are added only the first time, so calling this again does not duplicate
  // them.
  if (ds.FieldCount() == 0) {
    ds.SetProviderName(QString());
    ds.AddFieldDef(QStringLiteral("CODIGO"), TFieldType::ftInteger);
    ds.AddFieldDef(QStringLiteral("DESCRICAO"), TFieldType::ftString, 50);
  }
  ds.CreateDataSet();
  int codigo = 0;
  for (const char* descricao : kProcedimentos) {
    ds.Append();
    // Codes are list positions starting at 1: "Reutilizar" is 1 and "Liquidação em cartório" is
    // 16.
    ds.FieldByName(QStringLiteral("CODIGO")).SetAsInteger(++codigo);
    ds.FieldByName(QStringLiteral("DESCRICAO")).SetAsString(QString::fromUtf8(descricao));
    ds.Post();
  }
  ds.First();
}

void TCatalogoOcorrencias::Preencher(const std::vector<TOcorrenciaCatalogo>& linhas) {
  TVTClientDataSet& ds = *cdsOcorrencias_;
  ds.CreateDataSet();
  // The rows come from a fully parsed packet, so a parse failure never reaches this loop.
  for (const TOcorrenciaCatalogo& l : linhas) {
    ds.Append();
    ds.FieldByName(QStringLiteral("codigo")).SetAsInteger(l.codigo);
    ds.FieldByName(QStringLiteral("banco")).SetAsInteger(l.banco);
    ds.FieldByName(QStringLiteral("layout")).SetAsString(l.layout);
    ds.FieldByName(QStringLiteral("ocorrencia")).SetAsInteger(l.ocorrencia);
    ds.FieldByName(QStringLiteral("descricao")).SetAsString(l.descricao);
    ds.FieldByName(QStringLiteral("procedimento")).SetAsInteger(l.procedimento);
    ds.Post();
  }
  ds.First();
}

TCatalogoOcorrencias::TResultado TCatalogoOcorrencias::Procurar(int banco, const QString& layout,
                                                                int ocorrencia) const {
  const TVTClientDataSet& ds = *cdsOcorrencias_;
  // Field indexes are looked up once, outside the scan.
  const int fBanco = ds.FieldByName(QStringLiteral("banco")).Index();
  const int fLayout = ds.FieldByName(QStringLiteral("layout")).Index();
  const int fOcorrencia = ds.FieldByName(QStringLiteral("ocorrencia")).Index();
  // Linear scan with exact comparisons, so layout is case- and whitespace-sensitive. The first
  // matching row wins, so duplicate keys resolve to the earliest row. No match returns the default
  // TResultado.
  for (int i = 0; i < ds.RecordCount(); ++i) {
    if (ds.RowValue(i, fBanco).toInt() != banco || ds.RowValue(i, fOcorrencia).toInt() != ocorrencia ||
        ds.RowValue(i, fLayout).toString() != layout)
      continue;
    return {ds.RowValue(i, ds.FieldByName(QStringLiteral("procedimento")).Index()).toInt(),
            ds.RowValue(i, ds.FieldByName(QStringLiteral("descricao")).Index()).toString()};
  }
  return {};
}

QString TCatalogoOcorrencias::versaoOcorrencias() {
  QFile arquivo(pathOcor_);
  // No path or no readable file means no local version, which makes AtualizarCatalogoOcorrencias
  // import.
  if (pathOcor_.isEmpty() || !arquivo.open(QIODevice::ReadOnly)) return {};
  // The declaration is on the first line.
  return VersaoDoPacote(arquivo.read(4096));
}

QString TCatalogoOcorrencias::versaoOcorrenciasOnline() {
  // The test constructor has no services, so it has no online version.
  if (!servicos_) return {};
  // Its destructor restores the cursor on every return, including after a caught exception.
  const TCursorEspera cursor;
  try {
    const auto valor = ParseJSON(servicos_->Get(QStringLiteral("versao/listar?programa=OCOR"),
                                                servicos_->Config().TempoLimiteMs));
    // The answer must be a JSON string such as "1.2" with quotes. A bare number is logged as a
    // failure.
    if (!valor || !valor->isString())
      throw EServicos(QStringLiteral("A versão das ocorrências não veio como texto JSON."));
    return valor->toString().trimmed();
  } catch (const EServicos& e) {
    servicos_->Log().Registrar(kPrefixoVersao, e.Mensagem());
    return {};
  }
}

bool TCatalogoOcorrencias::ImportarOcorrencias(bool exportar) {
  // Cleared first, so UltimaFalha describes only this call.
  ultimaFalha_.clear();
  if (!servicos_) {
    ultimaFalha_ = QStringLiteral("Os serviços do fabricante não estão disponíveis.");
    return false;
  }
  QString destino = pathOcor_;
  if (exportar) {
    // When exportar is set, the file chosen by the user replaces pathOcor_. Neither path touches
    // the loaded dataset.
    destino = escolherArquivo_ ? escolherArquivo_() : QString();
    if (destino.isEmpty()) {
      ultimaFalha_ = QStringLiteral("Nenhum arquivo foi escolhido.");
      return false;
    }
  }
  const TCursorEspera cursor;
  const std::unique_ptr<TProgresso> progresso = servicos_->CriarProgresso(TJanelaProgresso::AtualizacaoOcorrencias);
  // Fetched before the catalogue; if it fails, the packet is written without a version.
  const QString versao = versaoOcorrenciasOnline();
  std::vector<TOcorrenciaCatalogo> linhas;
  try {
    linhas = LerCatalogoJson(servicos_->Get(QStringLiteral("ocorrencias/listarocorrencias"),
                                            servicos_->Config().TempoLimiteMs));
  } catch (const EServicos& e) {
    servicos_->Log().Registrar(kPrefixoImportar, e.Mensagem());
    ultimaFalha_ = e.Mensagem();
    return false;
  }
  progresso->SetMaximo(static_cast<int>(linhas.size()));
  // The rows are already in memory, so this loop only advances the bar. It yields to the event
  // loop every 64 rows so the window can repaint.
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    progresso->SetPosicao(static_cast<int>(i));
    if (i % 64 == 0) QCoreApplication::processEvents();
  }
  // QSaveFile writes to a temporary file and replaces destino only on commit, so a failed write
  // leaves the previous file intact.
  QSaveFile arquivo(destino);
  if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(GravarPacoteOcorrencias(linhas, versao)) < 0 ||
      !arquivo.commit()) {
    servicos_->Log().Registrar(kPrefixoImportar,
                               QStringLiteral("não foi possível gravar %1: %2").arg(destino, arquivo.errorString()));
    ultimaFalha_ =
        QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(destino, arquivo.errorString());
    return false;
  }
  return true;
}

void TCatalogoOcorrencias::carregarOcorrencias() {
  QFile arquivo(pathOcor_);
  // A missing file is silent: nothing is logged and the dataset is unchanged.
  if (pathOcor_.isEmpty() || !arquivo.exists()) return;
  try {
    if (!arquivo.open(QIODevice::ReadOnly))
      throw EServicos(QStringLiteral("não foi possível ler %1: %2").arg(pathOcor_, arquivo.errorString()));
    // Parsing completes before Preencher, so a bad file throws before the dataset is rebuilt.
    Preencher(LerPacoteOcorrencias(arquivo.readAll()));
  } catch (const EServicos& e) {
    // servicos_ is null under the test constructor, and failures then go unlogged.
    if (servicos_) servicos_->Log().Registrar(kPrefixoCarregar, e.Mensagem());
  }
}

void AtualizarCatalogoOcorrencias(TCatalogoOcorrencias& catalogo) {
  const QString local = catalogo.versaoOcorrencias();
  // Without a local version the online one is never requested. Otherwise the catalogue is imported
  // only when the online version is newer.
  if (!local.isEmpty() && !VersaoMaisNova(catalogo.versaoOcorrenciasOnline(), local)) return;
  // Reloading moves the new file into cdsOcorrencias. After a failed import it is skipped, so the
  // old rows stay in use.
  if (catalogo.ImportarOcorrencias(false)) catalogo.carregarOcorrencias();
}
