// The report module over REPORTS in memory and a scripted user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "MemoryReportStore.h"
#include "boleto/BolData.h"
#include "controls/DFastReport.h"
#include "report/StandardTemplates.h"

using controls::TdmFastReport;
using controls::TReportRow;
using controlstest::TMemoryReportStore;
using controlstest::TScriptedUi;

namespace {

// A screen's form key for which the program has no standard template of its
// own, so that the rows each test adds are the form's only ones.
const QString kForm = QStringLiteral("Tessaly_frmConsulta");

// A derived template: the base brings the header (company, title) and the
// footer; this one lists the main dataset.
const QByteArray kLista = R"json({"format": "cobranca-report", "version": 1, "name": "Lista",
  "parent": "RelatorioBase2.fr3",
  "bands": [{"type": "data", "name": "MasterData1", "dataset": "frxDBDataset1", "height": 5, "objects": [
    {"x": 0, "width": 40, "height": 5, "text": "[frxDBDataset1.Duplicata]"},
    {"x": 40, "width": 40, "height": 5, "text": "[frxDBDataset1.Valor|money]"}]}]})json";

// A template with no parent: a single title band whose text uses the COUNT of the main dataset,
// NOME_EMPRESA and CODIGO_RELATORIO. With the fixture's data it renders as "Resumo: 2 duplicatas
// de Empresa Exemplo Ltda, relatório N", where N is the chosen row's code, as the export test
// checks.
const QByteArray kResumo = R"json({"format": "cobranca-report", "version": 1, "name": "Resumo",
  "bands": [{"type": "title", "height": 5, "objects": [
    {"width": 150, "height": 5, "text": "Resumo: [COUNT(frxDBDataset1)] duplicatas de [NOME_EMPRESA], relatório [CODIGO_RELATORIO]"}]}]})json";

// An XML TfrxReport document. The tests expect the module to keep it as Modelo() but never render
// or design it, and to print a fallback instead.
const QByteArray kFastReport =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport Version=\"5.3.14\"><TfrxReportPage/></TfrxReport>";

// Each test gets a fresh memory store seeded with the standard templates, a scripted UI that
// records choosers, previews, designs and warnings, and a two-row dataset. The dataset's rows are
// out of alphabetical order, so any sort shows up in the printed text.
class DFastReport : public ::testing::Test {
 protected:
  // The module and its previews work on Qt objects, so one application is made for the whole
  // suite.
  static void SetUpTestSuite() { controlstest::EnsureApp(); }
  void SetUp() override {
    // The fixed clock makes "Emitido em" and every saved DtAlter predictable. TearDown clears it
    // again, because the clock is a member that dies with the fixture.
    bol::SetClock(&clock_);
    // Values are strings ("20.00"), yet the "money" format still prints them as "R$ 20,00".
    duplicatas_.SetFields({"Duplicata", "Valor"});
    // B-2 is added before A-1, so read order differs from sorting by Duplicata.
    duplicatas_.AddRow(QVariantList{"B-2", "20.00"});
    duplicatas_.AddRow(QVariantList{"A-1", "10.50"});
    // Seeding with Agora() makes the seeded rows' DtAlter equal to what the seeding test expects.
    // The seeded rows live under their own form keys, not kForm.
    TdmFastReport::SemearModelosPadrao(store_, Agora());
  }
  void TearDown() override { bol::SetClock(nullptr); }

  // Matches the fixed clock to the second, so DtAlter from a save and from seeding both compare
  // equal to it.
  static QDateTime Agora() { return QDateTime(QDate(2025, 5, 6), QTime(9, 15, 0)); }

  // Every row goes under kForm. padrao 1 marks a standard row, which an ordinary workstation may
  // not overwrite. ordem is the stored sort-field list. The return value is the code the store
  // gives the new row.
  int AddTemplate(const QString& descricao, const QByteArray& arquivo, int padrao = 0, const QString& ordem = {}) {
    TReportRow r;
    r.Descricao = descricao;
    r.Arquivo = arquivo;
    r.Formulario = kForm;
    r.Padrao = padrao;
    r.Ordem = ordem;
    return store_.Add(r);
  }

