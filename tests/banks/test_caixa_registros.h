/*
 * Builds the expected content of Caixa remittance records as lists of Esperado entries (first
 * position, last position, text). There is one builder for each record kind of the CNAB 240 file
 * (file header, batch header, segments P, Q and R, batch and file trailers) and of the CNAB 400
 * file (header, detail, message, trailer). Fields that depend on the layout come from a Versao240
 * or Versao400 value, a title's fields come from TituloP, PagadorQ or Titulo400, and the
 * beneficiary's fixed data is written in directly. The golden tests hand each list, with the
 * record width, to ConferirCampos, and the caller supplies every record's sequence number.
 */
#pragma once
// Caixa (104) remittance records as the bank's CNAB 240 and CNAB 400 layouts
// describe them: every position of a record, written here from the layouts
// (never from the writer's tables), for the tests of single records and for
// the golden files. A builder takes only what varies between the cases (the
// layout version's code fields, sequence numbers, a title's values).
#include <string>
#include <vector>

#include "test_caixa_comum.h"

namespace caixa_teste {

using Campos = std::vector<Esperado>;

// ===========================================================================
// CNAB 240. The beneficiary of the cases: legal entity 11.222.333/0001-81,
// "Empresa Modelo Ltda", agency 01234, code 123456 (or 1234567), issuing its
// own boletos; remittance 7 written on 12 March 2025 at 09:30:15.

// What the layout version changes.
struct Versao240 {
  std::string digitoAgencia;  // "0" when the beneficiary has none
  std::string codigo7;        // the code followed by "0" up to 7
  std::string codigoLote;     // batch header 60-65
  // Three-digit version numbers, written at file header 164-166 and batch header 14-16.
  std::string versaoArquivo, versaoLote;
  std::string situacao;  // header 192-211
};

// Six-digit mode: code 123456 followed by "0" gives "1234560" for the seven-digit fields, and the
// batch header's 60-65 carries the six digits themselves.
inline const Versao240 kVersao101{"0", "1234560", "123456", "101", "060", "REMESSA-PRODUCAO"};

// The fields run without gaps from 1 to 240. The date "12032025" and time "093015" match the
// fixture's fixed clock, and "000007" is remittance 7.
inline Campos HeaderArquivo240(const Versao240& v) {
  return {{1, 3, "104"},
          {4, 7, "0000"},
          {8, 8, "0"},
          {9, 17, Brancos(9)},
          {18, 18, "2"},
          {19, 32, "11222333000181"},
          {33, 52, Zeros(20)},
          {53, 57, "01234"},
          {58, 58, v.digitoAgencia},
          {59, 65, v.codigo7},
          {66, 71, Zeros(6)},
          {72, 72, "0"},
          {73, 102, Texto("EMPRESA MODELO LTDA", 30)},
          {103, 132, Texto("CAIXA ECONOMICA FEDERAL", 30)},
          {133, 142, Brancos(10)},
          {143, 143, "1"},
          {144, 151, "12032025"},
          {152, 157, "093015"},
          {158, 163, "000007"},
          {164, 166, v.versaoArquivo},
          {167, 171, Zeros(5)},
          {172, 191, Brancos(20)},
          {192, 211, Texto(v.situacao, 20)},
          {212, 240, Brancos(29)}};
}

// The inscription here is 15 digits, so the CNPJ gets a leading zero. Remittance 7 appears again
// as eight digits at 184-191, followed by the date at 192-199.
inline Campos HeaderLote240(const Versao240& v) {
  return {{1, 3, "104"},
          {4, 7, "0001"},
          {8, 8, "1"},
          {9, 9, "R"},
          {10, 11, "01"},
          {12, 13, "00"},
          {14, 16, v.versaoLote},
          {17, 17, " "},
          {18, 18, "2"},
          {19, 33, "011222333000181"},
          {34, 40, v.codigo7},
          {41, 53, Zeros(13)},
          {54, 58, "01234"},
          {59, 59, v.digitoAgencia},
          {60, 65, v.codigoLote},
          {66, 72, Zeros(7)},
          {73, 73, "0"},
          {74, 103, Texto("EMPRESA MODELO LTDA", 30)},
          {104, 143, Brancos(40)},
          {144, 183, Brancos(40)},
          {184, 191, "00000007"},
          {192, 199, "12032025"},
          {200, 207, Zeros(8)},
          {208, 240, Brancos(33)}};
}

// Positions 1-17 of a segment, then its own fields.
inline Campos Segmento240(int sequencia, const char* letra, const Campos& proprios) {
  // Batch "0001", record type 3 and movement "01". The sequence is zero-padded to five digits, so
  // 7 becomes "00007".
  Campos c = {
      {1, 3, "104"},   {4, 7, "0001"}, {8, 8, "3"},   {9, 13, PadLeft(std::to_string(sequencia), 5, '0')},
      {14, 14, letra}, {15, 15, " "},  {16, 17, "01"}};
  // The segment's own fields follow positions 1-17, so the caller's list must start at 18 to cover
  // the record.
  c.insert(c.end(), proprios.begin(), proprios.end());
  return c;
}

// What segment P takes from each title.
struct TituloP {
  // Values are stored already formatted (zero-padded numbers, DDMMYYYY dates) and written as
  // given. Only documento and seuNumero pass through Texto to their widths.
  std::string prefixo, nosso, documento, vencimento, valor, especie, aceite, emissao;
  std::string juros;     // 118-141: code, date, amount
  std::string desconto;  // 142-165: code, date, amount
  std::string seuNumero;
  std::string protestoBaixa;  // 221-227
};

// The 221-227 block is protest code, two-digit days, write-off code and three-digit days. For
// example, "1"+"10"+"2"+"000" means protest after 10 days, and "3"+"00"+"1"+"030" means no protest
// and write-off after 30 days. In the model title, juros "1"+"11032025"+"000000000000050" means
// code 1 with 0.50 a day from 11 March.
inline Campos SegmentoP(const Versao240& v, int sequencia, const TituloP& t) {
  return Segmento240(sequencia, "P",
                     {{18, 22, "01234"},
                      {23, 23, v.digitoAgencia},
                      {24, 30, v.codigo7},
                      {31, 40, Zeros(10)},
                      {41, 42, t.prefixo},
                      {43, 57, t.nosso},
                      {58, 58, "1"},
                      {59, 59, "1"},
                      {60, 60, "2"},
                      {61, 62, "20"},  // the beneficiary issues (tbCliEmite)
                      {63, 73, Texto(t.documento, 11)},
                      {74, 77, Brancos(4)},
                      {78, 85, t.vencimento},
                      {86, 100, t.valor},
                      {101, 105, "00000"},
                      {106, 106, "0"},
                      {107, 108, t.especie},
                      {109, 109, t.aceite},
                      {110, 117, t.emissao},
                      {118, 141, t.juros},
                      {142, 165, t.desconto},
                      {166, 180, Zeros(15)},
                      {181, 195, Zeros(15)},
                      {196, 220, Texto(t.seuNumero, 25)},
                      {221, 227, t.protestoBaixa},
                      {228, 229, "09"},
                      {230, 239, Zeros(10)},
                      {240, 240, " "}});
}

// Payer of segment Q. In the cases, tipo is "1" with a CPF and "2" with a CNPJ, and inscricao is
// always 15 digits.
struct PagadorQ {
  std::string tipo, inscricao, nome, endereco, bairro, cep, cidade, uf;
  std::string avalista;  // 154-209: kind, document, name
};

// Name and address are written at widths 40 and 40, bairro and cidade at 15. The avalista string
// must be 56 characters: kind, 15-digit document and 40-character name, for example "0" + 15 zeros
// + 40 blanks when there is none.
inline Campos SegmentoQ(int sequencia, const PagadorQ& p) {
  return Segmento240(sequencia, "Q",
                     {{18, 18, p.tipo},
                      {19, 33, p.inscricao},
                      {34, 73, Texto(p.nome, 40)},
                      {74, 113, Texto(p.endereco, 40)},
                      {114, 128, Texto(p.bairro, 15)},
                      {129, 136, p.cep},
                      {137, 151, Texto(p.cidade, 15)},
                      {152, 153, p.uf},
                      {154, 209, p.avalista},
                      {210, 212, "000"},  // versions 101 and 107 zero the correspondent bank
                      {213, 240, Brancos(28)}});
}

// Segment R: fine (66-89), messages 3 and 4 (100-179), e-mail (180-229).
inline Campos SegmentoR(int sequencia, const std::string& multa, const std::string& mensagens,
                        const std::string& email) {
  // Positions 18-65 are two discount blocks (code, date, amount) that every case leaves zeroed. A
  // multa is 24 characters, and "2"+"16042025"+"000000000000200" is the golden file's 2% fine. The
  // mensagens argument must be exactly 80 characters: two Texto(...,40) lines or Brancos(80).
  return Segmento240(sequencia, "R",
                     {{18, 18, "0"},
                      {19, 26, Zeros(8)},
                      {27, 41, Zeros(15)},
                      {42, 42, "0"},
                      {43, 50, Zeros(8)},
                      {51, 65, Zeros(15)},
                      {66, 89, multa},
                      {90, 99, Brancos(10)},
                      {100, 179, mensagens},
                      {180, 229, Texto(email, 50)},
                      {230, 240, Brancos(11)}});
}

// The registros count includes the batch header and trailer, so 11 segments give 13. In the golden
// file, valorTotal is 123.45 + 1,000.00 + 50.10 = 1,173.55, written in 17 digits as
// "00000000000117355".
inline Campos TrailerLote240(int registros, int titulos, const std::string& valorTotal) {
  return {{1, 3, "104"},
          {4, 7, "0001"},
          {8, 8, "5"},
          {9, 17, Brancos(9)},
          {18, 23, PadLeft(std::to_string(registros), 6, '0')},
          {24, 29, PadLeft(std::to_string(titulos), 6, '0')},
          {30, 46, valorTotal},
          {47, 52, Zeros(6)},
          {53, 69, Zeros(17)},
          {70, 75, Zeros(6)},
          {76, 92, Zeros(17)},
          {93, 240, Brancos(148)}};
}

// One batch ("000001"). The registros count covers the whole file: 13 batch records plus the two
// file records make 15.
inline Campos TrailerArquivo240(int registros) {
  return {{1, 3, "104"},          {4, 7, "9999"},     {8, 8, "9"},
          {9, 17, Brancos(9)},    {18, 23, "000001"}, {24, 29, PadLeft(std::to_string(registros), 6, '0')},
          {30, 240, Brancos(211)}};
}

// The model title of the tests: RG issued by the beneficiary, "nosso número"
// 1, DOC-000123 / SEU-42, DM not accepted, issued 1 March, 123.45 due 10
// March, daily interest 0.50 from 11 March, no discount, protest or
// write-off; the payer José da Silva with CPF, address and e-mail.
inline const TituloP kModeloP{"14",
                              "000000000000001",
                              "DOC-000123",
                              "10032025",
                              "000000000012345",
                              "02",
                              "N",
                              "01032025",
                              "1" + std::string("11032025") + "000000000000050",
                              "0" + Zeros(8) + Zeros(15),
                              "SEU-42",
                              "3" + std::string("00") + "1" + "000"};
// The model payer: kind 1 with CPF 12345678909 padded to 15 digits, and no avalista.
inline const PagadorQ kModeloQ{"1",
                               "000012345678909",
                               "JOSE DA SILVA",
                               "RUA DAS FLORES 100 APTO 12",
                               "CENTRO",
                               "01310100",
                               "SAO PAULO",
                               "SP",
                               "0" + Zeros(15) + Brancos(40)};
// A fine with code 0 and zero date and amount, making the 24 characters of 66-89.
inline const std::string kSemMulta = "0" + Zeros(8) + Zeros(15);

// ===========================================================================
// CNAB 400, same beneficiary. Texts upper case without accents.

struct Versao400 {
  std::string codigo;         // header 31-37 and message 22-28
  std::string identificacao;  // detail 18-27
  std::string versao;         // header 101-103
};

// Six-digit mode: the code is padded with a blank to fill 7 positions, and the identification is
// agency "1234" followed by the code. The version field is blank.
inline const Versao400 kSeisDigitos{"123456 ", "1234123456", "   "};
// Seven-digit mode: the code fills all 7 positions, the identification is zero-padded to 10, and
// the version is "007".
inline const Versao400 kSeteDigitos{"1234567", "0001234567", "007"};

// The date is DDMMYY ("120325"), remittance 7 goes at 390-394, and the header is record 1.
inline Campos Header400(const Versao400& v) {
  return {{1, 1, "0"},
          {2, 2, "1"},
          {3, 9, "REMESSA"},
          {10, 11, "01"},
          {12, 26, Texto("COBRANCA", 15)},
          {27, 30, "1234"},
          {31, 37, v.codigo},
          {38, 46, Brancos(9)},
          {47, 76, Texto("EMPRESA MODELO LTDA", 30)},
          {77, 79, "104"},
          {80, 94, Texto("C ECON FEDERAL", 15)},
          {95, 100, "120325"},
          {101, 103, v.versao},
          {104, 389, Brancos(286)},
          {390, 394, "00007"},
          {395, 400, "000001"}};
}

// Like TituloP, all values are preformatted, but dates here are DDMMYY. For example,
// dataJurosDesconto "160425"+"1" is the interest date with discount code 1, and fim "00"+"99"+"1"
// is no third instruction, 99 days, currency 1.
struct Titulo400 {
  std::string seuNumero, prefixo, nosso;
  std::string dataJurosDesconto;  // 78-84: interest date and discount code
  std::string documento, vencimento, valor, especie, aceite, emissao;
  std::string instrucoes;  // 157-160
  std::string juros;       // 161-173
  std::string desconto;    // 174-192: date and amount
  std::string pagador;     // 219-234: kind and document
  std::string nome, endereco, bairro, cep, cidade, uf;
  std::string multa;     // 352-367: date and amount
  std::string avalista;  // 368-389
  std::string fim;       // 390-394: third instruction, days, currency
};

// Record type 1 with inscription kind "02" (CNPJ). Bank 104 sits at 140-142, and the sequence is
// zero-padded to six digits.
inline Campos Detalhe400(const Versao400& v, int sequencia, const Titulo400& t) {
  return {{1, 1, "1"},
          {2, 3, "02"},
          {4, 17, "11222333000181"},
          {18, 27, v.identificacao},
          {28, 29, "20"},
          {30, 31, "00"},
          {32, 56, Texto(t.seuNumero, 25)},
          {57, 58, t.prefixo},
          {59, 73, t.nosso},
          {74, 77, Brancos(4)},
          {78, 84, t.dataJurosDesconto},
          {85, 106, Brancos(22)},
          {107, 108, "01"},
          {109, 110, "01"},
          {111, 120, Texto(t.documento, 10)},
          {121, 126, t.vencimento},
          {127, 139, t.valor},
          {140, 142, "104"},
          {143, 147, "00000"},
          {148, 149, t.especie},
          {150, 150, t.aceite},
          {151, 156, t.emissao},
          {157, 160, t.instrucoes},
          {161, 173, t.juros},
          {174, 192, t.desconto},
          {193, 205, Zeros(13)},
          {206, 218, Zeros(13)},
          {219, 234, t.pagador},
          {235, 274, Texto(t.nome, 40)},
          {275, 314, Texto(t.endereco, 40)},
          {315, 326, Texto(t.bairro, 12)},
          {327, 334, t.cep},
          {335, 349, Texto(t.cidade, 15)},
          {350, 351, t.uf},
          {352, 367, t.multa},
          {368, 389, Texto(t.avalista, 22)},
          {390, 394, t.fim},
          {395, 400, PadLeft(std::to_string(sequencia), 6, '0')}};
}

// Record type 2 repeats the prefix and "nosso número" of the title whose detail comes before it,
// then holds up to six 40-character message lines.
inline Campos Mensagem400(const Versao400& v, int sequencia, const std::string& prefixo,
                          const std::string& nosso, const std::vector<std::string>& linhas) {
  Campos c = {{1, 1, "2"},       {2, 3, "02"},       {4, 17, "11222333000181"},
              {18, 21, "1234"},  {22, 28, v.codigo}, {29, 56, Brancos(28)},
              {57, 58, prefixo}, {59, 73, nosso},    {74, 106, Brancos(33)},
              {107, 108, "01"},  {109, 110, "01"},   {111, 139, Brancos(29)},
              {140, 142, "104"}};
  for (int i = 0; i < 6; ++i)
    c.push_back(
        {143 + 40 * i, 182 + 40 * i,
         Texto(static_cast<std::size_t>(i) < linhas.size() ? linhas[static_cast<std::size_t>(i)] : "", 40)});
  // The blank filler fills the space between the last message line and the sequence.
  c.push_back({383, 394, Brancos(12)});
  c.push_back({395, 400, PadLeft(std::to_string(sequencia), 6, '0')});
  return c;
}

// Record type 9 with everything blank except the sequence, which is its own position in the file:
// 8 in the three-title file and 4 in the one-title file.
inline Campos Trailer400(int sequencia) {
  return {{1, 1, "9"}, {2, 394, Brancos(393)}, {395, 400, PadLeft(std::to_string(sequencia), 6, '0')}};
}

// The model title (as in CNAB 240): without a protest or write-off date the
// title returns after "99" days; its two message lines are "Não receber após
// o vencimento" and "Juros de 1% ao mês".
inline const Titulo400 kModelo400{"SEU-42",
                                  "14",
                                  "000000000000001",
                                  "110325" + std::string("0"),
                                  "DOC-000123",
                                  "100325",
                                  "0000000012345",
                                  "01",
                                  "N",
                                  "010325",
                                  "0200",
                                  "0000000000050",
                                  "000000" + Zeros(13),
                                  "01" + std::string("00012345678909"),
                                  "JOSE DA SILVA",
                                  "RUA DAS FLORES, 100 APTO 12",
                                  "CENTRO",
                                  "01310100",
                                  "SAO PAULO",
                                  "SP",
                                  "000000" + Zeros(10),
                                  "",
                                  "00" + std::string("99") + "1"};
// Upper-case, unaccented forms of the model title's two message lines, the first two of the
// message record's six.
inline const std::vector<std::string> kMensagensModelo400{"NAO RECEBER APOS O VENCIMENTO",
                                                          "JUROS DE 1% AO MES"};

}  // namespace caixa_teste
