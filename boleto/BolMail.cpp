/*
 * Builds and sends the boleto's e-mail over SMTP. TBolMail gathers recipients, copies, subject,
 * bodies and attachments, and refuses any of those header values that holds a line break; Send
 * copies them, with the server settings, into a net::MailMessage and hands it to a
 * net::SmtpSender. SplitRecipients splits a recipient list as a user types it. TextoDoHtml reads
 * an HTML message once, feeding a TextoHtml accumulator that folds whitespace and ends lines at
 * block tags, to give the plain-text alternative body. The Add methods only append, so Clear comes
 * before each new message.
 */
#include "boleto/BolMail.h"

#include <algorithm>
#include <cctype>
#include <iterator>

#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"
#include "net/SmtpSender.h"

namespace bol {

namespace {

bool TemQuebraDeLinha(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Any CR or LF anywhere in the value refuses it, with the caller's text as the EBolError message.
void RecusarQuebra(std::string_view valor, const char* mensagem) {
  if (TemQuebraDeLinha(valor)) throw EBolError(mensagem);
}

// Lines are joined with CR LF between them and none after the last; an empty list gives an empty
// string.
std::string Juntar(const TBolLinhas& linhas) {
  std::string texto;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (i > 0) texto += "\r\n";
    texto += linhas[i];
  }
  return texto;
}

// A blank port gives 0. Otherwise only digits from 1 to 65535 pass, so "0080" gives 80, while
// "80a", "0" or "70000" throw EBolError naming the trimmed text.
int PortaServidor(std::string_view texto) {
  const std::string_view porta = Trim(texto);
  if (porta.empty()) return 0;
  const int64_t n = IsAllDigits(porta) ? StrToInt64Def(porta, -1) : -1;
  if (n < 1 || n > 65535) throw EBolError("Porta do servidor de e-mail inválida: " + std::string(porta));
  return static_cast<int>(n);
}

}  // namespace

// The separator is ';' when the list holds any ';', else ','. For "\"Silva, J\" <j@x>; k@y" the
// pieces are "Silva, J <j@x>" and "k@y". Blanks before a piece are skipped, blanks after it are
// kept, and a piece that is blank after Trim is dropped.
std::vector<std::string> SplitRecipients(std::string_view lista) {
  const char separador = lista.find(';') != std::string_view::npos ? ';' : ',';
  std::vector<std::string> pecas;
  std::size_t i = 0;
  const std::size_t n = lista.size();
  // Skips every code from 1 to 32, which covers space, tab, CR and LF.
  auto pularBrancos = [&] {
    while (i < n && lista[i] >= 1 && lista[i] <= 32) ++i;
  };
  pularBrancos();
  while (i < n) {
    std::string peca;
    // Inside quotes the separator does not split, a doubled quote gives one quote, and an unclosed
    // quote runs to the end of the list.
    if (lista[i] == '"') {
      ++i;
      while (i < n) {
        if (lista[i] == '"') {
          if (i + 1 < n && lista[i + 1] == '"') {
            peca += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        peca += lista[i++];
      }
    }
    while (i < n && lista[i] != separador) peca += lista[i++];
    if (!Trim(peca).empty()) pecas.push_back(std::move(peca));
    if (i < n) ++i;  // the separator
    pularBrancos();
  }
  return pecas;
}

namespace {

// The Latin-1 references (160 to 255, in order) and the few others that
// Portuguese messages use.
constexpr const char* kLatin1[] = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",
    "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",
    "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12",
    "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde",
    "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",
    "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",
    "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
    "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
// The size ties index i to code 0xA0 + i, the mapping CodigoDaReferencia relies on.
static_assert(std::size(kLatin1) == 96);

struct Referencia {
  const char* nome;
  char32_t codigo;
};
// These are searched only after kLatin1, and their names are case-sensitive as well.
constexpr Referencia kOutras[] = {
    {"amp", '&'},        {"lt", '<'},         {"gt", '>'},         {"quot", '"'},       {"apos", '\''},
    {"euro", 0x20AC},    {"ndash", 0x2013},   {"mdash", 0x2014},   {"lsquo", 0x2018},   {"rsquo", 0x2019},
    {"ldquo", 0x201C},   {"rdquo", 0x201D},   {"bull", 0x2022},    {"hellip", 0x2026},  {"trade", 0x2122},
};

// Encodes a code point as 1 to 4 UTF-8 bytes by its range; for example 0xE9 gives C3 A9. Callers
// pass only values CodigoDaReferencia accepted.
void AcrescentarUtf8(std::string& saida, char32_t c) {
  if (c < 0x80) {
    saida += static_cast<char>(c);
  } else if (c < 0x800) {
    saida += static_cast<char>(0xC0 | (c >> 6));
    saida += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    saida += static_cast<char>(0xE0 | (c >> 12));
    saida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    saida += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    saida += static_cast<char>(0xF0 | (c >> 18));
    saida += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    saida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    saida += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The character of a reference's name ("amp", "#233", "#xE9"); 0 when unknown
// or not a character.
char32_t CodigoDaReferencia(std::string_view nome) {
  // "#233" is decimal and "#xE9" is hex. At most 7 digits keeps c within char32_t, and then 0,
  // values above 0x10FFFF and surrogates are refused with 0. "#x" alone has no digits and gives 0.
  if (nome.size() > 1 && nome[0] == '#') {
    const bool hexa = nome[1] == 'x' || nome[1] == 'X';
    const std::string_view digitos = nome.substr(hexa ? 2 : 1);
    if (digitos.empty() || digitos.size() > 7) return 0;
    char32_t c = 0;
    for (char d : digitos) {
      const int v = d >= '0' && d <= '9'                ? d - '0'
                    : hexa && d >= 'a' && d <= 'f'      ? d - 'a' + 10
                    : hexa && d >= 'A' && d <= 'F'      ? d - 'A' + 10
                                                        : -1;
      if (v < 0) return 0;
      c = c * (hexa ? 16 : 10) + static_cast<char32_t>(v);
    }
    const bool valido = c > 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    return valido ? c : 0;
  }
  // Names match case-sensitively: "eacute" sits at index 73 and gives 233, while "Eacute" gives
  // 0xC9.
  for (std::size_t i = 0; i < std::size(kLatin1); ++i)
    if (nome == kLatin1[i]) return static_cast<char32_t>(0xA0 + i);
  for (const Referencia& r : kOutras)
    if (nome == r.nome) return r.codigo;
  return 0;
}

// Tags whose end starts a new line, and those that also leave an empty line.
bool Bloco(std::string_view tag) {
  // Compared with lower-case names, because TextoDoHtml lowercases each tag name before asking.
  constexpr std::string_view kBlocos[] = {"div", "li", "tr", "dt", "dd", "hr", "address", "center"};
  return std::find(std::begin(kBlocos), std::end(kBlocos), tag) != std::end(kBlocos);
}
bool Paragrafo(std::string_view tag) {
  constexpr std::string_view kParagrafos[] = {"p",  "h1", "h2",    "h3", "h4", "h5",
                                              "h6", "ul", "ol", "table", "blockquote", "pre"};
  return std::find(std::begin(kParagrafos), std::end(kParagrafos), tag) != std::end(kParagrafos);
}
// Tags whose contents are not text to read.
bool Oculta(std::string_view tag) {
  return tag == "head" || tag == "style" || tag == "script" || tag == "title";
}

// Gathers the text. Caractere never writes a space at the start, after a newline or after another
// space; Literal bypasses that check so a hard blank survives.
class TextoHtml {
 public:
  // Trailing newlines and spaces are dropped, and the text is moved out, so it is called once, at
  // the end.
  std::string Resultado() {
    while (!saida_.empty() && (saida_.back() == '\n' || saida_.back() == ' ')) saida_.pop_back();
    return std::move(saida_);
  }
  void Caractere(char c) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f') {
      if (!saida_.empty() && saida_.back() != ' ' && saida_.back() != '\n') saida_ += ' ';
      return;
    }
    saida_ += c;
  }
  void Literal(std::string_view texto) { saida_ += texto; }
  void QuebraDeLinha() {
    AparaBrancos();
    if (!saida_.empty()) saida_ += '\n';  // breaks before any text are dropped
  }
  // Ends the current line and leaves at least `linhas` - 1 empty lines.
  void FimDeBloco(int linhas) {
    AparaBrancos();
    if (saida_.empty()) return;
    int finais = 0;
    for (auto i = saida_.rbegin(); i != saida_.rend() && *i == '\n'; ++i) ++finais;
    for (; finais < linhas; ++finais) saida_ += '\n';
  }

 private:
  void AparaBrancos() {
    while (!saida_.empty() && saida_.back() == ' ') saida_.pop_back();
  }
  std::string saida_;
};

}  // namespace

// A '<' not followed by a letter, '/', '!' or '?', or with no '>' after it, stays as text, so "a <
// b" keeps its "<". An unclosed comment swallows the rest of the input.
std::string TextoDoHtml(std::string_view html) {
  TextoHtml texto;
  std::size_t i = 0;
  const std::size_t n = html.size();
  while (i < n) {
    const char c = html[i];
    if (c == '<' && html.substr(i, 4) == "<!--") {
      const std::size_t fim = html.find("-->", i + 4);
      i = fim == std::string_view::npos ? n : fim + 3;
      continue;
    }
    const bool abreMarca = c == '<' && i + 1 < n &&
                           (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/' ||
                            html[i + 1] == '!' || html[i + 1] == '?');
    const std::size_t fechaMarca = abreMarca ? html.find('>', i + 1) : std::string_view::npos;
    if (fechaMarca != std::string_view::npos) {
      std::size_t p = i + 1;
      const bool fechamento = html[p] == '/';
      if (fechamento) ++p;
      std::string tag;
      // The tag name is its leading letters and digits in lower case: "<BR/>" gives "br", and
      // "<!DOCTYPE>" gives an empty name and is ignored. Opening and closing tags act alike, so
      // "<p>" and "</p>" both end a block.
      while (p < fechaMarca && std::isalnum(static_cast<unsigned char>(html[p])))
        tag += static_cast<char>(std::tolower(static_cast<unsigned char>(html[p++])));
      i = fechaMarca + 1;
      if (!fechamento && Oculta(tag)) {
        // Up to the tag's end, or to the end of the text when it never closes.
        std::size_t fim = i;
        // A "</" whose name differs, such as "</styles>" inside style, is stepped past and the
        // search goes on.
        for (;; ++fim) {
          fim = html.find("</", fim);
          if (fim == std::string_view::npos) break;
          std::string nome;
          for (std::size_t k = fim + 2; k < n && std::isalnum(static_cast<unsigned char>(html[k])); ++k)
            nome += static_cast<char>(std::tolower(static_cast<unsigned char>(html[k])));
          if (nome == tag) break;
        }
        const std::size_t fimDaMarca = fim == std::string_view::npos ? n : html.find('>', fim);
        i = fimDaMarca == std::string_view::npos ? n : fimDaMarca + 1;
        continue;
      }
      if (tag == "br")
        texto.QuebraDeLinha();
      else if (Paragrafo(tag))
        texto.FimDeBloco(2);
      else if (Bloco(tag))
        texto.FimDeBloco(1);
      else if (tag == "td" || tag == "th")
        texto.Caractere(' ');
      continue;
    }
    if (c == '&') {
      const std::size_t fim = html.find(';', i + 1);
      // The name may hold at most 9 characters between '&' and ';'. An unknown or invalid
      // reference falls through, so "&foo;" is copied character by character.
      if (fim != std::string_view::npos && fim - i <= 10) {
        const std::string_view nome = html.substr(i + 1, fim - i - 1);
        const char32_t codigo = CodigoDaReferencia(nome);
        if (codigo == 0xA0) {
          texto.Literal(" ");  // a hard blank: kept, never merged with its neighbours
          i = fim + 1;
          continue;
        }
        if (codigo != 0) {
          std::string utf8;
          AcrescentarUtf8(utf8, codigo);
          texto.Literal(utf8);
          i = fim + 1;
          continue;
        }
      }
    }
    texto.Caractere(c);
    ++i;
  }
  return texto.Resultado();
}

void TBolMail::SetSubject(std::string_view valor) {
  RecusarQuebra(valor, "O assunto do e-mail não pode conter quebra de linha.");
  subject_ = valor;
}

// Server settings, From and recusados_ are left as they are.
void TBolMail::Clear() {
  para_.clear();
  copias_.clear();
  subject_.clear();
  Body.clear();
  AltBody.clear();
  anexos_.clear();
}

void TBolMail::AddAddress(std::string_view endereco, std::string_view nome) {
  RecusarQuebra(endereco, "O endereço de e-mail não pode conter quebra de linha.");
  RecusarQuebra(nome, "O nome do destinatário do e-mail não pode conter quebra de linha.");
  para_.push_back({std::string(endereco), std::string(nome)});
}

void TBolMail::AddCC(std::string_view endereco, std::string_view nome) {
  RecusarQuebra(endereco, "O endereço de e-mail não pode conter quebra de linha.");
  RecusarQuebra(nome, "O nome do destinatário do e-mail não pode conter quebra de linha.");
  copias_.push_back({std::string(endereco), std::string(nome)});
}

void TBolMail::AddAttachment(std::string_view arquivo, std::string_view descricao, TBolMailDisposicao disposicao) {
  RecusarQuebra(descricao, "O nome do anexo do e-mail não pode conter quebra de linha.");
  anexos_.push_back(net::MailAttachment::FromFile(
      std::filesystem::path(std::string(arquivo)),
      disposicao == TBolMailDisposicao::adInline ? net::MailDisposition::Inline : net::MailDisposition::Attachment,
      std::string(descricao)));
}

// recusados_ is cleared first, so a failure before anything is sent leaves it empty. An invalid
// port throws inside the try and so also reaches OnMailException.
void TBolMail::Send() {
  recusados_.clear();
  try {
    net::SmtpSettings s;
    s.host = Host;
    s.port = PortaServidor(Port);
    // SetSSL wins over SetTLS when both are set.
    s.security = SetSSL ? net::SmtpSecurity::ImplicitTls
                        : (SetTLS ? net::SmtpSecurity::StartTls : net::SmtpSecurity::None);
    s.user = Username;
    s.password = password_;
    s.caFile = CaFile;
    s.verifyPeer = VerifyPeer;

    net::MailMessage m;
    m.from = {From, FromName};
    m.to = para_;
    m.cc = copias_;
    m.subject = subject_;
    // A plain-text component sends AltBody; a message given only in Body
    // goes as it is.
    m.textBody = Juntar(AltBody);
    // With IsHTML, Body goes as the HTML part beside the AltBody text. Without it, Body is sent
    // only when AltBody is empty.
    if (IsHTML)
      m.htmlBody = Juntar(Body);
    else if (AltBody.empty())
      m.textBody = Juntar(Body);
    m.attachments = anexos_;

    net::SmtpSender sender(std::move(s));
    // The refused addresses are taken before rethrowing, so they stay available after a failed
    // send. The outer catch hands only std::exception failures to OnMailException, and every
    // failure still propagates.
    try {
      sender.Send(m);
    } catch (...) {
      recusados_ = sender.Refused();
      throw;
    }
    recusados_ = sender.Refused();
  } catch (const std::exception& e) {
    if (OnMailException) OnMailException(e);
    throw;
  }
}

}  // namespace bol