  // master makes the chooser appear even for a single template. developer lets a save overwrite a
  // standard row. The company name and title set here are the ones the base header prints.
  std::unique_ptr<TdmFastReport> Module(bool master = false, bool developer = false) {
    controls::TReportModuleSettings s;
    s.NomeEmpresa = QStringLiteral("Empresa Exemplo Ltda");
    s.UsuarioMaster = master;
    s.ModoDesenvolvedor = developer;
    auto m = std::make_unique<TdmFastReport>(store_, ui_, s);
    m->SetDataSetPrincipal(&duplicatas_);
    m->SetTituloRelatorio(QStringLiteral("Retorno de remessa"));
    m->SetNomeFormOrigem(kForm);
    return m;
  }

  // Uses the texts of page 0 of the i-th recorded preview. at() throws if no preview was recorded.
  QStringList PreviewTexts(size_t i = 0) const { return ui_.previews.at(i).second.Texts(0); }

  bol::FixedClock clock_{bol::EncodeDateTime(2025, 5, 6, 9, 15, 0)};
  TMemoryReportStore store_;
  TScriptedUi ui_;
  report::TReportMemoryDataSet duplicatas_;
};

// An empty form key is reported first. Then a key with no rows produces a second warning that
// names the form. Neither call reaches a preview.
TEST_F(DFastReport, WithoutFormKeyOrTemplatesWarns) {
  auto m = Module();
  m->SetNomeFormOrigem({});
  EXPECT_FALSE(m->VisualizarRel());
  m->SetNomeFormOrigem(kForm);
  EXPECT_FALSE(m->VisualizarRel());
  EXPECT_EQ(ui_.warnings, (QStringList{
                              "DMFastReport: Formulário de origem não informado",
                              "DMFastReport: Não existe nenhum relatório configurado para o formulário "
                              "\"Tessaly_frmConsulta\"."}));
  EXPECT_TRUE(ui_.previews.empty());
}

TEST_F(DFastReport, OneTemplatePreviewsDirectlyForAnOrdinaryUser) {
  const int code = AddTemplate("Lista", kLista);
  auto m = Module();
  ASSERT_TRUE(m->VisualizarRel());
  EXPECT_TRUE(ui_.chooserShown.empty());
  // With a single row and no chooser, the module still records which row it printed.
  EXPECT_EQ(m->CodigoRelatorio(), code);
  ASSERT_EQ(ui_.previews.size(), 1u);
  EXPECT_EQ(ui_.previews[0].first, "Retorno de remessa");
  const QStringList texts = PreviewTexts();
  // The base's header (company, title), the rows, the base's footer.
  ASSERT_GE(texts.size(), 8);
  EXPECT_EQ(texts[0], "Empresa Exemplo Ltda");
  // The date and time come from the fixed clock, not from Agora().
  EXPECT_EQ(texts[1], "Emitido em 06/05/2025 09:15:00");
  EXPECT_EQ(texts[2], "Retorno de remessa");
  // Rows print in dataset order (B-2 first), because this row's Ordem is empty.
  EXPECT_EQ(texts.mid(3, 4), (QStringList{"B-2", "R$ 20,00", "A-1", "R$ 10,50"}));
  // The footer names the report, not its internal code.
  EXPECT_EQ(texts.count("Retorno de remessa"), 2);
  EXPECT_FALSE(texts.contains(QString("Relatório %1").arg(code)));
}

TEST_F(DFastReport, OneTemplateShowsTheChooserToAMaster) {
  const int code = AddTemplate("Lista", kLista);
  auto m = Module(true);
  // A master sees the chooser even for one row. The scripted chooser is given no answer here, so
  // VisualizarRel returns false and nothing is previewed.
  EXPECT_FALSE(m->VisualizarRel());  // the chooser was closed
  ASSERT_EQ(ui_.chooserShown.size(), 1u);
  EXPECT_EQ(ui_.chooserShown[0], std::vector<int>{code});
  EXPECT_TRUE(ui_.previews.empty());
}

