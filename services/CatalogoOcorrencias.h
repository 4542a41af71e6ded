#pragma once
// The occurrence catalogue: for each bank, file layout and occurrence code
// of a return file, a description and the procedure that return processing
// applies. The maker's services publish it with a version:
//
//   GET versao/listar?programa=OCOR       -> "1.2"  (a JSON string)
//   GET ocorrencias/listarocorrencias     -> [{"codigo", "banco", "layout",
//                                              "ocorrencia", "descricao", "procedimento"}]
//
// and the program keeps a local copy, ocorrencias.xml in the data folder, in
// the XML data-packet form of the ERP's client datasets (UTF-8), whose XML
// declaration carries the catalogue's version as the extra attribute vocor
// between "version" and "encoding":
//
//   <?xml version="1.0" vocor="1.2" encoding="UTF-8" standalone="yes"?>
//
// The copy changes only through a successful import, written aside and
// renamed, so a failure never leaves half a catalogue; failures of the
// services are written to the service log and the old catalogue stays in
// use.
//
// UI thread only.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "services/ServicosVeltra.h"

class TVTClientDataSet;

// One row of the catalogue.
struct TOcorrenciaCatalogo {
  int codigo = 0;
  int banco = 0;
  QString layout;  // as the services name it; CNAB 240 files are "FEBRABAN240"
  int ocorrencia = 0;
  QString descricao;
  int procedimento = 0;
};

// The data packet of the catalogue with `versao` in its declaration (none
// when the version is empty or holds anything but letters, digits, ".",
// "-" and "_", which could break the declaration).
QByteArray GravarPacoteOcorrencias(const std::vector<TOcorrenciaCatalogo>& linhas, const QString& versao);
// The rows of a data packet; EServicos naming the fault when it is not one
// (malformed XML, a value that is not a whole number).
std::vector<TOcorrenciaCatalogo> LerPacoteOcorrencias(const QByteArray& xml);
// The vocor attribute of the declaration, whole; empty when there is none.
QString VersaoDoPacote(const QByteArray& xml);

class TCatalogoOcorrencias {
 public:
  // Fills cdsProcedimentos and loads the local copy `pathOcor` when it exists.
  TCatalogoOcorrencias(TServicosVeltra& servicos, QString pathOcor);
  virtual ~TCatalogoOcorrencias();
  TCatalogoOcorrencias(const TCatalogoOcorrencias&) = delete;
  TCatalogoOcorrencias& operator=(const TCatalogoOcorrencias&) = delete;

  const QString& PathOcor() const { return pathOcor_; }

  // The loaded catalogue: codigo, banco, layout (15), ocorrencia, descricao
  // (255), procedimento. Read only between imports.
  TVTClientDataSet& cdsOcorrencias() { return *cdsOcorrencias_; }
  // The sixteen procedures: CODIGO 1..16 and DESCRICAO.
  TVTClientDataSet& cdsProcedimentos() { return *cdsProcedimentos_; }

  // The catalogue's row for a bank, layout and occurrence code: its
  // procedure and description; procedure -1 (and no description) when
  // there is none.
  struct TResultado {
    int procedimento = -1;
    QString descricao;
  };
  TResultado Procurar(int banco, const QString& layout, int ocorrencia) const;

  // The local copy's version; empty without a file or a version in it.
  virtual QString versaoOcorrencias();
  // The services' version; empty (and logged) when it cannot be had: an
  // unknown version is never compared as newer.
  virtual QString versaoOcorrenciasOnline();
  // Downloads the catalogue and rewrites the local copy (`exportar`: a file
  // the user chooses instead) with the online version; true on success.
  // Shows the progress window meanwhile. A failed version request leaves
  // the copy without a version, so the next start-up imports again.
  virtual bool ImportarOcorrencias(bool exportar);
  // Why the last import failed, in words for the user; empty after a success.
  const QString& UltimaFalha() const { return ultimaFalha_; }
  // Loads the local copy into cdsOcorrencias when it exists; a copy that
  // cannot be read is logged and leaves the dataset as it was.
  virtual void carregarOcorrencias();
  void CarregarProcedimentos();

  // The file chosen for an export (empty: cancelled); the default asks
  // with a save dialog.
  void SetEscolherArquivo(std::function<QString()> escolher) { escolherArquivo_ = std::move(escolher); }

 protected:
  // For tests of callers: no services, no file.
  TCatalogoOcorrencias();

 private:
  static void CriarCampos(TVTClientDataSet& ds);
  void Preencher(const std::vector<TOcorrenciaCatalogo>& linhas);

  TServicosVeltra* servicos_ = nullptr;
  QString pathOcor_;
  std::unique_ptr<TVTClientDataSet> cdsOcorrencias_;
  std::unique_ptr<TVTClientDataSet> cdsProcedimentos_;
  std::function<QString()> escolherArquivo_;
  QString ultimaFalha_;
};

// The start-up's step: without a local version the catalogue is imported
// and loaded; otherwise only when the services hold a newer version (parts
// compared as numbers). An unknown online version imports nothing.
void AtualizarCatalogoOcorrencias(TCatalogoOcorrencias& catalogo);
