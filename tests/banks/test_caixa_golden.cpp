// Caixa (104) golden remittance files of tests/fixtures/104 (written by
// scripts/regenerate-golden through bolfile, never by a test). Each file is
// first checked record by record, every position of every record, against
// values written here from the bank's CNAB 240 and CNAB 400 layouts and the
// JSON case that produced it; then its bytes (Windows-1252, CR LF after every
// line, the last included); then the model, given the same case, must write
// it byte for byte.
//
// The CNAB 240 files differ only where the layout version decides: the
// six-digit code (versions 101/60) or the seven-digit one (107/67), so one
// set of expected records serves both, given the mode's values.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "boleto/Win1252.h"
#include "test_caixa_comum.h"
#include "tools/bolfile/Caso.h"

namespace {

using namespace bol;
using namespace caixa_teste;

using Campos = std::vector<Esperado>;

// The golden file's lines, decoded from Windows-1252, after checking that
// every line (the last included) ends with CR LF and nothing else breaks one.
std::vector<std::string> LinhasDoGolden(const std::string& nome) {
  const std::string bytes = LerBytes(CaminhoFixture(nome));
  EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF")) << "byte-order mark";
  EXPECT_TRUE(bytes.ends_with("\r\n")) << nome;
  std::vector<std::string> linhas;
  std::size_t inicio = 0;
  for (std::size_t p; (p = bytes.find("\r\n", inicio)) != std::string::npos; inicio = p + 2) {
    const std::string l = bytes.substr(inicio, p - inicio);
    EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << nome << ": a lone CR or LF in line " << linhas.size() + 1;
    linhas.push_back(Win1252ToUtf8(l));
  }
  EXPECT_EQ(inicio, bytes.size()) << nome;
  return linhas;
}

// The bytes the model writes for a JSON case, as bolfile does.
std::string RemessaDoCaso(const std::string& caso) {
  bolfile::Sessao sessao;
  bolfile::AplicarCaso(sessao, bolfile::LerJson(LerBytes(CaminhoFixture(caso))));
  std::ostringstream s;
  sessao.boleto.GerarRemessaStream(sessao.NumeroRemessa, s);
  return s.str();
}

void Conferir(const std::string& linha, int largura, const Campos& campos, const std::string& onde) {
  ConferirCampos(linha, largura, std::span<const Esperado>(campos), onde);
}

// ===========================================================================
// CNAB 240: remessa240v101-caixa.json and remessa240v107-caixa.json, the same
// three titles, remittance 7, written on 12 March 2025 at 09:30:15.

// What the layout version changes.
struct Versao240 {
  const char* caso;
  const char* golden;
  std::string digitoAgencia;  // "0" when the beneficiary has none
  std::string codigo7;        // the code followed by "0" up to 7
  std::string codigoLote;     // batch header 60-65
  std::string versaoArquivo, versaoLote;
  std::string situacao;       // header 192-211
};

const Versao240 kVersoes240[] = {
    {"remessa240v101-caixa.json", "remessa240v101-caixa.rem", "0", "1234560", "123456", "101", "060",
     "REMESSA-PRODUCAO"},
    {"remessa240v107-caixa.json", "remessa240v107-caixa.rem", "7", "1234567", "000000", "107", "067",
     "REMESSA-TESTE"},
};

Campos HeaderArquivo(const Versao240& v) {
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
          {73, 102, Texto("Empresa Modelo Ltda", 30)},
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

Campos HeaderLote(const Versao240& v) {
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
          {74, 103, Texto("Empresa Modelo Ltda", 30)},
          {104, 143, Brancos(40)},
          {144, 183, Brancos(40)},
          {184, 191, "00000007"},
          {192, 199, "12032025"},
          {200, 207, Zeros(8)},
          {208, 240, Brancos(33)}};
}

// Positions 1-17 of a segment, then its own fields.
Campos Segmento(int sequencia, const char* letra, const Campos& proprios) {
  Campos c = {{1, 3, "104"},
              {4, 7, "0001"},
              {8, 8, "3"},
              {9, 13, PadLeft(std::to_string(sequencia), 5, '0')},
              {14, 14, letra},
              {15, 15, " "},
              {16, 17, "01"}};
  c.insert(c.end(), proprios.begin(), proprios.end());
  return c;
}

// What segment P takes from each title.
struct TituloP {
  std::string prefixo, nosso, documento, vencimento, valor, especie, aceite, emissao;
  std::string juros;     // 118-141: code, date, amount
  std::string desconto;  // 142-165: code, date, amount
  std::string seuNumero;
  std::string protestoBaixa;  // 221-227
};

Campos SegmentoP(const Versao240& v, int sequencia, const TituloP& t) {
  return Segmento(sequencia, "P",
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

struct PagadorQ {
  std::string tipo, inscricao, nome, endereco, bairro, cep, cidade, uf;
  std::string avalista;  // 154-209: kind, document, name
};

Campos SegmentoQ(int sequencia, const PagadorQ& p) {
  return Segmento(sequencia, "Q",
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
Campos SegmentoR(int sequencia, const std::string& multa, const std::string& mensagens,
                 const std::string& email) {
  return Segmento(sequencia, "R",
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

std::vector<Campos> Registros240(const Versao240& v) {
  const std::string semAvalista = "0" + Zeros(15) + Brancos(40);
  return {
      HeaderArquivo(v),
      HeaderLote(v),
      // Title 1: RG issued by the beneficiary, "nosso número" 1, 123.45 due
      // 10 March, daily interest 0.50 from 11 March; no messages.
      SegmentoP(v, 1,
                {"14", "000000000000001", "DOC-000123", "10032025", "000000000012345", "02", "N", "01032025",
                 "1" + std::string("11032025") + "000000000000050", "0" + Zeros(8) + Zeros(15), "SEU-42",
                 "3" + std::string("00") + "1" + "000"}),
      SegmentoQ(2, {"1", "000012345678909", "José da Silva", "Rua das Flores 100 Apto 12", "Centro", "01310100",
                    "São Paulo", "SP", semAvalista}),
      SegmentoR(3, "0" + Zeros(8) + Zeros(15), Brancos(80), "jose@example.com"),
      // Title 2: SR issued by the bank, NP accepted, interest code 2 of the
      // title, discount 5.00 until 10 April, fine 2% without a date, protest
      // after 10 days, two message lines (segment S of print type 2).
      SegmentoP(v, 4,
                {"21", "000000987654321", "DOC-000124", "15042025", "000000000100000", "12", "A", "02032025",
                 "2" + std::string("16042025") + "000000000000100", "1" + std::string("10042025") + "000000000000500",
                 "DOC-000124", "1" + std::string("10") + "2" + "000"}),
      SegmentoQ(5, {"2", "011444777000161", "Comércio XYZ Ltda", "Avenida Brasil 2000", "Jardins", "01430001",
                    "São Paulo", "SP", "1" + std::string("000098765432100") + Texto("Maria Avalista", 40)}),
      SegmentoR(6, "2" + std::string("16042025") + "000000000000200", Brancos(80), ""),
      Segmento(7, "S",
               {{18, 18, "2"},
                {19, 20, "00"},
                {21, 160, Texto("Não receber após 30 dias / Juros de 1% ao mês", 140)},
                {161, 162, "00"},
                {163, 240, Brancos(78)}}),
      // Title 3: RG issued by the beneficiary, DS, written off 30 days after
      // the due date, eight message lines: lines 1 and 2 in segment R,
      // 3 to 7 in segment S of print type 3.
      SegmentoP(v, 8,
                {"14", "000000000000003", "DOC-000125", "20052025", "000000000005010", "04", "N", "03032025",
                 "3" + Zeros(8) + Zeros(15), "0" + Zeros(8) + Zeros(15), "DOC-000125",
                 "3" + std::string("00") + "1" + "030"}),
      SegmentoQ(9, {"1", "000052998224725", "Ana Souza", "Rua A 1", "Vila Nova", "70000000", "Brasília", "DF",
                    semAvalista}),
      SegmentoR(10, "0" + Zeros(8) + Zeros(15), Texto("Linha 1", 40) + Texto("Linha 2", 40), ""),
      Segmento(11, "S",
               {{18, 18, "3"},
                {19, 58, Texto("Linha 3", 40)},
                {59, 98, Texto("Linha 4", 40)},
                {99, 138, Texto("Linha 5", 40)},
                {139, 178, Texto("Linha 6", 40)},
                {179, 218, Texto("Linha 7", 40)},
                {219, 240, Brancos(22)}}),
      // Batch trailer: 11 segments + 2 records, 3 titles, 123.45 + 1,000.00
      // + 50.10.
      {{1, 3, "104"},
       {4, 7, "0001"},
       {8, 8, "5"},
       {9, 17, Brancos(9)},
       {18, 23, "000013"},
       {24, 29, "000003"},
       {30, 46, "00000000000117355"},
       {47, 52, Zeros(6)},
       {53, 69, Zeros(17)},
       {70, 75, Zeros(6)},
       {76, 92, Zeros(17)},
       {93, 240, Brancos(148)}},
      // File trailer: one batch, 15 records.
      {{1, 3, "104"},
       {4, 7, "9999"},
       {8, 8, "9"},
       {9, 17, Brancos(9)},
       {18, 23, "000001"},
       {24, 29, "000015"},
       {30, 240, Brancos(211)}},
  };
}

TEST(CaixaGolden, Remessa240NasDuasVersoes) {
  for (const Versao240& v : kVersoes240) {
    const std::vector<std::string> linhas = LinhasDoGolden(v.golden);
    const std::vector<Campos> esperados = Registros240(v);
    ASSERT_EQ(linhas.size(), esperados.size()) << v.golden;
    for (std::size_t i = 0; i < linhas.size(); ++i)
      Conferir(linhas[i], 240, esperados[i], std::string(v.golden) + " linha " + std::to_string(i + 1));
    EXPECT_EQ(RemessaDoCaso(v.caso), LerBytes(CaminhoFixture(v.golden))) << v.caso;
  }
}

// ===========================================================================
// CNAB 400: remessa400-caixa.json (three titles, six-digit code) and
// remessa400v7-caixa.json (its first title, seven-digit code). Records are
// upper case; accented letters stay as they are.

struct Versao400 {
  std::string codigo;         // header 31-37 and message 22-28
  std::string identificacao;  // detail 18-27
  std::string versao;         // header 101-103
};

const Versao400 kSeisDigitos{"123456 ", "1234123456", "   "};
const Versao400 kSeteDigitos{"1234567", "0001234567", "007"};

Campos Header400(const Versao400& v) {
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

Campos Detalhe400(const Versao400& v, int sequencia, const Titulo400& t) {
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

Campos Mensagem400(const Versao400& v, int sequencia, const std::string& prefixo, const std::string& nosso,
                   const std::vector<std::string>& linhas) {
  Campos c = {{1, 1, "2"},
              {2, 3, "02"},
              {4, 17, "11222333000181"},
              {18, 21, "1234"},
              {22, 28, v.codigo},
              {29, 56, Brancos(28)},
              {57, 58, prefixo},
              {59, 73, nosso},
              {74, 106, Brancos(33)},
              {107, 108, "01"},
              {109, 110, "01"},
              {111, 139, Brancos(29)},
              {140, 142, "104"}};
  for (int i = 0; i < 6; ++i)
    c.push_back({143 + 40 * i, 182 + 40 * i,
                 Texto(static_cast<std::size_t>(i) < linhas.size() ? linhas[static_cast<std::size_t>(i)] : "", 40)});
  c.push_back({383, 394, Brancos(12)});
  c.push_back({395, 400, PadLeft(std::to_string(sequencia), 6, '0')});
  return c;
}

Campos Trailer400(int sequencia) {
  return {{1, 1, "9"}, {2, 394, Brancos(393)}, {395, 400, PadLeft(std::to_string(sequencia), 6, '0')}};
}

// Title 1: RG issued by the beneficiary, 123.45 due 10 March, interest 0.50
// from 11 March, no protest nor write-off date (return after "99" days), two
// message lines.
const Titulo400 kTitulo1{"SEU-42", "14", "000000000000001", "110325" + std::string("0"), "DOC-000123", "100325",
                         "0000000012345", "01", "N", "010325", "0200", "0000000000050", "000000" + Zeros(13),
                         "01" + std::string("00012345678909"), "JOSé DA SILVA", "RUA DAS FLORES, 100 APTO 12",
                         "CENTRO", "01310100", "SãO PAULO", "SP", "000000" + Zeros(10), "",
                         "00" + std::string("99") + "1"};
const std::vector<std::string> kMensagens1{"NãO RECEBER APóS O VENCIMENTO", "JUROS DE 1% AO MêS"};

TEST(CaixaGolden, Remessa400) {
  const std::vector<std::string> l = LinhasDoGolden("remessa400-caixa.rem");
  const Versao400& v = kSeisDigitos;
  const std::vector<Campos> esperados = {
      Header400(v),
      Detalhe400(v, 2, kTitulo1),
      Mensagem400(v, 3, "14", "000000000000001", kMensagens1),
      // Title 2: RG issued by the bank, so the bank numbers it (15 zeros);
      // NP accepted; discount 5.00 until 10 April (fixed amount, code 1);
      // fine 2% of 1,000.00 from the interest date; protest after 10 days.
      Detalhe400(v, 4,
                 {"", "11", Zeros(15), "160425" + std::string("1"), "DOC-000124", "150425", "0000000100000", "02",
                  "A", "020325", "0100", "0000000000100", "100425" + std::string("0000000000500"),
                  "02" + std::string("11444777000161"), "COMéRCIO XYZ LTDA", "AVENIDA BRASIL, 2000", "JARDINS",
                  "01430001", "SãO PAULO", "SP", "160425" + std::string("0000002000"), "MARIA AVALISTA",
                  "00" + std::string("10") + "1"}),
      Mensagem400(v, 5, "11", Zeros(15), {"NãO RECEBER APóS 30 DIAS", "JUROS DE 1% AO MêS"}),
      // Title 3: DS, discount 2.00 dated before 2000 ("777777"), third
      // instruction 7, written off 30 days after the due date, seven message
      // lines of which the record holds six.
      Detalhe400(v, 6,
                 {"", "14", "000000000000003", "000000" + std::string("1"), "DOC-000125", "200525", "0000000005010",
                  "03", "N", "030325", "0200", Zeros(13), "777777" + std::string("0000000000200"),
                  "01" + std::string("00052998224725"), "ANA SOUZA", "RUA A, 1", "VILA NOVA", "70000000",
                  "BRASíLIA", "DF", "000000" + Zeros(10), "", "07" + std::string("30") + "1"}),
      Mensagem400(v, 7, "14", "000000000000003", {"LINHA 1", "LINHA 2", "LINHA 3", "LINHA 4", "LINHA 5", "LINHA 6"}),
      Trailer400(8),
  };
  ASSERT_EQ(l.size(), esperados.size());
  for (std::size_t i = 0; i < l.size(); ++i)
    Conferir(l[i], 400, esperados[i], "remessa400-caixa.rem linha " + std::to_string(i + 1));
  EXPECT_EQ(RemessaDoCaso("remessa400-caixa.json"), LerBytes(CaminhoFixture("remessa400-caixa.rem")));
}

TEST(CaixaGolden, Remessa400SeteDigitos) {
  const std::vector<std::string> l = LinhasDoGolden("remessa400v7-caixa.rem");
  const Versao400& v = kSeteDigitos;
  const std::vector<Campos> esperados = {Header400(v), Detalhe400(v, 2, kTitulo1),
                                         Mensagem400(v, 3, "14", "000000000000001", kMensagens1), Trailer400(4)};
  ASSERT_EQ(l.size(), esperados.size());
  for (std::size_t i = 0; i < l.size(); ++i)
    Conferir(l[i], 400, esperados[i], "remessa400v7-caixa.rem linha " + std::to_string(i + 1));
  EXPECT_EQ(RemessaDoCaso("remessa400v7-caixa.json"), LerBytes(CaminhoFixture("remessa400v7-caixa.rem")));
}

}  // namespace
