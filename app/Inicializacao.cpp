/*
 * Imports and reloads the occurrence catalogue when there is no local version or the online one is
 * newer. A failed comparison is only logged.
 */
#include "app/Inicializacao.h"

#include "data/DPrinc.h"
#include "data/uFuncoes.h"

void AtualizarCatalogoOcorrencias(TdmPrinc& dm) {
  const QString local = dm.versaoOcorrencias();
  if (!local.isEmpty()) {
    const QString online = dm.versaoOcorrenciasOnline();
    try {
      if (!VersaoMaior(online, local)) return;
    } catch (const EDatabaseError& e) {
      qWarning("Versão do catálogo de ocorrências: %s", qUtf8Printable(e.Message()));
      return;
    }
  }
  dm.ImportarOcorrencias(false);
  dm.carregarOcorrencias();
}
