#include "boleto/BolPix.h"

#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"

namespace bol {

namespace {

// What the CRC's top byte b adds once its eight bits are shifted out: the
// register b << 8 run through eight steps of the polynomial 0x1021.
struct TCrcTabela {
  uint16_t passo[256] = {};
  constexpr TCrcTabela() {
    for (int b = 0; b < 256; ++b) {
      uint16_t crc = static_cast<uint16_t>(b << 8);
      for (int i = 0; i < 8; ++i) crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
      passo[b] = crc;
    }
  }
};
constexpr TCrcTabela kCrc;

}  // namespace

// A byte at a time: the byte joins the register's top byte, whose eight
// steps come from the table.
uint16_t CRC16BRCode(std::string_view dados) {
  uint16_t crc = 0xFFFF;
  for (unsigned char c : dados) crc = static_cast<uint16_t>(crc << 8) ^ kCrc.passo[(crc >> 8) ^ c];
  return crc;
}

namespace {

// One EMV field: two-digit id, two-digit length in characters, value. A
// value over 99 characters cannot be written and is refused.
void Campo(std::string& out, std::string_view id, std::string_view valor) {
  const std::size_t n = Utf8Length(valor);
  if (n > 99)
    throw EBolError("PIX: o campo " + std::string(id) + " tem " + IntToStr(static_cast<int64_t>(n)) +
                    " caracteres; o máximo é 99");
  out.append(id);
  out += static_cast<char>('0' + n / 10);
  out += static_cast<char>('0' + n % 10);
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

// The first `n` characters of s.
void Cortar(std::string& s, std::size_t n) {
  s.resize(Utf8Left(s, n).size());
}

void Exigir(bool condicao, const char* mensagem) {
  if (!condicao) throw EBolError(mensagem);
}

}  // namespace

std::string TBolPixBRCode::Montar(bool validar) const {
  std::string url = SemEsquema(URL);
  std::string chave(Trim(Chave));
  std::string info(Trim(InfoAdicional));
  std::string txid = TxId.empty() ? "***" : TxId;
  const std::string nome = TextoLimitado(NomeRecebedor, 25);
  const std::string cidade = TextoLimitado(Cidade, 15);
  const std::string cep = OnlyNumbers(CEP);
  const bool dinamico = !url.empty();
  // Field 26 holds at most 99 characters: the GUI subfield takes 18, the key
  // or URL subfield 4 plus its value, the free text 4 plus its value.
  constexpr std::size_t kEspacoConta = 99 - 18 - 4;
  if (validar) {
    Exigir(dinamico != !chave.empty(), "PIX: informe a chave ou a URL da cobrança, não ambas");
    Exigir(!nome.empty(), "PIX: nome do recebedor não informado");
    Exigir(!cidade.empty(), "PIX: cidade do recebedor não informada");
    Exigir(Utf8Length(url) <= kEspacoConta, "PIX: a URL tem mais de 77 caracteres");
    Exigir(Utf8Length(chave) + (info.empty() ? 0 : 4 + Utf8Length(info)) <= kEspacoConta,
           "PIX: chave e informação adicional não cabem nos 99 caracteres do campo 26");
    Exigir(Utf8Length(txid) <= 25, "PIX: o identificador da transação tem mais de 25 caracteres");
    Exigir(!Valor || *Valor >= Money(), "PIX: valor negativo");
    Exigir(cep.empty() || cep.size() == 8, "PIX: o CEP deve ter 8 dígitos");
  } else {
    // Without validation every field is cut to what the format can carry.
    Cortar(url, kEspacoConta);
    Cortar(chave, kEspacoConta);
    const std::size_t livre = kEspacoConta - Utf8Length(chave);
    Cortar(info, livre > 4 ? livre - 4 : 0);
    Cortar(txid, 25);
  }

  std::string conta;  // merchant account information (id 26)
  Campo(conta, "00", "br.gov.bcb.pix");
  if (dinamico) {
    Campo(conta, "25", url);
  } else {
    Campo(conta, "01", chave);
    if (!info.empty()) Campo(conta, "02", info);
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
  Campo(adicional, "05", dinamico ? std::string_view("***") : std::string_view(txid));
  Campo(out, "62", adicional);

  out.append("6304");
  static const char kHex[] = "0123456789ABCDEF";
  const uint16_t crc = CRC16BRCode(out);
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(crc >> shift) & 0xF];
  return out;
}

}  // namespace bol
