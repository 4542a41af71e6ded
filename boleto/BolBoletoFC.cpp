#include "boleto/BolBoletoFC.h"

#include "boleto/BolBoleto.h"

namespace bol {

void TBolBoletoFCClass::SetBolBoleto(TBolBoleto* valor) {
  if (valor == bolBoleto_) return;
  if (bolBoleto_) bolBoleto_->RemoveFreeNotification(this);
  // The old partner is kept aside so that unlinking it, which calls back
  // here, finds this side already pointing at the new partner.
  TBolBoleto* antigo = bolBoleto_;
  bolBoleto_ = valor;
  if (antigo && antigo->BolBoletoFC()) antigo->SetBolBoletoFC(nullptr);
  if (valor) {
    valor->FreeNotification(this);
    valor->SetBolBoletoFC(this);
  }
}

void TBolBoletoFCClass::Notification(TBolComponent* removido) {
  if (removido == bolBoleto_) bolBoleto_ = nullptr;
}

}  // namespace bol