// The chooser lists rows by description, so "Amplo resumo" comes before "Lista". The chosen Lista
// has Ordem "Duplicata", so A-1 prints before B-2, and the screen dataset is put back afterwards.
TEST_F(DFastReport, SeveralTemplatesAreChosenInDescriptionOrderAndSortedByTheirOrder) {
  const int lista = AddTemplate("Lista", kLista, 0, "Duplicata");
  const int resumo = AddTemplate("Amplo resumo", kResumo);
  auto m = Module();
  ui_.chooserAnswer = lista;
  ASSERT_TRUE(m->VisualizarRel());
  ASSERT_EQ(ui_.chooserShown.size(), 1u);
  EXPECT_EQ(ui_.chooserShown[0], (std::vector<int>{resumo, lista}));
  EXPECT_EQ(m->Ordem(), "Duplicata");
  EXPECT_EQ(PreviewTexts().mid(3, 4), (QStringList{"A-1", "R$ 10,50", "B-2", "R$ 20,00"}));
  // The screen's dataset keeps its own order.
  EXPECT_EQ(duplicatas_.Value(0, 0).toString(), "B-2");
}

// Even for a master, the export takes the first row by description (resumo) without asking. The
// nested folder does not yet exist in the fresh temporary directory, so the export has to create
// it. The PDF's text is then read back with the PDFTOTEXT tool.
TEST_F(DFastReport, ExportUsesTheFirstTemplateByDescription) {
  AddTemplate("Lista", kLista, 0, "Duplicata");
  const int resumo = AddTemplate("Amplo resumo", kResumo);
  QTemporaryDir dir;
  auto m = Module(true);
  const QString pasta = dir.filePath("Reports/Conta BB");
  const QString path = m->ExportarPDF(pasta, "RET0105.pdf");
  EXPECT_EQ(path, QDir(pasta).filePath("RET0105.pdf"));
  EXPECT_TRUE(ui_.chooserShown.empty());
  // CodigoRelatorio reports the exported row, and CODIGO_RELATORIO in the PDF text resolves to the
  // same code.
  EXPECT_EQ(m->CodigoRelatorio(), resumo);
  QProcess p;
  p.start(PDFTOTEXT, {path, "-"});
  ASSERT_TRUE(p.waitForFinished());
  EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
            QString("Resumo: 2 duplicatas de Empresa Exemplo Ltda, relatório %1").arg(resumo));
}

// The "../../" prefix cannot take the file outside the chosen folder: it ends up as "____fora.pdf"
// inside it. The export ignores the row's Ordem "Duplicata", so B-2 still comes before A-1.
TEST_F(DFastReport, ExportCleansTheFileNameAndKeepsTheScreensOrder) {
  AddTemplate("Lista", kLista, 0, "Duplicata");
  QTemporaryDir dir;
  auto m = Module();
  const QString path = m->ExportarPDF(dir.path(), "../../fora.pdf");
  EXPECT_EQ(path, QDir(dir.path()).filePath("____fora.pdf"));
  EXPECT_TRUE(QFile::exists(path));
  QProcess p;
  // -layout keeps the printed line order, so the positions of the two strings compare in page
  // order.
  p.start(PDFTOTEXT, {"-layout", path, "-"});
  ASSERT_TRUE(p.waitForFinished());
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_LT(text.indexOf("B-2"), text.indexOf("A-1"));
}

// An empty stored template gives an empty path and a warning naming the form, and no file is
// written.
TEST_F(DFastReport, ExportOfAnEmptyTemplateWarns) {
  AddTemplate("Vazio", "");
  QTemporaryDir dir;
  auto m = Module();
  EXPECT_EQ(m->ExportarPDF(dir.path(), "x.pdf"), "");
  EXPECT_EQ(ui_.warnings, QStringList{"DMFastReport: Arquivo não encontrado para o relatório do formulário "
                                      "\"Tessaly_frmConsulta\"."});
  EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("x.pdf")));
}

// "Retorno (FastReport)" sorts before "Retorno padrão", so the export picks the XML row. Modelo()
// keeps that XML, while the PDF shows the other standard row of the same form, and no warning is
// raised.
TEST_F(DFastReport, FastReportTemplateFallsBackToOurStandardOfTheSameKind) {
  AddTemplate("Retorno (FastReport)", kFastReport, 1);
  AddTemplate("Retorno padrão", kResumo, 1);
  QTemporaryDir dir;
  auto m = Module();
  // The export takes the first row, FastReport's, and renders our standard.
  const QString path = m->ExportarPDF(dir.path(), "r.pdf");
  ASSERT_FALSE(path.isEmpty());
  EXPECT_TRUE(m->Modelo().startsWith("<?xml"));
  QProcess p;
  p.start(PDFTOTEXT, {path, "-"});
  ASSERT_TRUE(p.waitForFinished());
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).startsWith("Resumo: 2 duplicatas"));
  EXPECT_TRUE(ui_.warnings.isEmpty());
}

