/*
 * Keeps the program's search registry pointer and the list operations of TVTConfigPesq. Entries
 * live in the order they were added, so every lookup and removal acts on the first entry of a
 * kind.
 */
#include "VTConfigPesq.h"

#include <algorithm>

namespace {
// Not owned: whoever installs the registry keeps it alive while it is installed.
TVTConfigPesq* programa = nullptr;
}  // namespace

void SetConfigPesquisaPrograma(TVTConfigPesq* config) {
  programa = config;
}

TVTConfigPesq* ConfigPesquisaPrograma() {
  return programa;
}

void TVTConfigPesq::AddFormPesquisa(TVTTabelaPesquisa tabela, TFormPesquisaFactory form, const QString& nomeGrid,
                                    const QString& campoPesquisa) {
  lista_.push_back(std::make_unique<TFormPesquisa>(TFormPesquisa{tabela, std::move(form), nomeGrid, campoPesquisa}));
}

PFormPesquisa TVTConfigPesq::RetornaFormaPesquisa(TVTTabelaPesquisa tabela) const {
  // A linear scan; fine for one entry per table kind.
  for (const auto& item : lista_)
    if (item->Tabela == tabela) return item.get();
  return nullptr;
}

void TVTConfigPesq::RemoveFormPesquisa(TVTTabelaPesquisa tabela) {
  auto it = std::find_if(lista_.begin(), lista_.end(), [tabela](const auto& item) { return item->Tabela == tabela; });
  if (it != lista_.end()) lista_.erase(it);
}
