#pragma once
// Base of the bank layouts whose own title records are not written yet: a
// remittance of such a bank is refused rather than written as a header and a
// trailer with no titles, which a bank would accept as an empty file.
#include "boleto/BolBancoClass.h"
#include "boleto/BolErro.h"

namespace bol {

class TBolBancoSemRegistros : public TBolBancoClass {
 public:
  using TBolBancoClass::TBolBancoClass;

  void GerarRegistroTransacao400(TBolTitulo&, TBolLinhas&) override { Recusar(); }
  std::string GerarRegistroTransacao240(TBolTitulo&) override { Recusar(); }

 private:
  [[noreturn]] void Recusar() const {
    throw EBolError("A remessa do banco " + Nome() + " ainda não está disponível neste programa.");
  }
};

}  // namespace bol
