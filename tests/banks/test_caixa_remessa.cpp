// Caixa (104) remittance records, each checked field by field against the
// positions of the bank's layout (written in test_caixa_registros.h and here,
// not taken from the writer's tables): CNAB 240 headers, segments P, Q, R, S and trailers in both layout
// versions, and the CNAB 400 header, detail "1", message record "2" and
// trailer; batch counting, refusals that leave nothing behind.
#include <gtest/gtest.h>

#include <string>

#include "test_caixa_registros.h"

namespace {

using namespace bol;
using namespace caixa_teste;
using TO = TBolTipoOcorrencia;

// Fixture for the remittance writer: Modelo builds one fully filled title, and Segmentos switches
// to CNAB 240 and splits the writer's output for one title into its records with Registros. The
// writer's batch state (QtRegLote, ValorTotalDocs and the segment sequence) persists on the bank
// object between calls.
class CaixaRemessaTest : public CaixaFixture {
 protected:
  // Other tests switch to Versoes(107, 67). There the first number is read back at positions 164
  // to 166 of the file header ("107") and the second at 14 to 16 of the batch header ("067").
  CaixaRemessaTest() { Versoes(101, 60); }

  // The model title: carteira RG issued by the beneficiary, "nosso número"
  // 1, due 10 March 2025, 123.45, interest 0.50 a day from 11 March, a payer
  // with CPF and full address.
  TBolTitulo& Modelo() {
    // Each call yields a separate title. The two-title batch keeps references to two results at
    // once and gets three segments for one and four for the other.
    TBolTitulo& t = Titulo("RG", "1");
    t.NumeroDocumento = "DOC-000123";
    t.SeuNumero = "SEU-42";
    t.EspecieDoc = "DM";
    t.Aceite = TBolAceiteTitulo::atNao;
    t.DataDocumento = EncodeDate(2025, 3, 1);
    // The interest amount is 50 cents per day. With ValorMoraJuros zero, the writer exempts
    // interest and zeroes its date and value (see the P segment test).
    t.ValorMoraJuros = Money::FromCents(50);
    t.DataMoraJuros = EncodeDate(2025, 3, 11);
    TBolSacado& s = *t.Sacado;
    s.Pessoa = TBolPessoa::pFisica;
    // The CPF is given with punctuation. The writer emits digits only, as the CNPJ in segment Q
    // shows ("11.222.333/0001-81" becomes "011222333000181").
    s.CNPJCPF = "123.456.789-09";
    // Accents and lower case are given on purpose. The writer's fields come out upper case without
    // accents.
    s.NomeSacado = "José da Silva";
    s.Logradouro = "Rua das Flores";
    s.Numero = "100";
    s.Complemento = "Apto 12";
    s.Bairro = "Centro";
    // Eight digits after the hyphen is removed. The refusal cases show that a nine-digit CEP makes
    // the writer refuse the whole title.
    s.CEP = "01310-100";
    s.Cidade = "São Paulo";
    s.UF = "SP";
    // Segment R carries this e-mail in the last argument that SegmentoR is given.
    s.Email = "jose@example.com";
    return t;
  }

