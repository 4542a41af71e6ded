#pragma once
// The mail component the boleto component links (MAIL). Here only the
// component itself; the message operations join it when e-mail is built.
#include "boleto/BolComponente.h"

namespace bol {

class TBolMail : public TBolComponent {
 public:
  explicit TBolMail(std::string nome = "MAIL") : TBolComponent(std::move(nome)) {}
};

}  // namespace bol
