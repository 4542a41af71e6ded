// The record engine alone: writing CNAB 400 detail-like records of about
// forty fields (thirty-odd values) from a plain context, and reading lines
// back by position. The later remittance must reach 1 million records written
// and 2 million lines read per second on one core, so the engine must be well
// above that. Each benchmark checks its output against an expected record
// before timing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "boleto/BolRegistro.h"
#include "boleto/BolTexto.h"

namespace {

using namespace bol::reg;
using bol::Money;
using bol::TDate;

// This is the number of lines written or read in each timed iteration. The titles behind them
// repeat every kTitles lines.
constexpr int kRecords = 100000;
constexpr int kTitles = 1024;  // distinct titles, cycled

// These are the raw values of one title as a caller would hold them. Several strings keep their
// punctuation (CNPJ, CPF, CEP), and the table's Digits step strips it when writing.
struct Titulo {
  std::int64_t tipoInscricao = 2;
  std::string cnpjCedente, agencia, agenciaDigito, conta, contaDigito, convenio;
  std::string seuNumero, nossoNumero, avalista, modalidade, carteira;
  std::int64_t comando = 1;
  std::string numeroDocumento;
  // A date of 0 means no date. It is written as all zeros and read back as 0, as title 0's
  // discount date shows in ExpectedFirst and CheckFirst.
  TDate vencimento = 0, emissao = 0, dataDesconto = 0;
  Money valor, juros, desconto, iof, abatimento;
  std::int64_t especie = 1;
  bool aceite = false;
  std::string instrucao1, instrucao2;
  std::int64_t tipoSacado = 1;
  std::string cnpjSacado, nomeSacado, endereco, bairro, cep, cidade, uf, mensagem;
  std::int64_t diasProtesto = 0;
};

// The context of one record: the title and the file's counter.
struct Ctx {
  // This is not owned. It points into the vector from MakeTitulos, which outlives every write in
  // these benchmarks.
  const Titulo* t;
  // This is written to positions 395-400. The benchmarks number lines from 2 (i + 2), so title 0
  // carries sequence 2.
  std::int64_t sequencia;
};

// CNAB 400 detail shaped like the Banco do Brasil type "7" record.
constexpr Field<Ctx> kDetalhe[] = {
    {"tipo de registro", 1, 1, Num, Lit("7")},
    {"tipo de inscrição do beneficiário", 2, 3, Num, [](const Ctx& c) { return c.t->tipoInscricao; }},
    {"CNPJ do beneficiário", 4, 17, Num, [](const Ctx& c, Scratch& s) { return s.Digits(c.t->cnpjCedente); }},
    {"agência", 18, 21, Num, [](const Ctx& c) -> std::string_view { return c.t->agencia; }},
    {"dígito da agência", 22, 22, Alpha, [](const Ctx& c) -> std::string_view { return c.t->agenciaDigito; }},
    {"conta", 23, 30, Alpha, [](const Ctx& c) -> std::string_view { return c.t->conta; }, KeepRight},
    {"dígito da conta", 31, 31, Alpha, [](const Ctx& c) -> std::string_view { return c.t->contaDigito; }},
    {"convênio", 32, 38, AlphaRight, [](const Ctx& c) -> std::string_view { return c.t->convenio; }},
    {"seu número", 39, 63, Alpha, [](const Ctx& c) -> std::string_view { return c.t->seuNumero; }},
    {"nosso número", 64, 80, Num, [](const Ctx& c) -> std::string_view { return c.t->nossoNumero; }},
    {"zeros", 81, 84, Num, Lit("0000")},
    {"brancos", 85, 87, Alpha, Blanks},
    {"indicativo de avalista", 88, 88, Alpha, [](const Ctx& c) { return c.t->avalista.empty() ? ' ' : 'A'; }},
    {"brancos", 89, 91, Alpha, Blanks},
    {"modalidade", 92, 94, Num, [](const Ctx& c) -> std::string_view { return c.t->modalidade; }},
    {"zeros", 95, 101, Num, Zeros},
    {"tipo de cobrança", 102, 106, Alpha, Blanks},
    {"carteira", 107, 108, Alpha, [](const Ctx& c) -> std::string_view { return c.t->carteira; }},
    {"comando", 109, 110, Num, [](const Ctx& c) { return c.t->comando; }},
    {"número do documento", 111, 120, Alpha,
     [](const Ctx& c) -> std::string_view { return c.t->numeroDocumento; }},
    {"vencimento", 121, 126, Date("ddmmyy"), [](const Ctx& c) { return c.t->vencimento; }},
    {"valor do título", 127, 139, Num(2), [](const Ctx& c) { return c.t->valor; }},
    {"banco", 140, 142, Num, Lit("001")},
    {"agência cobradora", 143, 146, Num, Zeros},
    {"branco", 147, 147, Alpha, Blanks},
    {"espécie", 148, 149, Num, [](const Ctx& c) { return c.t->especie; }},
    {"aceite", 150, 150, Alpha, [](const Ctx& c) { return c.t->aceite ? 'A' : 'N'; }},
    {"data de emissão", 151, 156, Date("ddmmyy"), [](const Ctx& c) { return c.t->emissao; }},
    {"instruções", 157, 160, Num,
     [](const Ctx& c, Scratch& s) { return s.Append(c.t->instrucao1).Append(c.t->instrucao2).View(); }},
    {"juros de mora", 161, 173, Num(2), [](const Ctx& c) { return c.t->juros; }},
    {"data do desconto", 174, 179, Date("ddmmyy"), [](const Ctx& c) { return c.t->dataDesconto; }},
    {"valor do desconto", 180, 192, Num(2), [](const Ctx& c) { return c.t->desconto; }},
    {"valor do IOF", 193, 205, Num(2), [](const Ctx& c) { return c.t->iof; }},
    {"valor do abatimento", 206, 218, Num(2), [](const Ctx& c) { return c.t->abatimento; }},
    {"tipo de inscrição do pagador", 219, 220, Num, [](const Ctx& c) { return c.t->tipoSacado; }},
    {"CNPJ/CPF do pagador", 221, 234, Num,
     [](const Ctx& c, Scratch& s) { return s.Digits(c.t->cnpjSacado); }},
    {"nome do pagador", 235, 271, Alpha, [](const Ctx& c) -> std::string_view { return c.t->nomeSacado; }},
    {"brancos", 272, 274, Alpha, Blanks},
    {"endereço do pagador", 275, 314, Alpha, [](const Ctx& c) -> std::string_view { return c.t->endereco; }},
    {"bairro", 315, 326, Alpha, [](const Ctx& c) -> std::string_view { return c.t->bairro; }},
    {"CEP", 327, 334, AlphaRight, [](const Ctx& c, Scratch& s) { return s.Digits(c.t->cep); }},
    {"cidade", 335, 349, Alpha, [](const Ctx& c) -> std::string_view { return c.t->cidade; }},
    {"UF", 350, 351, Alpha, [](const Ctx& c) -> std::string_view { return c.t->uf; }},
    {"observação", 352, 391, Alpha, [](const Ctx& c) -> std::string_view { return c.t->mensagem; }},
    {"dias para protesto", 392, 393, Num, [](const Ctx& c) { return c.t->diasProtesto; }},
    {"branco", 394, 394, Alpha, Blanks},
    {"número sequencial", 395, 400, Num, [](const Ctx& c) { return c.sequencia; }},
};
// This is a compile-time check of the table against the 400-position record. A field change that
// fails it stops the build rather than a benchmark.
static_assert(Covers(kDetalhe, 400));
// The Upper option uppercases the letters of the written text, which is why ExpectedFirst holds
// "CLIENTE DE TESTE NUMERO 0". WriteFile uses this record; MakeFile builds its own with the option
// it is given.
constexpr Record kRegDetalhe{"detalhe CNAB 400", 400, kDetalhe, Upper};

// These values vary with i. The seu número, nosso número, document number and payer's name vary
// with i itself. The avalista is set on every third title, the due date cycles over 60 days and
// the interest over 7 cents. Discount and discount date are set only on odd i.
Titulo MakeTitulo(int i) {
  Titulo t;
  t.cnpjCedente = "12.345.678/0001-90";
  t.agencia = "1234";
  t.agenciaDigito = "5";
  t.conta = "000012345678";
  t.contaDigito = "9";
  t.convenio = "1234567";
  t.seuNumero = "DUP-" + bol::IntToStr(100000 + i) + "/1";
  // For i = 0 this gives "1234567" plus the padded index, 17 positions in all, matching the nosso
  // número field at 64-80.
  t.nossoNumero = "1234567" + bol::PadLeft(bol::IntToStr(i), 10);
  t.avalista = i % 3 == 0 ? "Avalista" : "";
  t.modalidade = "19";
  t.carteira = "17";
  t.numeroDocumento = bol::IntToStr(500000 + i);
  t.vencimento = bol::EncodeDate(2025, 3, 10) + i % 60;
  t.emissao = bol::EncodeDate(2025, 2, 1);
  t.valor = Money::FromCents(123456 + i);
  t.juros = Money::FromCents(41 + i % 7);
  t.desconto = i % 2 ? Money::FromCents(1000) : Money();
  t.dataDesconto = i % 2 ? bol::EncodeDate(2025, 3, 1) : 0;
  t.instrucao1 = "06";
  t.instrucao2 = "00";
  t.cnpjSacado = "123.456.789-09";
  t.nomeSacado = "Cliente de teste numero " + bol::IntToStr(i);
  t.endereco = "Rua das Flores, 123, sala 4";
  t.bairro = "Centro";
  t.cep = "89010-000";
  t.cidade = "Blumenau";
  t.uf = "SC";
  t.mensagem = "Nao receber apos o vencimento";
  t.diasProtesto = 5;
  return t;
}

// These titles are built once, outside any timed loop. The reserve keeps push_back from
// reallocating the 1024 elements.
std::vector<Titulo> MakeTitulos() {
  std::vector<Titulo> v;
  v.reserve(kTitles);
  for (int i = 0; i < kTitles; ++i) v.push_back(MakeTitulo(i));
  return v;
}

// Title 0, sequence 2, written from the positions of the table above by hand.
std::string ExpectedFirst() {
  // Title 0 is even and a multiple of 3. So it has an avalista ("A" at 88) and no discount (zeros
  // at 174-192).
  std::string e;
  e += "7";                                                 // 1
  e += "02";                                                // 2-3
  // These are the digits of "12.345.678/0001-90" with the punctuation removed by Digits: exactly
  // 14, filling the field.
  e += "12345678000190";                                    // 4-17
  e += "1234";                                              // 18-21
  e += "5";                                                 // 22
  e += "12345678";                                          // 23-30 rightmost 8 of the account
  e += "9";                                                 // 31
  e += "1234567";                                           // 32-38
  // "DUP-" plus IntToStr(100000 + 0) plus "/1", left-aligned and blank-filled in 25 positions as
  // an Alpha field.
  e += bol::PadRight("DUP-100000/1", 25);                   // 39-63
  e += "12345670000000000";                                 // 64-80
  e += "0000";                                              // 81-84
  e += "   ";                                               // 85-87
  e += "A";                                                 // 88
  e += "   ";                                               // 89-91
  // The modalidade "19" is a Num field of 3 positions, so it is right-aligned with a leading zero.
  e += "019";                                               // 92-94
  e += "0000000";                                           // 95-101
  e += "     ";                                             // 102-106
  e += "17";                                                // 107-108
  e += "01";                                                // 109-110
  // The document number 500000 is an Alpha field, so it is left-aligned with four trailing blanks.
  e += "500000    ";                                        // 111-120
  // The due date is 10 March 2025 plus 0 % 60 days, in ddmmyy.
  e += "100325";                                            // 121-126
  // 123456 cents in 13 digits with two implied decimals.
  e += "0000000123456";                                     // 127-139
  e += "001";                                               // 140-142
  e += "0000";                                              // 143-146
  e += " ";                                                 // 147
  e += "01";                                                // 148-149
  e += "N";                                                 // 150
  e += "010225";                                            // 151-156
  // Instructions "06" and "00" are concatenated in Scratch into one 4-position field.
  e += "0600";                                              // 157-160
  // The interest is 41 + 0 % 7 cents.
  e += "0000000000041";                                     // 161-173
  e += "000000";                                            // 174-179
  e += "0000000000000";                                     // 180-192
  e += "0000000000000";                                     // 193-205
  e += "0000000000000";                                     // 206-218
  e += "01";                                                // 219-220
  // The payer's CPF reduces to 11 digits and is right-aligned in 14 positions with three leading
  // zeros.
  e += "00012345678909";                                    // 221-234
  e += bol::PadRight("CLIENTE DE TESTE NUMERO 0", 37);      // 235-271
  e += "   ";                                               // 272-274
  e += bol::PadRight("RUA DAS FLORES, 123, SALA 4", 40);    // 275-314
  e += "CENTRO      ";                                      // 315-326
  // The CEP's digits are exactly 8 and fill the field, so its right alignment leaves no padding to
  // see.
  e += "89010000";                                          // 327-334
  e += "BLUMENAU       ";                                   // 335-349
  e += "SC";                                                // 350-351
  e += bol::PadRight("NAO RECEBER APOS O VENCIMENTO", 40);  // 352-391
  e += "05";                                                // 392-393
  e += " ";                                                 // 394
  e += "000002";                                            // 395-400
  return e;
}

// Writes kRecords records into one file text, CR LF after each: the table
// loop (Write(rec, ctx)) or the compiled form (Write<rec>(ctx)).
template <bool kCompiled>
void WriteFile(benchmark::State& state) {
  // The titles are made before the check and the timed loop, so neither their construction nor the
  // check is timed.
  const std::vector<Titulo> titulos = MakeTitulos();
  LineWriter w;
  // kCompiled is fixed per instantiation. One body serves both the table loop and the compiled
  // write, which keeps the two benchmarks doing the same work around the write.
  auto write = [&](const Ctx& c) { return kCompiled ? w.Write<kRegDetalhe>(c) : w.Write(kRegDetalhe, c); };
  // Title 0 with sequence 2 must match the hand-written record exactly. Otherwise the benchmark is
  // skipped before any timing.
  if (std::string(write(Ctx{&titulos[0], 2})) != ExpectedFirst()) {
    state.SkipWithError("the written record differs from the expected one");
    return;
  }
  std::string file;
  // Each record takes 400 bytes plus CR LF, so 402. Since clear keeps the capacity, no iteration
  // reallocates the 40,200,000-byte file.
  file.reserve(static_cast<std::size_t>(kRecords) * 402);
  for (auto _ : state) {
    file.clear();
    for (int i = 0; i < kRecords; ++i) {
      // Cycling i % kTitles reuses the 1024 titles. Sequences run from 2 to kRecords + 1.
      file.append(write(Ctx{&titulos[static_cast<std::size_t>(i % kTitles)], i + 2}));
      file.append("\r\n");
    }
    // Without these the compiler could drop the appends, since the file is otherwise never read.
    benchmark::DoNotOptimize(file.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  // The file's size from the last iteration stands for every iteration; each one writes the same
  // 40,200,000 bytes.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}

void BM_WriteDetalhe400(benchmark::State& state) {
  WriteFile<false>(state);
}
BENCHMARK(BM_WriteDetalhe400)->Unit(benchmark::kMillisecond);

void BM_WriteDetalhe400Compiled(benchmark::State& state) {
  WriteFile<true>(state);
}
BENCHMARK(BM_WriteDetalhe400Compiled)->Unit(benchmark::kMillisecond);

// What a return reader takes from a detail line.
struct Lido {
  std::int64_t tipo = 0;
  std::string_view cnpj, seuNumero, nossoNumero, carteira, numeroDocumento, nome, cidade, uf;
  std::int64_t comando = 0, especie = 0, diasProtesto = 0, sequencia = 0, inscricao = 0;
  TDate vencimento = 0, emissao = 0, dataDesconto = 0;
  Money valor, juros, desconto, iof, abatimento;
};

// The fields are read by position in record order. IntOr gives 0 as its fallback and Money reads
// two implied decimals. Text returns the field without its padding, since CheckFirst expects
// "DUP-100000/1" from a 25-position field. Raw keeps the CNPJ's positions as they are.
Lido ReadLine(const LineReader& r) {
  Lido l;
  l.tipo = r.Int(1, 1, "tipo de registro");
  l.inscricao = r.IntOr(2, 3, 0, "tipo de inscrição");
  l.cnpj = r.Raw(4, 17, "CNPJ");
  l.seuNumero = r.Text(39, 63, "seu número");
  l.nossoNumero = r.Text(64, 80, "nosso número");
  l.carteira = r.Text(107, 108, "carteira");
  l.comando = r.IntOr(109, 110, 0, "comando");
  l.numeroDocumento = r.Text(111, 120, "número do documento");
  l.vencimento = r.Date(121, 126, "ddmmyy", "vencimento");
  l.valor = r.Money(127, 139, 2, "valor do título");
  l.especie = r.IntOr(148, 149, 0, "espécie");
  l.emissao = r.Date(151, 156, "ddmmyy", "emissão");
  l.juros = r.Money(161, 173, 2, "juros");
  l.dataDesconto = r.Date(174, 179, "ddmmyy", "data do desconto");
  l.desconto = r.Money(180, 192, 2, "desconto");
  l.iof = r.Money(193, 205, 2, "IOF");
  l.abatimento = r.Money(206, 218, 2, "abatimento");
  l.nome = r.Text(235, 271, "nome do pagador");
  l.cidade = r.Text(335, 349, "cidade");
  l.uf = r.Text(350, 351, "UF");
  l.diasProtesto = r.IntOr(392, 393, 0, "dias para protesto");
  l.sequencia = r.Int(395, 400, "número sequencial");
  return l;
}

// These are title 0's values, read back from sequence 2. The name is uppercase because the file
// was written with Upper. The discount date and value are empty because 0 is even.
bool CheckFirst(const Lido& l) {
  return l.tipo == 7 && l.inscricao == 2 && l.cnpj == "12345678000190" && l.seuNumero == "DUP-100000/1" &&
         l.nossoNumero == "12345670000000000" && l.carteira == "17" && l.comando == 1 &&
         l.numeroDocumento == "500000" && l.vencimento == bol::EncodeDate(2025, 3, 10) &&
         l.valor == Money::FromCents(123456) && l.especie == 1 && l.emissao == bol::EncodeDate(2025, 2, 1) &&
         l.juros == Money::FromCents(41) && l.dataDesconto == 0 && l.desconto == Money() &&
         l.iof == Money() && l.abatimento == Money() && l.nome == "CLIENTE DE TESTE NUMERO 0" &&
         l.cidade == "BLUMENAU" && l.uf == "SC" && l.diasProtesto == 5 && l.sequencia == 2;
}

// A return file of kRecords lines in one buffer, written by the engine
// (checked against the hand-written record above).
struct RetornoFile {
  std::string text;
  std::vector<std::string_view> lines;
};

// The end offsets are kept as sizes, and the views are made only after the last append. Pointers
// taken during the appends would dangle each time text reallocates. recordOpt lets the UTF-8 case
// write without Upper.
RetornoFile MakeFile(const std::vector<Titulo>& titulos, Opt recordOpt) {
  RetornoFile f;
  const Record<Ctx> rec("detalhe CNAB 400", 400, kDetalhe, recordOpt);
  LineWriter w;
  std::vector<std::size_t> ends;
  for (int i = 0; i < kRecords; ++i) {
    f.text.append(w.Write(rec, Ctx{&titulos[static_cast<std::size_t>(i % kTitles)], i + 2}));
    ends.push_back(f.text.size());
  }
  std::size_t begin = 0;
  for (std::size_t end : ends) {
    f.lines.emplace_back(f.text.data() + begin, end - begin);
    begin = end;
  }
  return f;
}

void BM_ReadDetalhe400(benchmark::State& state) {
  const RetornoFile f = MakeFile(MakeTitulos(), Upper);
  // The engine's first line must equal the hand-written record, and reading it back must give
  // title 0's values. Both checks run before timing.
  if (f.lines[0] != ExpectedFirst() || !CheckFirst(ReadLine(LineReader(f.lines[0], 1)))) {
    state.SkipWithError("the read fields differ from the expected ones");
    return;
  }
  for (auto _ : state) {
    std::int64_t sum = 0;
    int n = 0;
    for (std::string_view line : f.lines) {
      // The reader gets its line number counted from 1. sum feeds on every line's value, sequence
      // and name length, so the reads cannot be dropped.
      const Lido l = ReadLine(LineReader(line, ++n));
      sum += l.valor.Raw() + l.sequencia + static_cast<std::int64_t>(l.nome.size());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadDetalhe400)->Unit(benchmark::kMillisecond);

// Lines holding accented text (the payer's name and town): positions are
// walked by code point.
void BM_ReadDetalhe400Utf8(benchmark::State& state) {
  // The titles are copied so they can be changed. Every payer gets an accented name and town, and
  // the file is written with no options, so the mixed case survives for the check.
  std::vector<Titulo> titulos = MakeTitulos();
  for (Titulo& t : titulos) {
    t.nomeSacado = "Associação São João " + t.numeroDocumento;
    t.cidade = "Florianópolis";
  }
  // In UTF-8 each line is 405 bytes for its 400 positions. "Associação São João 500000" is 26 code
  // points but 30 bytes, and "Florianópolis" is 13 code points but 14 bytes.
  const RetornoFile f = MakeFile(titulos, {});
  const Lido first = ReadLine(LineReader(f.lines[0], 1));
  if (first.nome != "Associação São João 500000" || first.cidade != "Florianópolis" || first.sequencia != 2 ||
      first.valor != Money::FromCents(123456)) {
    state.SkipWithError("the read fields differ from the expected ones");
    return;
  }
  for (auto _ : state) {
    std::int64_t sum = 0;
    int n = 0;
    for (std::string_view line : f.lines) {
      const Lido l = ReadLine(LineReader(line, ++n));
      // Here l.nome.size() counts bytes, so the name adds 30 per line rather than its 26 code
      // points.
      sum += l.valor.Raw() + l.sequencia + static_cast<std::int64_t>(l.nome.size());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadDetalhe400Utf8)->Unit(benchmark::kMillisecond);

// The same fields through a read table with setters.
constexpr ReadField<Lido> kLeitura[] = {
    {"tipo de registro", 1, 1, as::Int, [](Lido& l, std::int64_t v) { l.tipo = v; }},
    {"tipo de inscrição", 2, 3, as::IntOr(0), [](Lido& l, std::int64_t v) { l.inscricao = v; }},
    {"CNPJ", 4, 17, as::Raw, [](Lido& l, std::string_view v) { l.cnpj = v; }},
    {"seu número", 39, 63, as::Text, [](Lido& l, std::string_view v) { l.seuNumero = v; }},
    {"nosso número", 64, 80, as::Text, [](Lido& l, std::string_view v) { l.nossoNumero = v; }},
    {"carteira", 107, 108, as::Text, [](Lido& l, std::string_view v) { l.carteira = v; }},
    {"comando", 109, 110, as::IntOr(0), [](Lido& l, std::int64_t v) { l.comando = v; }},
    {"número do documento", 111, 120, as::Text, [](Lido& l, std::string_view v) { l.numeroDocumento = v; }},
    {"vencimento", 121, 126, as::Date("ddmmyy"),
     [](Lido& l, std::int64_t v) { l.vencimento = static_cast<TDate>(v); }},
    {"valor do título", 127, 139, as::Money(2), [](Lido& l, Money v) { l.valor = v; }},
    {"espécie", 148, 149, as::IntOr(0), [](Lido& l, std::int64_t v) { l.especie = v; }},
    {"emissão", 151, 156, as::Date("ddmmyy"),
     [](Lido& l, std::int64_t v) { l.emissao = static_cast<TDate>(v); }},
    {"juros", 161, 173, as::Money(2), [](Lido& l, Money v) { l.juros = v; }},
    {"data do desconto", 174, 179, as::Date("ddmmyy"),
     [](Lido& l, std::int64_t v) { l.dataDesconto = static_cast<TDate>(v); }},
    {"desconto", 180, 192, as::Money(2), [](Lido& l, Money v) { l.desconto = v; }},
    {"IOF", 193, 205, as::Money(2), [](Lido& l, Money v) { l.iof = v; }},
    {"abatimento", 206, 218, as::Money(2), [](Lido& l, Money v) { l.abatimento = v; }},
    {"nome do pagador", 235, 271, as::Text, [](Lido& l, std::string_view v) { l.nome = v; }},
    {"cidade", 335, 349, as::Text, [](Lido& l, std::string_view v) { l.cidade = v; }},
    {"UF", 350, 351, as::Text, [](Lido& l, std::string_view v) { l.uf = v; }},
    {"dias para protesto", 392, 393, as::IntOr(0), [](Lido& l, std::int64_t v) { l.diasProtesto = v; }},
    {"número sequencial", 395, 400, as::Int, [](Lido& l, std::int64_t v) { l.sequencia = v; }},
};
// This is a compile-time check of the read table. A table that fails it stops the build.
static_assert(ValidReadTable(kLeitura));

// These are the same file and checks as BM_ReadDetalhe400, with one difference: the setters in
// kLeitura fill the fields instead of the hand-written ReadLine. The dates arrive as integers and
// are cast to TDate.
void BM_ReadDetalhe400Table(benchmark::State& state) {
  const RetornoFile f = MakeFile(MakeTitulos(), Upper);
  Lido first;
  Read(kLeitura, LineReader(f.lines[0], 1), first);
  if (!CheckFirst(first)) {
    state.SkipWithError("the read fields differ from the expected ones");
    return;
  }
  for (auto _ : state) {
    std::int64_t sum = 0;
    int n = 0;
    for (std::string_view line : f.lines) {
      // A fresh Lido for each line means no value left from the previous line can stand in for a
      // field the table skips.
      Lido l;
      Read(kLeitura, LineReader(line, ++n), l);
      sum += l.valor.Raw() + l.sequencia + static_cast<std::int64_t>(l.nome.size());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ReadDetalhe400Table)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
