/*
 * Parses a UTF-8 JSON text into a Json tree, and writes JSON back out with indentation. Reading is
 * done by Leitor, which walks a string_view byte by byte with a position p_ and a line/column
 * counter. It descends from Documento through Valor into Objeto, Lista, Texto and Numero, and any
 * error throws ErroCaso at the current position. Numbers are kept as their literal text. SaidaJson
 * builds the output in saida_ and keeps one item count per open object or list to place commas and
 * indentation. When built with a stream, it flushes that text as it grows.
 */
#include "tools/bolfile/Json.h"

#include <cstdio>

namespace bolfile {

// Linear search in member order that returns the first match, or null when there is none. For
// parsed objects that match is the only one, because Objeto refuses repeated keys.
const Json* Json::Membro(std::string_view nome) const {
  for (const auto& [chave, valor] : objeto)
    if (chave == nome) return &valor;
  return nullptr;
}

// The trailing "?" is returned only for a value outside the six enumerators.
std::string_view Json::NomeDoTipo(Tipo t) {
  switch (t) {
    case Tipo::Nulo: return "null";
    case Tipo::Booleano: return "booleano";
    case Tipo::Numero: return "número";
    case Tipo::Texto: return "texto";
    case Tipo::Lista: return "lista";
    case Tipo::Objeto: return "objeto";
  }
  return "?";
}

namespace {

class Leitor {
 public:
  // Only the view is kept, so the text must outlive the Leitor and every call on it.
  explicit Leitor(std::string_view t) : t_(t) {}

  Json Documento() {
    // Skips a UTF-8 byte order mark. Its two continuation bytes are not counted, so it moves
    // coluna_ by one.
    if (t_.substr(0, 3) == "\xEF\xBB\xBF") Avancar(3);
    Json v = Valor(0);
    Espacos();
    // Only whitespace may follow the top value, so "[1] x" fails here at column 5.
    if (p_ < t_.size()) Falhar("texto depois do valor");
    return v;
  }

 private:
  // The position reported is that of p_, where reading stopped, not where the enclosing value
  // began.
  [[noreturn]] void Falhar(const std::string& motivo) const {
    throw ErroCaso("JSON inválido na linha " + std::to_string(linha_) + ", coluna " + std::to_string(coluna_) +
                   ": " + motivo);
  }

  // Stops early at the end of the text. Columns count characters, not bytes: bytes of the form
  // 10xxxxxx are skipped, so "é" (two bytes) moves one column. A '\r' counts as a column.
  void Avancar(std::size_t n = 1) {
    for (std::size_t i = 0; i < n && p_ < t_.size(); ++i, ++p_) {
      if (t_[p_] == '\n') {
        ++linha_;
        coluna_ = 1;
      } else if ((static_cast<unsigned char>(t_[p_]) & 0xC0) != 0x80) {
        ++coluna_;
      }
    }
  }

  void Espacos() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\n' || t_[p_] == '\r')) Avancar();
  }

  // Consumes s only when the text at p_ starts with it. substr clamps at the end, so a short tail
  // just fails the comparison.
  bool Literal(std::string_view s) {
    if (t_.substr(p_, s.size()) != s) return false;
    Avancar(s.size());
    return true;
  }

  // Depth starts at 0 for the top value, so values may sit at depths 0 through 64 and one at 65
  // fails. This bounds the recursion.
  Json Valor(int profundidade) {
    if (profundidade > 64) Falhar("aninhamento profundo demais");
    Espacos();
    if (p_ >= t_.size()) Falhar("fim do texto onde se esperava um valor");
    Json v;
    // The start position is recorded before anything is consumed, so errors found later in callers
    // can point at the value.
    v.linha = linha_;
    v.coluna = coluna_;
    const char c = t_[p_];
    if (c == '{') {
      Objeto(v, profundidade);
    } else if (c == '[') {
      Lista(v, profundidade);
    } else if (c == '"') {
      v.tipo = Json::Tipo::Texto;
      v.texto = Texto();
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      v.tipo = Json::Tipo::Numero;
      v.texto = Numero();
    } else if (Literal("true")) {
      v.tipo = Json::Tipo::Booleano;
      v.booleano = true;
    } else if (Literal("false")) {
      // false needs no assignment: booleano already defaults to false.
      v.tipo = Json::Tipo::Booleano;
    } else if (!Literal("null")) {
      Falhar(std::string("caractere inesperado '") + c + "'");
    }
    return v;
  }