// With no other standard row to fall back on, the preview uses the plain list layout. It shows the
// field names, the values and a record total.
TEST_F(DFastReport, FastReportTemplateWithoutOurStandardFallsBackToTheList) {
  AddTemplate("Retorno (FastReport)", kFastReport, 1);
  auto m = Module();
  ASSERT_TRUE(m->VisualizarRel());
  const QStringList texts = PreviewTexts();
  EXPECT_TRUE(texts.contains("Duplicata"));
  EXPECT_TRUE(texts.contains("Valor"));
  EXPECT_TRUE(texts.contains("B-2"));
  EXPECT_TRUE(texts.contains("Total de registros: 2"));
}

// The XML row is refused before any designer opens, with a warning that points to "Salvar Como" on
// the standard template.
TEST_F(DFastReport, DesignRefusesFastReportTemplatesClearly) {
  const int code = AddTemplate("Retorno (FastReport)", kFastReport, 1);
  auto m = Module(true);
  m->ModificarRel(code);
  EXPECT_TRUE(ui_.designs.empty());
  EXPECT_EQ(ui_.warnings, QStringList{"O relatório \"Retorno (FastReport)\" está gravado no formato do FastReport, "
                                      "que este programa não consegue abrir. Para alterá-lo, abra o relatório padrão "
                                      "deste formulário e use a opção \"Salvar Como\"."});
}

// A master on an ordinary workstation may open a standard row in the designer, but a plain save of
// it returns false and warns. The stored content stays the original.
TEST_F(DFastReport, StandardTemplateIsNotOverwrittenOnAnOrdinaryWorkstation) {
  const int code = AddTemplate("Padrão", kResumo, 1);
  auto m = Module(true);
  QByteArray edited = kResumo;
  edited.replace("Resumo:", "Sumário:");
  // The scripted UI runs this lambda in place of the design window. Saves therefore happen inside
  // the design session that ModificarRel opened.
  ui_.designer = [&](TdmFastReport& mod) { EXPECT_FALSE(mod.SalvarDesenho(false, edited)); };
  m->ModificarRel(code);
  ASSERT_EQ(ui_.designs.size(), 1u);
  EXPECT_EQ(ui_.designs[0], kResumo);
  EXPECT_EQ(ui_.warnings, QStringList{"O relatório padrão não pode ser alterado. Use a opção \"Salvar Como\", e crie "
                                      "um relatório derivado do relatório padrão."});
  EXPECT_EQ(store_.Rows().at(code).Arquivo, kResumo);
}

// Developer mode alone, without master, allows designing. A plain save then overwrites the
// standard row's content and the Ordem set during design, and leaves Padrao at 1.
TEST_F(DFastReport, DeveloperModeOverwritesAStandardTemplate) {
  const int code = AddTemplate("Padrão", kResumo, 1);
  auto m = Module(false, true);
  EXPECT_TRUE(m->PodeDesenhar());
  QByteArray edited = kResumo;
  edited.replace("Resumo:", "Sumário:");
  ui_.designer = [&](TdmFastReport& mod) {
    mod.SetOrdem("Valor");
    EXPECT_TRUE(mod.SalvarDesenho(false, edited));
  };
  m->ModificarRel(code);
  const TReportRow& row = store_.Rows().at(code);
  EXPECT_EQ(row.Arquivo, edited);
  EXPECT_EQ(row.Ordem, "Valor");
  EXPECT_EQ(row.Padrao, 1);
  EXPECT_TRUE(ui_.warnings.isEmpty());
}

