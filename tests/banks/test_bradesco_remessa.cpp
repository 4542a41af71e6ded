// Bradesco (237) remittance records, checked field by field against the
// positions of the bank's CNAB 400 (records "1", "2", "7") and CNAB 240
// (segments P, Q, R) layouts as written here, not taken from the writer.
// The golden files of tests/fixtures/237 (written by scripts/regenerate-golden
// through bolfile, never by a test) are checked the same way, then the
// model, given the same JSON case, must write them byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "banks/BolBancoBradesco.h"
#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"
#include "boleto/BolTextoBanco.h"
#include "BancoTeste.h"

namespace {

using namespace bol;
using namespace bancoteste;
using TO = TBolTipoOcorrencia;

// One field of a fixed-width record: positions are 1-based and inclusive, as the layout lists
// them, so {2, 20} covers 19 characters. The expected text holds the whole field, padding
// included.
struct Posicao {
  // The width is ate - de + 1. Each esperado string in the tests has exactly that length, e.g.
  // 67-70 holds the four characters "0250".
  int de, ate;
  // A pointer, not a string. Expected texts built at run time with c_str() are temporaries inside
  // a Conferir call's argument list, and they live until that call returns.
  const char* esperado;
  const char* nome;
};

// Uses EXPECT, not ASSERT, so one run reports every wrong field of a record rather than only the
// first. Fields not listed are not checked. qual names the record in each failure message.
void Conferir(std::string_view registro, std::initializer_list<Posicao> campos, const char* qual) {
  for (const Posicao& p : campos)
    EXPECT_EQ(Campo(registro, p.de, p.ate), p.esperado) << qual << ", " << p.nome << " (" << p.de << "-" << p.ate << ")";
}

// gtest builds a fresh fixture for each TEST_F, so every test starts from this beneficiary. The
// agency "01234", digit "5", account "0001234" and digit "6" expected throughout the file come
// from the constructor's values.
class BradescoRemessaTest : public ::testing::Test {
 protected:
  BradescoRemessaTest() {
    // Selects Bradesco, so boleto.Banco() in the helpers below dispatches to the Bradesco writer.
    boleto.Banco().SetTipoCobranca(TBolTipoCobranca::cobBradesco);
    TBolCedente& c = boleto.Cedente();
    c.Nome = "Empresa Teste Ltda";
    c.SetCNPJCPF("11.222.333/0001-81");
    c.SetAgencia("1234");
    c.AgenciaDigito = "5";
    c.SetConta("0001234");
    c.ContaDigito = "6";
    // Its value does not appear in any field the detail or segment tests check.
    c.CodigoCedente = "4567890";
    // Client emission is what gives "2" at detail position 93 and "22" at segment P 61-62. Tests
    // that switch to bank emission either restore it or rely on the next fixture.
    c.ResponEmissao = TBolResponEmissao::tbCliEmite;
  }

  // A title with every field of the CNAB 400 detail set to a value of its own.
  TBolTitulo& Titulo() {
    // Each call appends another title to the component's list. Loops call Titulo() once per case,
    // so every case starts from the full set of values below, while earlier titles stay in the
    // list.
    TBolTitulo& t = boleto.CriarTituloNaLista();
    // Written as "009" at detail 22-24 and segment P 38-40.
    t.SetCarteira("09");
    // Gives "00000000002" at 71-81 with the check digit "P" at 82 for carteira 09.
    t.SetNossoNumero("2");
    t.SeuNumero = "SEU-123";
    t.NumeroDocumento = "DOC-001";
    t.SetVencimento(EncodeDate(2025, 3, 10));
    // 150 units become 15000 cents, written as "0000000015000" in 13 positions.
    t.SetValorDocumento(Money::FromUnits(150));
    t.DataDocumento = EncodeDate(2025, 2, 20);
    t.EspecieDoc = "DM";
    // A percentage: 2.5 is written as 2.50 × 100 = "0250" at 67-70. It also makes CNAB 240 add
    // segment R.
    t.PercentualMulta = 2.5;
    // 50 cents becomes "0000000050" at 83-92.
    t.ValorDescontoAntDia = Money::FromCents(50);
    // Five days shows up as "0605" in the detail's instructions at 157-160 and as "05" at segment
    // P 222-223.
    t.SetDiasDeProtesto(5);
    t.ValorMoraJuros = Money::FromCents(5);
    t.DataDesconto = EncodeDate(2025, 3, 5);
    t.ValorDesconto = Money::FromUnits(5);
    t.ValorAbatimento = Money::FromUnits(1);
    t.Sacado->Pessoa = TBolPessoa::pFisica;
    t.Sacado->CNPJCPF = "123.456.789-09";
    t.Sacado->NomeSacado = "Jose da Silva";
    t.Sacado->Logradouro = "Rua das Flores";
    t.Sacado->Numero = "100";
    t.Sacado->Complemento = "Apto 2";
    t.Sacado->Bairro = "Centro";
    t.Sacado->Cidade = "Sao Paulo";
    t.Sacado->UF = "SP";
    // The hyphen is dropped, leaving "01001000" at 327-334.
    t.Sacado->CEP = "01001-000";
    // Becomes "OBS" at 315-326, upper-cased and padded to 12.
    t.Sacado->Mensagem = "Obs";
    // The one message line goes to 335-394. With a single line and no second or third discount, no
    // record "2" is written.
    t.Mensagem = {"Primeira linha"};
    return t;
  }

  // The lines a title adds to a remittance that already holds `antes` lines.
  std::vector<std::string> Cnab400(TBolTitulo& t, int antes = 1) {
    // Set on every call because the fixture is shared by the CNAB 400 and CNAB 240 tests.
    boleto.LayoutRemessa = TBolLayoutRemessa::c400;
    // The writer numbers its records after the lines already in the list. One placeholder gives
    // sequential "000002", three give "000004", five give "000006". Each placeholder is 400 zeros.
    TBolLinhas remessa(static_cast<std::size_t>(antes), std::string(400, '0'));
    boleto.Banco().GerarRegistroTransacao400(t, remessa);
    // Drops the placeholders and keeps only what this title appended, in the order written
    // (detail, then "2", then "7").
    return {remessa.begin() + antes, remessa.end()};
  }

  std::vector<std::string> Cnab240(TBolTitulo& t) {
    boleto.LayoutRemessa = TBolLayoutRemessa::c240;
    // The title's segments come back in order: P, Q, and R when there is a fine. Their sequential
    // numbers continue from the bank class's QtdRegsLote across calls.
    return Registros(boleto.Banco().GerarRegistroTransacao240(t));
  }

  // The bank class object whose counters (QtdRegsLote, QtdRegsCobranca, VlrRegsCobranca) the
  // sequencing tests preset and read.
  TBolBancoClass& Banco() { return boleto.Banco().BancoClass(); }

