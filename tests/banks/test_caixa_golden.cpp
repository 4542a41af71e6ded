// Caixa (104) golden remittance files of tests/fixtures/104 (written by
// scripts/regenerate-golden through bolfile, never by a test). Each file is
// first checked record by record, every position of every record, against
// values written from the bank's CNAB 240 and CNAB 400 layouts
// (test_caixa_registros.h) and the JSON case that produced it; then its bytes
// (Windows-1252, CR LF after every line, the last included); then the model,
// given the same case, must write it byte for byte.
//
// The CNAB 240 files differ only where the layout version decides: the
// six-digit code (versions 101/60) or the seven-digit one (107/67), so one
// set of expected records serves both, given the mode's values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_caixa_registros.h"

namespace {

using namespace bol;
using namespace caixa_teste;

// Every record of a golden file against the records expected of it.
void ConferirGolden(const std::string& nome, int largura, const std::vector<Campos>& esperados) {
  const std::vector<std::string> linhas = LinhasDoGolden("104", nome);
  ASSERT_EQ(linhas.size(), esperados.size()) << nome;
  for (std::size_t i = 0; i < linhas.size(); ++i)
    ConferirCampos(linhas[i], largura, esperados[i], nome + " linha " + std::to_string(i + 1));
}

// ===========================================================================
// CNAB 240: remessa240v101-caixa.json and remessa240v107-caixa.json, the same
// three titles, remittance 7, written on 12 March 2025 at 09:30:15.

struct Golden240 {
  const char* caso;
  const char* golden;
  Versao240 versao;
};

const Golden240 kGoldens240[] = {
    {"remessa240v101-caixa.json", "remessa240v101-caixa.rem", kVersao101},
    {"remessa240v107-caixa.json",
     "remessa240v107-caixa.rem",
     {"7", "1234567", "000000", "107", "067", "REMESSA-TESTE"}},
};

std::vector<Campos> Registros240(const Versao240& v) {
  return {
      HeaderArquivo240(v),
      HeaderLote240(v),
      // Title 1: the model title; no messages.
      SegmentoP(v, 1, kModeloP),
      SegmentoQ(2, kModeloQ),
      SegmentoR(3, kSemMulta, Brancos(80), "jose@example.com"),
      // Title 2: SR issued by the bank, NP accepted, interest code 2 of the
      // title, discount 5.00 until 10 April, fine 2% without a date, protest
      // after 10 days, two message lines (segment S of print type 2).
      SegmentoP(v, 4,
                {"21", "000000987654321", "DOC-000124", "15042025", "000000000100000", "12", "A", "02032025",
                 "2" + std::string("16042025") + "000000000000100",
                 "1" + std::string("10042025") + "000000000000500", "DOC-000124",
                 "1" + std::string("10") + "2" + "000"}),
      SegmentoQ(5, {"2", "011444777000161", "COMERCIO XYZ LTDA", "AVENIDA BRASIL 2000", "JARDINS", "01430001",
                    "SAO PAULO", "SP", "1" + std::string("000098765432100") + Texto("MARIA AVALISTA", 40)}),
      SegmentoR(6, "2" + std::string("16042025") + "000000000000200", Brancos(80), ""),
      Segmento240(7, "S",
                  {{18, 18, "2"},
                   {19, 20, "00"},
                   {21, 160, Texto("NAO RECEBER APOS 30 DIAS / JUROS DE 1% AO MES", 140)},
                   {161, 162, "00"},
                   {163, 240, Brancos(78)}}),
      // Title 3: RG issued by the beneficiary, DS, written off 30 days after
      // the due date, eight message lines: lines 1 and 2 in segment R,
      // 3 to 7 in segment S of print type 3.
      SegmentoP(v, 8,
                {"14", "000000000000003", "DOC-000125", "20052025", "000000000005010", "04", "N", "03032025",
                 "3" + Zeros(8) + Zeros(15), "0" + Zeros(8) + Zeros(15), "DOC-000125",
                 "3" + std::string("00") + "1" + "030"}),
      SegmentoQ(9, {"1", "000052998224725", "ANA SOUZA", "RUA A 1", "VILA NOVA", "70000000", "BRASILIA", "DF",
                    "0" + Zeros(15) + Brancos(40)}),
      SegmentoR(10, kSemMulta, Texto("LINHA 1", 40) + Texto("LINHA 2", 40), ""),
      Segmento240(11, "S",
                  {{18, 18, "3"},
                   {19, 58, Texto("LINHA 3", 40)},
                   {59, 98, Texto("LINHA 4", 40)},
                   {99, 138, Texto("LINHA 5", 40)},
                   {139, 178, Texto("LINHA 6", 40)},
                   {179, 218, Texto("LINHA 7", 40)},
                   {219, 240, Brancos(22)}}),
      // 11 segments and the batch's two records; 3 titles of 123.45,
      // 1,000.00 and 50.10; 15 records in the file.
      TrailerLote240(13, 3, "00000000000117355"),
      TrailerArquivo240(15),
  };
}

TEST(CaixaGolden, Remessa240NasDuasVersoes) {
  for (const Golden240& g : kGoldens240) {
    ConferirGolden(g.golden, 240, Registros240(g.versao));
    EXPECT_EQ(RemessaDoCaso("104", g.caso), LerBytes(CaminhoFixture(g.golden))) << g.caso;
  }
}

// ===========================================================================
// CNAB 400: remessa400-caixa.json (three titles, six-digit code) and
// remessa400v7-caixa.json (its first title, seven-digit code).

TEST(CaixaGolden, Remessa400) {
  const Versao400& v = kSeisDigitos;
  const std::vector<Campos> esperados = {
      Header400(v),
      // Title 1: the model title.
      Detalhe400(v, 2, kModelo400),
      Mensagem400(v, 3, "14", "000000000000001", kMensagensModelo400),
      // Title 2: RG issued by the bank, so the bank numbers it (15 zeros);
      // NP accepted; discount 5.00 until 10 April (fixed amount, code 1);
      // fine 2% of 1,000.00 from the interest date; protest after 10 days.
      Detalhe400(v, 4,
                 {"",
                  "11",
                  Zeros(15),
                  "160425" + std::string("1"),
                  "DOC-000124",
                  "150425",
                  "0000000100000",
                  "02",
                  "A",
                  "020325",
                  "0100",
                  "0000000000100",
                  "100425" + std::string("0000000000500"),
                  "02" + std::string("11444777000161"),
                  "COMERCIO XYZ LTDA",
                  "AVENIDA BRASIL, 2000",
                  "JARDINS",
                  "01430001",
                  "SAO PAULO",
                  "SP",
                  "160425" + std::string("0000002000"),
                  "MARIA AVALISTA",
                  "00" + std::string("10") + "1"}),
      Mensagem400(v, 5, "11", Zeros(15), {"NAO RECEBER APOS 30 DIAS", "JUROS DE 1% AO MES"}),
      // Title 3: DS, discount 2.00 dated before 2000 ("777777"), third
      // instruction 7, written off 30 days after the due date, seven message
      // lines of which the record holds six.
      Detalhe400(v, 6,
                 {"",
                  "14",
                  "000000000000003",
                  "000000" + std::string("1"),
                  "DOC-000125",
                  "200525",
                  "0000000005010",
                  "03",
                  "N",
                  "030325",
                  "0200",
                  Zeros(13),
                  "777777" + std::string("0000000000200"),
                  "01" + std::string("00052998224725"),
                  "ANA SOUZA",
                  "RUA A, 1",
                  "VILA NOVA",
                  "70000000",
                  "BRASILIA",
                  "DF",
                  "000000" + Zeros(10),
                  "",
                  "07" + std::string("30") + "1"}),
      Mensagem400(v, 7, "14", "000000000000003",
                  {"LINHA 1", "LINHA 2", "LINHA 3", "LINHA 4", "LINHA 5", "LINHA 6"}),
      Trailer400(8),
  };
  ConferirGolden("remessa400-caixa.rem", 400, esperados);
  EXPECT_EQ(RemessaDoCaso("104", "remessa400-caixa.json"), LerBytes(CaminhoFixture("remessa400-caixa.rem")));
}

TEST(CaixaGolden, Remessa400SeteDigitos) {
  const Versao400& v = kSeteDigitos;
  const std::vector<Campos> esperados = {Header400(v), Detalhe400(v, 2, kModelo400),
                                         Mensagem400(v, 3, "14", "000000000000001", kMensagensModelo400),
                                         Trailer400(4)};
  ConferirGolden("remessa400v7-caixa.rem", 400, esperados);
  EXPECT_EQ(RemessaDoCaso("104", "remessa400v7-caixa.json"),
            LerBytes(CaminhoFixture("remessa400v7-caixa.rem")));
}

}  // namespace