// "Save as" asks for a description, showing the source's description and the form's existing ones.
// The new row gets Padrao 0, kForm, Sistema 6, the clock's DtAlter and the current Ordem. It also
// becomes the current row, so the second, plain save goes to it.
TEST_F(DFastReport, SaveAsMakesTheNewRowCurrent) {
  const int source = AddTemplate("Padrão", kResumo, 1);
  auto m = Module(true);
  QByteArray first = kResumo;
  first.replace("Resumo:", "Primeira:");
  QByteArray second = kResumo;
  second.replace("Resumo:", "Segunda:");
  ui_.description = QStringLiteral("Meu resumo");
  int novo = 0;
  ui_.designer = [&](TdmFastReport& mod) {
    mod.SetOrdem("Duplicata;Valor");
    ASSERT_TRUE(mod.SalvarDesenho(true, first));
    novo = mod.CodigoRelatorio();
    // A plain save now writes the new row, not the standard one.
    ASSERT_TRUE(mod.SalvarDesenho(false, second));
  };
  m->ModificarRel(source);
  EXPECT_EQ(ui_.askedFrom, "Padrão");
  // Only this form's description is offered as an existing name; the seeded rows under other keys
  // are not.
  EXPECT_EQ(ui_.askedExisting, QStringList{"Padrão"});
  ASSERT_NE(novo, source);
  EXPECT_EQ(store_.Rows().at(source).Arquivo, kResumo);
  const TReportRow& row = store_.Rows().at(novo);
  EXPECT_EQ(row.Descricao, "Meu resumo");
  EXPECT_EQ(row.Arquivo, second);
  EXPECT_EQ(row.Ordem, "Duplicata;Valor");
  EXPECT_EQ(row.Padrao, 0);
  EXPECT_EQ(row.Formulario, kForm);
  EXPECT_EQ(row.Sistema, 6);
  EXPECT_EQ(row.DtAlter, Agora());
  EXPECT_TRUE(ui_.warnings.isEmpty());
  // The chooser lists it from now on.
  ui_.chooserAnswer = novo;
  ASSERT_TRUE(m->VisualizarRel());
  EXPECT_EQ(ui_.chooserShown.back().size(), 2u);
  EXPECT_TRUE(PreviewTexts().value(0).startsWith("Segunda: 2 duplicatas"));
}

// A cancelled dialog, a duplicate description or a blank description each make "save as" return
// false silently. Invalid content also returns false but warns. No store write happens in any
// case, and the current code stays the source's.
TEST_F(DFastReport, SaveAsCancelledOrInvalidWritesNothing) {
  const int source = AddTemplate("Padrão", kResumo, 1);
  auto m = Module(true);
  const int before = store_.writes;
  ui_.designer = [&](TdmFastReport& mod) {
    ui_.description.reset();
    EXPECT_FALSE(mod.SalvarDesenho(true, kResumo));
    ui_.description = QString("Padrão");  // already there
    EXPECT_FALSE(mod.SalvarDesenho(true, kResumo));
    ui_.description = QString("   ");
    EXPECT_FALSE(mod.SalvarDesenho(true, kResumo));
    ui_.description = QString("Outro");
    // bands[0] carries an unknown member "x", so validation rejects it. Its message is the one
    // warning expected below.
    EXPECT_FALSE(mod.SalvarDesenho(true, "{\"format\": \"cobranca-report\", \"version\": 1, \"bands\": [{\"x\": 1}]}"));
  };
  m->ModificarRel(source);
  EXPECT_EQ(store_.writes, before);
  EXPECT_EQ(ui_.warnings, QStringList{"O relatório não foi gravado: Modelo de relatório inválido: bands[0].x: membro "
                                      "desconhecido"});
  EXPECT_EQ(m->CodigoRelatorio(), source);
}

// The store's failure propagates out of SalvarDesenho as std::runtime_error rather than a false
// return. The design session was still recorded.
TEST_F(DFastReport, AFailedWriteReachesTheUser) {
  const int code = AddTemplate("Meu", kResumo, 0);
  auto m = Module(true);
  store_.failWrites = true;
  ui_.designer = [&](TdmFastReport& mod) { EXPECT_THROW(mod.SalvarDesenho(false, kResumo), std::runtime_error); };
  m->ModificarRel(code);
  EXPECT_EQ(ui_.designs.size(), 1u);
}

// The configured RelatorioBase replaces the "parent" the template names (RelatorioBase2.fr3). The
// first printed text therefore comes from MinhaBase's pageHeader. Without the setting, NomeRelBase
// is kBaseTemplateName.
TEST_F(DFastReport, ParentIsTheConfiguredBaseWhateverTheTemplateAsks) {
  TReportRow base;
  base.NomeArquivo = "MinhaBase.json";
  base.Arquivo = R"json({"format": "cobranca-report", "version": 1, "bands": [
    {"type": "pageHeader", "name": "Cab", "height": 6, "objects": [{"width": 100, "height": 6, "text": "Base da empresa"}]}]})json";
  base.Padrao = 1;
  store_.Add(base);
  AddTemplate("Lista", kLista);
  controls::TReportModuleSettings s;
  s.RelatorioBase = "MinhaBase.json";
  TdmFastReport m(store_, ui_, s);
  m.SetDataSetPrincipal(&duplicatas_);
  m.SetNomeFormOrigem(kForm);
  EXPECT_EQ(m.NomeRelBase(), "MinhaBase.json");
  ASSERT_TRUE(m.VisualizarRel());
  EXPECT_EQ(PreviewTexts().value(0), "Base da empresa");
  EXPECT_EQ(Module()->NomeRelBase(), report::kBaseTemplateName);
}