  TBolBoleto boleto;
};

// ---------------------------------------------------------------------------
// CNAB 400 detail "1"

TEST_F(BradescoRemessaTest, Detalhe1CampoACampo) {
  // One placeholder line before the title, so the detail's sequential is "000002".
  const auto linhas = Cnab400(Titulo());
  ASSERT_EQ(linhas.size(), 1u);
  const std::string& r = linhas[0];
  // Checked before Conferir so that a short record stops the test before any field past its end is
  // read.
  ASSERT_EQ(r.size(), 400u);
  Conferir(r,
           {
               {1, 1, "1", "tipo de registro"},
               {2, 20, "0000000000000000000", "débito automático"},
               {21, 21, "0", "zero"},
               {22, 24, "009", "carteira"},
               {25, 29, "01234", "agência"},
               {30, 36, "0001234", "conta"},
               {37, 37, "6", "dígito da conta"},
               {38, 62, "SEU-123                  ", "seu número"},
               {63, 65, "000", "código do banco"},
               {66, 66, "2", "campo de multa"},
               {67, 70, "0250", "percentual de multa 2,50%"},
               {71, 81, "00000000002", "nosso número"},
               {82, 82, "P", "dígito do nosso número"},
               {83, 92, "0000000050", "desconto por dia"},
               {93, 93, "2", "emissão: cliente emite"},
               {94, 105, "            ", "brancos"},
               {106, 106, "2", "aviso de débito"},
               {107, 108, "  ", "brancos"},
               {109, 110, "01", "ocorrência: registro"},
               {111, 120, "DOC-001   ", "número do documento"},
               {121, 126, "100325", "vencimento"},
               {127, 139, "0000000015000", "valor"},
               {140, 147, "00000000", "banco cobrador"},
               {148, 149, "01", "espécie DM"},
               {150, 150, "N", "identificação"},
               {151, 156, "200225", "emissão"},
               {157, 160, "0605", "instruções: protesto em 5 dias"},
               {161, 173, "0000000000005", "mora por dia"},
               {174, 179, "050325", "data do desconto"},
               {180, 192, "0000000000500", "desconto"},
               {193, 205, "0000000000000", "IOF"},
               {206, 218, "0000000000100", "abatimento"},
               {219, 220, "01", "tipo de inscrição: CPF"},
               {221, 234, "00012345678909", "CPF do pagador"},
               {235, 274, "JOSE DA SILVA                           ", "nome do pagador, em maiúsculas"},
               {275, 314, "RUA DAS FLORES 100 APTO 2 CENTRO        ", "endereço"},
               {315, 326, "OBS         ", "primeira mensagem"},
               {327, 334, "01001000", "CEP em dígitos"},
               {395, 400, "000002", "sequencial"},
           },
           "detalhe 1");
  // The first message line, upper-cased and padded to 60. The guarantor tests show these same
  // positions taken by the guarantor's document and name instead.
  EXPECT_EQ(Campo(r, 335, 394), "PRIMEIRA LINHA" + std::string(46, ' '));
}

// A change to the component or the title, and a field of detail "1" it gives.
struct CasoDetalhe {
  const char* nome;
  // Takes the component as well as the title, so a case can also change the beneficiary, which
  // then outlives the title.
  std::function<void(TBolBoleto&, TBolTitulo&)> preparar;
  // A single span, which may cover several layout fields at once, such as 71-82 for the "nosso
  // número" and its digit.
  Posicao campo;
};

TEST_F(BradescoRemessaTest, Detalhe1Variantes) {
  const CasoDetalhe casos[] = {
      {"multa em valor: 3,00 de 150,00 é 2%",
       [](TBolBoleto&, TBolTitulo& t) {
         // A fixed fine of 3.00 on the 150.00 title is turned into a percentage: 3 / 150 = 2%,
         // written "0200".
         t.MultaValorFixo = true;
         t.PercentualMulta = 3;
       },
       {67, 70, "0200", "percentual de multa"}},
      {"multa em valor com título sem valor",
       [](TBolBoleto&, TBolTitulo& t) {
         t.MultaValorFixo = true;
         t.PercentualMulta = 3;
         // With a zero document value no percentage can be derived, and 67-70 comes out "0000"
         // rather than as an error.
         t.SetValorDocumento(Money());
       },
       {67, 70, "0000", "percentual de multa"}},
      {"sem multa", [](TBolBoleto&, TBolTitulo& t) { t.PercentualMulta = 0; }, {66, 70, "00000", "multa"}},
      {"banco emite, título sem número",
       [](TBolBoleto& b, TBolTitulo& t) {
         // With bank emission and no number, 71-82 are all zeros. The next case shows an existing
         // number and its digit are kept.
         b.Cedente().ResponEmissao = TBolResponEmissao::tbBancoEmite;
         t.SetNossoNumero("");
       },
       {71, 82, "000000000000", "nosso número e dígito"}},
      {"banco emite, título numerado: mantém o número",
       [](TBolBoleto& b, TBolTitulo&) { b.Cedente().ResponEmissao = TBolResponEmissao::tbBancoEmite; },
       {71, 82, "00000000002P", "nosso número e dígito"}},
      {"banco emite o boleto", [](TBolBoleto&, TBolTitulo& t) { t.CarteiraEnvio = TBolCarteiraEnvio::tceBanco; },
       {93, 93, "1", "emissão"}},
      {"desconto sem data", [](TBolBoleto&, TBolTitulo& t) { t.DataDesconto = 0; }, {174, 179, "000000", "data"}},
      {"desconto antes de 2000", [](TBolBoleto&, TBolTitulo& t) { t.DataDesconto = EncodeDate(1999, 12, 31); },
       {174, 179, "000000", "data"}},
      {"desconto em 1/1/2000", [](TBolBoleto&, TBolTitulo& t) { t.DataDesconto = EncodeDate(2000, 1, 1); },
       {174, 179, "010100", "data"}},
      {"pagador pessoa jurídica",
       [](TBolBoleto&, TBolTitulo& t) {
         // Type "02" followed by the 14 CNPJ digits fills 219-234.
         t.Sacado->Pessoa = TBolPessoa::pJuridica;
         t.Sacado->CNPJCPF = "11.222.333/0001-81";
       },
       {219, 234, "0211222333000181", "tipo e CNPJ"}},
      {"CEP só com dígitos e curto", [](TBolBoleto&, TBolTitulo& t) { t.Sacado->CEP = "1001-000"; },
       {327, 334, "01001000", "CEP"}},
      {"baixa por instrução: código 31",
       [](TBolBoleto&, TBolTitulo& t) {
         // Both this case and the next prepare the same title. One checks the occurrence code at
         // 109-110, the other that 157-160 carry "9999" instead of a protest instruction.
         t.SetDiasDeProtesto(0);
         t.OcorrenciaOriginal.Tipo = TO::toRemessaOutrasOcorrencias;
       },
       {109, 110, "31", "ocorrência"}},
      {"instruções com 31", [](TBolBoleto&, TBolTitulo& t) {
         t.SetDiasDeProtesto(0);
         t.OcorrenciaOriginal.Tipo = TO::toRemessaOutrasOcorrencias;
       },
       {157, 160, "9999", "instruções"}},
      {"espécie não listada segue como está", [](TBolBoleto&, TBolTitulo& t) { t.EspecieDoc = "xy"; },
       {148, 149, "XY", "espécie"}},
      {"sem mensagem", [](TBolBoleto&, TBolTitulo& t) { t.Mensagem.clear(); },
       {335, 394, "                                                            ", "mensagem"}},
      {"conta com dígito em branco", [](TBolBoleto& b, TBolTitulo&) { b.Cedente().ContaDigito = " "; },
       {37, 37, "0", "dígito da conta"}},
      {"dígito da conta P", [](TBolBoleto& b, TBolTitulo&) { b.Cedente().ContaDigito = "p"; },
       {37, 37, "P", "dígito da conta"}},
  };
  // Each case gets a new title from Titulo(), so title changes do not leak between cases. Changes
  // to the beneficiary do leak, hence the resets at the end of the loop.
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    c.preparar(boleto, t);
    const auto linhas = Cnab400(t);
    // Guards the linhas[0] read below. A failing case stops the test here instead of indexing an
    // empty vector.
    ASSERT_FALSE(linhas.empty()) << c.nome;
    Conferir(linhas[0], {c.campo}, c.nome);
    // The cases above change only ResponEmissao and ContaDigito on the beneficiary. Restoring both
    // keeps each case measured against the fixture's values.
    boleto.Cedente().ResponEmissao = TBolResponEmissao::tbCliEmite;
    boleto.Cedente().ContaDigito = "6";
  }
}

