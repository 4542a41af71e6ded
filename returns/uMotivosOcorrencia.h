#pragma once
// TfrmMotivosOcorrencia: the modal "Motivos da ocorrência" dialog of the
// return screen: the reasons the bank gave for one occurrence (code and
// description), read only, with a "&Fechar" button.
//
// UI thread only.
#include <QDialog>
#include <memory>

class QPushButton;
class TVTClientDataSet;
class TVTDBGrid;

class TfrmMotivosOcorrencia : public QDialog {
  Q_OBJECT

 public:
  // Shows the rows of `motivos` (the return screen's cdsMotivosOcorrencia)
  // whose Ocorrencia is `ocorrencia` (the occurrence's Codigo). The dialog
  // keeps its own copy of those rows.
  TfrmMotivosOcorrencia(const TVTClientDataSet& motivos, int ocorrencia, QWidget* parent = nullptr);
  ~TfrmMotivosOcorrencia() override;

  TVTDBGrid* grid() const { return grid_; }
  QPushButton* btnClose() const { return btnClose_; }
  TVTClientDataSet& cdsMotivos() { return *cdsMotivos_; }

  void btnCloseClick() { reject(); }

 private:
  std::unique_ptr<TVTClientDataSet> cdsMotivos_;
  TVTDBGrid* grid_ = nullptr;
  QPushButton* btnClose_ = nullptr;
};
