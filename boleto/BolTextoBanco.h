#pragma once
// The texts of the bank files: what an alphanumeric field of a remittance
// carries, and where a line of text is cut. The record engine (Upper,
// KeepWords) writes every remittance text through these.
#include <cstddef>
#include <string>
#include <string_view>

namespace bol {

// A text as the banks' files take it, the rule of their CNAB manuals for
// alphanumeric fields: upper case without accents, printable ASCII only.
// a to z become A to Z; every accented Latin letter (Windows-1252's and the
// rest of Latin-1 and Latin Extended-A) becomes its base letter (ã Á -> A,
// ç -> C, ñ -> N, ÿ Ÿ -> Y, ł -> L); the ligatures and ß become their letters
// (æ -> AE, œ -> OE, ß -> SS, þ -> TH); ª º become A O; typographic quotes,
// dashes, the ellipsis and the acute accent typed as an apostrophe become
// their ASCII forms; a combining accent (a text in decomposed form) and the
// soft hyphen are dropped; control characters and any other character become
// a blank, and a byte that is not UTF-8 becomes '?'. Other ASCII stays. The
// result has no more bytes than s.
std::string MaiusculasSemAcentos(std::string_view s);
// The same into `out` (emptied first, its memory reused).
void MaiusculasSemAcentos(std::string_view s, std::string& out);
// The same written at `out`, stopping once it has written up to `fim` or
// past it: returns the end of what it wrote, every byte of which is the
// result's (up to 7 past `fim`; room for s.size() bytes from `out` is
// always enough).
char* MaiusculasSemAcentos(std::string_view s, char* out, const char* fim);

// The longest start of s of at most `largura` characters that ends with a
// whole word, without the blanks after it: a line of text cut where it does
// not fit its field. A first word longer than `largura` is cut at `largura`.
std::string_view CortarNaPalavra(std::string_view s, std::size_t largura);

}  // namespace bol