  void Objeto(Json& v, int profundidade) {
    v.tipo = Json::Tipo::Objeto;
    Avancar();  // {
    Espacos();
    if (Literal("}")) return;
    for (;;) {
      Espacos();
      if (p_ >= t_.size() || t_[p_] != '"') Falhar("esperado o nome de um membro entre aspas");
      std::string chave = Texto();
      // Every key is checked against all earlier ones, so the check costs grow with the square of
      // the member count.
      if (v.Membro(chave)) Falhar("membro \"" + chave + "\" repetido");
      Espacos();
      if (!Literal(":")) Falhar("esperado ':' depois de \"" + chave + "\"");
      Json valor = Valor(profundidade + 1);
      v.objeto.push_back(MembroJson{std::move(chave), std::move(valor)});
      Espacos();
      if (Literal("}")) return;
      // After a comma the loop expects a key again, so a trailing comma as in {"a":1,} fails at
      // the key check.
      if (!Literal(",")) Falhar("esperado ',' ou '}'");
    }
  }

  void Lista(Json& v, int profundidade) {
    v.tipo = Json::Tipo::Lista;
    Avancar();  // [
    Espacos();
    if (Literal("]")) return;
    for (;;) {
      v.lista.push_back(Valor(profundidade + 1));
      Espacos();
      if (Literal("]")) return;
      // A trailing comma as in [1,] fails inside Valor, with "caractere inesperado ']'".
      if (!Literal(",")) Falhar("esperado ',' ou ']'");
    }
  }

  // Checks the grammar (optional minus, digits, optional fraction, optional signed exponent) and
  // returns the literal unchanged, e.g. "-1.5e+3". Nothing is converted here.
  std::string Numero() {
    const std::size_t inicio = p_;
    auto digitos = [&] {
      const std::size_t antes = p_;
      while (p_ < t_.size() && t_[p_] >= '0' && t_[p_] <= '9') Avancar();
      return p_ > antes;
    };
    Literal("-");
    if (!digitos()) Falhar("número sem dígitos");
    // The dot is consumed only if present, and then needs digits, so "1." fails.
    if (Literal(".") && !digitos()) Falhar("número sem dígitos depois do ponto");
    if (p_ < t_.size() && (t_[p_] == 'e' || t_[p_] == 'E')) {
      Avancar();
      if (!Literal("+")) Literal("-");
      if (!digitos()) Falhar("expoente sem dígitos");
    }
    return std::string(t_.substr(inicio, p_ - inicio));
  }

  // Reads exactly four hex digits in either case, e.g. "00e9" gives 0xE9.
  unsigned Hex4() {
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      if (p_ >= t_.size()) Falhar("escape \\u incompleto");
      const char c = t_[p_];
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= static_cast<unsigned>(c - 'A' + 10);
      else
        Falhar("escape \\u com caractere que não é hexadecimal");
      Avancar();
    }
    return v;
  }