// Seeding again adds no rows. Then a standard row of ours with other content is rewritten and
// stamped with the new date, while a row turned to Padrao 0 under the base's name keeps its
// content.
TEST_F(DFastReport, SeedingInsertsOurStandardTemplatesOnceAndRefreshesThem) {
  // SetUp seeded once.
  const auto base = store_.ByFileName(report::kBaseTemplateName);
  const auto list = store_.ByFileName(report::kListTemplateName);
  ASSERT_TRUE(base && list);
  EXPECT_EQ(list->Formulario, report::kListFormKey);
  EXPECT_EQ(list->Padrao, 1);
  EXPECT_EQ(list->Sistema, 6);
  EXPECT_EQ(list->Descricao, "Lista padrão (Cobrança)");
  EXPECT_EQ(list->DtAlter, Agora());
  const size_t rows = store_.Rows().size();
  TdmFastReport::SemearModelosPadrao(store_, Agora());
  EXPECT_EQ(store_.Rows().size(), rows);
  // An older content of ours is refreshed; a derived row under the same name is left alone.
  TReportRow old = *list;
  old.Arquivo = "velho";
  store_.Update(old);
  TReportRow derived = *base;
  derived.Padrao = 0;
  derived.Arquivo = "meu";
  store_.Update(derived);
  TdmFastReport::SemearModelosPadrao(store_, Agora().addDays(1));
  EXPECT_EQ(store_.ByCode(list->Codigo)->Arquivo, report::StandardTemplateByFileName(report::kListTemplateName)->content);
  EXPECT_EQ(store_.ByCode(list->Codigo)->DtAlter, Agora().addDays(1));
  EXPECT_EQ(store_.ByCode(base->Codigo)->Arquivo, "meu");
}

// The return screen's row that the schema scripts create (standard, empty,
// of no system) is filled with our return template and becomes the form's
// only template; what the maker's services or another system stored under
// that name stays as it is.
TEST_F(DFastReport, SeedingFillsTheSchemasReturnRowOnly) {
  // Each case starts from the return row as the schema scripts would leave it, differing only in
  // its content and Sistema. esperado is the content the row should hold after seeding.
  const QByteArray nosso = report::StandardTemplateByFileName(report::kRetornoTemplateName)->content;
  struct Caso {
    const char* nome;
    QByteArray arquivo;
    int sistema;
    QByteArray esperado;
  } casos[] = {
      {"vazia, do script", QByteArray(), 0, nosso},
      {"versão antiga nossa", "{\"format\": \"cobranca-report\"}", 6, nosso},
      {"FastReport do fabricante", kFastReport, 6, kFastReport},
      {"de outro sistema", "outro", 3, "outro"},
  };
  // Each case uses a store of its own with nothing seeded beforehand, so only this row can match
  // the return name and form.
  for (const Caso& c : casos) {
    TMemoryReportStore store;
    TReportRow r;
    r.Descricao = QStringLiteral("Retorno de Remessa");
    r.NomeArquivo = report::kRetornoTemplateName;
    r.Formulario = report::kRetornoFormKey;
    r.Padrao = 1;
    r.Sistema = c.sistema;
    r.Arquivo = c.arquivo;
    const int codigo = store.Add(r);
    TdmFastReport::SemearModelosPadrao(store, Agora());
    EXPECT_EQ(store.ByCode(codigo)->Arquivo, c.esperado) << c.nome;
    // Only for the script's row does the test check that seeding filled it instead of inserting a
    // second row for the return form.
    if (c.sistema == 0) {
      const auto linhas = store.TemplatesOfForm(report::kRetornoFormKey);
      ASSERT_EQ(linhas.size(), 1u) << c.nome;
      EXPECT_EQ(linhas[0].Codigo, codigo);
    }
  }
}

}  // namespace
