/*
 * Supplies the refusal text for a workstation without the component and turns a null lent pointer
 * into that refusal.
 */
#include "accounts/CobreBemX.h"

QString MensagemCobreBemXAusente() {
  return QStringLiteral(
      "O componente CobreBemX não está instalado nesta estação. Contas de cobrança do tipo CobreBemX não "
      "podem ser usadas aqui.");
}

TCobreBemX& CobreBemXDisponivel(TCobreBemX* objeto) {
  if (!objeto) throw ECobreBemX(MensagemCobreBemXAusente());
  return *objeto;
}
