#pragma once
// Our standard templates, shipped with the program and seeded into REPORTS
// under our own file names (NOMEARQUIVO_RP). A template the table holds in
// FastReport's format falls back to the standard template of its kind here.
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace report {

struct TStandardTemplate {
  QString fileName;     // NOMEARQUIVO_RP: our own name, or the name the schema
                        // scripts gave the row this template fills
  QString formKey;      // FORMULARIO_RP: the kind; empty for base templates
  QString description;  // DESCRICAO_RP
  QByteArray content;   // ARQUIVO_RP
};

// The base template that derived templates inherit from when the parameter
// (CONFIG_RELATORIOS, RELATORIO_BASE) names none of ours.
inline constexpr const char* kBaseTemplateName = "CobrancaBase.json";
// The sample list report: every field of the main dataset in columns; also
// the last fallback of a kind that has no standard template of its own.
inline constexpr const char* kListTemplateName = "CobrancaListaPadrao.json";
inline constexpr const char* kListFormKey = "Tessaly_ListaPadrao";
// The boleto page that the printing bridge (issuing/BolBoletoFCFR) lays out
// over its datasets Banco, Cedente and Titulo, for the boleto screen's form.
inline constexpr const char* kBoletoTemplateName = "CobrancaBoleto.json";
inline constexpr const char* kBoletoFormKey = "Tessaly_frmBoletos";
// The remittance receipt over the datasets frxRemessa (the remittance) and
// the ticked receivables, for the remittance screen's form.
inline constexpr const char* kReciboTemplateName = "CobrancaReciboRemessa.json";
inline constexpr const char* kReciboFormKey = "Tessaly_frmEnvio";
// The return report over the occurrences of a processed return file
// (frxDBDataset1), its account and file (frxParametros), the fees
// (frxTarifas) and the irregular receivables (frxDuplicIrregular), for the
// return screen's form. It fills the row the schema scripts create for that
// form under this file name, so the form keeps a single template.
inline constexpr const char* kRetornoTemplateName = "CobrancaRetornoRemessa.fr3";
inline constexpr const char* kRetornoFormKey = "Tessaly_frmRetorno";

const std::vector<TStandardTemplate>& StandardTemplates();
// By file name, letter case ignored.
std::optional<TStandardTemplate> StandardTemplateByFileName(const QString& fileName);
// The first standard template of a kind (form key), letter case ignored.
std::optional<TStandardTemplate> StandardTemplateOfKind(const QString& formKey);

}  // namespace report