// The values the detail takes from the beneficiary and from settings most
// titles share follow a change from one title to the next (a file after
// another from the same component, or another component on the thread).
TEST_F(BradescoRemessaTest, Detalhe1SegueValoresQueMudam) {
  // Each case writes one title with the defaults and then a second after the change. The second
  // title must show the new value, not one kept from the first.
  const CasoDetalhe casos[] = {
      {"outra agência", [](TBolBoleto& b, TBolTitulo&) { b.Cedente().SetAgencia("9876"); },
       {25, 29, "09876", "agência"}},
      {"outra conta", [](TBolBoleto& b, TBolTitulo&) { b.Cedente().SetConta("0004321"); },
       {30, 36, "0004321", "conta"}},
      {"outra carteira e o dígito que ela dá", [](TBolBoleto&, TBolTitulo& t) { t.SetCarteira("06"); },
       {22, 82, "0060123400012346SEU-123                  00020250000000000029", "carteira a dígito"}},
      {"outra espécie", [](TBolBoleto&, TBolTitulo& t) { t.EspecieDoc = "xy"; }, {148, 149, "XY", "espécie"}},
      {"outra mensagem com acentos",
       [](TBolBoleto&, TBolTitulo& t) { t.Mensagem = {"Protestar após 5 dias úteis"}; },
       {335, 394, "PROTESTAR APOS 5 DIAS UTEIS                                 ", "mensagem"}},
      // ß takes two positions, a combining accent none; then the text is cut.
      {"mensagem que a conversão alonga e encurta",
       [](TBolBoleto&, TBolTitulo& t) {
         // The converted text is longer than 60 characters, so the expected value is cut at
         // position 60 ("...NO BAN"). The cut counts the text after "SS" and the dropped marks,
         // not before.
         t.Mensagem = {"Pagável na Straße Sa\xCC\x83o Jose\xCC\x81 até o vencimento, após só no banco emissor"};
       },
       {335, 394, "PAGAVEL NA STRASSE SAO JOSE ATE O VENCIMENTO, APOS SO NO BAN", "mensagem"}},
      {"mensagem sem acentos depois de uma com",
       [](TBolBoleto&, TBolTitulo& t) { t.Mensagem = {"Linha simples"}; },
       {335, 394, "LINHA SIMPLES                                               ", "mensagem"}},
  };
  for (const auto& c : casos) {
    TBolTitulo& antes = Titulo();
    antes.Mensagem = {"Não receber após 30 dias"};
    const auto primeiro = Cnab400(antes);
    ASSERT_FALSE(primeiro.empty()) << c.nome;
    // Confirms the first title really went through conversion and sits at 335-358, before the
    // changed title is written.
    EXPECT_EQ(Campo(primeiro[0], 335, 358), "NAO RECEBER APOS 30 DIAS") << c.nome;
    TBolTitulo& t = Titulo();
    c.preparar(boleto, t);
    const auto linhas = Cnab400(t);
    ASSERT_FALSE(linhas.empty()) << c.nome;
    Conferir(linhas[0], {c.campo}, c.nome);
    // Agency and account are the only beneficiary fields these cases change. Restoring them keeps
    // the next case's first title on the fixture's values.
    boleto.Cedente().SetAgencia("1234");
    boleto.Cedente().SetConta("0001234");
  }
}

TEST_F(BradescoRemessaTest, AvalistaComDocumentoSemNome) {
  TBolTitulo& t = Titulo();
  // Its 14 digits are zero-filled to 15 at 335-349. Without a name no record "7" is written, and
  // the guarantor's blank name replaces the message line.
  t.Sacado->SacadoAvalista.CNPJCPF = "11.222.333/0001-81";
  const auto linhas = Cnab400(t);
  ASSERT_EQ(linhas.size(), 1u) << "no record 7 without a name";
  Conferir(linhas[0],
           {
               {335, 349, "011222333000181", "CNPJ do sacador, 15 dígitos"},
               {350, 351, "  ", "brancos"},
               {352, 394, std::string(43, ' ').c_str(), "nome do sacador"},
           },
           "detalhe 1");
}

TEST_F(BradescoRemessaTest, AvalistaComNomeEDocumento) {
  TBolTitulo& t = Titulo();
  TBolSacadoAvalista& a = t.Sacado->SacadoAvalista;
  a.CNPJCPF = "123.456.789-09";
  a.NomeAvalista = "Maria Souza";
  a.Logradouro = "Av. Brasil";
  a.Numero = "500";
  // Left out of record 7's address, which joins street, number and district: "AV. BRASIL 500
  // JARDIM".
  a.Complemento = "ignorado";
  a.Bairro = "Jardim";
  // A short postal code is zero-filled on the left: "2002-000" becomes "02002000" at 47-54.
  a.CEP = "2002-000";
  a.Cidade = "Rio de Janeiro";
  a.UF = "rj";
  // Three placeholders, so detail "1" is "000004" and record "7" follows it as "000005".
  const auto linhas = Cnab400(t, 3);
  ASSERT_EQ(linhas.size(), 2u);
  Conferir(linhas[0],
           {
               {335, 349, "000012345678909", "CPF do sacador"},
               {350, 351, "  ", "brancos"},
               {352, 394, "MARIA SOUZA                                ", "nome do sacador"},
               {395, 400, "000004", "sequencial"},
           },
           "detalhe 1");
  const std::string& r7 = linhas[1];
  ASSERT_EQ(r7.size(), 400u);
  // Record 7 repeats the detail's carteira, agency, account, digit, "nosso número" and digit at
  // 367-394, so the bank can tie it to its title.
  Conferir(r7,
           {
               {1, 1, "7", "tipo de registro"},
               {2, 46, "AV. BRASIL 500 JARDIM                        ", "endereço do sacador"},
               {47, 54, "02002000", "CEP do sacador, zeros à esquerda"},
               {55, 74, "RIO DE JANEIRO      ", "cidade"},
               {75, 76, "RJ", "UF"},
               {77, 366, std::string(290, ' ').c_str(), "reserva"},
               {367, 369, "009", "carteira"},
               {370, 374, "01234", "agência"},
               {375, 381, "0001234", "conta"},
               {382, 382, "6", "dígito da conta"},
               {383, 393, "00000000002", "nosso número"},
               {394, 394, "P", "dígito"},
               {395, 400, "000005", "sequencial"},
           },
           "registro 7");
}

TEST_F(BradescoRemessaTest, AvalistaSoComNome) {
  TBolTitulo& t = Titulo();
  // A name without a document still brings record "7", but the detail keeps the message line at
  // 335-394. Record 7's address is blank and its postal code is zeros.
  t.Sacado->SacadoAvalista.NomeAvalista = "Maria Souza";
  const auto linhas = Cnab400(t);
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(Campo(linhas[0], 335, 394), "PRIMEIRA LINHA" + std::string(46, ' ')) << "first message line stays";
  EXPECT_EQ(Campo(linhas[1], 1, 1), "7");
  EXPECT_EQ(Campo(linhas[1], 2, 46), std::string(45, ' ')) << "blank address, trimmed";
  EXPECT_EQ(Campo(linhas[1], 47, 54), "00000000");
}

