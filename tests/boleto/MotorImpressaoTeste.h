#pragma once
// A printing engine for tests: records what the printing base asked of it
// and writes a small fake file where a real engine would export. Used by the
// printing and the e-mail tests.
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "boleto/BolBoleto.h"
#include "boleto/BolBoletoFC.h"
#include "boleto/BolErro.h"

namespace boltest {

struct ChamadaMotor {
  bol::TBolBoletoFCFiltro filtro;
  std::string nomeArquivo;
  bool mostrarPreview;
  bool mostrarSetup;
  std::string printerName;
  int indice;
  bool paraStream;
};

class MotorTeste : public bol::TBolBoletoFCClass {
 public:
  std::vector<ChamadaMotor> chamadas;
  bool escreverArquivo = true;   // export a fake file to NomeArquivo
  std::string falha;             // not empty: the engine fails with this text
  std::string nomeEscolhido;     // not empty: the user picked this name in the export dialog

  // What the fake export writes for a given filter.
  static std::string Conteudo(bol::TBolBoletoFCFiltro filtro) {
    switch (filtro) {
      case bol::TBolBoletoFCFiltro::fiPDF: return "%PDF-1.4\n% boleto de teste\n%%EOF\n";
      case bol::TBolBoletoFCFiltro::fiHTML: return "<html><body>boleto de teste</body></html>\n";
      default: return "imagem de teste";
    }
  }

  void Imprimir() override {
    TBolBoletoFCClass::Imprimir();
    Registrar(false);
    if (!falha.empty()) throw bol::EBolError(falha);
    if (Filtro == bol::TBolBoletoFCFiltro::fiNenhum) return;
    if (!nomeEscolhido.empty()) SetNomeArquivo(nomeEscolhido);
    if (escreverArquivo) std::ofstream(NomeArquivo(), std::ios::binary) << Conteudo(Filtro);
  }

  void Imprimir(std::ostream* AStream) override {
    TBolBoletoFCClass::Imprimir(AStream);
    Registrar(true);
    if (!falha.empty()) throw bol::EBolError(falha);
    *AStream << Conteudo(bol::TBolBoletoFCFiltro::fiPDF);
  }

 private:
  void Registrar(bool paraStream) {
    chamadas.push_back(
        {Filtro, NomeArquivo(), MostrarPreview, MostrarSetup, PrinterName, IndiceImprimirIndividual, paraStream});
  }
};

// A boleto component that passes the mandatory-data checks, with `titulos`
// titles, linked to `motor`.
inline void PrepararBoleto(bol::TBolBoleto& boleto, MotorTeste& motor, int titulos = 1) {
  boleto.Banco().SetTipoCobranca(bol::TBolTipoCobranca::cobBancoDoBrasil);
  bol::TBolCedente& c = boleto.Cedente();
  c.Nome = "Empresa de Teste Ltda";
  c.SetAgencia("1234");
  c.AgenciaDigito = "5";
  c.SetConta("12345");
  c.ContaDigito = "6";
  for (int i = 0; i < titulos; ++i) boleto.CriarTituloNaLista();
  boleto.SetBolBoletoFC(&motor);
}

}  // namespace boltest
