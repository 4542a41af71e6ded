#pragma once
// REPORTS in memory, with the ordering and the generator of the real table,
// and a scripted user for the report module. The data layer's store over the
// ERP connection replaces the first in the program.
#include <deque>
#include <functional>
#include <map>

#include "controls/DFastReport.h"

namespace controlstest {

// The QApplication of test_controls, made once.
void EnsureApp();

class TMemoryReportStore : public controls::TReportStore {
 public:
  std::vector<controls::TReportRow> TemplatesOfForm(const QString& formKey) override;
  std::optional<controls::TReportRow> ByCode(int codigo) override;
  std::optional<controls::TReportRow> ByFileName(const QString& nomeArquivo) override;
  int NewCode() override { return ++generator_; }
  void Insert(const controls::TReportRow& row) override;
  void Update(const controls::TReportRow& row) override;

  // Adds a row with the next code; returns the code.
  int Add(controls::TReportRow row);
  const std::map<int, controls::TReportRow>& Rows() const { return rows_; }
  bool failWrites = false;
  int writes = 0;

 private:
  std::map<int, controls::TReportRow> rows_;
  int generator_ = 0;
};

class TScriptedUi : public controls::TReportModuleUi {
 public:
  void Warning(const QString& text) override { warnings.push_back(text); }
  int ChooseTemplate(controls::TdmFastReport& module, const std::vector<controls::TReportRow>& rows,
                     bool master) override;
  std::optional<QString> AskDescription(const QString& current, const QStringList& existing) override;
  void ShowPreview(const report::TPreparedReport& report, const QString& title) override;
  void Design(controls::TdmFastReport& module, const QByteArray& text) override;
  std::optional<QString> ChooseOrder(const QStringList& fields, const QStringList& chosen) override;

  QStringList warnings;
  // The chooser: what it was shown, and the code it answers (0: closed).
  std::vector<std::vector<int>> chooserShown;
  int chooserAnswer = 0;
  // The description prompt: what it started from, and its answer.
  QString askedFrom;
  QStringList askedExisting;
  std::optional<QString> description;
  // Previews shown, and design windows opened (with their text); a design
  // runs `designer` when set, as a user pressing the save buttons.
  std::vector<std::pair<QString, report::TPreparedReport>> previews;
  std::vector<QByteArray> designs;
  std::function<void(controls::TdmFastReport&)> designer;
  // The field-order dialog: the fields and chosen fields it was shown, and
  // its answer (empty: cancelled).
  std::vector<std::pair<QStringList, QStringList>> orderShown;
  std::optional<QString> orderAnswer;
};

}  // namespace controlstest