// ---------------------------------------------------------------------------
// CNAB 400 message record "2"

TEST_F(BradescoRemessaTest, Mensagem2CampoACampo) {
  TBolTitulo& t = Titulo();
  // Six lines: the first stays in the detail, and the next four fill the four 80-position message
  // fields of record "2".
  t.Mensagem = {"Linha um", "Linha dois", "Linha três", "Linha quatro", "Linha cinco", "Linha seis"};
  t.DataDesconto2 = EncodeDate(2025, 3, 7);
  // 3 units become "0000000000300" at 328-340. The date at 322-327 is "070325" (DDMMYY). Discount
  // 3 is unset, so its fields are zeros.
  t.ValorDesconto2 = Money::FromUnits(3);
  t.Sacado->SacadoAvalista.NomeAvalista = "Maria";
  // Five placeholders: records 1, 2 and 7 are numbered 000006, 000007 and 000008, in that order.
  const auto linhas = Cnab400(t, 5);
  ASSERT_EQ(linhas.size(), 3u) << "records 1, 2 and 7";
  EXPECT_EQ(Campo(linhas[0], 395, 400), "000006");
  const std::string& r2 = linhas[1];
  // Measured with Utf8Length rather than size(), the way the golden test measures its 444-position
  // line.
  ASSERT_EQ(Utf8Length(r2), 400u);
  Conferir(r2,
           {
               {1, 1, "2", "tipo de registro"},
               {2, 81, ("LINHA DOIS" + std::string(70, ' ')).c_str(), "mensagem 1"},
               {82, 161, ("LINHA TRES" + std::string(70, ' ')).c_str(), "mensagem 2: sem acentos"},
               {162, 241, ("LINHA QUATRO" + std::string(68, ' ')).c_str(), "mensagem 3"},
               {242, 321, ("LINHA CINCO" + std::string(69, ' ')).c_str(), "mensagem 4"},
               {322, 327, "070325", "data do desconto 2"},
               {328, 340, "0000000000300", "valor do desconto 2"},
               {341, 346, "000000", "data do desconto 3"},
               {347, 359, "0000000000000", "valor do desconto 3"},
               {360, 366, "       ", "reserva"},
               {367, 369, "009", "carteira"},
               {370, 374, "01234", "agência"},
               {375, 381, "0001234", "conta"},
               {382, 382, "6", "dígito da conta"},
               {383, 393, "00000000002", "nosso número"},
               {394, 394, "P", "dígito"},
               {395, 400, "000007", "sequencial"},
           },
           "mensagem 2");
  EXPECT_EQ(Campo(linhas[2], 1, 1), "7");
  EXPECT_EQ(Campo(linhas[2], 395, 400), "000008");
}

TEST_F(BradescoRemessaTest, Mensagem2SoQuandoHaOQueLevar) {
  // Record "2" is due when there is more than one message line or a second or third discount. Each
  // case has a single record or both, as registros says.
  struct Caso {
    const char* nome;
    TBolLinhas mensagem;
    int desconto2, desconto3;  // cents
    std::size_t registros;
  };
  const Caso casos[] = {
      {"uma linha", {"Uma"}, 0, 0, 1},
      {"nenhuma linha", {}, 0, 0, 1},
      {"três linhas", {"Um", "Dois", "Tres"}, 0, 0, 2},
      {"desconto 2 sem mensagens", {"Uma"}, 150, 0, 2},
      {"desconto 3 sem mensagens", {}, 0, 99, 2},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    t.Mensagem = c.mensagem;
    t.ValorDesconto2 = Money::FromCents(c.desconto2);
    t.ValorDesconto3 = Money::FromCents(c.desconto3);
    t.DataDesconto3 = c.desconto3 ? EncodeDate(2025, 3, 8) : 0;
    const auto linhas = Cnab400(t);
    ASSERT_EQ(linhas.size(), c.registros) << c.nome;
    // One-record cases have nothing more to check.
    if (c.registros < 2) continue;
    const std::string& r2 = linhas[1];
    EXPECT_EQ(Campo(r2, 1, 1), "2") << c.nome;
    EXPECT_EQ(Campo(r2, 2, 81), PadRight(c.mensagem.size() > 1 ? MaiusculasSemAcentos(c.mensagem[1]) : "", 80)) << c.nome;
    EXPECT_EQ(Campo(r2, 82, 161), PadRight(c.mensagem.size() > 2 ? MaiusculasSemAcentos(c.mensagem[2]) : "", 80)) << c.nome;
    EXPECT_EQ(Campo(r2, 328, 340), FormatarNumero(c.desconto2, 13, "")) << c.nome;
    EXPECT_EQ(Campo(r2, 341, 346), c.desconto3 ? "080325" : "000000") << c.nome;
    EXPECT_EQ(Campo(r2, 347, 359), FormatarNumero(c.desconto3, 13, "")) << c.nome;
  }
}

// ---------------------------------------------------------------------------
// CNAB 400: invoice key, errors

TEST_F(BradescoRemessaTest, ChaveNFeDepoisDaPosicao400) {
  TBolTitulo& t = Titulo();
  TBolDadosNFe nfe;
  // The first of two invoice keys; only this one appears after position 400.
  nfe.ChaveNFe = "35250311222333000181550010000012341000012345";
  t.ListaDadosNFe().Add(std::move(nfe));
  TBolDadosNFe outra;
  outra.ChaveNFe = "99999999999999999999999999999999999999999999";
  t.ListaDadosNFe().Add(std::move(outra));
  const auto linhas = Cnab400(t);
  // The key makes the detail 444 positions long: 400 plus 44 key digits at 401-444. The sequential
  // stays at 395-400.
  ASSERT_EQ(linhas[0].size(), 444u);
  EXPECT_EQ(Campo(linhas[0], 395, 400), "000002");
  EXPECT_EQ(Campo(linhas[0], 401, 444), "35250311222333000181550010000012341000012345");
}

