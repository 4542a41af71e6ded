/*
 * Builds the fixed list of standard templates on first use, taking their contents from the
 * program's Qt resources under ":/report/". It also finds one entry by file name or by form key,
 * returning a copy of the first match.
 */
#include "report/StandardTemplates.h"

#include <QFile>

namespace report {
namespace {

QByteArray Resource(const QString& name) {
  // A resource that cannot be opened gives empty content rather than an error.
  QFile f(QStringLiteral(":/report/") + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

const std::vector<TStandardTemplate>& StandardTemplates() {
  // The retorno entry keeps the .fr3 file name of the row it fills, while its content comes from
  // the JSON resource.
  static const std::vector<TStandardTemplate> kTemplates = {
      {kBaseTemplateName, QString(), QStringLiteral("Base dos relatórios (Cobrança)"),
       Resource(kBaseTemplateName)},
      {kListTemplateName, kListFormKey, QStringLiteral("Lista padrão (Cobrança)"), Resource(kListTemplateName)},
      {kBoletoTemplateName, kBoletoFormKey, QStringLiteral("Boleto (Cobrança)"), Resource(kBoletoTemplateName)},
      {kReciboTemplateName, kReciboFormKey, QStringLiteral("Recibo de remessa (Cobrança)"),
       Resource(kReciboTemplateName)},
      {kRetornoTemplateName, kRetornoFormKey, QStringLiteral("Retorno de Remessa"),
       Resource(QStringLiteral("CobrancaRetornoRemessa.json"))},
  };
  return kTemplates;
}

std::optional<TStandardTemplate> StandardTemplateByFileName(const QString& fileName) {
  for (const TStandardTemplate& t : StandardTemplates()) {
    if (t.fileName.compare(fileName, Qt::CaseInsensitive) == 0) return t;
  }
  return std::nullopt;
}

std::optional<TStandardTemplate> StandardTemplateOfKind(const QString& formKey) {
  // An empty key finds nothing, so the base template, whose form key is empty, never serves as a
  // kind's template.
  if (formKey.isEmpty()) return std::nullopt;
  for (const TStandardTemplate& t : StandardTemplates()) {
    if (t.formKey.compare(formKey, Qt::CaseInsensitive) == 0) return t;
  }
  return std::nullopt;
}

}  // namespace report
