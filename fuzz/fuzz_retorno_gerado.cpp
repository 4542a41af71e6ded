// Valid returns with random field contents, for every bank and layout the
// readers serve, read by the component and checked title by title against a
// plain reading of the same positions.
//
// A return starts from the real fixture of its layout (tests/fixtures/<bank>/),
// read by the component configured with the fixture's case, so its header
// holds the account's beneficiary fields, its trailer the right counts and
// its records the layout's grammar. The input picks the layout (first byte)
// and seeds the contents. In CNAB 240 the batch holds one to eight of the
// fixture's titles (each with its completing segments) with the counts set
// to match; CNAB 400 keeps the fixture's records, since several of its
// trailers carry the bank's own totals. In every title record and its segment U, the
// amounts, the dates and the tail of the "nosso número" that the table below
// names get random valid values (digits; real calendar dates). The file's
// occurrence codes stay, since some codes change which fields a reader takes;
// they are still compared. A strict, correct reader must accept every such
// file; a refusal or a field that differs from the plain reading stops the
// run with both values. Then each field of the first title that the table
// names is written, one at a time, in a shape its layout does not allow (an
// amount with a blank or a letter among its digits, a date of 31/02, 00/00,
// month 13 or with a letter): the reader must refuse that file, naming the
// record's line.
//
// The positions are this target's own table, written from the layouts'
// descriptions; nothing is taken from the readers' tables. The corpus
// (corpus/retorno_gerado/) holds eight seeds per layout: the layout's index in
// the table, a seed byte and 0x5a.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "boleto/BolBoleto.h"
#include "boleto/BolData.h"
#include "boleto/BolErro.h"
#include "boleto/BolMoney.h"
#include "tools/bolfile/Caso.h"
#include "tools/bolfile/Json.h"

