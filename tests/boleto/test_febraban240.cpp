// The control fields of the FEBRABAN CNAB 240 records as every layout takes
// them from boleto/BolFebraban240.h: positions written from the FEBRABAN
// layout's description, a layout's change over a control field, and the
// refusals naming a control field by the name the layout gives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "boleto/BolErro.h"
#include "boleto/BolFebraban240.h"
#include "boleto/BolRegistro.h"

namespace {

using namespace bol::reg;
namespace febraban = bol::cnab::febraban;

// Every lambda reads this context. Fields left out in the refusal cases default to 0, an empty
// movement and letter 'P'.
struct Ctx {
  std::int64_t banco = 0;
  std::int64_t sequencia = 0;
  std::string_view movimento;
  char segmento = 'P';
  std::int64_t versao = 0;
  std::int64_t registros = 0;
};

// Gives every segment built from it, in this order, the bank, the record's number in the batch and
// the movement code.
constexpr febraban::Controle<Ctx> kControle{[](const Ctx& c) { return c.banco; },
                                            [](const Ctx& c) { return c.sequencia; },
                                            [](const Ctx& c) { return c.movimento; }};
// The letter from the context, as a layout writing several segments from one
// table does.
constexpr auto kSegmentoDoContexto = febraban::Segmento(kControle, [](const Ctx& c) { return c.segmento; });
// Same control table with a fixed letter Q instead of one taken from the context.
constexpr auto kSegmentoQ = febraban::Segmento(kControle, 'Q');
// The file header and file trailer take the bank as the literal 208, while the batch trailer reads
// it from Ctx.
constexpr auto kHeaderArquivo = febraban::HeaderArquivo<Ctx>(Lit("208"));
constexpr auto kHeaderLote = febraban::HeaderLote<Ctx>(Lit("208"), [](const Ctx& c) { return c.versao; });
constexpr auto kTrailerLote = febraban::TrailerLote<Ctx>([](const Ctx& c) { return c.banco; });
constexpr auto kTrailerArquivo = febraban::TrailerArquivo<Ctx>(Lit("208"), [](const Ctx& c) { return c.registros; });
// Evaluated at compile time, so a control table failing Covers for 240 characters stops the build
// instead of a test.
static_assert(Covers(kSegmentoQ, 240) && Covers(kHeaderArquivo, 240) && Covers(kHeaderLote, 240) &&
              Covers(kTrailerLote, 240) && Covers(kTrailerArquivo, 240));

// The first argument of each Record is the name that refusals quote after "Registro".
constexpr Record kRegSegmento{"segmento", 240, kSegmentoDoContexto};
constexpr Record kRegSegmentoQ{"segmento Q", 240, kSegmentoQ};
constexpr Record kRegHeaderArquivo{"header de arquivo", 240, kHeaderArquivo};
constexpr Record kRegHeaderLote{"header de lote", 240, kHeaderLote};
constexpr Record kRegTrailerLote{"trailer de lote", 240, kTrailerLote};
constexpr Record kRegTrailerArquivo{"trailer de arquivo", 240, kTrailerArquivo};

// A layout whose manual has zeros at 12-13 of its batch header.
constexpr Field<Ctx> kZerosNoLote[] = {{"uso exclusivo FEBRABAN/CNAB", 12, 13, Num, Lit("00")}};
// Override lays the zeros field over positions 12-13 of the batch header.
constexpr auto kHeaderLoteZeros = Override(kHeaderLote, kZerosNoLote);
constexpr Record kRegHeaderLoteZeros{"header de lote", 240, kHeaderLoteZeros};

// A layout whose manual names the movement code otherwise.
constexpr febraban::Controle<Ctx> kControleNomeado{
    [](const Ctx& c) { return c.banco; }, [](const Ctx& c) { return c.sequencia; },
    [](const Ctx& c) { return c.movimento; }, {.movimento = "código de movimento"}};
// Built from kControleNomeado, so a refusal at 16-17 uses that layout's name for the movement
// code.
constexpr auto kSegmentoNomeado = febraban::Segmento(kControleNomeado, 'P');
constexpr Record kRegSegmentoNomeado{"segmento P", 240, kSegmentoNomeado};

// A file header whose layout renames one field of the FEBRABAN body and
// refuses a value too long for it; another it leaves to keep its first
// characters; its own field over the reserved part.
constexpr Field<Ctx> kProprios[] = {{"uso do banco", 172, 240, Alpha, Lit("X")}};
// documento is given Fail and its own name, which its refusal quotes. convenio is given only a
// source.
constexpr febraban::CorpoHeaderArquivo<Ctx> kCorpo{
    .tipoInscricao = Lit("2"),
    .documento = {[](const Ctx& c) { return c.movimento; }, Fail, "documento da empresa"},
    .convenio = [](const Ctx& c) { return c.movimento; },
    .agencia = Zeros,
    .digitoAgencia = Blanks,
    .conta = Zeros,
    .digitoConta = Blanks,
    .digitoAgenciaConta = Blanks,
    .nome = Blanks,
    .nomeBanco = Blanks,
    .data = [](const Ctx&) { return std::int64_t{0}; },
    .hora = Zeros,
    .numeroRemessa = [](const Ctx& c) { return c.sequencia; },
    .versao = [](const Ctx& c) { return c.versao; },
    .densidade = Zeros};
// kProprios places the layout's "uso do banco" field over positions 172-240.
constexpr auto kHeaderArquivoCorpo = febraban::HeaderArquivo<Ctx>(Lit("208"), kCorpo, kProprios);
constexpr Record kRegHeaderArquivoCorpo{"header de arquivo", 240, kHeaderArquivoCorpo};

// n spaces, used for the expected blank runs.
std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// Writes R both through the compile-time Write<R> and the runtime Write(R, c), and requires the
// same 240-character line from each.
template <const auto& R>
std::string Escrever(const Ctx& c) {
  LineWriter a, b;
  const std::string compilado(a.Write<R>(c));
  EXPECT_EQ(compilado, std::string(b.Write(R, c))) << R.name;
  EXPECT_EQ(compilado.size(), 240u) << R.name;
  return compilado;
}

// Returns the EBolError message from writing R, or an empty string if the write succeeds, so an
// expected refusal then fails its comparison.
template <const auto& R>
std::string Recusa(const Ctx& c) {
  LineWriter w;
  try {
    w.Write<R>(c);
  } catch (const bol::EBolError& e) {
    return e.what();
  }
  return {};
}

// Positions 1-based as the FEBRABAN layout gives them.
struct Trecho {
  const char* registro;
  std::string linha;
  // Inclusive bounds, 1-based. The check reads them as substr(de - 1, ate - de + 1).
  int de, ate;
  std::string esperado;
};

TEST(Febraban240, ControlFieldsAtTheirPositions) {
  // Bank 756, sequence 42, movement "06", letter R, version 45, 1234 records. Records with the
  // literal bank write 208 instead.
  const Ctx c{756, 42, "06", 'R', 45, 1234};
  const std::string segmento = Escrever<kRegSegmento>(c), q = Escrever<kRegSegmentoQ>(c),
                    arquivo = Escrever<kRegHeaderArquivo>(c), lote = Escrever<kRegHeaderLote>(c),
                    zeros = Escrever<kRegHeaderLoteZeros>(c), trailerLote = Escrever<kRegTrailerLote>(c),
                    trailerArquivo = Escrever<kRegTrailerArquivo>(c);
  // Traced: 756, batch 0001 and type 3 give "75600013", and 42 padded to five digits gives
  // "00042". The batch header writes version 45 as "045". The file trailer writes one batch
  // "000001", 1234 as "001234" and zero accounts "000000".
  const Trecho casos[] = {
      {"segmento: banco, lote, tipo 3", segmento, 1, 8, "75600013"},
      {"segmento: número no lote", segmento, 9, 13, "00042"},
      {"segmento: letra do contexto, brancos, movimento", segmento, 14, 17, "R 06"},
      {"segmento: o resto em branco", segmento, 18, 240, Blanks(223)},
      {"segmento Q: letra fixa", q, 14, 14, "Q"},
      {"header de arquivo: banco, lote 0000, tipo 0", arquivo, 1, 8, "20800000"},
      {"header de arquivo: brancos e o resto", arquivo, 9, 240, Blanks(232)},
      {"header de lote: banco, lote 0001, tipo 1, R, serviço 01", lote, 1, 11, "20800011R01"},
      {"header de lote: brancos, versão, branco", lote, 12, 17, "  045 "},
      {"header de lote: zeros do manual em 12-13", zeros, 12, 13, "00"},
      {"trailer de lote: banco, lote 0001, tipo 5, brancos", trailerLote, 1, 17, "75600015" + Blanks(9)},
      {"trailer de arquivo: banco, lote 9999, tipo 9", trailerArquivo, 1, 8, "20899999"},
      {"trailer de arquivo: um lote, registros, contas", trailerArquivo, 18, 35, "000001001234000000"},
      {"trailer de arquivo: brancos", trailerArquivo, 36, 240, Blanks(205)},
  };
  for (const Trecho& t : casos)
    EXPECT_EQ(t.linha.substr(static_cast<std::size_t>(t.de - 1), static_cast<std::size_t>(t.ate - t.de + 1)),
              t.esperado)
        << t.registro;
}

TEST(Febraban240, RefusalNamesTheControlFieldAsTheLayoutDoes) {
  // "123" has three characters for the two positions 16-17. kControle gives the field its FEBRABAN
  // name, and kControleNomeado gives it the layout's name.
  EXPECT_EQ(Recusa<kRegSegmentoQ>(Ctx{756, 1, "123"}),
            "Registro segmento Q, campo código de movimento remessa (posições 16 a 17): o texto \"123\" não cabe "
            "em 2 caracteres");
  EXPECT_EQ(Recusa<kRegSegmentoNomeado>(Ctx{756, 1, "123"}),
            "Registro segmento P, campo código de movimento (posições 16 a 17): o texto \"123\" não cabe em 2 "
            "caracteres");
  // 100000 needs six digits where 9-13 holds five. Further down, 1000000 overflows the six digits
  // at 24-29.
  EXPECT_EQ(Recusa<kRegSegmentoQ>(Ctx{756, 100000, "01"}),
            "Registro segmento Q, campo número sequencial do registro no lote (posições 9 a 13): "
            "o valor 100000 não cabe em 5 dígitos");
  EXPECT_EQ(Recusa<kRegTrailerArquivo>(Ctx{208, 1, "01", 'P', 0, 1000000}),
            "Registro trailer de arquivo, campo quantidade de registros do arquivo (posições 24 a 29): o valor "
            "1000000 não cabe em 6 dígitos");
}

TEST(Febraban240, FileHeaderBodyFromTheLayoutsSources) {
  // Movement "123" feeds both documento and convenio. Sequence 15 is the remittance number and 103
  // is the version.
  const std::string linha = Escrever<kRegHeaderArquivoCorpo>(Ctx{208, 15, "123", 'P', 103});
  // Positions 1-52: bank, batch 0000 and type 0, nine blanks, inscription type 2, the document
  // zero-padded to 14 digits, then the agreement left-aligned in 20 characters.
  EXPECT_EQ(linha.substr(0, 52), "20800000" + Blanks(9) + "2" + "00000000000123" + "123" + Blanks(17));
  // Zero-based offset 142 is position 143, written as 1 although kCorpo gives it no source.
  EXPECT_EQ(linha.substr(142, 1), "1");
  // Positions 158-166 hold sequence 15 in six digits, then version 103 in three.
  EXPECT_EQ(linha.substr(157, 9), "000015103");
  // From position 172 to the end: kProprios' X, left-aligned in 69 characters.
  EXPECT_EQ(linha.substr(171), "X" + Blanks(68));

  // The layout's name and refusal; the agreement keeps its first characters.
  const std::string longo = "123456789012345678901";
  // A 21-character value is refused by documento's Fail policy at positions 19-32, and the message
  // quotes it whole.
  EXPECT_EQ(Recusa<kRegHeaderArquivoCorpo>(Ctx{208, 15, longo, 'P', 103}),
            "Registro header de arquivo, campo documento da empresa (posições 19 a 32): o texto \"" + longo +
                "\" não cabe em 14 caracteres");

  // A field the layout neither fills nor lays over is refused by the check.
  EXPECT_FALSE(
      Check(febraban::HeaderArquivo<Ctx>(Lit("208"), {.tipoInscricao = Lit("2")}).Fields(), 240).ok());
}

}  // namespace
