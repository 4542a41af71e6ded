// Itaú (341) remittance records, checked field by field against the
// positions of the bank's CNAB 240 and CNAB 400 layouts as written here (not
// taken from the writer's tables), and the rules around them: which records
// a title gets, their numbering, the batch counters, and numbers that do not
// fit. The golden files of tests/fixtures/341 (written by
// scripts/regenerate-golden through bolfile, never by a test) are checked the
// same way, then the model, given the same JSON case, must write them byte
// for byte.

#include "test_itau_comum.h"

namespace {

using namespace itau_teste;
using TO = TBolTipoOcorrencia;

// Each CNAB 240 test starts from a fresh ItauFixture. That means bank 341, a fixed clock, and
// agency 0057, account 12345, digit 8. Only the remittance layout is switched.
class ItauRemessa240 : public ItauFixture {
 protected:
  // The layout is set before any title is created, so every record generated in these tests goes
  // through the 240-position writer.
  ItauRemessa240() { boleto.LayoutRemessa = TBolLayoutRemessa::c240; }
};

// In the 400-position layout, records are appended to a TBolLinhas list that the caller passes in.
// Each record's sequence in positions 395-400 continues from the number of lines the list already
// holds: two lines before a title make its records 3, 4 and 5.
class ItauRemessa400 : public ItauFixture {
 protected:
  ItauRemessa400() { boleto.LayoutRemessa = TBolLayoutRemessa::c400; }
};

// ---------------------------------------------------------------------------
// CNAB 240

TEST_F(ItauRemessa240, SegmentosPeQDoTituloModelo) {
  TBolTitulo& t = Modelo();
  // GerarRegistroTransacao240 returns all segments of one title at once, and Registros yields one
  // string per segment. Positions given to ConferirCampos and Campo are 1-based and inclusive, so
  // {1, 3, "341"} covers the first three characters.
  const auto regs = Registros(Itau().GerarRegistroTransacao240(t));
  // The model has no fine and no second or third discount, so exactly P and Q are expected. A
  // third record here would mean segment R was emitted.
  ASSERT_EQ(regs.size(), 2u);
  // Positions 9-13 hold the sequence in the batch, 00001 because a fresh fixture's counter starts
  // at zero. Positions 16-17 hold the movement code, 01 when the title has no other command.
  // Positions 38-49 are carteira, "nosso número" and digit. The 15000 cents fill 86-100 as fifteen
  // digits. The protest is code 1 with 05 days at 221-223. Positions 224-226 stay 000 because
  // DataBaixa is unset.
  ConferirCampos(regs[0], 240,
                 {{1, 3, "341"},
                  {4, 7, "0001"},
                  {8, 8, "3"},
                  {9, 13, "00001"},
                  {14, 14, "P"},
                  {15, 15, " "},
                  {16, 17, "01"},
                  {18, 18, "0"},
                  {19, 22, "0057"},
                  {23, 23, " "},
                  {24, 30, "0000000"},
                  {31, 35, "12345"},
                  {36, 36, " "},
                  {37, 37, "8"},
                  {38, 40, "109"},
                  {41, 48, "00000001"},
                  {49, 49, "6"},
                  {50, 57, Brancos(8)},
                  {58, 62, "00000"},
                  {63, 72, "NF-1234   "},
                  {73, 77, Brancos(5)},
                  {78, 85, "10032025"},
                  {86, 100, "000000000015000"},
                  {101, 105, "00000"},
                  {106, 106, "0"},
                  {107, 108, "01"},
                  {109, 109, "N"},
                  {110, 117, "01032025"},
                  {118, 118, "0"},
                  {119, 126, "11032025"},
                  {127, 141, "000000000000005"},
                  {142, 142, "0"},
                  {143, 150, "05032025"},
                  {151, 165, "000000000000150"},
                  {166, 180, Zeros(15)},
                  {181, 195, Zeros(15)},
                  {196, 220, Texto("DUP-000123", 25)},
                  {221, 221, "1"},
                  {222, 223, "05"},
                  {224, 224, "0"},
                  {225, 226, "00"},
                  {227, 240, "0000000000000 "}},
                 "segmento P");
  // Segment Q holds the payer. Position 18 is 1 for a CPF, and the document loses its punctuation
  // and is zero-filled to fifteen digits. Names are upper-cased without accents, street, number
  // and complement are joined by single spaces, and the CEP loses its hyphen. Positions 154-169
  // are zero because there is no guarantor.
  ConferirCampos(regs[1], 240,
                 {{1, 3, "341"},
                  {4, 7, "0001"},
                  {8, 8, "3"},
                  {9, 13, "00002"},
                  {14, 14, "Q"},
                  {15, 15, " "},
                  {16, 17, "01"},
                  {18, 18, "1"},
                  {19, 33, "000012345678909"},
                  {34, 63, Texto("ANA SOUZA", 30)},
                  {64, 73, Brancos(10)},
                  {74, 113, Texto("RUA DAS FLORES 100 APTO 1", 40)},
                  {114, 128, Texto("CENTRO", 15)},
                  {129, 136, "01001000"},
                  {137, 151, Texto("SAO PAULO", 15)},
                  {152, 153, "SP"},
                  {154, 154, "0"},
                  {155, 169, Zeros(15)},
                  {170, 199, Brancos(30)},
                  {200, 209, Brancos(10)},
                  {210, 212, "000"},
                  {213, 240, Brancos(28)}},
                 "segmento Q");
  // After one title, the segment counter has advanced once per segment, the title counter once,
  // and the value total by 150.00. These totals persist across calls on the same bank object.
  EXPECT_EQ(Itau().QtdRegsLote, 2);
  EXPECT_EQ(Itau().QtdRegsCobranca, 1);
  EXPECT_EQ(Itau().VlrRegsCobranca, Money::FromCents(15000));
  // No command was set on the title, so the occurrence code reported is 01, the same value written
  // at 16-17 of both segments.
  EXPECT_EQ(Itau().TipoOcorrenciaRemessa(), "01");
}

TEST_F(ItauRemessa240, SegmentoRComMultaESegundoDesconto) {
  TBolTitulo& t = Modelo();
  // A percentage fine with a date, plus a second discount, each call for segment R.
  t.PercentualMulta = 2;
  t.DataMulta = EncodeDate(2025, 3, 11);
  t.ValorDesconto2 = Money::FromCents(100);
  t.DataDesconto2 = EncodeDate(2025, 3, 7);
  t.DataDesconto3 = EncodeDate(2025, 3, 8);  // no third discount: its date is not written
  // Presetting the counter stands for four segments of earlier titles. The new segments must
  // continue from it as 5, 6 and 7.
  Itau().QtdRegsLote = 4;                     // segments of earlier titles
  const auto regs = Registros(Itau().GerarRegistroTransacao240(t));
  ASSERT_EQ(regs.size(), 3u);
  // Positions 9-14 join the five-digit sequence and the segment letter.
  EXPECT_EQ(Campo(regs[0], 9, 14), "00005P");
  EXPECT_EQ(Campo(regs[1], 9, 14), "00006Q");
  // Positions 18-41 hold the second discount: 0, its date as ddmmyyyy, then 1.00 as 100. Positions
  // 42-65 stay zero because ValorDesconto3 is zero, even though DataDesconto3 is set. Positions
  // 66-89 hold the fine: code 2 for a percentage, its date, and 2% written as 200 with two implied
  // decimals.
  ConferirCampos(regs[2], 240,
                 {{1, 3, "341"},
                  {4, 7, "0001"},
                  {8, 8, "3"},
                  {9, 13, "00007"},
                  {14, 14, "R"},
                  {15, 15, " "},
                  {16, 17, "01"},
                  {18, 18, "0"},
                  {19, 26, "07032025"},
                  {27, 41, "000000000000100"},
                  {42, 42, "0"},
                  {43, 50, "00000000"},
                  {51, 65, Zeros(15)},
                  {66, 66, "2"},
                  {67, 74, "11032025"},
                  {75, 89, "000000000000200"},
                  {90, 99, Brancos(10)},
                  {100, 139, Brancos(40)},
                  {140, 199, Brancos(60)},
                  {200, 207, "00000000"},
                  {208, 215, "00000000"},
                  {216, 216, " "},
                  {217, 228, "000000000000"},
                  {229, 230, "  "},
                  {231, 231, "0"},
                  {232, 240, Brancos(9)}},
                 "segmento R");
  // The counter ends at the last sequence written, 7, which is where a following title would
  // continue.
  EXPECT_EQ(Itau().QtdRegsLote, 7);
}

TEST_F(ItauRemessa240, QuandoHaSegmentoR) {
  // One row per case. The command, fine and discounts in a row are applied to a fresh model title,
  // followed by the expected segment count and, when R exists, its fine fields.
  struct Caso {
    const char* nome;
    TO comando;
    double multa;
    bool valorFixo;
    TDate dataMulta;
    int64_t desconto2, desconto3;
    std::size_t segmentos;
    const char* codigoMulta;  // position 66
    const char* dataMultaR;   // positions 67-74
    const char* valorMulta;   // positions 75-89
  };
  // A percentage fine gives code 2 and a fixed value gives code 1, with 3.5 written as 350. A fine
  // without a date zero-fills 67-74. A third discount alone still brings R, with fine code 0. The
  // write-off command and the due-date change never bring R, even with a fine or a second
  // discount.
  const Caso casos[] = {
      {"sem multa nem descontos: P e Q", TO::toRemessaRegistrar, 0, false, 0, 0, 0, 2, "", "", ""},
      {"multa de 2%", TO::toRemessaRegistrar, 2, false, EncodeDate(2025, 3, 11), 0, 0, 3, "2", "11032025",
       "000000000000200"},
      {"multa sem data", TO::toRemessaRegistrar, 2, false, 0, 0, 0, 3, "2", "00000000", "000000000000200"},
      {"multa em valor fixo de 3,50", TO::toRemessaRegistrar, 3.5, true, 0, 0, 0, 3, "1", "00000000",
       "000000000000350"},
      {"só o terceiro desconto", TO::toRemessaRegistrar, 0, false, 0, 0, 75, 3, "0", "00000000", "000000000000000"},
      {"baixa nunca leva R, nem com multa", TO::toRemessaBaixar, 2, false, 0, 100, 0, 2, "", "", ""},
      {"alteração de vencimento (06) não leva R", TO::toRemessaAlterarVencimento, 2, false, 0, 0, 0, 2, "", "", ""},
  };
  // Each iteration calls Modelo() again, adding another title to the boleto's list. The counter is
  // reset per case so it can be compared directly with the number of segments returned.
  for (const auto& c : casos) {
    TBolTitulo& t = Modelo();
    t.OcorrenciaOriginal.Tipo = c.comando;
    t.PercentualMulta = c.multa;
    t.MultaValorFixo = c.valorFixo;
    t.DataMulta = c.dataMulta;
    t.ValorDesconto2 = Money::FromCents(c.desconto2);
    t.ValorDesconto3 = Money::FromCents(c.desconto3);
    Itau().QtdRegsLote = 0;
    const auto regs = Registros(Itau().GerarRegistroTransacao240(t));
    // ASSERT ends the whole test at the first case with a wrong count, so later cases go unchecked
    // after such a failure.
    ASSERT_EQ(regs.size(), c.segmentos) << c.nome;
    // The batch counter must grow by exactly the number of segments returned, whether or not R is
    // present.
    EXPECT_EQ(Itau().QtdRegsLote, static_cast<int>(c.segmentos)) << c.nome;
    if (c.segmentos == 3) {
      EXPECT_EQ(Campo(regs[2], 66, 66), c.codigoMulta) << c.nome;
      EXPECT_EQ(Campo(regs[2], 67, 74), c.dataMultaR) << c.nome;
      EXPECT_EQ(Campo(regs[2], 75, 89), c.valorMulta) << c.nome;
    }
  }
}

TEST_F(ItauRemessa240, ValoresPrazosEMovimento) {
  // Each case changes one thing on the model through ajuste. It names the inclusive span to read
  // and the segment index, because the model yields at least P and Q.
  struct Caso {
    const char* nome;
    std::function<void(TBolTitulo&)> ajuste;
    int first, last;
    const char* esperado;
    int segmento;  // 0 P, 1 Q
  };
  // FromRaw holds four decimals here: 100050 is 10.005 and rounds half to even down to 10.00,
  // while 100150 (10.015) rounds up to 10.02. Write-off days count from Venc(): 30 days later
  // gives code 1 plus 30, and on or before the due date gives 000. Not protesting writes 3 with 00
  // days, and negativating in five days writes 7 with 05.
  const Caso casos[] = {
      {"10,005 vira 1000 centavos (meio para o par)", [](TBolTitulo& t) { t.SetValorDocumento(Money::FromRaw(100050)); },
       86, 100, "000000000001000", 0},
      {"10,015 vira 1002 centavos", [](TBolTitulo& t) { t.SetValorDocumento(Money::FromRaw(100150)); }, 86, 100,
       "000000000001002", 0},
      {"baixa 30 dias após o vencimento", [](TBolTitulo& t) { t.DataBaixa = Venc() + 30; }, 224, 226, "130", 0},
      {"baixa no vencimento", [](TBolTitulo& t) { t.DataBaixa = Venc(); }, 224, 226, "000", 0},
      {"baixa antes do vencimento", [](TBolTitulo& t) { t.DataBaixa = Venc() - 3; }, 224, 226, "000", 0},
      {"não protestar: código 3, prazo 00",
       [](TBolTitulo& t) { t.CodigoNegativacao = TBolCodigoNegativacao::cnNaoProtestar; }, 221, 223, "300", 0},
      {"negativar em 5 dias",
       [](TBolTitulo& t) {
         // Only the code and the day count reach 221-223. The date is kept consistent with the
         // five days.
         t.CodigoNegativacao = TBolCodigoNegativacao::cnNegativar;
         t.DiasDeNegativacao = 5;
         t.DataNegativacao = Venc() + 5;
       },
       221, 223, "705", 0},
      {"sem juros: data e valor zerados", [](TBolTitulo& t) { t.ValorMoraJuros = Money(); }, 119, 141,
       "00000000000000000000000", 0},
      {"juros sem data: data zerada", [](TBolTitulo& t) { t.DataMoraJuros = 0; }, 119, 126, "00000000", 0},
      {"desconto sem data", [](TBolTitulo& t) { t.DataDesconto = 0; }, 143, 150, "00000000", 0},
      {"cancelar instrução de protesto é 10", [](TBolTitulo& t) {
         // Cancelling the protest instruction changes the movement code at 16-17 to 10.
         t.OcorrenciaOriginal.Tipo = TO::toRemessaCancelarInstrucaoProtesto;
       }, 16, 17, "10", 0},
      {"espécie em minúsculas", [](TBolTitulo& t) { t.EspecieDoc = "dm"; }, 107, 108, "01", 0},
      {"espécie BDP", [](TBolTitulo& t) { t.EspecieDoc = "BDP"; }, 107, 108, "18", 0},
      {"aceite", [](TBolTitulo& t) { t.Aceite = TBolAceiteTitulo::atSim; }, 109, 109, "A", 0},
      {"carteira de um dígito é preenchida pelo setter", [](TBolTitulo& t) { t.SetCarteira("9"); }, 38, 40, "009",
       0},
      {"pagador pessoa jurídica", [](TBolTitulo& t) {
         // For a CNPJ payer, position 18 becomes 2 and the fourteen digits are zero-filled to
         // fifteen.
         t.Sacado->Pessoa = TBolPessoa::pJuridica;
         t.Sacado->CNPJCPF = "11.222.333/0001-81";
       }, 18, 33, "2011222333000181", 1},
      {"avalista com CPF", [](TBolTitulo& t) {
         // A guarantor with a CPF fills 154-169 with kind 1 and the zero-filled document, and the
         // upper-cased name starts at 170.
         t.Sacado->SacadoAvalista.Pessoa = TBolPessoa::pFisica;
         t.Sacado->SacadoAvalista.CNPJCPF = "123.456.789-01";
         t.Sacado->SacadoAvalista.NomeAvalista = "Avalista";
       }, 154, 177, "1000012345678901AVALISTA", 1},
  };
  // Failures do not stop the loop; each mismatch reports its case name. The other cases show that
  // "dm" maps like "DM" to 01, BDP maps to 18, and a one-digit carteira is zero-filled to 009 by
  // SetCarteira itself.
  for (const auto& c : casos) {
    TBolTitulo& t = Modelo();
    c.ajuste(t);
    const auto regs = Registros(Itau().GerarRegistroTransacao240(t));
    EXPECT_EQ(Campo(regs[static_cast<std::size_t>(c.segmento)], c.first, c.last), c.esperado) << c.nome;
  }
}

// A value too wide for its field makes the call fail. Mensagem captures the error text, which must
// name the field. The batch counters must stay as they were, so a refused title leaves no partial
// totals.
TEST_F(ItauRemessa240, NumerosQueNaoCabemSaoRecusadosSemContar) {
  struct Caso {
    const char* nome;
    std::function<void(TBolTitulo&)> ajuste;
    const char* campo;
  };
  // A write-off 120 days out and a 100-day protest exceed the two digits available. A nine-digit
  // CEP exceeds eight, and a sixteen-digit document exceeds the fifteen positions of Q.
  const Caso casos[] = {
      {"baixa 120 dias após o vencimento", [](TBolTitulo& t) { t.DataBaixa = Venc() + 120; }, "prazo de baixa"},
      {"protesto em 100 dias", [](TBolTitulo& t) { t.SetDiasDeProtesto(100); }, "prazo de protesto"},
      {"CEP de nove dígitos", [](TBolTitulo& t) { t.Sacado->CEP = "010010001"; }, "CEP do pagador"},
      {"documento do pagador de 16 dígitos", [](TBolTitulo& t) { t.Sacado->CNPJCPF = "1234567890123456"; },
       "número de inscrição do pagador"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Modelo();
    c.ajuste(t);
    // The counters are preset to nonzero values so that any increment made before the failure
    // would show.
    Itau().QtdRegsLote = 2;
    Itau().QtdRegsCobranca = 1;
    Itau().VlrRegsCobranca = Money::FromCents(100);
    const std::string m = Mensagem([&] { Itau().GerarRegistroTransacao240(t); });
    EXPECT_NE(m.find(c.campo), std::string::npos) << c.nome << ": " << m;
    EXPECT_EQ(Itau().QtdRegsLote, 2) << c.nome;
    EXPECT_EQ(Itau().QtdRegsCobranca, 1) << c.nome;
    EXPECT_EQ(Itau().VlrRegsCobranca, Money::FromCents(100)) << c.nome;
  }
}

TEST_F(ItauRemessa240, GanchosDosHeaders) {
  // The agreement field of the requested width is all blanks. The separate agency and account
  // digits are blanks, and the combined digit is the beneficiary's account digit.
  EXPECT_EQ(Itau().DefineConvenioRemessa(20), Brancos(20));
  EXPECT_EQ(Itau().DefineDigitoAgenciaRemessa(), " ");
  EXPECT_EQ(Itau().DefineDigitoContaRemessa(), " ");
  EXPECT_EQ(Itau().DefineDigitoAgenciaContaRemessa(), "8");
  boleto.Cedente().ContaDigito.clear();
  // An empty account digit becomes 0, not a blank.
  EXPECT_EQ(Itau().DefineDigitoAgenciaContaRemessa(), "0");
  // The reserved tail is 54 blanks, 000 and 12 blanks, 69 positions in all. The golden file header
  // checks the same value at 172-240.
  EXPECT_EQ(Itau().DefineReservadoHeaderArquivo(), Brancos(54) + "000" + Brancos(12));
}

// ---------------------------------------------------------------------------
// CNAB 400

TEST_F(ItauRemessa400, HeaderComDataDeHojeSemNumeroDeRemessa) {
  boleto.DataArquivo = EncodeDate(2025, 1, 2);  // not used: the header carries today's date
  TBolLinhas linhas;
  // The header is appended to the list. None of the 400 positions checked below reflects the 15
  // passed in.
  Itau().GerarRegistroHeader400(15, linhas);
  ASSERT_EQ(linhas.size(), 1u);
  // Positions 95-100 hold the fixed clock's date as ddmmyy. The agency is followed by 00 and then
  // the account and its digit. The beneficiary's name is upper-cased. The sequence is 000001
  // because the list was empty.
  ConferirCampos(linhas[0], 400,
                 {{1, 11, "01REMESSA01"},
                  {12, 26, Texto("COBRANCA", 15)},
                  {27, 30, "0057"},
                  {31, 32, "00"},
                  {33, 37, "12345"},
                  {38, 38, "8"},
                  {39, 46, Brancos(8)},
                  {47, 76, Texto("EMPRESA MODELO LTDA", 30)},
                  {77, 79, "341"},
                  {80, 94, Texto("BANCO ITAU SA", 15)},
                  {95, 100, "120325"},
                  {101, 394, Brancos(294)},
                  {395, 400, "000001"}},
                 "header CNAB 400");
  // A second call appends another header to the same list. Only its account digit is read, and it
  // falls back to 0 as in the 240 hook.
  boleto.Cedente().ContaDigito.clear();
  Itau().GerarRegistroHeader400(15, linhas);
  EXPECT_EQ(Campo(linhas[1], 38, 38), "0");
}

TEST_F(ItauRemessa400, Registro1DoTituloModelo) {
  TBolTitulo& t = Modelo();
  // The placeholder line stands for the file header, so the title's record is numbered 000002.
  TBolLinhas linhas{"header"};
  Itau().GerarRegistroTransacao400(t, linhas);
  ASSERT_EQ(linhas.size(), 2u);
  ConferirCampos(linhas[1], 400,
                 {{1, 1, "1"},
                  {2, 3, "02"},
                  {4, 17, "11222333000181"},
                  {18, 21, "0057"},
                  {22, 23, "00"},
                  {24, 28, "12345"},
                  {29, 29, "8"},
                  {30, 33, Brancos(4)},
                  {34, 37, "0000"},
                  {38, 62, Texto("DUP-000123", 25)},
                  {63, 70, "00000001"},
                  {71, 83, Zeros(13)},
                  {84, 86, "109"},
                  {87, 107, Brancos(21)},
                  {108, 108, "I"},
                  {109, 110, "01"},
                  {111, 120, "NF-1234   "},
                  {121, 126, "100325"},
                  {127, 139, "0000000015000"},
                  {140, 142, "341"},
                  {143, 147, "00000"},
                  {148, 149, "01"},
                  {150, 150, "N"},
                  {151, 156, "010325"},
                  {157, 158, "81"},
                  {159, 160, "00"},
                  {161, 173, "0000000000005"},
                  {174, 179, "050325"},
                  {180, 192, "0000000000150"},
                  {193, 205, Zeros(13)},
                  {206, 218, Zeros(13)},
                  {219, 220, "01"},
                  {221, 234, "00012345678909"},
                  {235, 264, Texto("ANA SOUZA", 30)},
                  {265, 274, Brancos(10)},
                  {275, 314, Texto("RUA DAS FLORES 100 APTO 1", 40)},
                  {315, 326, Texto("CENTRO", 12)},
                  {327, 334, "01001000"},
                  // Upper case without accents: the ã is an A.
                  {335, 349, Texto("SAO PAULO", 15)},
                  {350, 351, "SP"},
                  {352, 381, Brancos(30)},
                  {382, 385, Brancos(4)},
                  {386, 391, "110325"},
                  {392, 393, "05"},
                  {394, 394, " "},
                  {395, 400, "000002"}},
                 "registro 1");
  EXPECT_EQ(t.Instrucao1, "81") << "the protest instruction is stored into the empty first instruction";
}

// A fine brings record 2, while the e-mail and the guarantor bring record 5, which also carries
// the second discount. The two lines already in the list make the three new records 3, 4 and 5.
TEST_F(ItauRemessa400, Registros2E5NumeradosEmSequencia) {
  TBolTitulo& t = Modelo();
  t.PercentualMulta = 2;
  t.DataMulta = EncodeDate(2025, 3, 11);
  t.Sacado->Email = "ana@example.com";
  t.Sacado->SacadoAvalista.Pessoa = TBolPessoa::pJuridica;
  t.Sacado->SacadoAvalista.CNPJCPF = "11.222.333/0001-81";
  t.Sacado->SacadoAvalista.NomeAvalista = "Garantia SA";
  t.Sacado->SacadoAvalista.Logradouro = "Av Central";
  t.Sacado->SacadoAvalista.Numero = "9";
  t.Sacado->SacadoAvalista.Bairro = "Bela Vista";
  t.Sacado->SacadoAvalista.CEP = "20040-002";
  t.Sacado->SacadoAvalista.Cidade = "Rio de Janeiro";
  t.Sacado->SacadoAvalista.UF = "RJ";
  t.ValorDesconto2 = Money::FromCents(120);
  t.DataDesconto2 = EncodeDate(2025, 3, 7);
  TBolLinhas linhas{"header", "registro de outro título"};
  Itau().GerarRegistroTransacao400(t, linhas);
  ASSERT_EQ(linhas.size(), 5u);
  // Record 1 now takes its kind and document from the guarantor's CNPJ and writes the guarantor's
  // name in 352-381.
  EXPECT_EQ(Campo(linhas[2], 1, 1), "1");
  EXPECT_EQ(Campo(linhas[2], 2, 17), "0411222333000181") << "a guarantor CNPJ gives kind 04 and its document";
  EXPECT_EQ(Campo(linhas[2], 352, 381), Texto("GARANTIA SA", 30));
  EXPECT_EQ(Campo(linhas[2], 395, 400), "000003");
  // Position 2 is 2 for a percentage fine. The date is ddmmyyyy, unlike the six-digit dates of
  // record 1, and 2% is written as 200.
  ConferirCampos(linhas[3], 400,
                 {{1, 1, "2"},
                  {2, 2, "2"},
                  {3, 10, "11032025"},
                  {11, 23, "0000000000200"},
                  {24, 394, Brancos(371)},
                  {395, 400, "000004"}},
                 "registro 2");
  // The e-mail is upper-cased in 2-121, followed by the guarantor's kind (02 for a CNPJ), document
  // and address. Street and number are joined with a trailing blank because there is no
  // complement. The CEP loses its hyphen. Positions 354-372 hold the second discount's date and
  // value.
  ConferirCampos(linhas[4], 400,
                 {{1, 1, "5"},
                  {2, 121, Texto("ANA@EXAMPLE.COM", 120)},
                  {122, 123, "02"},
                  {124, 137, "11222333000181"},
                  {138, 177, Texto("AV CENTRAL 9 ", 40)},
                  {178, 189, Texto("BELA VISTA", 12)},
                  {190, 197, "20040002"},
                  {198, 212, Texto("RIO DE JANEIRO", 15)},
                  {213, 214, "RJ"},
                  {215, 353, Brancos(139)},
                  {354, 359, "070325"},
                  {360, 372, "0000000000120"},
                  {373, 378, Brancos(6)},
                  {379, 391, Brancos(13)},
                  {392, 394, Brancos(3)},
                  {395, 400, "000005"}},
                 "registro 5");
}

// Which records follow a title depends on its contents and carteira. Each case also checks that
// sequence numbers run on from the header line without gaps.
TEST_F(ItauRemessa400, QuaisRegistrosCadaTituloRecebe) {
  struct Caso {
    const char* nome;
    std::function<void(TBolTitulo&)> ajuste;
    const char* tipos;  // first two characters of each record, joined
  };
  // Any guarantor document brings record 5, even a three-digit one. Carteiras 102 and 196 get
  // record 61 instead of record 1, and a message adds 62 only for them. For carteira 109 the
  // message is not written.
  const Caso casos[] = {
      {"título simples: só o 1", [](TBolTitulo&) {}, "1"},
      {"multa: 1 e 2", [](TBolTitulo& t) { t.PercentualMulta = 1; }, "1 2"},
      {"e-mail: 1 e 5", [](TBolTitulo& t) { t.Sacado->Email = "a@b.c"; }, "1 5"},
      {"documento do avalista: 1 e 5", [](TBolTitulo& t) { t.Sacado->SacadoAvalista.CNPJCPF = "123"; }, "1 5"},
      // The second and third discounts travel in record 5: never dropped.
      {"segundo desconto sem e-mail: 1 e 5", [](TBolTitulo& t) { t.ValorDesconto2 = Money::FromCents(10); }, "1 5"},
      {"terceiro desconto sem e-mail: 1 e 5", [](TBolTitulo& t) { t.ValorDesconto3 = Money::FromCents(10); }, "1 5"},
      {"carteira 102: o 61", [](TBolTitulo& t) { t.SetCarteira("102"); }, "61"},
      {"carteira 196 com mensagem: 61 e 62",
       [](TBolTitulo& t) {
         t.SetCarteira("196");
         t.Mensagem = {"linha"};
       },
       "61 62"},
      {"carteira 109 com mensagem: a mensagem não vai", [](TBolTitulo& t) { t.Mensagem = {"linha"}; }, "1"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Modelo();
    c.ajuste(t);
    TBolLinhas linhas{"header"};
    Itau().GerarRegistroTransacao400(t, linhas);
    std::string tipos;
    for (std::size_t i = 1; i < linhas.size(); ++i) {
      if (!tipos.empty()) tipos += ' ';
      // Records 61 and 62 are the only two-character types, recognized by their leading 6.
      tipos += Campo(linhas[i], 1, linhas[i][0] == '6' ? 2 : 1);
      // The expected sequence for the line at index i is i + 1, written as five zeros and one
      // digit.
      EXPECT_EQ(Campo(linhas[i], 395, 400), Zeros(5) + std::to_string(i + 1)) << c.nome;
    }
    EXPECT_EQ(tipos, c.tipos) << c.nome;
  }
}

TEST_F(ItauRemessa400, Registros61E62) {
  TBolTitulo& t = Modelo();
  t.SetCarteira("102");
  // Accented text in the message lines and in the place of payment comes out upper-cased without
  // accents in 62 and 61.
  t.Mensagem = {"Não receber após o vencimento", "Juros de 1% ao mês", "Obrigado"};
  t.LocalPagamento = "Pagável em qualquer banco até o vencimento";
  // A CPF guarantor gives kind 01 at 347-348, with the document in 349-363 and the name in
  // 203-232.
  t.Sacado->SacadoAvalista.CNPJCPF = "123.456.789-01";
  t.Sacado->SacadoAvalista.NomeAvalista = "Avalista";
  TBolLinhas linhas{"header"};
  Itau().GerarRegistroTransacao400(t, linhas);
  ASSERT_EQ(linhas.size(), 3u);
  // Check digit of 0057 12345 102 00000001.
  const std::string dv = Itau().MontarCampoNossoNumero(t).substr(13);
  // Record 61 carries what record 1 would, in other positions. The currency R$ is padded to four,
  // the value has thirteen digits, and the document number occupies 45-54. The payer has kind 01
  // and a fifteen-digit document. The place of payment is at 237-291.
  ConferirCampos(linhas[1], 400,
                 {{1, 2, "61"},
                  {3, 6, "0057"},
                  {7, 8, "00"},
                  {9, 13, "12345"},
                  {14, 14, "8"},
                  {15, 17, "102"},
                  {18, 25, "00000001"},
                  {26, 26, dv},
                  {27, 27, "0"},
                  {28, 31, "R$  "},
                  {32, 44, "0000000015000"},
                  {45, 54, "DUP-000123"},
                  {55, 60, "100325"},
                  {61, 62, "01"},
                  {63, 63, "N"},
                  {64, 69, "010325"},
                  {70, 71, "01"},
                  {72, 86, "000012345678909"},
                  {87, 116, Texto("ANA SOUZA", 30)},
                  {117, 125, Brancos(9)},
                  {126, 165, Texto("RUA DAS FLORES 100 APTO 1", 40)},
                  {166, 177, Texto("CENTRO", 12)},
                  {178, 185, "01001000"},
                  {186, 200, Texto("SAO PAULO", 15)},
                  {201, 202, "SP"},
                  {203, 232, Texto("AVALISTA", 30)},
                  {233, 236, Brancos(4)},
                  {237, 291, Texto("PAGAVEL EM QUALQUER BANCO ATE O VENCIMENTO", 55)},
                  {292, 346, Brancos(55)},
                  {347, 348, "01"},
                  {349, 363, "000012345678901"},
                  {364, 394, Brancos(31)},
                  {395, 400, "000002"}},
                 "registro 61");
  // Each message line gets one 69-character slot starting at position 3, and unused slots are
  // blank.
  ConferirCampos(linhas[2], 400,
                 {{1, 2, "62"},
                  {3, 71, Texto("NAO RECEBER APOS O VENCIMENTO", 69)},
                  {72, 140, Texto("JUROS DE 1% AO MES", 69)},
                  {141, 209, Texto("OBRIGADO", 69)},
                  {210, 278, Brancos(69)},
                  {279, 347, Brancos(69)},
                  {348, 394, Brancos(47)},
                  {395, 400, "000003"}},
                 "registro 62");
  EXPECT_EQ(t.Instrucao1, "81") << "the protest instruction is stored also for the carteiras of record 61";
}

TEST_F(ItauRemessa400, MensagemDe62SoAteAQuintaLinha) {
  TBolTitulo& t = Modelo();
  t.Mensagem = {"um", "dois", "tres", "quatro", "cinco", "seis"};
  // The second argument is the number of lines already written, and the record numbers itself one
  // past it, 000008. There are only five slots, so the fifth line fills 279-347 and the sixth is
  // dropped.
  const std::string r = Itau().MontaInstrucoesCNAB400(t, 7);
  EXPECT_EQ(Campo(r, 279, 347), Texto("CINCO", 69));
  EXPECT_EQ(r.find("SEIS"), std::string::npos);
  EXPECT_EQ(Campo(r, 395, 400), "000008");
  t.Mensagem.clear();
  // With no message lines the function returns an empty string, not a blank record.
  EXPECT_EQ(Itau().MontaInstrucoesCNAB400(t, 7), "");
}

TEST_F(ItauRemessa400, RegistroPix3DepoisDosOutros) {
  // A PIX key on the beneficiary adds record 3 for both record-1 and record-61 carteiras. The fine
  // makes sure at least one other record precedes it.
  boleto.Cedente().PIX.Chave = "pix@empresa.com.br";
  for (const char* carteira : {"109", "102"}) {
    TBolTitulo& t = Modelo();
    t.SetCarteira(carteira);
    t.PercentualMulta = 2;
    t.QrCode().txId = "TX0001";
    TBolLinhas linhas{"header"};
    Itau().GerarRegistroTransacao400(t, linhas);
    // Only the last line is read, so the check fails if any record comes after the PIX one.
    const std::string& pix = linhas.back();
    // The key fills 2-78 and the QR code's txId fills 79-142. The sequence equals the list size,
    // which confirms this is the last line.
    ConferirCampos(pix, 400,
                   {{1, 1, "3"},
                    {2, 78, Texto("PIX@EMPRESA.COM.BR", 77)},
                    {79, 142, Texto("TX0001", 64)},
                    {143, 394, Brancos(252)},
                    {395, 400, Zeros(5) + std::to_string(linhas.size())}},
                   std::string("registro 3, carteira ") + carteira);
  }
}

// Positions 2-17 of record 1 hold a two-digit kind and a fourteen-digit document. Both come from
// the guarantor when it has a CPF (03) or CNPJ (04), and otherwise from the beneficiary.
TEST_F(ItauRemessa400, InscricaoDaEmpresaPeloAvalista) {
  struct Caso {
    const char* nome;
    const char* docAvalista;
    TBolPessoaCedente cedente;
    const char* cedenteDoc;
    const char* esperado;  // positions 2-17
  };
  // A guarantor document of nine digits falls back to the beneficiary's document under kind 09.
  // With no guarantor, a natural-person beneficiary gives 01 and its zero-filled CPF.
  const Caso casos[] = {
      {"avalista com CPF", "123.456.789-01", TBolPessoaCedente::pJuridica, "11222333000181", "0300012345678901"},
      {"avalista com CNPJ", "11.222.333/0001-81", TBolPessoaCedente::pJuridica, "11222333000181",
       "0411222333000181"},
      {"avalista com 9 dígitos: o documento do cedente", "123456789", TBolPessoaCedente::pJuridica,
       "11222333000181", "0911222333000181"},
      {"sem avalista, cedente pessoa física", "", TBolPessoaCedente::pFisica, "12345678909", "0100012345678909"},
  };
  for (const auto& c : casos) {
    // The beneficiary is changed on the shared fixture before each title is built. Record 1 reads
    // these values when generated, so each case sees its own kind and document.
    boleto.Cedente().SetTipoInscricao(c.cedente);
    boleto.Cedente().SetCNPJCPF(c.cedenteDoc);
    TBolTitulo& t = Modelo();
    t.Sacado->SacadoAvalista.CNPJCPF = c.docAvalista;
    // With an empty list, the record is at index 0 and numbered 000001.
    TBolLinhas linhas;
    Itau().GerarRegistroTransacao400(t, linhas);
    EXPECT_EQ(Campo(linhas[0], 2, 17), c.esperado) << c.nome;
  }
}

// Checks instructions at 157-160 and the day count at 392-393 under different protest and
// negativation settings.
TEST_F(ItauRemessa400, InstrucoesEPrazo) {
  struct Caso {
    const char* nome;
    std::function<void(TBolTitulo&)> ajuste;
    const char* instrucoes;  // positions 157-160
    const char* prazo;       // positions 392-393
  };
  // Calendar-day protest with empty instructions stores 81. With working days, the given 09 stays
  // and instruction 2 "5" is written as 05. Negativation writes 66 and puts its own days in
  // 392-393. The not-protest code still carries 81 from the calendar-day setting, but with 00
  // days.
  const Caso casos[] = {
      {"protesto corrido de 5 dias, instrução vazia", [](TBolTitulo&) {}, "8100", "05"},
      {"protesto em dias úteis mantém a instrução 09",
       [](TBolTitulo& t) {
         t.SetTipoDiasProtesto(TBolTipoDiasIntrucao::diUteis);
         t.Instrucao1 = "09";
         t.Instrucao2 = "5";
       },
       "0905", ""},
      {"negativar: 66 e os dias de negativação",
       [](TBolTitulo& t) {
         t.SetDiasDeProtesto(0);
         t.CodigoNegativacao = TBolCodigoNegativacao::cnNegativar;
         t.DiasDeNegativacao = 5;
         t.DataNegativacao = Venc() + 5;
       },
       "6600", "05"},
      {"não protestar: prazo 00",
       [](TBolTitulo& t) { t.CodigoNegativacao = TBolCodigoNegativacao::cnNaoProtestar; }, "8100", "00"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Modelo();
    c.ajuste(t);
    TBolLinhas linhas;
    Itau().GerarRegistroTransacao400(t, linhas);
    EXPECT_EQ(Campo(linhas[0], 157, 160), c.instrucoes) << c.nome;
    // An empty expected prazo skips that check, which the working-days case uses.
    if (*c.prazo) {
      EXPECT_EQ(Campo(linhas[0], 392, 393), c.prazo) << c.nome;
    }
  }
}

// This is the 400 counterpart of the refusal test. A too-wide value raises an error naming the
// field, and none of the title's records may remain in the list.
TEST_F(ItauRemessa400, NumerosQueNaoCabemSaoRecusadosSemAcrescentarLinhas) {
  struct Caso {
    const char* nome;
    std::function<void(TBolTitulo&)> ajuste;
    const char* campo;
  };
  const Caso casos[] = {
      {"protesto em 120 dias", [](TBolTitulo& t) { t.SetDiasDeProtesto(120); }, "prazo"},
      {"instrução de três dígitos", [](TBolTitulo& t) { t.Instrucao1 = "123"; }, "instrução 1"},
      {"CEP do avalista de nove dígitos",
       [](TBolTitulo& t) {
         // The e-mail forces record 5, where the guarantor's CEP is written. So the refused field
         // belongs to a later record, and still no record of the title may be left behind.
         t.Sacado->Email = "a@b.c";
         t.Sacado->SacadoAvalista.CEP = "123456789";
       },
       "CEP do sacador avalista"},
  };
  for (const auto& c : casos) {
    TBolTitulo& t = Modelo();
    c.ajuste(t);
    TBolLinhas linhas{"header"};
    const std::string m = Mensagem([&] { Itau().GerarRegistroTransacao400(t, linhas); });
    EXPECT_NE(m.find(c.campo), std::string::npos) << c.nome << ": " << m;
    EXPECT_EQ(linhas.size(), 1u) << c.nome;
  }
}

// ===========================================================================
// Golden files

// remessa400-itau.json, a beneficiary with a PIX key (record "3" closes every
// title): carteira 109 with a fine and a payer e-mail (records "1", "2",
// "5"), protest 5 calendar days ("81"); carteira 102 with three message
// lines (records "61", "62"); carteira 112 with a guarantor's CPF (kind 03),
// a second discount (record "5") and a negativation 15 days out ("66").
TEST(ItauGolden, Remessa400) {
  // The twelve lines are the header, three titles of four, three and three records, and the
  // trailer.
  const std::vector<std::string> l = LinhasDoGolden("341", "remessa400-itau.rem");
  ASSERT_EQ(l.size(), 12u);

  // The header matches the unit test, with the same beneficiary and the fixed clock's date.
  ConferirCampos(l[0], 400,
                 {{1, 11, "01REMESSA01"}, {12, 26, Texto("COBRANCA", 15)}, {27, 30, "0057"}, {31, 32, "00"},
                  {33, 37, "12345"}, {38, 38, "8"}, {39, 46, Brancos(8)}, {47, 76, Texto("EMPRESA MODELO LTDA", 30)},
                  {77, 79, "341"}, {80, 94, Texto("BANCO ITAU SA", 15)}, {95, 100, "120325"}, {101, 394, Brancos(294)},
                  {395, 400, "000001"}},
                 "header");

  // Title 1 follows the model's layout with another payer. Positions 157-158 hold 81 and 392-393
  // hold 05 from the calendar-day protest.
  ConferirCampos(l[1], 400,
                 {{1, 1, "1"}, {2, 3, "02"}, {4, 17, "11222333000181"}, {18, 21, "0057"}, {22, 23, "00"},
                  {24, 28, "12345"}, {29, 29, "8"}, {30, 33, Brancos(4)}, {34, 37, "0000"},
                  {38, 62, Texto("DUP-000123", 25)}, {63, 70, "00000001"}, {71, 83, Zeros(13)}, {84, 86, "109"},
                  {87, 107, Brancos(21)}, {108, 108, "I"}, {109, 110, "01"}, {111, 120, Texto("NF-1234", 10)},
                  {121, 126, "100325"}, {127, 139, "0000000015000"}, {140, 142, "341"}, {143, 147, "00000"},
                  {148, 149, "01"}, {150, 150, "N"}, {151, 156, "010325"}, {157, 158, "81"}, {159, 160, "00"},
                  {161, 173, "0000000000005"}, {174, 179, "050325"}, {180, 192, "0000000000150"},
                  {193, 205, Zeros(13)}, {206, 218, Zeros(13)}, {219, 220, "01"}, {221, 234, "00012345678909"},
                  {235, 264, Texto("JOSE DA SILVA", 30)}, {265, 274, Brancos(10)},
                  {275, 314, Texto("RUA DAS FLORES 100 APTO 12", 40)}, {315, 326, Texto("CENTRO", 12)},
                  {327, 334, "01001000"}, {335, 349, Texto("SAO PAULO", 15)}, {350, 351, "SP"},
                  {352, 381, Brancos(30)}, {382, 385, Brancos(4)}, {386, 391, "110325"}, {392, 393, "05"},
                  {394, 394, " "}, {395, 400, "000002"}},
                 "registro 1, título 1");
  ConferirCampos(l[2], 400,
                 {{1, 1, "2"}, {2, 2, "2"}, {3, 10, "11032025"}, {11, 23, "0000000000200"}, {24, 394, Brancos(371)},
                  {395, 400, "000003"}},
                 "registro 2, título 1");
  // Record 5 carries only the e-mail. With no guarantor the kind is 00, document and CEP are
  // zeros, and the discount date and value areas are blank.
  ConferirCampos(l[3], 400,
                 {{1, 1, "5"}, {2, 121, Texto("JOSE@EXAMPLE.COM", 120)}, {122, 123, "00"}, {124, 137, Zeros(14)},
                  {138, 177, Brancos(40)}, {178, 189, Brancos(12)}, {190, 197, Zeros(8)}, {198, 212, Brancos(15)},
                  {213, 214, Brancos(2)}, {215, 353, Brancos(139)}, {354, 359, Brancos(6)}, {360, 372, Brancos(13)},
                  {373, 378, Brancos(6)}, {379, 391, Brancos(13)}, {392, 394, Brancos(3)}, {395, 400, "000004"}},
                 "registro 5, título 1");
  // Without a txId, positions 79-142 of record 3 stay blank.
  ConferirCampos(l[4], 400,
                 {{1, 1, "3"}, {2, 78, Texto("COBRANCA@EMPRESAMODELO.COM.BR", 77)}, {79, 142, Brancos(64)},
                  {143, 394, Brancos(252)}, {395, 400, "000005"}},
                 "registro 3, título 1");

  // Carteira 102: the check digit weighs agency and account (5).
  ConferirCampos(l[5], 400,
                 {{1, 2, "61"}, {3, 6, "0057"}, {7, 8, "00"}, {9, 13, "12345"}, {14, 14, "8"}, {15, 17, "102"},
                  {18, 25, "12345678"}, {26, 26, "5"}, {27, 27, "0"}, {28, 31, "R$  "}, {32, 44, "0000000100000"},
                  {45, 54, "DUP-000124"}, {55, 60, "150425"}, {61, 62, "06"}, {63, 63, "A"}, {64, 69, "020325"},
                  {70, 71, "02"}, {72, 86, "011444777000161"}, {87, 116, Texto("COMERCIO XYZ LTDA", 30)},
                  {117, 125, Brancos(9)}, {126, 165, Texto("AVENIDA BRASIL 2000", 40)},
                  {166, 177, Texto("JARDINS", 12)}, {178, 185, "01430001"}, {186, 200, Texto("SAO PAULO", 15)},
                  {201, 202, "SP"}, {203, 232, Brancos(30)}, {233, 236, Brancos(4)},
                  {237, 291, Texto("PAGAVEL EM QUALQUER BANCO ATE O VENCIMENTO", 55)}, {292, 346, Brancos(55)},
                  {347, 348, "01"}, {349, 363, Zeros(15)}, {364, 394, Brancos(31)}, {395, 400, "000006"}},
                 "registro 61, título 2");
  // Three message lines fill the first three slots and leave the other two blank.
  ConferirCampos(l[6], 400,
                 {{1, 2, "62"}, {3, 71, Texto("LINHA 1", 69)}, {72, 140, Texto("LINHA 2", 69)},
                  {141, 209, Texto("LINHA 3", 69)}, {210, 278, Brancos(69)}, {279, 347, Brancos(69)},
                  {348, 394, Brancos(47)}, {395, 400, "000007"}},
                 "registro 62, título 2");
  // Only the type and the sequence are checked on the later PIX records.
  ConferirAlguns(l[7], {{1, 1, "3"}, {395, 400, "000008"}}, "registro 3, título 2");

  // For carteira 112, a CPF guarantor gives kind 03 with the document zero-filled to fourteen. The
  // value 5010 cents is written in thirteen digits, and species code 17 appears at 148-149.
  // Negativation writes 66 with 15 days at 392-393. There is no interest or first discount, so
  // 161-179 and 386-391 are zeros.
  ConferirCampos(l[8], 400,
                 {{1, 1, "1"}, {2, 3, "03"}, {4, 17, "00098765432100"}, {18, 21, "0057"}, {22, 23, "00"},
                  {24, 28, "12345"}, {29, 29, "8"}, {30, 33, Brancos(4)}, {34, 37, "0000"},
                  {38, 62, Texto("DUP-000125", 25)}, {63, 70, "00000003"}, {71, 83, Zeros(13)}, {84, 86, "112"},
                  {87, 107, Brancos(21)}, {108, 108, "I"}, {109, 110, "06"}, {111, 120, Texto("NF-1236", 10)},
                  {121, 126, "200525"}, {127, 139, "0000000005010"}, {140, 142, "341"}, {143, 147, "00000"},
                  {148, 149, "17"}, {150, 150, "N"}, {151, 156, "030325"}, {157, 158, "66"}, {159, 160, "00"},
                  {161, 173, Zeros(13)}, {174, 179, "000000"}, {180, 192, Zeros(13)}, {193, 205, Zeros(13)},
                  {206, 218, Zeros(13)}, {219, 220, "01"}, {221, 234, "00052998224725"},
                  {235, 264, Texto("ANA SOUZA", 30)}, {265, 274, Brancos(10)}, {275, 314, Texto("RUA A 1", 40)},
                  {315, 326, Texto("VILA NOVA", 12)}, {327, 334, "70000000"}, {335, 349, Texto("BRASILIA", 15)},
                  {350, 351, "DF"}, {352, 381, Texto("MARIA AVALISTA", 30)}, {382, 385, Brancos(4)},
                  {386, 391, "000000"}, {392, 393, "15"}, {394, 394, " "}, {395, 400, "000009"}},
                 "registro 1, título 3");
  // Record 5 here gives the guarantor's CPF kind 01, while record 1 used 03. Positions 354-372
  // hold the second discount.
  ConferirCampos(l[9], 400,
                 {{1, 1, "5"}, {2, 121, Brancos(120)}, {122, 123, "01"}, {124, 137, "00098765432100"},
                  {138, 177, Texto("RUA B 20 CASA", 40)}, {178, 189, Texto("ASA SUL", 12)}, {190, 197, "70200000"},
                  {198, 212, Texto("BRASILIA", 15)}, {213, 214, "DF"}, {215, 353, Brancos(139)},
                  {354, 359, "100525"}, {360, 372, "0000000000200"}, {373, 378, Brancos(6)},
                  {379, 391, Brancos(13)}, {392, 394, Brancos(3)}, {395, 400, "000010"}},
                 "registro 5, título 3");
  ConferirAlguns(l[10], {{1, 1, "3"}, {395, 400, "000011"}}, "registro 3, título 3");
  // The trailer is type 9 with a blank body, and its sequence equals the line count.
  ConferirCampos(l[11], 400, {{1, 1, "9"}, {2, 394, Brancos(393)}, {395, 400, "000012"}}, "trailer");

  // Beyond the field checks, generating from the JSON case must reproduce the committed file byte
  // for byte, including line separators and anything not listed above.
  EXPECT_EQ(RemessaDoCaso("341", "remessa400-itau.json"), LerBytes(Fixture("341", "remessa400-itau.rem")));
}

// remessa240-itau.json: carteira 109 with a fine (P, Q, R); carteira 102 with
// a fine, a second discount and a write-off 30 days out (P, Q, R); a
// write-off command (02) for carteira 112 with a fine gets no R. Batch
// trailer: 8 segments + 2, 3 titles, 1200.10; file trailer: 8 + 4.
TEST(ItauGolden, Remessa240) {
  // The twelve lines are the file header, the batch header, eight segments, the batch trailer and
  // the file trailer.
  const std::vector<std::string> l = LinhasDoGolden("341", "remessa240-itau.rem");
  ASSERT_EQ(l.size(), 12u);

  // ConferirAlguns checks only the listed spans. Position 18 holds kind 2 and the CNPJ, and 33-52
  // are blank for the agreement. The agency is zero-filled to five digits and the account to
  // twelve. Positions 144-151 hold the fixed clock's date, and the reserved tail matches
  // DefineReservadoHeaderArquivo.
  ConferirAlguns(l[0],
                 {{1, 8, "34100000"}, {18, 32, "211222333000181"}, {33, 52, Brancos(20)}, {53, 57, "00057"},
                  {58, 58, " "}, {59, 70, "000000012345"}, {71, 71, " "}, {72, 72, "8"},
                  {73, 102, Texto("EMPRESA MODELO LTDA", 30)}, {103, 132, Texto("BANCO ITAU SA", 30)},
                  {144, 151, "12032025"}, {158, 163, "000022"}, {164, 166, "040"}, {167, 171, "00000"},
                  {172, 240, Brancos(54) + "000" + Brancos(12)}},
                 "header de arquivo");
  // The batch header begins with 341, batch 0001, record type 1 and operation R. Agency and
  // account sit one position further right than in the file header.
  ConferirAlguns(l[1],
                 {{1, 9, "34100011R"}, {14, 16, "030"}, {34, 53, Brancos(20)}, {54, 58, "00057"}, {59, 59, " "},
                  {60, 71, "000000012345"}, {72, 72, " "}, {73, 73, "8"}},
                 "header de lote");

  // Title 1's segment P equals the unit test's segment P for the model title.
  ConferirCampos(l[2], 240,
                 {{1, 3, "341"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00001"}, {14, 14, "P"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 18, "0"}, {19, 22, "0057"}, {23, 23, " "}, {24, 30, Zeros(7)},
                  {31, 35, "12345"}, {36, 36, " "}, {37, 37, "8"}, {38, 40, "109"}, {41, 48, "00000001"},
                  {49, 49, "6"}, {50, 57, Brancos(8)}, {58, 62, "00000"}, {63, 72, Texto("NF-1234", 10)},
                  {73, 77, Brancos(5)}, {78, 85, "10032025"}, {86, 100, "000000000015000"}, {101, 105, "00000"},
                  {106, 106, "0"}, {107, 108, "01"}, {109, 109, "N"}, {110, 117, "01032025"}, {118, 118, "0"},
                  {119, 126, "11032025"}, {127, 141, "000000000000005"}, {142, 142, "0"}, {143, 150, "05032025"},
                  {151, 165, "000000000000150"}, {166, 180, Zeros(15)}, {181, 195, Zeros(15)},
                  {196, 220, Texto("DUP-000123", 25)}, {221, 221, "1"}, {222, 223, "05"}, {224, 224, "0"},
                  {225, 226, "00"}, {227, 240, "0000000000000 "}},
                 "segmento P, título 1");
  ConferirCampos(l[3], 240,
                 {{1, 3, "341"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00002"}, {14, 14, "Q"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 18, "1"}, {19, 33, "000012345678909"}, {34, 63, Texto("JOSE DA SILVA", 30)},
                  {64, 73, Brancos(10)}, {74, 113, Texto("RUA DAS FLORES 100 APTO 12", 40)},
                  {114, 128, Texto("CENTRO", 15)}, {129, 136, "01001000"}, {137, 151, Texto("SAO PAULO", 15)},
                  {152, 153, "SP"}, {154, 154, "0"}, {155, 169, Zeros(15)}, {170, 199, Brancos(30)},
                  {200, 209, Brancos(10)}, {210, 212, "000"}, {213, 240, Brancos(28)}},
                 "segmento Q, título 1");
  // Segment R carries only the fine, so both discount areas are zeros.
  ConferirCampos(l[4], 240,
                 {{1, 3, "341"}, {4, 7, "0001"}, {8, 8, "3"}, {9, 13, "00003"}, {14, 14, "R"}, {15, 15, " "},
                  {16, 17, "01"}, {18, 18, "0"}, {19, 26, Zeros(8)}, {27, 41, Zeros(15)}, {42, 42, "0"},
                  {43, 50, Zeros(8)}, {51, 65, Zeros(15)}, {66, 66, "2"}, {67, 74, "11032025"},
                  {75, 89, "000000000000200"}, {90, 99, Brancos(10)}, {100, 139, Brancos(40)},
                  {140, 199, Brancos(60)}, {200, 207, Zeros(8)}, {208, 215, Zeros(8)}, {216, 216, " "},
                  {217, 228, Zeros(12)}, {229, 230, Brancos(2)}, {231, 231, "0"}, {232, 240, Brancos(9)}},
                 "segmento R, título 1");

  // Carteira 102, kind "ctr" (CTR in any case, 06), accepted, no protest,
  // write-off 30 days after the due date.
  ConferirAlguns(l[5],
                 {{9, 14, "00004P"}, {38, 49, "102123456785"}, {107, 109, "06A"}, {221, 226, "000130"}},
                 "segmento P, título 2");
  // For a CNPJ payer, position 18 is 2 followed by fifteen digits.
  ConferirAlguns(l[6], {{9, 14, "00005Q"}, {18, 33, "2011444777000161"}}, "segmento Q, título 2");
  // The second discount is 0, its date and 10.00, and the fine is code 2, its date and 2.00.
  ConferirAlguns(l[7], {{9, 14, "00006R"}, {18, 41, "010042025000000000001000"}, {66, 89, "216042025000000000000200"}},
                 "segmento R, título 2");

  // Write-off command: "02" in P and Q, kind BDP (18), negativation 15 days.
  ConferirAlguns(l[8],
                 {{9, 17, "00007P 02"}, {38, 49, "112000000037"}, {107, 108, "18"}, {221, 223, "715"}},
                 "segmento P, título 3");
  // Segments P and Q keep sequence 7 and 8 and carry command 02. The guarantor has kind 1 with its
  // CPF, and its name starts at 170.
  ConferirAlguns(l[9],
                 {{9, 17, "00008Q 02"}, {154, 169, "1000098765432100"}, {170, 199, Texto("MARIA AVALISTA", 30)}},
                 "segmento Q, título 3");

  // Positions 18-23 count the batch's records, 24-29 its titles, and 30-46 hold the total with two
  // implied decimals. The write-off title counts among the three titles.
  ConferirAlguns(l[10], {{1, 8, "34100015"}, {18, 23, "000010"}, {24, 29, "000003"}, {30, 46, "00000000000120010"}},
                 "trailer de lote");
  // Positions 18-23 give one batch, and 24-29 give all twelve lines of the file.
  ConferirAlguns(l[11], {{1, 8, "34199999"}, {18, 23, "000001"}, {24, 29, "000012"}}, "trailer de arquivo");

  // The JSON case regenerated through the model must match the committed 240 file byte for byte.
  EXPECT_EQ(RemessaDoCaso("341", "remessa240-itau.json"), LerBytes(Fixture("341", "remessa240-itau.rem")));
}

}  // namespace
