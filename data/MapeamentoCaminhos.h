#pragma once
// Folders and files that Windows workstations store in the ERP database
// ("C:\Cobranca\Remessas", "\\servidor\cobranca\retornos") and the local
// paths by which this workstation reaches them.
//
// The mapping is one setting of the program's settings file, [Caminhos]
// Mapeamento: pairs "windows=local" separated by ";", where the Windows side
// is a drive ("C:") or a share ("\\servidor\cobranca") and the local side the
// folder it is mounted on:
//
//     Mapeamento=C:=/srv/cobranca/c;\\servidor\cobranca=/mnt/cobranca
//
// A Windows path read from the database goes through the longest prefix that
// covers it (compared without regard to case, "\" or "/" alike) and keeps the
// rest of its folders as stored; a path of this system (no drive, no share)
// is used as it is. A Windows path that no pair covers is refused with a
// message that names it and the setting. The database keeps what it holds:
// only reading goes through the mapping, never what is written back.
#include <QString>
#include <vector>

class TMapeamentoCaminhos {
 public:
  // The pairs of the setting's text; `arquivo` is the settings file, named in
  // the refusals. EDatabaseError naming the file, the setting and the pair
  // for a pair without "=", a Windows side that is neither a drive nor a
  // share, or an empty local side.
  static TMapeamentoCaminhos DeTexto(const QString& texto, const QString& arquivo = {});

  // A path read from the database as a local path (see above); empty stays
  // empty. EDatabaseError for a Windows path that no pair covers.
  QString Local(const QString& caminho) const;

  // True for "X:..." and "\\..." (or "//...").
  static bool CaminhoWindows(const QString& caminho);

 private:
  struct Par {
    QString Windows;  // "\" separators, no "\" at the end
    QString Local;    // no "/" at the end (but "/" itself)
  };
  std::vector<Par> pares_;
  QString arquivo_;
};

// The mapping in force: the one installed (TMapeamentoInstalado), else an
// empty one (paths of this system pass, Windows paths are refused).
const TMapeamentoCaminhos& MapeamentoCaminhos();
// MapeamentoCaminhos().Local(caminho).
QString CaminhoLocal(const QString& caminho);

// Installs a mapping for its lifetime (the program at start-up, with the
// settings' one; tests with their own). The mapping must outlive it.
class TMapeamentoInstalado {
 public:
  explicit TMapeamentoInstalado(const TMapeamentoCaminhos& mapeamento);
  ~TMapeamentoInstalado();
  TMapeamentoInstalado(const TMapeamentoInstalado&) = delete;
  TMapeamentoInstalado& operator=(const TMapeamentoInstalado&) = delete;

 private:
  const TMapeamentoCaminhos* anterior_;
};
