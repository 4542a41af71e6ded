#pragma once
// The PIX BR Code builder: the EMV merchant-presented payload that a PIX QR
// code encodes, with its CRC16 (CRC-16/CCITT-FALSE: polynomial 0x1021, initial
// value 0xFFFF, no reflection, written as four upper-case hexadecimal digits).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "boleto/BolMoney.h"

namespace bol {

// CRC16 of a BR Code payload (the text up to and including "6304").
uint16_t CRC16BRCode(std::string_view dados);

// The fields of one BR Code. A static code carries the receiver's PIX key
// (Chave); a dynamic code carries the location URL of the charge instead.
struct TBolPixBRCode {
  std::string Chave;          // PIX key (static code)
  std::string URL;            // location URL (dynamic code); the scheme is dropped
  std::string NomeRecebedor;  // merchant name, at most 25 characters
  std::string Cidade;         // merchant city, at most 15 characters
  std::string CEP;            // postal code, 8 digits, optional
  std::string TxId;           // transaction id of a static code ("***" when empty)
  std::optional<Money> Valor; // amount of a static code, optional
  std::string InfoAdicional;  // free text of a static code, optional

  // The payload. Names and cities lose their accents and are cut to their
  // maximum widths. With `validar` set, a field that breaks the format raises
  // EBolError naming it: no key or URL, or both; an empty name or city; a URL
  // over 77 characters; a key and free text over the 77 of their field; a
  // transaction id over 25; a negative amount; a postal code not of 8 digits.
  // Without it every field is cut to what the format carries and the payload
  // is always built.
  std::string Montar(bool validar = true) const;
};

}  // namespace bol
