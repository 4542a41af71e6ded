#include "boleto/BolPix.h"

#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"

namespace bol {

uint16_t CRC16BRCode(std::string_view dados) {
  uint16_t crc = 0xFFFF;
  for (unsigned char c : dados) {
    crc ^= static_cast<uint16_t>(c) << 8;
    for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
  }
  return crc;
}

namespace {

// One EMV field: two-digit id, two-digit length, value. A value over 99
// bytes cannot be written and is refused.
void Campo(std::string& out, std::string_view id, std::string_view valor) {
  if (valor.size() > 99)
    throw EBolError("PIX: o campo " + std::string(id) + " tem " + IntToStr(static_cast<int64_t>(valor.size())) +
                    " caracteres; o máximo é 99");
  out.append(id);
  out += static_cast<char>('0' + valor.size() / 10);
  out += static_cast<char>('0' + valor.size() % 10);
  out.append(valor);
}

std::string SemEsquema(std::string_view url) {
  url = Trim(url);
  for (std::string_view esquema : {"https://", "http://"})
    if (url.size() >= esquema.size() && SameText(url.substr(0, esquema.size()), esquema)) return std::string(url.substr(esquema.size()));
  return std::string(url);
}

std::string TextoLimitado(std::string_view s, std::size_t largura) {
  return std::string(Trim(Utf8Left(RemoveAcentos(Trim(s)), largura)));
}

void Exigir(bool condicao, const char* mensagem) {
  if (!condicao) throw EBolError(mensagem);
}

}  // namespace

std::string TBolPixBRCode::Montar(bool validar) const {
  const std::string url = SemEsquema(URL);
  const std::string nome = TextoLimitado(NomeRecebedor, 25);
  const std::string cidade = TextoLimitado(Cidade, 15);
  const std::string cep = OnlyNumbers(CEP);
  const bool dinamico = !url.empty();
  if (validar) {
    Exigir(dinamico != !Chave.empty(), "PIX: informe a chave ou a URL da cobrança, não ambas");
    Exigir(!nome.empty(), "PIX: nome do recebedor não informado");
    Exigir(!cidade.empty(), "PIX: cidade do recebedor não informada");
    Exigir(Chave.size() <= 77, "PIX: a chave tem mais de 77 caracteres");
    Exigir(url.size() <= 77, "PIX: a URL tem mais de 77 caracteres");
    Exigir(!Valor || *Valor >= Money(), "PIX: valor negativo");
    Exigir(cep.empty() || cep.size() == 8, "PIX: o CEP deve ter 8 dígitos");
  }

  std::string conta;  // merchant account information (id 26)
  Campo(conta, "00", "br.gov.bcb.pix");
  if (dinamico) {
    Campo(conta, "25", url);
  } else {
    Campo(conta, "01", Chave);
    if (!InfoAdicional.empty()) Campo(conta, "02", InfoAdicional);
  }

  std::string out;
  out.reserve(256);
  Campo(out, "00", "01");
  if (dinamico) Campo(out, "01", "12");  // a charge's code is for one payment
  Campo(out, "26", conta);
  Campo(out, "52", "0000");
  Campo(out, "53", "986");
  if (Valor && !dinamico && *Valor > Money()) {
    const int64_t centavos = Valor->ToCents();
    std::string texto = IntToStr(centavos / 100) + ".";
    texto += static_cast<char>('0' + centavos % 100 / 10);
    texto += static_cast<char>('0' + centavos % 10);
    Campo(out, "54", texto);
  }
  Campo(out, "58", "BR");
  Campo(out, "59", nome);
  Campo(out, "60", cidade);
  if (!cep.empty()) Campo(out, "61", cep);
  std::string adicional;
  Campo(adicional, "05", dinamico || TxId.empty() ? std::string_view("***") : std::string_view(TxId));
  Campo(out, "62", adicional);

  out.append("6304");
  static const char kHex[] = "0123456789ABCDEF";
  const uint16_t crc = CRC16BRCode(out);
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(crc >> shift) & 0xF];
  return out;
}

}  // namespace bol