TEST_F(BradescoRemessaTest, NumeroQueNaoCabeENomeadoENadaEAcrescentado) {
  struct Caso {
    const char* nome;
    std::function<void(TBolTitulo&)> preparar;
    const char* trecho;
  };
  // Each case makes one value too long for its field. The error must name the field and its
  // positions. For the value, 100,000,000,000 units are 10^13 cents, 14 digits against 13
  // positions. A fine of 100% needs "10000", five digits against four.
  const Caso casos[] = {
      {"CPF com dígitos demais", [](TBolTitulo& t) { t.Sacado->CNPJCPF = "123456789012345"; },
       "CNPJ/CPF do pagador (posições 221 a 234)"},
      {"CEP com dígitos demais", [](TBolTitulo& t) { t.Sacado->CEP = "010010001"; }, "CEP do pagador (posições 327 a 334)"},
      {"valor grande demais", [](TBolTitulo& t) { t.SetValorDocumento(Money::FromUnits(100'000'000'000)); },
       "valor do título (posições 127 a 139)"},
      {"multa acima de 99,99%", [](TBolTitulo& t) { t.PercentualMulta = 100; }, "percentual de multa (posições 67 a 70)"},
      {"CEP do avalista com dígitos demais",
       [](TBolTitulo& t) {
         // A name is set so that record "7", where this postal code goes, is due.
         t.Sacado->SacadoAvalista.NomeAvalista = "X";
         t.Sacado->SacadoAvalista.CEP = "123456789";
       },
       "CEP do sacador avalista (posições 47 a 54)"},
      {"carteira não numérica", [](TBolTitulo& t) { t.SetCarteira("RG"); }, "Carteira"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Titulo();
    // Two message lines make a record "2" due as well, so the size check below shows that neither
    // record 1, 2 nor 7 is left behind when the write fails.
    t.Mensagem = {"a", "b"};
    c.preparar(t);
    boleto.LayoutRemessa = TBolLayoutRemessa::c400;
    // One line stands in for a header. A size still at 1 after the failure means the title added
    // nothing.
    TBolLinhas remessa{"header"};
    // Mensagem runs the write and gives back the text of the error it raises, to be searched for
    // the field's name.
    const std::string erro = Mensagem([&] { boleto.Banco().GerarRegistroTransacao400(t, remessa); });
    EXPECT_NE(erro.find(c.trecho), std::string::npos) << c.nome << ": " << erro;
    EXPECT_EQ(remessa.size(), 1u) << c.nome << ": no line of the title appended";
  }
}

// ---------------------------------------------------------------------------
// CNAB 240 segments

TEST_F(BradescoRemessaTest, SegmentoPCampoACampo) {
  TBolTitulo& t = Titulo();
  // Gives "A" at 109. The detail tests never set it and expect "N" at 150 instead.
  t.Aceite = TBolAceiteTitulo::atSim;
  t.DataMoraJuros = EncodeDate(2025, 3, 11);
  // 9 April is 30 days after the due date of 10 March (21 days left in March plus 9), hence code
  // "1" and "030" at 224-227.
  t.DataBaixa = EncodeDate(2025, 4, 9);
  const auto s = Cnab240(t);
  // The 2.5% fine the fixture's title carries is what adds segment R.
  ASSERT_EQ(s.size(), 3u) << "P, Q and R (fine)";
  const std::string& p = s[0];
  ASSERT_EQ(p.size(), 240u);
  // Against the CNAB 400 detail: dates here are DDMMYYYY, values have 15 digits, and DM is species
  // "02" rather than "01".
  Conferir(p,
           {
               {1, 3, "237", "banco"},
               {4, 7, "0001", "lote"},
               {8, 8, "3", "tipo de registro"},
               {9, 13, "00001", "sequencial"},
               {14, 14, "P", "segmento"},
               {15, 15, " ", "branco"},
               {16, 17, "01", "movimento"},
               {18, 22, "01234", "agência"},
               {23, 23, "5", "dígito da agência"},
               {24, 35, "000000001234", "conta"},
               {36, 36, "6", "dígito da conta"},
               {37, 37, " ", "branco"},
               {38, 40, "009", "carteira"},
               {41, 45, "00000", "zeros"},
               {46, 56, "00000000002", "nosso número"},
               {57, 57, "P", "dígito"},
               {58, 58, "1", "característica: simples"},
               {59, 60, "11", "cadastramento e documento"},
               {61, 62, "22", "emissão e distribuição: cliente"},
               {63, 77, "DOC-001        ", "número do documento"},
               {78, 85, "10032025", "vencimento"},
               {86, 100, "000000000015000", "valor"},
               {101, 106, "000000", "agência cobradora"},
               {107, 108, "02", "espécie DM"},
               {109, 109, "A", "aceite"},
               {110, 117, "20022025", "emissão"},
               {118, 118, "1", "código de mora: valor por dia"},
               {119, 126, "11032025", "data de mora"},
               {127, 141, "000000000000005", "mora"},
               {142, 142, "1", "código do desconto"},
               {143, 150, "05032025", "data do desconto"},
               {151, 165, "000000000000500", "desconto"},
               {166, 180, "000000000000000", "IOF"},
               {181, 195, "000000000000100", "abatimento"},
               {196, 220, "SEU-123                  ", "uso da empresa"},
               {221, 221, "1", "protesto: dias corridos"},
               {222, 223, "05", "dias de protesto"},
               {224, 224, "1", "baixa"},
               {225, 227, "030", "dias para baixa"},
               {228, 229, "09", "moeda"},
               {230, 239, "0000000000", "contrato"},
               {240, 240, " ", "branco"},
           },
           "segmento P");
}

TEST_F(BradescoRemessaTest, SegmentoPVariantes) {
  TBolTitulo& t = Titulo();
  // With no protest days, 221-223 read "300": code 3 and zero days.
  t.SetDiasDeProtesto(0);
  t.ValorMoraJuros = Money();
  t.ValorDesconto = Money();
  t.SeuNumero.clear();
  // Write-off on the due date itself gives code "2" with "000" days, not a count of zero days
  // under code "1".
  t.DataBaixa = t.Vencimento();
  // Index 0 is segment P. The fine still brings Q and R, but only P is checked.
  const std::string p = Cnab240(t)[0];
  Conferir(p,
           {
               {118, 126, "300000000", "sem mora"},
               {127, 141, "000000000000000", "mora zerada"},
               {142, 165, "000000000000000000000000", "sem desconto"},
               {196, 220, "DOC-001                  ", "uso da empresa: número do documento"},
               {221, 223, "300", "não protestar"},
               {224, 227, "2000", "baixa não posterior ao vencimento"},
           },
           "segmento P");
}

TEST_F(BradescoRemessaTest, SegmentoPBancoEmiteSemNossoNumero) {
  // Set before the title is created. The fixture is rebuilt for the next test, so it is not
  // restored.
  boleto.Cedente().ResponEmissao = TBolResponEmissao::tbBancoEmite;
  TBolTitulo& t = Titulo();
  t.SetNossoNumero("");
  const std::string p = Cnab240(t)[0];
  // The carteira alone weighs: 09 and eleven zeros, sum 63, remainder 8.
  Conferir(p, {{46, 57, "000000000003", "nosso número e dígito"}, {61, 62, "11", "emissão pelo banco"}}, "segmento P");
  // Written by the CNAB 400 writer for the same title: there no digit is computed, and 71-82 stay
  // all zeros.
  const auto r400 = Cnab400(t);
  Conferir(r400[0], {{71, 82, "000000000000", "nosso número e dígito"}}, "detalhe 1");
}

TEST_F(BradescoRemessaTest, SegmentoQCampoACampo) {
  TBolTitulo& t = Titulo();
  t.Sacado->SacadoAvalista.CNPJCPF = "123.456.789-09";
  t.Sacado->SacadoAvalista.NomeAvalista = "Maria Souza";
  // Index 1 is segment Q, written after P in the same call.
  const std::string q = Cnab240(t)[1];
  ASSERT_EQ(q.size(), 240u);
  // The guarantor's CPF is zero-filled to 15 digits at 155-169. The payer's postal code is split
  // into five digits at 129-133 and a three-digit suffix at 134-136.
  Conferir(q,
           {
               {1, 3, "237", "banco"},
               {4, 7, "0001", "lote"},
               {8, 8, "3", "tipo de registro"},
               {9, 13, "00002", "sequencial"},
               {14, 14, "Q", "segmento"},
               {15, 15, " ", "branco"},
               {16, 17, "01", "movimento"},
               {18, 18, "1", "pessoa física"},
               {19, 33, "000012345678909", "CPF"},
               {34, 73, "JOSE DA SILVA                           ", "nome"},
               {74, 113, "RUA DAS FLORES 100 APTO 2 CENTRO        ", "endereço"},
               {114, 128, "CENTRO         ", "bairro"},
               {129, 133, "01001", "CEP"},
               {134, 136, "000", "sufixo do CEP"},
               {137, 151, "SAO PAULO      ", "cidade"},
               {152, 153, "SP", "UF"},
               {154, 154, "0", "tipo de inscrição do avalista"},
               {155, 169, "000012345678909", "CPF do avalista, zeros à esquerda"},
               {170, 209, "MARIA SOUZA                             ", "nome do avalista"},
               {210, 212, "000", "banco correspondente"},
               {213, 240, std::string(28, ' ').c_str(), "brancos"},
           },
           "segmento Q");
}

TEST_F(BradescoRemessaTest, SegmentoQPessoaJuridicaECepCurto) {
  TBolTitulo& t = Titulo();
  t.Sacado->Pessoa = TBolPessoa::pJuridica;
  t.Sacado->CNPJCPF = "11.222.333/0001-81";
  t.Sacado->CEP = "1310-100";
  const std::string q = Cnab240(t)[1];
  // The type "2" and the CNPJ zero-filled to 15 digits share the span 18-33. "1310-100" is
  // zero-filled to "01310100" across the two postal-code fields.
  Conferir(q, {{18, 33, "2011222333000181", "tipo e CNPJ"}, {129, 136, "01310100", "CEP"}}, "segmento Q");
}

TEST_F(BradescoRemessaTest, SegmentoRCampoACampo) {
  TBolTitulo& t = Titulo();
  t.TipoDesconto2 = TBolTipoDesconto::tdValorFixoAteDataInformada;
  t.DataDesconto2 = EncodeDate(2025, 3, 7);
  t.ValorDesconto2 = Money::FromUnits(3);
  t.DataMulta = EncodeDate(2025, 3, 15);
  const auto s = Cnab240(t);
  ASSERT_EQ(s.size(), 3u);
  const std::string& r = s[2];
  ASSERT_EQ(r.size(), 240u);
  // The expected code is taken from the enum's ordinal through Ord, so it follows the enum's
  // numbering rather than a literal.
  const std::string tipo2 = std::to_string(Ord(TBolTipoDesconto::tdValorFixoAteDataInformada));
  // The 2.5% fine is written in 75-89 as 2.50 × 100 = "250" in 15 digits, with code "2" and the
  // date set on the title.
  Conferir(r,
           {
               {1, 3, "237", "banco"},
               {4, 7, "0001", "lote"},
               {8, 8, "3", "tipo de registro"},
               {9, 13, "00003", "sequencial"},
               {14, 14, "R", "segmento"},
               {15, 15, " ", "branco"},
               {16, 17, "01", "movimento"},
               {18, 18, tipo2.c_str(), "código do desconto 2"},
               {19, 26, "07032025", "data do desconto 2"},
               {27, 41, "000000000000300", "valor do desconto 2"},
               {42, 42, "0", "código do desconto 3: não conceder"},
               {43, 50, "00000000", "data do desconto 3"},
               {51, 65, "000000000000000", "valor do desconto 3"},
               {66, 66, "2", "código da multa"},
               {67, 74, "15032025", "data da multa"},
               {75, 89, "000000000000250", "multa 2,50"},
               {90, 127, std::string(38, ' ').c_str(), "brancos"},
               {128, 135, "00000000", "zeros"},
               {136, 199, std::string(64, ' ').c_str(), "brancos"},
               {200, 215, "0000000000000000", "zeros"},
               {216, 216, " ", "branco"},
               {217, 228, "000000000000", "conta do débito"},
               {229, 230, "  ", "brancos"},
               {231, 231, "3", "aviso de débito"},
               {232, 240, "         ", "brancos"},
           },
           "segmento R");
}

TEST_F(BradescoRemessaTest, SegmentoRDescontoNaoConcedidoEMultaEmValor) {
  TBolTitulo& t = Titulo();
  // A discount 3 of kind "do not grant" carries its code but no date or value.
  t.TipoDesconto3 = TBolTipoDesconto::tdNaoConcederDesconto;
  // Nonzero on purpose, so the zeros expected at 43-65 show that date and value are dropped.
  t.DataDesconto3 = EncodeDate(2025, 3, 8);
  t.ValorDesconto3 = Money::FromUnits(9);
  // A fine given as an amount goes as it is (times 100), without conversion.
  t.MultaValorFixo = true;
  t.PercentualMulta = 3;
  // The same 3.00 fixed fine that CNAB 400 turns into 2% ("0200") stays an amount in segment R.
  const std::string r = Cnab240(t)[2];
  Conferir(r,
           {
               {42, 65, "000000000000000000000000", "desconto 3"},
               {67, 74, "11032025", "data da multa: dia seguinte ao vencimento"},
               {75, 89, "000000000000300", "multa"},
           },
           "segmento R");
}

TEST_F(BradescoRemessaTest, SequenciaDosSegmentosNoLote) {
  // Three titles, only the second with a fine: P Q | P Q R | P Q.
  TBolTitulo& a = Titulo();
  // Only the second title keeps the fixture's 2.5% fine, so only it gets an R.
  a.PercentualMulta = 0;
  TBolTitulo& b = Titulo();
  TBolTitulo& c = Titulo();
  c.PercentualMulta = 0;
  // Reset so numbering starts at 00001. The counter then counts one per segment across all three
  // calls: 2 + 3 + 2 = 7.
  Banco().QtdRegsLote = 0;
  std::string esperado;
  std::vector<std::string> todas;
  for (TBolTitulo* t : {&a, &b, &c})
    for (const std::string& s : Cnab240(*t)) todas.push_back(s);
  const char* sequencia[] = {"00001P", "00002Q", "00003P", "00004Q", "00005R", "00006P", "00007Q"};
  ASSERT_EQ(todas.size(), 7u);
  // The span 9-14 holds both the five-digit sequential and the segment letter.
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(Campo(todas[i], 9, 14), sequencia[i]) << i;
  EXPECT_EQ(Banco().QtdRegsLote, 7);
  // Writing segments leaves the charge count and total untouched, at least in these calls.
  EXPECT_EQ(Banco().QtdRegsCobranca, 0);
  EXPECT_EQ(Banco().VlrRegsCobranca, Money());
}

TEST_F(BradescoRemessaTest, SegmentoQueFalhaNaoConta) {
  TBolTitulo& t = Titulo();
  t.Sacado->CEP = "123456789";
  // Preset to a nonzero value so an unchanged 4 shows that a failing title adds no segments to the
  // count.
  Banco().QtdRegsLote = 4;
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  const std::string erro = Mensagem([&] { boleto.Banco().GerarRegistroTransacao240(t); });
  EXPECT_NE(erro.find("CEP do pagador"), std::string::npos) << erro;
  EXPECT_EQ(Banco().QtdRegsLote, 4);
  // The postal code is fixed first so that the second failure comes only from the guarantor's 16
  // digits, against 15 positions at 155-169.
  t.Sacado->CEP = "01001000";
  t.Sacado->SacadoAvalista.CNPJCPF = "1234567890123456";
  const std::string erro2 = Mensagem([&] { boleto.Banco().GerarRegistroTransacao240(t); });
  EXPECT_NE(erro2.find("número de inscrição do sacador avalista (posições 155 a 169)"), std::string::npos) << erro2;
  EXPECT_EQ(Banco().QtdRegsLote, 4);
}

TEST_F(BradescoRemessaTest, MovimentoEmTodosOsSegmentos) {
  TBolTitulo& t = Titulo();
  t.OcorrenciaOriginal.Tipo = TO::toRemessaConcederDesconto;
  // Every segment of the title carries the movement "07". substr(13, 1) is the segment letter at
  // position 14, used to name the failing segment.
  for (const std::string& s : Cnab240(t)) EXPECT_EQ(Campo(s, 16, 17), "07") << s.substr(13, 1);
  // The same title written in CNAB 400 still gets the registration occurrence "01".
  EXPECT_EQ(Campo(Cnab400(t)[0], 109, 110), "01") << "registration code in CNAB 400";
}

// ===========================================================================
// Golden files

// remessa400-bradesco.json: a title with a fine and one message line; a title
// with a fine given as an amount, a guarantor with CPF and address, and
// three message lines (records "1", "2", "7"); a title with second and third
// discounts but no message (record "2" all the same) and invoice data (the
// key after position 400).
TEST(BradescoGolden, Remessa400) {
  // Lines are split on CR LF and decoded from Windows-1252 before the fields are compared.
  const std::vector<std::string> l = LinhasDoGolden("237", "remessa400-bradesco.rem");
  // Header, title 1 (1), title 2 (1, 2, 7), title 3 (1, 2) and trailer. The sequentials run 000001
  // to 000008 in this order.
  ASSERT_EQ(l.size(), 8u);

  // ConferirCampos is given the record length and lists every field from 1 to 400. ConferirAlguns,
  // used below for the more variable records, checks only what it lists.
  ConferirCampos(l[0], 400,
                 {{1, 11, "01REMESSA01"}, {12, 26, Texto("COBRANCA", 15)}, {27, 46, "00000000000004567890"},
                  {47, 76, Texto("EMPRESA MODELO LTDA", 30)}, {77, 79, "237"}, {80, 94, Texto("BRADESCO", 15)},
                  {95, 100, "120325"}, {101, 107, Brancos(7)}, {108, 110, " MX"}, {111, 117, "0000015"},
                  {118, 394, Brancos(277)}, {395, 400, "000001"}},
                 "header");

  // Title 1: fine 2% (0200), carteira 09 with "nosso número" 2 (digit P), the
  // postal code as its digits, the first message line at 335. Upper case
  // without accents.
  ConferirCampos(l[1], 400,
                 {{1, 1, "1"}, {2, 20, Zeros(19)}, {21, 21, "0"}, {22, 24, "009"}, {25, 29, "01234"},
                  {30, 36, "0001234"}, {37, 37, "6"}, {38, 62, Texto("DUP-000123", 25)}, {63, 65, "000"},
                  {66, 66, "2"}, {67, 70, "0200"}, {71, 81, "00000000002"}, {82, 82, "P"}, {83, 92, Zeros(10)},
                  {93, 93, "2"}, {94, 105, Brancos(12)}, {106, 106, "2"}, {107, 108, Brancos(2)},
                  {109, 110, "01"}, {111, 120, Texto("NF-1234", 10)}, {121, 126, "100325"},
                  {127, 139, "0000000015000"}, {140, 147, Zeros(8)}, {148, 149, "01"}, {150, 150, "N"},
                  {151, 156, "010325"}, {157, 160, "0000"}, {161, 173, "0000000000005"}, {174, 179, "050325"},
                  {180, 192, "0000000000150"}, {193, 205, Zeros(13)}, {206, 218, Zeros(13)}, {219, 220, "01"},
                  {221, 234, "00012345678909"}, {235, 274, Texto("JOSE DA SILVA", 40)},
                  {275, 314, Texto("RUA DAS FLORES 100 APTO 12 CENTRO", 40)}, {315, 326, Brancos(12)},
                  {327, 334, "01001000"}, {335, 394, Texto("NAO RECEBER APOS 30 DIAS", 60)},
                  {395, 400, "000002"}},
                 "detalhe 1, título 1");

  // Title 2: a fine of 10.00 on 1000.00 is 1% (0100); "nosso número" 7 has
  // the digit 0; the guarantor's CPF (zero-filled to 15) and name take
  // 335-394.
  ConferirCampos(l[2], 400,
                 {{1, 1, "1"}, {2, 20, Zeros(19)}, {21, 21, "0"}, {22, 24, "009"}, {25, 29, "01234"},
                  {30, 36, "0001234"}, {37, 37, "6"}, {38, 62, Texto("DUP-000124", 25)}, {63, 65, "000"},
                  {66, 66, "2"}, {67, 70, "0100"}, {71, 81, "00000000007"}, {82, 82, "0"}, {83, 92, Zeros(10)},
                  {93, 93, "2"}, {94, 105, Brancos(12)}, {106, 106, "2"}, {107, 108, Brancos(2)},
                  {109, 110, "01"}, {111, 120, Texto("NF-1235", 10)}, {121, 126, "150425"},
                  {127, 139, "0000000100000"}, {140, 147, Zeros(8)}, {148, 149, "12"}, {150, 150, "N"},
                  {151, 156, "020325"}, {157, 160, "0000"}, {161, 173, Zeros(13)}, {174, 179, "000000"},
                  {180, 192, Zeros(13)}, {193, 205, Zeros(13)}, {206, 218, Zeros(13)}, {219, 220, "02"},
                  {221, 234, "11444777000161"}, {235, 274, Texto("COMERCIO XYZ LTDA", 40)},
                  {275, 314, Texto("AVENIDA BRASIL 2000  JARDINS", 40)}, {315, 326, Brancos(12)},
                  {327, 334, "01430001"}, {335, 349, "000098765432100"}, {350, 351, Brancos(2)},
                  {352, 394, Texto("MARIA AVALISTA", 43)}, {395, 400, "000003"}},
                 "detalhe 1, título 2");
  ConferirCampos(l[3], 400,
                 {{1, 1, "2"}, {2, 81, Texto("LINHA 2", 80)}, {82, 161, Texto("LINHA 3", 80)},
                  {162, 241, Brancos(80)}, {242, 321, Brancos(80)}, {322, 327, "000000"}, {328, 340, Zeros(13)},
                  {341, 346, "000000"}, {347, 359, Zeros(13)}, {360, 366, Brancos(7)}, {367, 369, "009"},
                  {370, 374, "01234"}, {375, 381, "0001234"}, {382, 382, "6"}, {383, 393, "00000000007"},
                  {394, 394, "0"}, {395, 400, "000004"}},
                 "mensagem 2, título 2");
  // Record 7 follows record 2 and repeats title 2's carteira, account and "nosso número" 7 with
  // digit "0".
  ConferirCampos(l[4], 400,
                 {{1, 1, "7"}, {2, 46, Texto("RUA B 20 VILA NOVA", 45)}, {47, 54, "70000000"},
                  {55, 74, Texto("BRASILIA", 20)}, {75, 76, "DF"}, {77, 366, Brancos(290)}, {367, 369, "009"},
                  {370, 374, "01234"}, {375, 381, "0001234"}, {382, 382, "6"}, {383, 393, "00000000007"},
                  {394, 394, "0"}, {395, 400, "000005"}},
                 "sacador avalista 7, título 2");

  // Title 3: no fine, no message; the invoice key follows position 400.
  ConferirAlguns(l[5],
                 {{66, 70, "00000"}, {71, 82, "000000000011"}, {235, 274, Texto("ANA SOUZA", 40)},
                  {275, 314, Texto("RUA A 1  VILA NOVA", 40)}, {327, 334, "70000000"}, {335, 394, Brancos(60)},
                  {395, 400, "000006"}, {401, 444, "35250311222333000181550010000012361000012360"}},
                 "detalhe 1, título 3");
  // 400 positions plus the 44-digit key, measured in UTF-8 characters.
  EXPECT_EQ(Utf8Length(l[5]), 444u);
  // Its second and third discounts travel in a record "2" without messages.
  ConferirCampos(l[6], 400,
                 {{1, 1, "2"}, {2, 321, Brancos(320)}, {322, 327, "100525"}, {328, 340, "0000000000200"},
                  {341, 346, "150525"}, {347, 359, "0000000000100"}, {360, 366, Brancos(7)}, {367, 369, "009"},
                  {370, 374, "01234"}, {375, 381, "0001234"}, {382, 382, "6"}, {383, 393, "00000000001"},
                  {394, 394, "1"}, {395, 400, "000007"}},
                 "mensagem 2, título 3");
  // The trailer's sequential "000008" equals the number of lines in the file.
  ConferirCampos(l[7], 400, {{1, 1, "9"}, {2, 394, Brancos(393)}, {395, 400, "000008"}}, "trailer");

  // The byte-for-byte comparison also covers what the field checks cannot see, such as line ends
  // and the Windows-1252 bytes.
  EXPECT_EQ(RemessaDoCaso("237", "remessa400-bradesco.json"),
            LerBytes(Fixture("237", "remessa400-bradesco.rem")));
}

// remessa240-bradesco.json: three titles, only the second with a fine, so the
// segments run 1-2, 3-5 (with R), 6-7; the batch trailer counts 9 records
// and the file trailer 11. The third title's command (grant a discount) is
// "07" in every segment.
TEST(BradescoGolden, Remessa240) {
  const std::vector<std::string> l = LinhasDoGolden("237", "remessa240-bradesco.rem");
  // File header, batch header, seven segments, batch trailer and file trailer.
  ASSERT_EQ(l.size(), 11u);

  // Only what this layout sets in the generic headers.
  ConferirAlguns(l[0],
                 {{1, 3, "237"}, {4, 8, "00000"}, {18, 32, "211222333000181"},
                  {73, 102, Texto("EMPRESA MODELO LTDA", 30)}, {103, 132, Texto("BRADESCO", 30)},
                  {144, 151, "12032025"}, {152, 157, "093015"}, {158, 163, "000016"}, {164, 166, "084"},
                  {167, 171, "06250"}},
                 "header de arquivo");
  ConferirAlguns(l[1], {{1, 3, "237"}, {4, 9, "00011R"}, {14, 16, "042"}, {184, 191, "00000016"}},
                 "header de lote");

  // Title 1 has no protest ("3" with "00") and write-off code "2" with "000" days. Here the fine
  // at 118-141 is mora by day, not the fine of segment R.
  ConferirCampos(l[2], 240,
                 {{1, 3, "237"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00001"}, {14, 14, "P"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 22, "01234"}, {23, 23, "5"}, {24, 35, "000000001234"}, {36, 36, "6"},
                  {37, 37, " "}, {38, 40, "009"}, {41, 45, "00000"}, {46, 56, "00000000002"}, {57, 57, "P"},
                  {58, 58, "1"}, {59, 59, "1"}, {60, 60, "1"}, {61, 61, "2"}, {62, 62, "2"},
                  {63, 77, Texto("NF-1234", 15)}, {78, 85, "10032025"}, {86, 100, "000000000015000"},
                  {101, 105, "00000"}, {106, 106, "0"}, {107, 108, "02"}, {109, 109, "N"},
                  {110, 117, "01032025"}, {118, 118, "1"}, {119, 126, "11032025"},
                  {127, 141, "000000000000005"}, {142, 142, "1"}, {143, 150, "05032025"},
                  {151, 165, "000000000000150"}, {166, 180, Zeros(15)}, {181, 195, Zeros(15)},
                  {196, 220, Texto("DUP-000123", 25)}, {221, 221, "3"}, {222, 223, "00"}, {224, 224, "2"},
                  {225, 227, "000"}, {228, 229, "09"}, {230, 239, Zeros(10)}, {240, 240, " "}},
                 "segmento P, título 1");
  ConferirCampos(l[3], 240,
                 {{1, 3, "237"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00002"}, {14, 14, "Q"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 18, "1"}, {19, 33, "000012345678909"},
                  {34, 73, Texto("JOSE DA SILVA", 40)},
                  {74, 113, Texto("RUA DAS FLORES 100 APTO 12 CENTRO", 40)}, {114, 128, Texto("CENTRO", 15)},
                  {129, 133, "01001"}, {134, 136, "000"}, {137, 151, Texto("SAO PAULO", 15)}, {152, 153, "SP"},
                  {154, 154, "0"}, {155, 169, Zeros(15)}, {170, 209, Brancos(40)}, {210, 212, "000"},
                  {213, 232, Brancos(20)}, {233, 240, Brancos(8)}},
                 "segmento Q, título 1");

  // Title 2: no SeuNumero (the document number instead), protest 5 calendar
  // days, write-off 30 days after the due date, a guarantor's CPF.
  ConferirAlguns(l[4],
                 {{9, 14, "00003P"}, {46, 57, "000000000070"}, {196, 220, Texto("NF-1235", 25)},
                  {221, 221, "1"}, {222, 223, "05"}, {224, 224, "1"}, {225, 227, "030"}},
                 "segmento P, título 2");
  ConferirAlguns(l[5],
                 {{9, 14, "00004Q"}, {18, 33, "2011444777000161"}, {154, 169, "0000098765432100"},
                  {170, 209, Texto("MARIA AVALISTA", 40)}},
                 "segmento Q, título 2");
  // The fine belongs to title 2, so only this R sits between the segments of titles 2 and 3, with
  // sequential 00005.
  ConferirCampos(l[6], 240,
                 {{1, 3, "237"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00005"}, {14, 14, "R"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 18, "0"}, {19, 26, Zeros(8)}, {27, 41, Zeros(15)}, {42, 42, "0"},
                  {43, 50, Zeros(8)}, {51, 65, Zeros(15)}, {66, 66, "2"}, {67, 74, "16042025"},
                  {75, 89, "000000000000200"}, {90, 99, Brancos(10)}, {100, 127, Brancos(28)},
                  {128, 135, Zeros(8)}, {136, 139, Brancos(4)}, {140, 179, Brancos(40)},
                  {180, 199, Brancos(20)}, {200, 207, Zeros(8)}, {208, 210, "000"}, {211, 215, "00000"},
                  {216, 216, " "}, {217, 228, Zeros(12)}, {229, 229, " "}, {230, 230, " "}, {231, 231, "3"},
                  {232, 240, Brancos(9)}},
                 "segmento R, título 2");
  // The span 9-17 takes in the sequential, the segment letter, the blank and the movement "07".
  ConferirAlguns(l[7], {{9, 17, "00006P 07"}, {46, 57, "000000000011"}}, "segmento P, título 3");
  ConferirAlguns(l[8], {{9, 17, "00007Q 07"}}, "segmento Q, título 3");

  // The batch trailer counts 9 records: the batch header, seven segments and itself.
  ConferirAlguns(
      l[9], {{1, 17, "23700015" + Brancos(9)}, {18, 23, "000009"}, {24, 29, "000000"}, {30, 46, Zeros(17)}},
      "trailer de lote");
  // One batch and 11 records: every line of the file, headers and trailers included.
  ConferirAlguns(l[10], {{1, 17, "23799999" + Brancos(9)}, {18, 23, "000001"}, {24, 29, "000011"}},
                 "trailer de arquivo");

  // The model, fed the same JSON case through the bolfile steps, must reproduce the whole file
  // exactly.
  EXPECT_EQ(RemessaDoCaso("237", "remessa240-bradesco.json"),
            LerBytes(Fixture("237", "remessa240-bradesco.rem")));
}

}  // namespace
