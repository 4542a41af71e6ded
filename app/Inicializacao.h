#pragma once
// The steps of the program's start-up that are more than a call, apart from
// main() so that they can be tested.
class TdmPrinc;

// Brings the local occurrence catalogue up to date: without a local version
// (no file, or none in it) the catalogue is imported and loaded; otherwise
// only when the services hold a newer version. An online version that cannot
// be compared is taken as not newer: the services' failures never stop the
// start-up.
void AtualizarCatalogoOcorrencias(TdmPrinc& dm);
