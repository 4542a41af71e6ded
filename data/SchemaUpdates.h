#pragma once
// The schema update scripts of this program, in the order and with the IDs
// and versions they were released with. Every script is enabled except 76,
// which never runs; ID 61 was never released.
#include <QStringList>

#include "UpdateList.h"

// Fills `list` with the scripts. Script 36 writes the parameter
// TESSALY/NOSSO_NUMERO_REPRES: 'S' for the companies (CONFIG.NOME_EMPRESA)
// named in `nossoNumeroRepresCompanies`, 'N' for every other company; the
// list is a site setting, empty by default.
void FillSchemaUpdates(TVTUpdateList& list, const QStringList& nossoNumeroRepresCompanies = {});

// The statement of script 36 for these company names.
QString NossoNumeroRepresScript(const QStringList& companies);
