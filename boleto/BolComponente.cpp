/*
 * Keeps two-way destruction links between components: each side lists the other in its observer
 * vector. The destructor empties its own list, unlinking itself from each peer before notifying
 * it.
 */
#include "boleto/BolComponente.h"

#include <algorithm>

namespace bol {

namespace {
void Remover(std::vector<TBolComponent*>& v, TBolComponent* c) { v.erase(std::remove(v.begin(), v.end(), c), v.end()); }
}  // namespace

TBolComponent::~TBolComponent() {
  // Each watcher may unlink itself (and so edit this list) while notified.
  while (!observadores_.empty()) {
    TBolComponent* outro = observadores_.back();
    observadores_.pop_back();
    // Unlinking first means the peer's list no longer holds this dying object when its
    // Notification runs.
    Remover(outro->observadores_, this);
    outro->Notification(this);
  }
}

void TBolComponent::FreeNotification(TBolComponent* outro) {
  if (!outro || outro == this) return;
  if (std::find(observadores_.begin(), observadores_.end(), outro) == observadores_.end()) observadores_.push_back(outro);
  if (std::find(outro->observadores_.begin(), outro->observadores_.end(), this) == outro->observadores_.end())
    outro->observadores_.push_back(this);
}

void TBolComponent::RemoveFreeNotification(TBolComponent* outro) {
  if (!outro) return;
  Remover(observadores_, outro);
  Remover(outro->observadores_, this);
}

}  // namespace bol