  // For 0xE9: 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | (0xE9 & 0x3F) = 0xA9.
  static void Utf8(std::string& s, char32_t cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Called with p_ on the opening quote, and leaves p_ after the closing one. Bytes at or above
  // 0x20 are copied as they stand, so UTF-8 text passes through byte by byte.
  std::string Texto() {
    Avancar();  // opening quote
    std::string s;
    for (;;) {
      if (p_ >= t_.size()) Falhar("texto sem aspas de fechamento");
      const char c = t_[p_];
      if (c == '"') {
        Avancar();
        return s;
      }
      // Raw tab and newline are refused too; they must be escaped.
      if (static_cast<unsigned char>(c) < 0x20) Falhar("caractere de controle dentro de um texto");
      if (c != '\\') {
        s += c;
        Avancar();
        continue;
      }
      Avancar();
      if (p_ >= t_.size()) Falhar("escape incompleto");
      const char e = t_[p_];
      Avancar();
      switch (e) {
        case '"': s += '"'; break;
        case '\\': s += '\\'; break;
        case '/': s += '/'; break;
        case 'b': s += '\b'; break;
        case 'f': s += '\f'; break;
        case 'n': s += '\n'; break;
        case 'r': s += '\r'; break;
        case 't': s += '\t'; break;
        case 'u': {
          char32_t cp = Hex4();
          if (cp >= 0xD800 && cp < 0xDC00) {
            if (!Literal("\\u")) Falhar("par substituto UTF-16 incompleto");
            const char32_t baixo = Hex4();
            if (baixo < 0xDC00 || baixo >= 0xE000) Falhar("par substituto UTF-16 inválido");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (baixo - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            Falhar("par substituto UTF-16 inválido");
          }
          Utf8(s, cp);
          break;
        }
        default: Falhar(std::string("escape desconhecido \\") + e);
      }
    }
  }

  std::string_view t_;
  // Byte offset into t_; linha_ and coluna_ are the 1-based position of this byte, kept in step by
  // Avancar.
  std::size_t p_ = 0;
  int linha_ = 1;
  int coluna_ = 1;
};

}  // namespace

Json LerJson(std::string_view texto) {
  return Leitor(texto).Documento();
}

// ---------------------------------------------------------------------------

void SaidaJson::Recuo() {
  // Two spaces per open level. The Fim methods call this after popping, so the closing bracket
  // lines up with its parent.
  saida_ += '\n';
  saida_.append(2 * itens_.size(), ' ');
}

void SaidaJson::AntesDoValor() {
  // Checked before each value. Once the buffer holds 1,048,576 bytes it is written out and
  // cleared, so Resultado and Levar then hold only the unwritten tail.
  if (destino_ && saida_.size() >= (1u << 20)) {
    destino_->write(saida_.data(), static_cast<std::streamsize>(saida_.size()));
    saida_.clear();
  }
  // A value right after Chave stays on the key's line; the key already counted as the item.
  if (depoisDaChave_) {
    depoisDaChave_ = false;
    return;
  }
  if (itens_.empty()) return;
  // The count is read before the increment, so only the first item has no comma. The third item
  // sees 2 and gets ',' and a new line.
  if (itens_.back()++ > 0) saida_ += ',';
  Recuo();
}

void SaidaJson::InicioObjeto() {
  AntesDoValor();
  saida_ += '{';
  itens_.push_back(0);
}

void SaidaJson::FimObjeto() {
  // An empty container prints as {} on one line; a nonempty one closes on its own line.
  const bool vazio = itens_.back() == 0;
  itens_.pop_back();
  if (!vazio) Recuo();
  saida_ += '}';
  // Only closing the outermost container adds a final newline; a top-level scalar gets none.
  if (itens_.empty()) saida_ += '\n';
}

void SaidaJson::InicioLista() {
  AntesDoValor();
  saida_ += '[';
  itens_.push_back(0);
}

void SaidaJson::FimLista() {
  const bool vazia = itens_.back() == 0;
  itens_.pop_back();
  if (!vazia) Recuo();
  saida_ += ']';
  if (itens_.empty()) saida_ += '\n';
}

// The key takes the item's comma and indentation. The flag makes the next value skip both, so
// exactly one value must follow.
void SaidaJson::Chave(std::string_view nome) {
  AntesDoValor();
  Escapar(nome);
  saida_ += ": ";
  depoisDaChave_ = true;
}

void SaidaJson::Texto(std::string_view s) {
  AntesDoValor();
  Escapar(s);
}

void SaidaJson::Escapar(std::string_view s) {
  saida_ += '"';
  std::size_t inicio = 0;  // the run of characters written as they are
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c != '"' && c != '\\' && static_cast<unsigned char>(c) >= 0x20) continue;
    saida_.append(s.data() + inicio, i - inicio);
    inicio = i + 1;
    switch (c) {
      case '"': saida_ += "\\\""; break;
      case '\\': saida_ += "\\\\"; break;
      case '\n': saida_ += "\\n"; break;
      case '\r': saida_ += "\\r"; break;
      case '\t': saida_ += "\\t"; break;
      default: {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
        saida_ += buf;
      }
    }
  }
  saida_.append(s.data() + inicio, s.size() - inicio);
  saida_ += '"';
}

void SaidaJson::Numero(int64_t n) {
  AntesDoValor();
  saida_ += std::to_string(n);
}

void SaidaJson::Booleano(bool b) {
  AntesDoValor();
  saida_ += b ? "true" : "false";
}

void SaidaJson::Nulo() {
  AntesDoValor();
  saida_ += "null";
}

}  // namespace bolfile
