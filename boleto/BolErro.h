#pragma once
// The one failure type of the boleto model. Its message is the end-user text
// in Portuguese (UTF-8), exactly as the screens show it.
#include <stdexcept>
#include <string>

namespace bol {

class EBolError : public std::runtime_error {
 public:
  explicit EBolError(const std::string& mensagem) : std::runtime_error(mensagem) {}
};

}  // namespace bol
