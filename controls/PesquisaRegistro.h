#pragma once
// The searches the program registers at start-up (vtConfigPesquisa of the
// main data module): representatives, general code tables and clients, each
// with the grid and field a search combo edit takes its code from.
#include "controls/PesquisaConsultas.h"
#include "controls/VTConfigPesq.h"

// Registers, in this order: tpRepresPrepGerente (representative dialog,
// "gridResults", "COD_RE"), tpTabelas (code-table dialog, "dbgPesq",
// "COD_TA") and tpCliente (client dialog, "gridResults", "COD_CL").
// `consultas` must outlive the registry's use.
void ConfigurarFormsPesquisa(TVTConfigPesq& config, TConsultasPesquisa& consultas);
