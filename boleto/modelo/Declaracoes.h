#pragma once
// The model's classes named before their definitions: the headers of the
// model (boleto/BolBoleto.h and boleto/modelo/) refer to one another's
// classes through pointers and references, and take the names from here.
namespace bol {

class TBolBanco;
class TBolBancoClass;
class TBolBoleto;
class TBolBoletoFCClass;
class TBolMail;
class TBolTitulo;
class HugePageBuffer;

}  // namespace bol