namespace {

// What a field of a title record becomes in the title.
enum class Campo {
  Ocorrencia,      // occurrence code, two digits (kept, compared)
  NossoNumero,     // the title's "nosso número" ends with the field's last seven digits
  ValorDocumento,  // amounts in cents
  ValorPago,
  ValorRecebido,
  Vencimento,      // dates, "ddmmyy" or "ddmmyyyy" by the field's width
  DataOcorrencia,
  DataCredito,
  // Segment U's net credit where the layout makes it the amount paid
  // (U 78-92) less the fee (T 199-213): written from those two, not drawn.
  Liquido,
};

// Where the field stands: the title record itself, or (CNAB 240) the segment
// U that completes it.
enum class Registro { Titulo, SegmentoU };

struct Posicao {
  Campo campo;
  Registro registro;
  int first;  // 1-based, inclusive, as the layouts give them
  int last;
  // Only in a title of this occurrence code (the field means something else
  // in the others); null: in every title.
  const char* soNaOcorrencia = nullptr;
  // A value the layout cannot read there is damage, refused naming the
  // line; false: the layout reads the field only when it holds a value
  // (Banco do Nordeste's credit date among a paid title's reason flags).
  bool danoRecusado = true;
};

// One layout: the fixture and the case that configures the component for it,
// the record types that open a title (CNAB 400; CNAB 240 opens one with
// segment T), those whose fields the table describes, and the table.
struct Layout {
  const char* pasta;
  const char* retorno;
  const char* caso;
  int largura;
  const char* tiposTitulo;     // CNAB 400
  const char* tiposAleatorios;  // CNAB 400: records whose fields get random values
  std::vector<Posicao> campos;
};

using C = Campo;
constexpr Registro T = Registro::Titulo;
constexpr Registro U = Registro::SegmentoU;

// CNAB 400 detail: occurrence, dates and amounts where most layouts keep them.
std::vector<Posicao> Cnab400(std::vector<Posicao> proprios) {
  std::vector<Posicao> v = {{C::Ocorrencia, T, 109, 110},     {C::DataOcorrencia, T, 111, 116},
                            {C::Vencimento, T, 147, 152},     {C::ValorDocumento, T, 153, 165},
                            {C::ValorRecebido, T, 254, 266}};
  v.insert(v.end(), proprios.begin(), proprios.end());
  return v;
}

// CNAB 240 segments T and U of the FEBRABAN layout.
std::vector<Posicao> Cnab240(std::vector<Posicao> proprios) {
  std::vector<Posicao> v = {{C::Ocorrencia, T, 16, 17}, {C::Vencimento, T, 74, 81}, {C::ValorDocumento, T, 82, 96},
                            {C::DataCredito, U, 146, 153}};
  v.insert(v.end(), proprios.begin(), proprios.end());
  return v;
}

// U: paid amount at 78-92 and the net credited amount at 93-107.
const std::vector<Posicao> kPagoLiquido = {{C::ValorPago, U, 78, 92}, {C::ValorRecebido, U, 93, 107},
                                           {C::DataOcorrencia, U, 138, 145}};
// U: the amount paid read as the received one.
const std::vector<Posicao> kRecebidoU = {{C::ValorRecebido, U, 78, 92}, {C::DataOcorrencia, U, 138, 145}};

std::vector<Posicao> Mais(std::vector<Posicao> a, const std::vector<Posicao>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> kLayouts = {
      {"001", "retorno240.ret", "retorno240-bb.json", 240, "", "", Cnab240(kPagoLiquido)},
      {"001", "retorno400convenio6.ret", "retorno400convenio6-bb.json", 400, "1", "1",
       Cnab400({{C::DataCredito, T, 176, 181}})},
      {"001", "retorno400convenio7.ret", "retorno400convenio7-le-cedente.json", 400, "71", "71",
       Cnab400({{C::DataCredito, T, 176, 181}})},
      {"004", "retorno400.ret", "retorno400-nordeste.json", 400, "1", "1",
       Cnab400({{C::NossoNumero, T, 63, 69}, {C::DataCredito, T, 296, 301, "06", false}})},
      {"104", "retorno240.ret", "retorno240-caixa.json", 240, "", "",
       Cnab240(Mais(kPagoLiquido, {{C::NossoNumero, T, 42, 56}}))},
      {"104", "retorno240v047.ret", "retorno240v047-caixa.json", 240, "", "",
       Cnab240(Mais(kPagoLiquido, {{C::NossoNumero, T, 42, 56}}))},
      {"104", "retorno240v107.ret", "retorno240v107-caixa.json", 240, "", "",
       Cnab240(Mais(kPagoLiquido, {{C::NossoNumero, T, 42, 56}}))},
      {"104", "retorno400.ret", "retorno400-caixa.json", 400, "17", "1",
       Cnab400({{C::NossoNumero, T, 59, 73}, {C::DataCredito, T, 294, 299}})},
      {"133", "retorno240.ret", "retorno240-cresol.json", 240, "", "",
       Cnab240(Mais(kRecebidoU, {{C::NossoNumero, T, 38, 48}}))},
      {"133", "retorno400.ret", "retorno400-cresol.json", 400, "1", "1",
       Cnab400({{C::ValorPago, T, 254, 266}, {C::NossoNumero, T, 71, 81}, {C::DataCredito, T, 296, 301}})},
      {"136", "retorno240.ret", "retorno240-unicred.json", 240, "", "",
       Cnab240(Mais(kRecebidoU, {{C::Liquido, U, 93, 107}}))},
      {"136", "retorno400.ret", "retorno400-unicred.json", 400, "1", "1",
       {{C::Ocorrencia, T, 109, 110},
        {C::DataOcorrencia, T, 111, 116},
        {C::Vencimento, T, 147, 152},
        {C::ValorDocumento, T, 153, 165},
        {C::ValorPago, T, 254, 266},
        {C::ValorRecebido, T, 306, 318},
        {C::NossoNumero, T, 46, 62},
        {C::DataCredito, T, 176, 181}}},
      {"208", "retorno240.ret", "retorno240-btg.json", 240, "", "",
       {{C::Ocorrencia, T, 16, 17},
        {C::Vencimento, T, 74, 81},
        {C::ValorDocumento, T, 82, 96},
        {C::NossoNumero, T, 47, 57},
        {C::ValorRecebido, U, 78, 92},
        {C::DataOcorrencia, U, 158, 165},
        {C::DataCredito, U, 146, 153}}},
      {"218", "retorno400.ret", "retorno400-bs2.json", 400, "1", "1",
       {{C::Ocorrencia, T, 110, 111},
        {C::DataOcorrencia, T, 112, 119},
        {C::Vencimento, T, 146, 153},
        {C::ValorDocumento, T, 154, 166},
        {C::ValorPago, T, 253, 265},
        {C::ValorRecebido, T, 253, 265},
        {C::DataCredito, T, 167, 174},
        {C::NossoNumero, T, 60, 70}}},
      {"237", "retorno240.ret", "retorno240-bradesco.json", 240, "", "",
       Cnab240(Mais(kRecebidoU, {{C::NossoNumero, T, 46, 56}}))},
      {"237", "retorno400.ret", "retorno400-bradesco.json", 400, "1", "1",
       Cnab400({{C::ValorPago, T, 254, 266}, {C::NossoNumero, T, 71, 81}, {C::DataCredito, T, 296, 301}})},
      {"336", "retorno400.ret", "retorno400-c6.json", 400, "1", "1",
       Cnab400({{C::ValorPago, T, 254, 266}, {C::NossoNumero, T, 71, 80}, {C::DataCredito, T, 296, 301}})},
      {"341", "retorno240.ret", "retorno240-itau.json", 240, "", "",
       Cnab240(Mais(kRecebidoU, {{C::NossoNumero, T, 41, 48}}))},
      {"341", "retorno400.ret", "retorno400-itau.json", 400, "1", "1",
       Cnab400({{C::NossoNumero, T, 63, 70}, {C::DataCredito, T, 296, 301}})},
      {"707", "retorno400.ret", "retorno400-daycoval.json", 400, "1", "1", Cnab400({{C::NossoNumero, T, 63, 72}})},
      {"756", "retorno240.ret", "retorno240-bancoob.json", 240, "", "",
       Cnab240(Mais(kPagoLiquido, {{C::NossoNumero, T, 40, 47}}))},
      {"756", "retorno400.ret", "retorno400-bancoob.json", 400, "1", "1",
       Cnab400({{C::NossoNumero, T, 63, 73}, {C::DataCredito, T, 176, 181}})},
  };
  return kLayouts;
}

std::string LerArquivo(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  if (!f) {
    std::fprintf(stderr, "fixture ausente: %s\n", caminho.c_str());
    std::abort();
  }
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A fixture of the layout's folder, read once per run of the target.
const std::string& Fixture(const Layout& l, const char* nome) {
  static std::map<std::string, std::string> lidos;
  const char* raiz = std::getenv("COBRANCA_FIXTURES");
  const std::string caminho = std::string(raiz ? raiz : COBRANCA_FIXTURES_FUZZ) + "/" + l.pasta + "/" + nome;
  auto [it, novo] = lidos.try_emplace(caminho);
  if (novo) it->second = LerArquivo(caminho);
  return it->second;
}

// A small generator seeded by the input (splitmix64): one input, one file.
class Sorteio {
 public:
  explicit Sorteio(uint64_t semente) : s_(semente) {}
  uint64_t Proximo() {
    uint64_t z = (s_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int Entre(int min, int max) { return min + static_cast<int>(Proximo() % static_cast<uint64_t>(max - min + 1)); }

 private:
  uint64_t s_;
};

// What the plain reading of one title expects.
struct Esperado {
  int linha = 0;  // 1-based, for the message
  std::string ocorrencia;
  std::string nossoNumeroFim;
  bool temNossoNumero = false;
  int64_t documento = -1, pago = -1, recebido = -1;  // cents; -1: not compared
  bol::TDate vencimento = 0, dataOcorrencia = 0, dataCredito = 0;
  bool temVencimento = false, temDataOcorrencia = false, temDataCredito = false;
};

std::string Digitos(Sorteio& s, int n) {
  std::string d(static_cast<std::size_t>(n), '0');
  for (char& c : d) c = static_cast<char>('0' + s.Entre(0, 9));
  return d;
}

// Writes a random value into the field and records what the title must hold.
// A field that an earlier row of the table already filled (one amount read
// into two of the title's values) keeps its value.
void Sortear(std::string& linha, const Posicao& p, bool jaSorteado, Sorteio& s, Esperado& e) {
  const auto inicio = static_cast<std::size_t>(p.first - 1);
  const int largura = p.last - p.first + 1;
  auto escrever = [&](const std::string& texto) { linha.replace(inicio, texto.size(), texto); };
  switch (p.campo) {
    case Campo::Ocorrencia:
      e.ocorrencia = linha.substr(inicio, static_cast<std::size_t>(largura));
      return;
    case Campo::NossoNumero: {
      e.nossoNumeroFim = Digitos(s, 7);
      e.temNossoNumero = true;
      linha.replace(inicio + static_cast<std::size_t>(largura - 7), 7, e.nossoNumeroFim);
      return;
    }
    case Campo::ValorDocumento:
    case Campo::ValorPago:
    case Campo::ValorRecebido: {
      // Up to eleven significant digits, and leading zeros of any length.
      const int significativos = std::min(largura, 11);
      const std::string valor =
          std::string(static_cast<std::size_t>(largura - significativos), '0') + Digitos(s, significativos);
      const std::string cortado = std::string(static_cast<std::size_t>(s.Entre(0, significativos)), '0');
      const std::string texto =
          jaSorteado ? linha.substr(inicio, static_cast<std::size_t>(largura)) : cortado + valor.substr(cortado.size());
      escrever(texto);
      const int64_t centavos = std::stoll(texto);
      if (p.campo == Campo::ValorDocumento) e.documento = centavos;
      if (p.campo == Campo::ValorPago) e.pago = centavos;
      if (p.campo == Campo::ValorRecebido) e.recebido = centavos;
      return;
    }
    case Campo::Liquido:
      return;  // written once the title's other fields are (LiquidoDoPago)
    case Campo::Vencimento:
    case Campo::DataOcorrencia:
    case Campo::DataCredito: {
      // From 2001 to 2039: the two-digit years of "ddmmyy" are read in this century.
      const int ano = s.Entre(2001, 2039), mes = s.Entre(1, 12);
      const int dia = s.Entre(1, mes == 2 ? 28 : 30);
      char texto[9];
      if (largura == 6)
        std::snprintf(texto, sizeof texto, "%02d%02d%02d", dia, mes, ano % 100);
      else
        std::snprintf(texto, sizeof texto, "%02d%02d%04d", dia, mes, ano);
      escrever(texto);
      const bol::TDate d = bol::EncodeDate(ano, mes, dia);
      if (p.campo == Campo::Vencimento) e.vencimento = d, e.temVencimento = true;
      if (p.campo == Campo::DataOcorrencia) e.dataOcorrencia = d, e.temDataOcorrencia = true;
      if (p.campo == Campo::DataCredito) e.dataCredito = d, e.temDataCredito = true;
      return;
    }
  }
}

std::string Numero(int64_t valor, int largura);

// The net credit at `p` of segment `u`: the amount paid (U 78-92) less the
// fee of segment `t` (T 199-213). A payment drawn below the fee is no
// payment: both are written as zero, as a record without payment has them.
void LiquidoDoPago(const std::string& t, std::string& u, const Posicao& p, Esperado& e) {
  const int64_t pago = std::stoll(u.substr(77, 15)), tarifa = std::stoll(t.substr(198, 15));
  const int largura = p.last - p.first + 1;
  if (pago < tarifa) {
    u.replace(77, 15, std::string(15, '0'));
    if (e.recebido >= 0) e.recebido = 0;
    if (e.pago >= 0) e.pago = 0;
  }
  u.replace(static_cast<std::size_t>(p.first - 1), static_cast<std::size_t>(largura),
            Numero(pago < tarifa ? 0 : pago - tarifa, largura));
}

bool AbreTitulo(const Layout& l, const std::string& linha) {
  if (l.largura == 240) return linha.size() >= 14 && linha[7] == '3' && linha[13] == 'T';
  return !linha.empty() && std::string_view(l.tiposTitulo).find(linha[0]) != std::string_view::npos;
}

bool SegmentoU(const std::string& linha) { return linha.size() >= 14 && linha[7] == '3' && linha[13] == 'U'; }

[[noreturn]] void Falha(const Layout& l, const Esperado& e, const std::string& oque, const std::string& lido,
                        const std::string& esperado, const std::string& arquivo) {
  std::fprintf(stderr, "%s/%s, título da linha %d: %s lido \"%s\", esperado \"%s\"\n--- arquivo gerado:\n%s\n",
               l.pasta, l.retorno, e.linha, oque.c_str(), lido.c_str(), esperado.c_str(), arquivo.c_str());
  std::abort();
}

std::string Data(bol::TDate d) { return d ? bol::FormatDate(d, "dd/mm/yyyy") : std::string("(sem data)"); }
std::string Centavos(bol::Money m) { return std::to_string(m.ToCents()); }

void Conferir(const Layout& l, const Esperado& e, const bol::TBolTitulo& t, const std::string& arquivo) {
  const std::string codigo = t.OcorrenciaOriginal.CodigoBanco();
  if (!e.ocorrencia.empty() && codigo != e.ocorrencia && t.OcorrenciaOriginal.CodigoOriginal != e.ocorrencia)
    Falha(l, e, "código de ocorrência", codigo + "/" + t.OcorrenciaOriginal.CodigoOriginal, e.ocorrencia, arquivo);
  if (e.temNossoNumero) {
    const std::string& nn = t.NossoNumero();
    if (nn.size() < e.nossoNumeroFim.size() || nn.compare(nn.size() - 7, 7, e.nossoNumeroFim) != 0)
      Falha(l, e, "nosso número", nn, "..." + e.nossoNumeroFim, arquivo);
  }
  if (e.documento >= 0 && t.ValorDocumento().ToCents() != e.documento)
    Falha(l, e, "valor do título", Centavos(t.ValorDocumento()), std::to_string(e.documento), arquivo);
  if (e.pago >= 0 && t.ValorPago.ToCents() != e.pago)
    Falha(l, e, "valor pago", Centavos(t.ValorPago), std::to_string(e.pago), arquivo);
  if (e.recebido >= 0 && t.ValorRecebido.ToCents() != e.recebido)
    Falha(l, e, "valor recebido", Centavos(t.ValorRecebido), std::to_string(e.recebido), arquivo);
  if (e.temVencimento && t.Vencimento() != e.vencimento)
    Falha(l, e, "vencimento", Data(t.Vencimento()), Data(e.vencimento), arquivo);
  if (e.temDataOcorrencia && t.DataOcorrencia != e.dataOcorrencia)
    Falha(l, e, "data da ocorrência", Data(t.DataOcorrencia), Data(e.dataOcorrencia), arquivo);
  if (e.temDataCredito && t.DataCredito != e.dataCredito)
    Falha(l, e, "data do crédito", Data(t.DataCredito), Data(e.dataCredito), arquivo);
}

// The fixture's records (CR LF removed), and whether it ends with CR LF.
std::vector<std::string> Registros(const std::string& texto, bool& finalCrLf) {
  std::vector<std::string> r;
  std::size_t inicio = 0;
  while (inicio < texto.size()) {
    const std::size_t fim = texto.find("\r\n", inicio);
    if (fim == std::string::npos) {
      r.push_back(texto.substr(inicio));
      finalCrLf = false;
      return r;
    }
    r.push_back(texto.substr(inicio, fim - inicio));
    inicio = fim + 2;
  }
  finalCrLf = true;
  return r;
}

std::string Numero(int64_t valor, int largura) {
  std::string texto = std::to_string(valor);
  return std::string(static_cast<std::size_t>(largura) - texto.size(), '0') + texto;
}

// CNAB 240 with one batch: its titles (a segment T with the records that
// follow it up to the next T) drawn again from the fixture's, one to eight of
// them, each whole; the batch's sequence numbers (9-13), its record count
// (batch trailer, 18-23) and the file's (file trailer, 24-29) set to match.
// Records between the batch header and the first T stay in front.
void SortearTitulos240(std::vector<std::string>& linhas, Sorteio& s) {
  auto tipo = [&](std::size_t i) { return linhas[i].size() >= 8 ? linhas[i][7] : ' '; };
  std::size_t cabecalho = 0, rodape = 0;
  int lotes = 0;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    if (tipo(i) == '1') cabecalho = i, ++lotes;
    if (tipo(i) == '5') rodape = i;
  }
  if (lotes != 1 || rodape <= cabecalho) return;
  std::vector<std::vector<std::string>> titulos;
  std::vector<std::string> lote;  // batch header and the records before the first T
  for (std::size_t i = cabecalho; i < rodape; ++i) {
    const bool t = linhas[i].size() >= 14 && tipo(i) == '3' && linhas[i][13] == 'T';
    if (t) titulos.emplace_back();
    (titulos.empty() ? lote : titulos.back()).push_back(linhas[i]);
  }
  if (titulos.empty()) return;
  const int quantos = s.Entre(1, 8);
  for (int n = 0; n < quantos; ++n) {
    const auto& t = titulos[static_cast<std::size_t>(s.Entre(0, static_cast<int>(titulos.size()) - 1))];
    lote.insert(lote.end(), t.begin(), t.end());
  }
  // The batch's details are numbered from 1.
  int64_t sequencia = 1;
  for (std::size_t i = 1; i < lote.size(); ++i) lote[i].replace(8, 5, Numero(sequencia++, 5));
  std::string trailerLote = linhas[rodape];
  trailerLote.replace(17, 6, Numero(static_cast<int64_t>(lote.size()) + 1, 6));
  lote.push_back(trailerLote);
  std::vector<std::string> novas(linhas.begin(), linhas.begin() + static_cast<std::ptrdiff_t>(cabecalho));
  novas.insert(novas.end(), lote.begin(), lote.end());
  novas.insert(novas.end(), linhas.begin() + static_cast<std::ptrdiff_t>(rodape) + 1, linhas.end());
  for (std::string& l : novas)
    if (l.size() >= 29 && l[7] == '9') l.replace(23, 6, Numero(static_cast<int64_t>(novas.size()), 6));
  linhas = std::move(novas);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  if (tamanho < 1) return 0;
  const std::vector<Layout>& layouts = Layouts();
  const Layout& l = layouts[dados[0] % layouts.size()];
  uint64_t semente = 1469598103934665603ULL;  // FNV-1a of the rest of the input
  for (std::size_t i = 1; i < tamanho; ++i) semente = (semente ^ dados[i]) * 1099511628211ULL;
  Sorteio sorteio(semente);

  bool finalCrLf = true;
  std::vector<std::string> linhas = Registros(Fixture(l, l.retorno), finalCrLf);
  if (l.largura == 240) SortearTitulos240(linhas, sorteio);
  std::vector<Esperado> esperados;
  // The fields given values in the first title, and the line of each.
  std::vector<std::pair<const Posicao*, std::size_t>> doPrimeiro;
  for (std::size_t i = 1; i + 1 < linhas.size(); ++i) {
    std::string& linha = linhas[i];
    if (!AbreTitulo(l, linha)) continue;
    Esperado& e = esperados.emplace_back();
    e.linha = static_cast<int>(i) + 1;
    const bool aleatorio =
        l.largura == 240 || std::string_view(l.tiposAleatorios).find(linha[0]) != std::string_view::npos;
    // The segment U of this T: the next U before another T.
    std::string* u = nullptr;
    std::size_t iu = 0;
    for (std::size_t j = i + 1; l.largura == 240 && j + 1 < linhas.size() && !AbreTitulo(l, linhas[j]); ++j)
      if (SegmentoU(linhas[j])) {
        u = &linhas[j];
        iu = j;
        break;
      }
    // The occurrence code is the first row of every table: the rows bound
    // to a code see it.
    for (auto p = l.campos.begin(); p != l.campos.end(); ++p) {
      std::string* alvo = p->registro == Registro::Titulo ? &linha : u;
      if (!alvo || (!aleatorio && p->campo != Campo::Ocorrencia)) continue;
      if (p->soNaOcorrencia && e.ocorrencia != p->soNaOcorrencia) continue;
      const bool jaSorteado = std::any_of(l.campos.begin(), p, [&](const Posicao& antes) {
        return antes.registro == p->registro && antes.first == p->first;
      });
      Sortear(*alvo, *p, jaSorteado, sorteio, e);
      if (p->campo == Campo::Liquido && aleatorio) LiquidoDoPago(linha, *alvo, *p, e);
      if (esperados.size() == 1) doPrimeiro.emplace_back(&*p, alvo == &linha ? i : iu);
    }
  }
  std::string arquivo;
  for (std::size_t i = 0; i < linhas.size(); ++i) {
    arquivo += linhas[i];
    if (i + 1 < linhas.size() || finalCrLf) arquivo += "\r\n";
  }

  bolfile::Sessao sessao;
  bolfile::AplicarCaso(sessao, bolfile::LerJson(Fixture(l, l.caso)));
  std::istringstream entrada(arquivo);
  try {
    sessao.boleto.LerRetorno(&entrada);
  } catch (const bol::EBolError& erro) {
    std::fprintf(stderr, "%s/%s: arquivo válido recusado: %s\n--- arquivo gerado:\n%s\n", l.pasta, l.retorno,
                 erro.what(), arquivo.c_str());
    std::abort();
  }
  const bol::TListadeBoletos& titulos = sessao.boleto.ListadeBoletos();
  if (titulos.Count() != static_cast<int>(esperados.size())) {
    std::fprintf(stderr, "%s/%s: %d títulos lidos, %zu no arquivo\n", l.pasta, l.retorno, titulos.Count(),
                 esperados.size());
    std::abort();
  }
  for (std::size_t i = 0; i < esperados.size(); ++i) Conferir(l, esperados[i], titulos[static_cast<int>(i)], arquivo);

  for (const auto& [p, indice] : doPrimeiro) {
    if (p->campo == Campo::Ocorrencia || p->campo == Campo::NossoNumero || !p->danoRecusado) continue;
    std::vector<std::string> d = linhas;
    const auto inicio = static_cast<std::size_t>(p->first - 1), largura = static_cast<std::size_t>(p->last - p->first + 1);
    std::string errado = d[indice].substr(inicio, largura);
    if (p->campo == Campo::Vencimento || p->campo == Campo::DataOcorrencia || p->campo == Campo::DataCredito) {
      const char* const ruins[] = {"3102", "0000", "0113", "A101", "1 01"};
      errado = std::string(ruins[sorteio.Entre(0, 4)]) + (largura == 6 ? "25" : "2025");
    } else {
      errado[static_cast<std::size_t>(sorteio.Entre(0, static_cast<int>(largura) - 1))] = sorteio.Entre(0, 1) ? ' ' : 'A';
    }
    d[indice].replace(inicio, largura, errado);
    std::string danificado;
    for (std::size_t i = 0; i < d.size(); ++i) (danificado += d[i]) += "\r\n";
    bolfile::Sessao outra;
    bolfile::AplicarCaso(outra, bolfile::LerJson(Fixture(l, l.caso)));
    std::istringstream e(danificado);
    std::string erro;
    try {
      outra.boleto.LerRetorno(&e);
    } catch (const bol::EBolError& x) {
      erro = x.what();
    }
    const std::string linha = "Linha " + std::to_string(indice + 1);
    if (erro.rfind(linha + ":", 0) != 0 && erro.rfind(linha + ",", 0) != 0) {
      std::fprintf(stderr, "%s/%s: posições %d a %d feitas \"%s\" na linha %zu: %s\n--- arquivo gerado:\n%s\n",
                   l.pasta, l.retorno, p->first, p->last, errado.c_str(), indice + 1,
                   erro.empty() ? "lido sem recusa" : erro.c_str(), danificado.c_str());
      std::abort();
    }
  }
  return 0;
}
