#pragma once
// The printing component's base: here only its link with the boleto
// component. The printing settings and operations join this class when
// printing is built.
#include "boleto/BolComponente.h"

namespace bol {

class TBolBoleto;

class TBolBoletoFCClass : public TBolComponent {
 public:
  explicit TBolBoletoFCClass(std::string nome = "BolBoletoFC") : TBolComponent(std::move(nome)) {}
  ~TBolBoletoFCClass() override = default;

  // The linked boleto component. The link is mirrored on both sides: linking
  // from either side leaves both pointing at each other and unlinks the
  // previous partners; it is cleared when the boleto component is destroyed.
  TBolBoleto* BolBoleto() const { return bolBoleto_; }
  void SetBolBoleto(TBolBoleto* valor);

 protected:
  void Notification(TBolComponent* removido) override;

 private:
  TBolBoleto* bolBoleto_ = nullptr;
};

}  // namespace bol