  std::vector<std::string> Segmentos(TBolTitulo& t) {
    // The layout is set before every call, so the helper also works after a step that chose
    // another layout. Each call advances the batch counters and the segment sequence.
    boleto.LayoutRemessa = TBolLayoutRemessa::c240;
    return Registros(boleto.Banco().GerarRegistroTransacao240(t));
  }
};

// ===========================================================================
// CNAB 240

TEST_F(CaixaRemessaTest, HeadersDeArquivoEDeLoteSeisDigitos) {
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  // The argument is written both in the file header and in the batch header. In the seven-digit
  // test, 123456 appears at 158 to 163 of the file header and as "00123456" at 184 to 191 of the
  // batch header.
  const auto r = Registros(boleto.Banco().GerarRegistroHeader240(7));
  ASSERT_EQ(r.size(), 2u);
  // ConferirCampos compares every listed position range of the record against the expected table
  // and labels failures with the last argument.
  ConferirCampos(r[0], 240, HeaderArquivo240(kVersao101), "header de arquivo");
  ConferirCampos(r[1], 240, HeaderLote240(kVersao101), "header de lote");
}

TEST_F(CaixaRemessaTest, HeadersSeteDigitosPessoaFisicaEHomologacao) {
  Versoes(107, 67);
  Cedente().CodigoCedente = "1234567";
  Cedente().SetTipoInscricao(TBolPessoaCedente::pFisica);
  Cedente().SetCNPJCPF("12345678909");
  Cedente().AgenciaDigito = "7";
  boleto.Homologacao = true;
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  const auto r = Registros(boleto.Banco().GerarRegistroHeader240(123456));
  ASSERT_EQ(r.size(), 2u);
  // Person type "1" follows from the individual inscription. The CPF is padded to 14 digits in the
  // file header (19 to 32) and to 15 digits in the batch header (19 to 33).
  EXPECT_EQ(Campo(r[0], 18, 18), "1");
  EXPECT_EQ(Campo(r[0], 19, 32), "00012345678909");
  EXPECT_EQ(Campo(r[0], 58, 58), "7");
  EXPECT_EQ(Campo(r[0], 59, 65), "1234567");
  EXPECT_EQ(Campo(r[0], 158, 163), "123456");
  EXPECT_EQ(Campo(r[0], 164, 166), "107");
  // With Homologacao set, positions 192 to 211 carry "REMESSA-TESTE" padded to 20 characters.
  EXPECT_EQ(Campo(r[0], 192, 211), Texto("REMESSA-TESTE", 20));
  EXPECT_EQ(Campo(r[1], 14, 16), "067");
  EXPECT_EQ(Campo(r[1], 18, 18), "1");
  EXPECT_EQ(Campo(r[1], 19, 33), "000012345678909");
  EXPECT_EQ(Campo(r[1], 34, 40), "1234567");
  EXPECT_EQ(Campo(r[1], 59, 59), "7");
  EXPECT_EQ(Campo(r[1], 60, 65), "000000");
  EXPECT_EQ(Campo(r[1], 184, 191), "00123456");
}

TEST_F(CaixaRemessaTest, SegmentosPQR) {
  // A title without messages gives exactly P, Q and R, numbered 1 to 3 in the new batch.
  const auto r = Segmentos(Modelo());
  ASSERT_EQ(r.size(), 3u);
  ConferirCampos(r[0], 240, SegmentoP(kVersao101, 1, kModeloP), "segmento P");
  ConferirCampos(r[1], 240, SegmentoQ(2, kModeloQ), "segmento Q");
  ConferirCampos(r[2], 240, SegmentoR(3, kSemMulta, Brancos(80), "jose@example.com"), "segmento R");
  // Each written record counts toward the batch, so one title adds 3. Its value of 123.45 adds
  // 12345 cents to the batch total.
  EXPECT_EQ(Caixa().QtRegLote(), 3);
  EXPECT_EQ(Caixa().ValorTotalDocs(), Money::FromCents(12345));
}

TEST_F(CaixaRemessaTest, SegmentoPComJurosDescontoProtestoEBaixa) {
  TBolTitulo& t = Modelo();
  t.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar;
  t.Aceite = TBolAceiteTitulo::atSim;
  t.SetCodigoMora("2");
  t.ValorDesconto = Money::FromCents(500);
  t.DataDesconto = EncodeDate(2025, 3, 5);
  t.TipoDesconto = TBolTipoDesconto::tdPercentualAteDataInformada;
  t.ValorIOF = Money::FromCents(12);
  t.ValorAbatimento = Money::FromCents(300);
  t.SeuNumero.clear();
  t.EspecieDoc = "np";
  t.SetDiasDeProtesto(10);
  Cedente().ResponEmissao = TBolResponEmissao::tbBancoEmite;
  auto p = Segmentos(t)[0];
  // toRemessaBaixar becomes movement code "02" at 16 to 17.
  EXPECT_EQ(Campo(p, 16, 17), "02");
  EXPECT_EQ(Campo(p, 61, 62), "11");
  EXPECT_EQ(Campo(p, 107, 108), "12");  // NP, any case
  // atSim writes "A" at 109. The base model's atNao is covered by kModeloP.
  EXPECT_EQ(Campo(p, 109, 109), "A");
  EXPECT_EQ(Campo(p, 118, 118), "2");
  // TipoDesconto tdPercentualAteDataInformada gives discount code "2", followed by the date
  // 05/03/2025 as ddmmyyyy.
  EXPECT_EQ(Campo(p, 142, 150), "205032025");
  // Money fields are written in cents, zero-padded to 15 digits. For example, 5.00 becomes
  // "000000000000500", IOF 0.12 becomes "…012" and the abatement 3.00 becomes "…300".
  EXPECT_EQ(Campo(p, 151, 165), "000000000000500");
  EXPECT_EQ(Campo(p, 166, 180), "000000000000012");
  EXPECT_EQ(Campo(p, 181, 195), "000000000000300");
  // With SeuNumero cleared, positions 196 to 220 carry NumeroDocumento padded to 25 characters.
  EXPECT_EQ(Campo(p, 196, 220), Texto("DOC-000123", 25));
  // Protest 10 days after the due date, no write-off date.
  EXPECT_EQ(Campo(p, 221, 227), "1102000");

  t.DataBaixa = t.Vencimento() + 30;
  p = Segmentos(t)[0];
  // A write-off date 30 days after the due date gives write-off code "1" and days "030". The
  // seven-digit field has room for three digits of days, so 1000 days is refused.
  EXPECT_EQ(Campo(p, 221, 227), "1101030");

  // Without an amount the interest code is exempt and date and value zero.
  TBolTitulo& u = Modelo();
  u.ValorMoraJuros = Money();
  p = Segmentos(u)[0];
  // Exempt interest is code "3", with an eight-digit date and a 15-digit value, both zero.
  EXPECT_EQ(Campo(p, 118, 141), "3" + Zeros(8) + Zeros(15));
  EXPECT_EQ(Campo(p, 142, 165), "0" + Zeros(8) + Zeros(15));
  // Without protest, the protest code is "3" and the days are "00". The write-off code is "1" with
  // "000" days.
  EXPECT_EQ(Campo(p, 221, 227), "3001000");
}

TEST_F(CaixaRemessaTest, EmissaoEDistribuicao) {
  struct Caso {
    TBolResponEmissao r;
    const char* codigo;
  };
  // Each emission responsibility maps to the code written at 61 to 62 of segment P.
  const Caso casos[] = {{TBolResponEmissao::tbCliEmite, "20"},
                        {TBolResponEmissao::tbBancoEmite, "11"},
                        {TBolResponEmissao::tbBancoReemite, "41"},
                        {TBolResponEmissao::tbBancoNaoReemite, "50"},
                        {TBolResponEmissao::tbBancoPreEmite, "31"}};
  TBolTitulo& t = Modelo();
  for (const Caso& c : casos) {
    Cedente().ResponEmissao = c.r;
    // The same title is written once per case. Only the cedente's ResponEmissao changes, and
    // ToString names the failing case.
    EXPECT_EQ(Campo(Segmentos(t)[0], 61, 62), c.codigo) << ToString(c.r);
  }
}

TEST_F(CaixaRemessaTest, SegmentoQAvalistaECorrespondente) {
  TBolTitulo& t = Modelo();
  t.Sacado->Pessoa = TBolPessoa::pJuridica;
  t.Sacado->CNPJCPF = "11.222.333/0001-81";
  TBolSacadoAvalista& a = t.Sacado->SacadoAvalista;
  a.NomeAvalista = "Avalista Garantidor SA";
  a.Pessoa = TBolPessoa::pJuridica;
  a.CNPJCPF = "11.222.333/0001-81";
  auto q = Segmentos(t)[1];
  // A legal entity is type "2" followed by the CNPJ in 15 digits. The guarantor block at 154 to
  // 169 follows the same layout.
  EXPECT_EQ(Campo(q, 18, 33), "2011222333000181");
  EXPECT_EQ(Campo(q, 154, 169), "2011222333000181");
  EXPECT_EQ(Campo(q, 170, 209), Texto("AVALISTA GARANTIDOR SA", 40));
  a.Pessoa = TBolPessoa::pOutras;
  // A guarantor of type pOutras is written with type "1".
  EXPECT_EQ(Campo(Segmentos(t)[1], 154, 154), "1");

  // Layout version 50 (the constructor's) leaves the correspondent blank.
  Versoes(50, 30);
  EXPECT_EQ(Campo(Segmentos(t)[1], 210, 212), "   ");
  Versoes(107, 67);
  // Only positions 210 to 212 are checked between the two version pairs: blanks under (50, 30),
  // zeros under (107, 67).
  EXPECT_EQ(Campo(Segmentos(t)[1], 210, 212), "000");
}

TEST_F(CaixaRemessaTest, SegmentoRMulta) {
  TBolTitulo& t = Modelo();
  t.PercentualMulta = 2;
  // A 2 % fine is written as code "2", the date, and the percentage times 100 in 15 digits
  // ("…200"). It is not an amount computed from the title value.
  auto r = Segmentos(t)[2];
  // No fine date: the day after the due date.
  EXPECT_EQ(Campo(r, 66, 89), "2" + std::string("11032025") + "000000000000200");
  t.MultaValorFixo = true;
  t.PercentualMulta = 15.5;
  t.DataMulta = EncodeDate(2025, 3, 20);
  r = Segmentos(t)[2];
  // A fixed fine switches the code to "1" and uses the given DataMulta. 15.5 becomes "…1550".
  EXPECT_EQ(Campo(r, 66, 89), "1" + std::string("20032025") + "000000000001550");
}

TEST_F(CaixaRemessaTest, SegmentoS) {
  TBolTitulo& t = Modelo();
  t.Mensagem = {"Não receber após o vencimento", "Juros de 1% ao mês"};
  auto r = Segmentos(t);
  ASSERT_EQ(r.size(), 4u);
  // Two lines are joined with " / " into one 140-character text at 21 to 160 under print type "2".
  // The sequence "00004" follows P, Q and R of the same title.
  ConferirCampos(r[3], 240,
                 {{1, 3, "104"},
                  {4, 7, "0001"},
                  {8, 8, "3"},
                  {9, 13, "00004"},
                  {14, 14, "S"},
                  {15, 15, " "},
                  {16, 17, "01"},
                  {18, 18, "2"},
                  {19, 20, "00"},
                  {21, 160, Texto("NAO RECEBER APOS O VENCIMENTO / JUROS DE 1% AO MES", 140)},
                  {161, 162, "00"},
                  {163, 240, Brancos(78)}},
                 "segmento S de duas linhas");
  // With only two lines, messages 3 and 4 of segment R (100 to 179) stay blank.
  EXPECT_EQ(Campo(r[2], 100, 179), Brancos(80));

  t.Mensagem = {"Linha 1"};
  r = Segmentos(t);
  // A single line keeps print type "2" and "00" at 19 to 20, with the line padded to 140.
  EXPECT_EQ(Campo(r[3], 18, 160), "200" + Texto("LINHA 1", 140));

  // Eight lines: segment S of print type 3 with lines 3 to 7; lines 1 and 2
  // go to messages 3 and 4 of segment R so that none of the first seven is
  // lost; the eighth has no place.
  t.Mensagem = {"Linha 1", "Linha 2", "Linha 3", "Linha 4", "Linha 5", "Linha 6", "Linha 7", "Linha 8"};
  r = Segmentos(t);
  ASSERT_EQ(r.size(), 4u);
  // The sequence "00012" comes from the shared batch: this is the third call on the title, and
  // each call wrote four segments (1 to 4, 5 to 8, 9 to 12).
  ConferirCampos(r[3], 240,
                 {{1, 3, "104"},
                  {4, 7, "0001"},
                  {8, 8, "3"},
                  {9, 13, "00012"},
                  {14, 14, "S"},
                  {15, 15, " "},
                  {16, 17, "01"},
                  {18, 18, "3"},
                  {19, 58, Texto("LINHA 3", 40)},
                  {59, 98, Texto("LINHA 4", 40)},
                  {99, 138, Texto("LINHA 5", 40)},
                  {139, 178, Texto("LINHA 6", 40)},
                  {179, 218, Texto("LINHA 7", 40)},
                  {219, 240, Brancos(22)}},
                 "segmento S de oito linhas");
  EXPECT_EQ(Campo(r[2], 100, 179), Texto("LINHA 1", 40) + Texto("LINHA 2", 40));

  t.Mensagem = {"Linha 1", "Linha 2", "Linha 3"};
  r = Segmentos(t);
  EXPECT_EQ(Campo(r[3], 18, 218), "3" + Texto("LINHA 3", 200));
}

// Two titles, the second with messages: segments numbered 1 to 7, the batch
// trailer counts 9 records and 2 titles, the file trailer 11 records.
TEST_F(CaixaRemessaTest, LoteComDoisTitulosETrailers) {
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  TBolLinhas itens;
  // The header starts the batch, so sequences and counters begin from zero for the two titles.
  itens.push_back(boleto.Banco().GerarRegistroHeader240(1));
  TBolTitulo& a = Modelo();
  TBolTitulo& b = Modelo();
  b.SetValorDocumento(Money::FromCents(100000));
  b.Mensagem = {"Mensagem"};
  itens.push_back(boleto.Banco().GerarRegistroTransacao240(a));
  itens.push_back(boleto.Banco().GerarRegistroTransacao240(b));
  const auto segA = Registros(itens[1]);
  const auto segB = Registros(itens[2]);
  ASSERT_EQ(segA.size(), 3u);
  ASSERT_EQ(segB.size(), 4u);
  int esperado = 1;
  // The segment sequence continues across titles: A takes 1 to 3 and B takes 4 to 7.
  for (const auto& s : segA) EXPECT_EQ(Campo(s, 9, 13), PadLeft(std::to_string(esperado++), 5, '0'));
  for (const auto& s : segB) EXPECT_EQ(Campo(s, 9, 13), PadLeft(std::to_string(esperado++), 5, '0'));

  // The trailer receives the whole list written so far.
  const auto r = Registros(boleto.Banco().GerarRegistroTrailler240(itens));
  ASSERT_EQ(r.size(), 2u);
  // 7 segments and the batch's two records, 2 titles of 123.45 and
  // 1,000.00; 11 records in the file.
  ConferirCampos(r[0], 240, TrailerLote240(9, 2, "00000000000112345"), "trailer de lote");
  ConferirCampos(r[1], 240, TrailerArquivo240(11), "trailer de arquivo");
  // After the trailers, the batch counters are back to zero, ready for another file.
  EXPECT_EQ(Caixa().QtRegLote(), 0);
  EXPECT_EQ(Caixa().ValorTotalDocs(), Money());
}

// A remittance that failed half-way does not spoil the next file: the header
// starts a new batch.
TEST_F(CaixaRemessaTest, HeaderReiniciaOLote) {
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  boleto.Banco().GerarRegistroHeader240(1);
  boleto.Banco().GerarRegistroTransacao240(Modelo());
  ASSERT_EQ(Caixa().QtRegLote(), 3);
  boleto.Banco().GerarRegistroHeader240(2);
  EXPECT_EQ(Caixa().QtRegLote(), 0);
  EXPECT_EQ(Caixa().ValorTotalDocs(), Money());
  // After the second header, the next title's P segment is again sequence "00001".
  EXPECT_EQ(Campo(Segmentos(Modelo())[0], 9, 13), "00001");
}

TEST_F(CaixaRemessaTest, RecusasNaoContamNemEscrevem) {
  struct Caso {
    const char* nome;
    std::function<void(TBolTitulo&)> preparar;
    const char* mensagem;
  };
  // A non-null mensagem must match exactly. For nullptr cases, only the presence of some error is
  // required.
  const Caso casos[] = {
      {"carteira", [](TBolTitulo& t) { t.SetCarteira("XX"); }, kMensagemCarteira},
      {"dias de protesto", [](TBolTitulo& t) { t.SetDiasDeProtesto(100); },
       "Registro segmento P, campo número de dias para protesto (posições 222 a 223): o valor 100 não cabe "
       "em 2 "
       "dígitos"},
      {"CEP", [](TBolTitulo& t) { t.Sacado->CEP = "013101000"; }, nullptr},
      {"CPF do pagador", [](TBolTitulo& t) { t.Sacado->CNPJCPF = "1234567890123456"; }, nullptr},
      {"dias para baixa", [](TBolTitulo& t) { t.DataBaixa = t.Vencimento() + 1000; }, nullptr},
  };
  for (const Caso& c : casos) {
    TBolTitulo& t = Modelo();
    c.preparar(t);
    boleto.LayoutRemessa = TBolLayoutRemessa::c240;
    // Mensagem runs the call and returns the error text, or "(sem erro)" when nothing was raised.
    const std::string erro = Mensagem([&] { boleto.Banco().GerarRegistroTransacao240(t); });
    if (c.mensagem)
      EXPECT_EQ(erro, c.mensagem) << c.nome;
    else
      EXPECT_NE(erro, "(sem erro)") << c.nome;
    // A refused title must leave the batch untouched. Since every case starts from zero, any
    // partial counting shows up here.
    EXPECT_EQ(Caixa().QtRegLote(), 0) << c.nome;
    EXPECT_EQ(Caixa().ValorTotalDocs(), Money()) << c.nome;
  }
}

// ===========================================================================
// CNAB 400

class CaixaRemessa400Test : public CaixaRemessaTest {
 protected:
  // The 400 fixture keeps the parent's Versoes(101, 60) and only switches the layout.
  CaixaRemessa400Test() { boleto.LayoutRemessa = TBolLayoutRemessa::c400; }

