// "Nosso número" with its check digit, barcode and digitable line of 100,000
// titles, through the layout base class. The banks' own free fields are not
// what is measured: a small layout gives a fixed 25-digit free field.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "boleto/BolBancoClass.h"

namespace {

using namespace bol;

// Each timed iteration rebuilds all of these titles, and the items-processed counter counts every
// one of them.
constexpr int kTitulos = 100000;

// A minimal bank layout. It supplies only the number, the name, the check-digit weights, a
// constant free field and the nosso número (number, hyphen, check digit); the barcode and the
// digitable line come from the base class.
class LayoutBench : public TBolBancoClass {
 public:
  explicit LayoutBench(TBolBanco* banco) : TBolBancoClass(banco) {
    fNumero = 237;
    fNome = "Banco Bench";
    fModuloMultiplicadorFinal = 7;  // weights 2 to 7
  }
  // These are the same 25 digits for every title, so they end every barcode, as both expected
  // barcodes below show.
  std::string DefineCampoLivreCodigoBarras(const TBolTitulo&) override { return "1234567890123456789012345"; }
  std::string MontarCampoNossoNumero(const TBolTitulo& t) override {
    return t.NossoNumero() + "-" + CalcularDigitoVerificador(t);
  }
};

struct Resultado {
  std::string nossoNumero, barras, linha;
};

// The barcode is built before the digitable line because the line is made from it.
Resultado Montar(LayoutBench& layout, const TBolTitulo& t) {
  Resultado r;
  r.nossoNumero = layout.MontarCampoNossoNumero(t);
  r.barras = layout.MontarCodigoBarras(t);
  r.linha = layout.MontarLinhaDigitavel(r.barras, t);
  return r;
}

// Any mismatch prints the three results and aborts the process, so no time is ever reported for a
// wrong layout.
void Conferir(const Resultado& r, const char* nosso, const char* barras, const char* linha) {
  if (r.nossoNumero != nosso || r.barras != barras || r.linha != linha) {
    std::fprintf(stderr, "resultado inesperado:\n  %s\n  %s\n  %s\n", r.nossoNumero.c_str(), r.barras.c_str(),
                 r.linha.c_str());
    std::abort();
  }
}

void BM_NossoNumeroCodigoBarrasLinha(benchmark::State& state) {
  TBolBoleto boleto;
  boleto.Banco().SetTipoCobranca(TBolTipoCobranca::cobBradesco);  // carteira 2, nosso número 11
  const TDate primeiro = EncodeDate(2025, 3, 10);
  for (int i = 0; i < kTitulos; ++i) {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.SetCarteira("09");
    t.SetNossoNumero(std::to_string(i + 1));
    // Due dates cycle over 365 days. Values run from 10000 cents up to 109999 for the last title,
    // as its expected barcode shows.
    t.SetVencimento(primeiro + i % 365);
    t.SetValorDocumento(Money::FromCents(10000 + i));
  }
  LayoutBench layout(&boleto.Banco());
  TListadeBoletos& lista = boleto.ListadeBoletos();

  // The output is checked before anything is timed.
  Conferir(Montar(layout, lista[0]), "00000000001-1", "23791101600000100001234567890123456789012345",
           "23791.23454 67890.123457 67890.123457 1 10160000010000");
  Conferir(Montar(layout, lista[kTitulos - 1]), "00000100000-7", "23798137000001099991234567890123456789012345",
           "23791.23454 67890.123457 67890.123457 8 13700000109999");

  for (auto _ : state) {
    for (int i = 0; i < kTitulos; ++i) {
      Resultado r = Montar(layout, lista[i]);
      benchmark::DoNotOptimize(r);
    }
  }
  state.SetItemsProcessed(state.iterations() * kTitulos);
}
BENCHMARK(BM_NossoNumeroCodigoBarrasLinha)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
