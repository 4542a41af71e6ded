#pragma once
// The progress windows of the services' downloads: the occurrence catalogue
// (TfrmAtualizacaoOcorrencias) and the report templates
// (TfrmRelatoriosDownload). Both stay on top, have no border icons and show
// a text, a status and a progress bar; the caller moves the bar and closes
// the window by destroying it.
//
// The downloads reach them through TProgresso, so that they also run where
// no window can be shown (a program without a QApplication gets a progress
// that shows nothing).
#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;

class TProgresso {
 public:
  virtual ~TProgresso() = default;
  virtual void SetMaximo(int maximo) = 0;
  virtual void SetPosicao(int posicao) = 0;
  virtual int Posicao() const = 0;
};

enum class TJanelaProgresso { AtualizacaoOcorrencias, RelatoriosDownload };
// Creates and shows the window of that kind.
using TFabricaProgresso = std::function<std::unique_ptr<TProgresso>(TJanelaProgresso)>;
// The program's windows (widgets) when a QApplication exists, else a
// progress that shows nothing.
std::unique_ptr<TProgresso> CriarJanelaProgresso(TJanelaProgresso tipo);

// The hourglass cursor for the life of the object, where a QApplication
// exists (the services' calls block the window meanwhile).
class TCursorEspera {
 public:
  TCursorEspera();
  ~TCursorEspera();
  TCursorEspera(const TCursorEspera&) = delete;
  TCursorEspera& operator=(const TCursorEspera&) = delete;

 private:
  bool ativo_ = false;
};

// True when widgets can be shown (the program runs a QApplication).
bool JanelasDisponiveis();

class TfrmProgressoServicos : public QDialog, public TProgresso {
  Q_OBJECT

 public:
  TfrmProgressoServicos(const QString& titulo, const QString& texto, const QString& status,
                        QWidget* parent = nullptr);

  void SetMaximo(int maximo) override;
  void SetPosicao(int posicao) override;
  int Posicao() const override;

  QString Texto() const;
  QString Status() const;
  int Maximo() const;

 private:
  QLabel* texto_;
  QLabel* status_;
  QProgressBar* progresso_;
};

// "Tessaly - Atualizando o sistema", shown while the catalogue is imported.
class TfrmAtualizacaoOcorrencias : public TfrmProgressoServicos {
  Q_OBJECT

 public:
  explicit TfrmAtualizacaoOcorrencias(QWidget* parent = nullptr);
};

// "Atualizando os relatórios", shown while templates are downloaded.
class TfrmRelatoriosDownload : public TfrmProgressoServicos {
  Q_OBJECT

 public:
  explicit TfrmRelatoriosDownload(QWidget* parent = nullptr);
};