  // GerarRegistroHeader400 appends to the list it is given. Each call here starts a fresh list
  // that holds only the header.
  TBolLinhas ComHeader() {
    TBolLinhas l;
    boleto.Banco().GerarRegistroHeader400(7, l);
    return l;
  }
};

TEST_F(CaixaRemessa400Test, Header) {
  Cedente().Nome = "Empresa Modelo Ltda";
  const TBolLinhas l = ComHeader();
  ASSERT_EQ(l.size(), 1u);
  ConferirCampos(l[0], 400, Header400(kSeisDigitos), "header CNAB 400");

  Versoes(107, 67);
  Cedente().CodigoCedente = "1234567";
  const TBolLinhas l7 = ComHeader();
  EXPECT_EQ(Campo(l7[0], 31, 37), "1234567");
  // With (107, 67), the seven-digit code fills 31 to 37 and positions 101 to 103 read "007".
  EXPECT_EQ(Campo(l7[0], 101, 103), "007");
}

TEST_F(CaixaRemessa400Test, DetalheEMensagem) {
  TBolTitulo& t = Modelo();
  t.Mensagem = {"Não receber após o vencimento", "Juros de 1% ao mês"};
  TBolLinhas l = ComHeader();
  // Transactions append after the header: a detail "1", and here, because there are messages, a
  // message record "2".
  boleto.Banco().GerarRegistroTransacao400(t, l);
  ASSERT_EQ(l.size(), 3u);
  // Texts upper case without accents.
  ConferirCampos(l[1], 400, Detalhe400(kSeisDigitos, 2, kModelo400), "detalhe CNAB 400");
  ConferirCampos(l[2], 400, Mensagem400(kSeisDigitos, 3, "14", "000000000000001", kMensagensModelo400),
           "mensagem CNAB 400");
  // The instructions the writer chose stay on the title.
  EXPECT_EQ(t.Instrucao1, "02");
  EXPECT_EQ(t.Instrucao2, "00");

  // The trailer is appended as the fourth line, and its sequence "4" equals the line count.
  boleto.Banco().GerarRegistroTrailler400(l);
  ASSERT_EQ(l.size(), 4u);
  ConferirCampos(l[3], 400, Trailer400(4), "trailer CNAB 400");
}

TEST_F(CaixaRemessa400Test, NossoNumeroDoBancoESeteDigitos) {
  TBolTitulo& t = Modelo();
  t.CarteiraEnvio = TBolCarteiraEnvio::tceBanco;
  TBolLinhas l = ComHeader();
  boleto.Banco().GerarRegistroTransacao400(t, l);
  // Registered and issued by the bank: the bank numbers the title.
  EXPECT_EQ(Campo(l[1], 57, 73), "11" + Zeros(15));
  t.SetCarteira("SR");
  // Each call appends to the same list, so this detail is l[2]. Carteira SR writes "21" followed
  // by the title's number in 15 digits.
  boleto.Banco().GerarRegistroTransacao400(t, l);
  EXPECT_EQ(Campo(l[2], 57, 73), "21000000000000001");

  Versoes(107, 67);
  Cedente().CodigoCedente = "1234567";
  boleto.Banco().GerarRegistroTransacao400(t, l);
  // The seven-digit code is zero-padded to 10 at 18 to 27. The sequence at 395 to 400 is the
  // line's position in the list, here 4.
  EXPECT_EQ(Campo(l[3], 18, 27), "0001234567");
  EXPECT_EQ(Campo(l[3], 395, 400), "000004");
}

TEST_F(CaixaRemessa400Test, MensagemDeSeteLinhasESemMensagens) {
  TBolTitulo& t = Modelo();
  t.Mensagem = {"l1", "l2", "l3", "l4", "l5", "l6", "l7"};
  TBolLinhas l = ComHeader();
  boleto.Banco().GerarRegistroTransacao400(t, l);
  ASSERT_EQ(l.size(), 3u);
  // Record "2" holds six lines of 40 characters (143 to 382) and 12 blanks up to 394. The seventh
  // line is not written.
  EXPECT_EQ(Campo(l[2], 143, 394), Texto("L1", 40) + Texto("L2", 40) + Texto("L3", 40) + Texto("L4", 40) +
                                       Texto("L5", 40) + Texto("L6", 40) + Brancos(12));

  // Without messages one line per title: the trailer's sequence is the
  // number of titles plus 2.
  TBolLinhas m = ComHeader();
  for (int i = 0; i < 3; ++i) boleto.Banco().GerarRegistroTransacao400(Modelo(), m);
  boleto.Banco().GerarRegistroTrailler400(m);
  ASSERT_EQ(m.size(), 5u);
  // Header, three details and trailer make 5 lines, so the trailer's sequence is "000005".
  EXPECT_EQ(Campo(m[4], 395, 400), "000005");
}

TEST_F(CaixaRemessa400Test, DescontoMultaInstrucoesEEspecie) {
  struct Caso {
    const char* nome;
    std::function<void(TBolTitulo&)> preparar;
    int first, last;
    std::string valor;
  };
  // Each case starts from a fresh model and header and checks one field of the detail.
  const Caso casos[] = {
      {"desconto até 1/1/2000 vale 777777",
       [](TBolTitulo& t) {
         t.ValorDesconto = Money::FromCents(500);
         t.DataDesconto = EncodeDate(1999, 12, 31);
       },
       174, 192, "777777" + std::string("0000000000500")},
      {"desconto com data",
       [](TBolTitulo& t) {
         t.ValorDesconto = Money::FromCents(500);
         t.DataDesconto = EncodeDate(2025, 3, 5);
       },
       174, 179, "050325"},
      {"código de desconto sem tipo", [](TBolTitulo& t) { t.ValorDesconto = Money::FromCents(1); }, 84, 84,
       "1"},
      {"código de desconto do tipo",
       [](TBolTitulo& t) {
         t.ValorDesconto = Money::FromCents(1);
         t.TipoDesconto = TBolTipoDesconto::tdPercentualSobreValorNominalDiaUtil;
       },
       84, 84, "6"},
      {"código de desconto fora da faixa",
       [](TBolTitulo& t) {
         t.ValorDesconto = Money::FromCents(1);
         t.TipoDesconto = TBolTipoDesconto::tdCancelamentoDesconto;
       },
       84, 84, "1"},
      {"multa de 2% sem data nem juros",
       [](TBolTitulo& t) {
         t.ValorMoraJuros = Money();
         t.PercentualMulta = 2;
         t.SetValorDocumento(Money::FromCents(15000));
       },
       352, 367, "000000" + std::string("0000000300")},
      {"multa sem data usa a data dos juros", [](TBolTitulo& t) { t.PercentualMulta = 2; }, 352, 367,
       "110325" + std::string("0000000247")},
      // A fixed fine is an amount already: 10.00 on a title of 1,000.00 is
      // 10.00, not ten per cent of the value.
      {"multa de valor fixo",
       [](TBolTitulo& t) {
         t.PercentualMulta = 10;
         t.MultaValorFixo = true;
         t.SetValorDocumento(Money::FromCents(100000));
       },
       358, 367, "0000001000"},
      {"multa com data",
       [](TBolTitulo& t) {
         t.PercentualMulta = 2;
         t.DataMulta = EncodeDate(2025, 3, 15);
       },
       352, 357, "150325"},
      {"protesto 5 dias", [](TBolTitulo& t) { t.SetDiasDeProtesto(5); }, 157, 160, "0100"},
      {"dias de protesto", [](TBolTitulo& t) { t.SetDiasDeProtesto(5); }, 392, 393, "05"},
      {"baixa 30 dias", [](TBolTitulo& t) { t.DataBaixa = t.Vencimento() + 30; }, 392, 393, "30"},
      {"baixa 30 dias instrução", [](TBolTitulo& t) { t.DataBaixa = t.Vencimento() + 30; }, 157, 160, "0200"},
      {"terceira instrução", [](TBolTitulo& t) { t.Instrucao3 = "7"; }, 390, 391, "07"},
      {"espécie dm minúscula", [](TBolTitulo& t) { t.EspecieDoc = "dm"; }, 148, 149, "00"},
      {"espécie NS", [](TBolTitulo& t) { t.EspecieDoc = "NS"; }, 148, 149, "05"},
      {"espécie OU", [](TBolTitulo& t) { t.EspecieDoc = "OU"; }, 148, 149, "09"},
      {"aceite", [](TBolTitulo& t) { t.Aceite = TBolAceiteTitulo::atSim; }, 150, 150, "A"},
      {"movimento de baixa", [](TBolTitulo& t) { t.OcorrenciaOriginal.Tipo = TO::toRemessaBaixar; }, 109, 110,
       "02"},
      {"movimento de valor",
       [](TBolTitulo& t) { t.OcorrenciaOriginal.Tipo = TO::toRemessaAlterarValorTitulo; }, 109, 110, "13"},
      {"emissão pelo banco",
       [](TBolTitulo& t) { t.BolBoleto()->Cedente().ResponEmissao = TBolResponEmissao::tbBancoEmite; }, 28,
       29, "11"},
      {"pagador pessoa jurídica",
       [](TBolTitulo& t) {
         t.Sacado->Pessoa = TBolPessoa::pOutras;
         t.Sacado->CNPJCPF = "11.222.333/0001-81";
       },
       219, 234, "0211222333000181"},
      {"avalista",
       [](TBolTitulo& t) { t.Sacado->SacadoAvalista.NomeAvalista = "Avalista de Nome Bem Comprido SA"; }, 368,
       389, "AVALISTA DE NOME BEM C"},
  };
  for (const Caso& c : casos) {
    // The cedente is shared by all cases, and one case switches it to bank emission. Resetting it
    // here keeps each case independent.
    Cedente().ResponEmissao = TBolResponEmissao::tbCliEmite;
    TBolTitulo& t = Modelo();
    c.preparar(t);
    TBolLinhas l = ComHeader();
    boleto.Banco().GerarRegistroTransacao400(t, l);
    // Without messages, no record "2" is written, so only header and detail are present.
    ASSERT_EQ(l.size(), 2u) << c.nome;
    EXPECT_EQ(Campo(l[1], c.first, c.last), c.valor) << c.nome;
  }
}

TEST_F(CaixaRemessa400Test, RecusasNaoAcrescentamLinhas) {
  struct Caso {
    const char* nome;
    std::function<void(TBolTitulo&)> preparar;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"carteira", [](TBolTitulo& t) { t.SetCarteira("rg"); }, kMensagemCarteira},
      {"dias de protesto", [](TBolTitulo& t) { t.SetDiasDeProtesto(120); },
       "Registro detalhe CNAB 400, campo número de dias para início do protesto/devolução (posições 392 a "
       "393): o "
       "valor 120 não cabe em 2 dígitos"},
      {"CEP", [](TBolTitulo& t) { t.Sacado->CEP = "013101000"; }, nullptr},
      {"terceira instrução", [](TBolTitulo& t) { t.Instrucao3 = "123"; }, nullptr},
  };
  for (const Caso& c : casos) {
    TBolTitulo& t = Modelo();
    // A sentinel in Instrucao1 shows whether a refused call wrote its instructions back to the
    // title, as a successful call does ("02" in DetalheEMensagem).
    t.Instrucao1 = "xx";
    c.preparar(t);
    TBolLinhas l = ComHeader();
    const std::string erro = Mensagem([&] { boleto.Banco().GerarRegistroTransacao400(t, l); });
    if (c.mensagem)
      EXPECT_EQ(erro, c.mensagem) << c.nome;
    else
      EXPECT_NE(erro, "(sem erro)") << c.nome;
    // A refusal appends nothing. The list still holds only the header.
    EXPECT_EQ(l.size(), 1u) << c.nome;
    EXPECT_EQ(t.Instrucao1, "xx") << c.nome;
  }
}

}  // namespace
