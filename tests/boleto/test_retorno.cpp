// Reading return files: the frame's recognition of layout and bank (its
// messages exactly) and the generic CNAB 400 and CNAB 240 readers, on the fixtures of tests/fixtures/generic (written
// by tests/tools/make-return-fixtures.py from the layouts' positions) and on
// lines built here for the edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "boleto/BolBancoClass.h"
#include "boleto/BolCnab.h"
#include "boleto/BolTexto.h"
#include "boleto/Win1252.h"
#include "tests/boleto/CnabTeste.h"

namespace {

using namespace bol;
using cnabteste::Erro;
using cnabteste::LayoutCnabTeste;
using cnabteste::Resumo;
using TO = TBolTipoOcorrencia;
namespace fs = std::filesystem;

std::string Fixture(const std::string& nome) {
  const char* raiz = std::getenv("COBRANCA_FIXTURES");
  return std::string(raiz ? raiz : "tests/fixtures") + "/generic/" + nome;
}

std::string LerBytes(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The lines of a fixture (Windows-1252, CR LF) as UTF-8.
TBolLinhas LinhasDe(const std::string& nome) {
  return SplitLines(Win1252ToUtf8(LerBytes(Fixture(nome))));
}

// The file of the lines, its CNAB 400 records numbered where they stand.
std::string Juntar(TBolLinhas linhas) {
  cnabteste::Numerar400(linhas);
  std::string t;
  for (const auto& l : linhas) t += l + "\r\n";
  return Utf8ToWin1252(t);
}

// Places `texto` (ASCII) at the character positions first.. of a UTF-8 line.
void Por(std::string& linha, int first, std::string_view texto) {
  linha.replace(Utf8Offset(linha, static_cast<std::size_t>(first - 1)), texto.size(), texto);
}

class RetornoTest : public ::testing::Test {
 protected:
  RetornoTest() {
    layout = &cnabteste::UsarLayoutTeste(boleto, 0);  // the fixtures' bank "000"
    TBolCedente& c = boleto.Cedente();
    c.SetCNPJCPF("11.222.333/0001-81");
    c.CodigoCedente = "4567890";
    c.SetAgencia("1234");
    c.SetConta("1234567");
  }

  void LerStream(const std::string& bytes) {
    std::istringstream s(bytes);
    boleto.LerRetorno(&s);
  }

  TBolBoleto boleto;
  LayoutCnabTeste* layout = nullptr;
};

// ---------------------------------------------------------------------------
// The frame: recognition and messages

TEST_F(RetornoTest, SemNomeDeArquivo) {
  EXPECT_EQ(Erro([&] { boleto.LerRetorno(); }), "NomeArqRetorno deve ser informado.");
}

TEST_F(RetornoTest, ArquivoNaoEncontrado) {
  boleto.DirArqRetorno = "/tmp/cobranca-nao-existe";
  boleto.NomeArqRetorno = "retorno.ret";
  EXPECT_EQ(Erro([&] { boleto.LerRetorno(); }), "Arquivo não encontrado:\r\n/tmp/cobranca-nao-existe/retorno.ret");
}

TEST_F(RetornoTest, NomeDoArquivoNaPastaOuCaminhoCompleto) {
  const std::string caminho = Fixture("retorno400.ret");
  boleto.NomeArqRetorno = caminho;  // a file of that name exists: taken as it is
  boleto.DirArqRetorno = "/outra/pasta";
  boleto.LerRetorno();
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 3);
  boleto.NomeArqRetorno = "retorno240.ret";  // else looked for in DirArqRetorno
  boleto.DirArqRetorno = fs::path(caminho).parent_path().string();
  boleto.LerRetorno();
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 2);
}

TEST_F(RetornoTest, ArquivoVazio) {
  EXPECT_EQ(Erro([&] { LerStream(""); }), "O Arquivo de Retorno:\r\n\r\nestá vazio.\r\n Não há dados para processar");
  // Read from a stream, the file is named as the caller gave it.
  boleto.NomeArqRetorno = "/retornos/CB0101.RET";
  EXPECT_EQ(Erro([&] { LerStream(""); }),
            "O Arquivo de Retorno:\r\n/retornos/CB0101.RET\r\nestá vazio.\r\n Não há dados para processar");
  char modelo[] = "/tmp/cobranca-retorno-XXXXXX";
  const int fd = ::mkstemp(modelo);
  ASSERT_GE(fd, 0);
  ::close(fd);
  boleto.NomeArqRetorno = modelo;
  EXPECT_EQ(Erro([&] { boleto.LerRetorno(); }),
            "O Arquivo de Retorno:\r\n" + std::string(modelo) + "\r\nestá vazio.\r\n Não há dados para processar");
  std::remove(modelo);
}

TEST_F(RetornoTest, Primeira240ComRemessa) {
  std::string l(240, ' ');
  Por(l, 1, "000");
  Por(l, 143, "1");  // a remittance file's header
  EXPECT_EQ(Erro([&] { LerStream(l + "\r\n"); }), "\r\nNão é um arquivo de Retorno de cobrança com layout CNAB240");
}

TEST_F(RetornoTest, Primeira400SemRetorno) {
  std::string l(400, ' ');
  Por(l, 1, "01REMESSA");
  EXPECT_EQ(Erro([&] { LerStream(l + "\r\n"); }), "\r\nNão é um arquivo de Retorno de cobrança com layout CNAB400");
}

TEST_F(RetornoTest, PrimeiraDeOutraLargura) {
  TBolLinhas linhas = LinhasDe("retorno400.ret");
  linhas[0] += " ";  // 401 characters
  EXPECT_EQ(Erro([&] { LerStream(Juntar(linhas)); }),
            "\r\nNão é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400");
  // The path comes first when the file is read by name.
  char modelo[] = "/tmp/cobranca-retorno-XXXXXX";
  const int fd = ::mkstemp(modelo);
  ASSERT_GE(fd, 0);
  const std::string bytes = "curta\r\n";
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
  boleto.NomeArqRetorno = modelo;
  EXPECT_EQ(Erro([&] { boleto.LerRetorno(); }),
            std::string(modelo) + "\r\nNão é um arquivo de  Retorno de cobrança CNAB240 ou CNAB400");
  std::remove(modelo);
}

TEST_F(RetornoTest, LarguraEmCaracteresNaoEmBytes) {
  // The accented company name makes the UTF-8 line longer than 400 bytes.
  const TBolLinhas linhas = LinhasDe("retorno400.ret");
  ASSERT_GT(linhas[0].size(), 400u);
  EXPECT_EQ(Erro([&] { LerStream(LerBytes(Fixture("retorno400-utf8bom.ret"))); }), "(sem erro)");
}

TEST_F(RetornoTest, BancoDiferenteDoCedente) {
  // (Bank "000" itself would pass: a NumeroCorrespondente of 0 is written
  // "000" too.)
  TBolLinhas linhas = LinhasDe("retorno400.ret");
  Por(linhas[0], 77, "001");
  TBolBoleto outro;
  outro.Banco().SetTipoCobranca(TBolTipoCobranca::cobBancoob);
  std::istringstream s(Juntar(linhas));
  EXPECT_EQ(Erro([&] { outro.LerRetorno(&s); }), "Arquivo de retorno de banco diferente do Cedente");
  EXPECT_EQ(outro.Banco().TipoCobranca(), TBolTipoCobranca::cobBancoob);
}

TEST_F(RetornoTest, LeCedenteRetornoTrocaOLayoutParaODoArquivo) {
  // A Bradesco return read by a Sicoob component.
  TBolLinhas linhas = LinhasDe("retorno400.ret");
  linhas.erase(linhas.begin() + 2);  // the type "4" detail is Bradesco's own
  Por(linhas[0], 77, "237");
  TBolBoleto sicoob;
  sicoob.Banco().SetTipoCobranca(TBolTipoCobranca::cobBancoob);
  sicoob.LeCedenteRetorno = true;
  sicoob.LayoutRemessa = TBolLayoutRemessa::c240;
  std::istringstream s(Juntar(linhas));
  sicoob.LerRetorno(&s);
  EXPECT_EQ(sicoob.Banco().TipoCobranca(), TBolTipoCobranca::cobBradesco);
  EXPECT_EQ(sicoob.Banco().Numero(), 237);
  EXPECT_EQ(sicoob.LayoutRemessa, TBolLayoutRemessa::c400);
  EXPECT_EQ(sicoob.ListadeBoletos().Count(), 3);
  EXPECT_EQ(sicoob.Cedente().CodigoCedente, "00000000000004567890");
}

TEST_F(RetornoTest, BancoCorrespondentePassaNaConferencia) {
  // The frame accepts the correspondent's number; the generic reader then
  // compares the header with Numero itself.
  LayoutCnabTeste& l = cnabteste::UsarLayoutTeste(boleto, 237);
  l.SetCorrespondente(133);
  TBolLinhas linhas = LinhasDe("retorno400.ret");
  Por(linhas[0], 77, "133");
  boleto.NomeArqRetorno = "r.ret";
  EXPECT_EQ(Erro([&] { LerStream(Juntar(linhas)); }), "r.retnão é um arquivo de retorno do Banco Teste");
  Por(linhas[0], 77, "134");
  EXPECT_EQ(Erro([&] { LerStream(Juntar(linhas)); }), "Arquivo de retorno de banco diferente do Cedente");
}

TEST_F(RetornoTest, LerRetornoEsvaziaAListaAntes) {
  boleto.CriarTituloNaLista();
  EXPECT_EQ(Erro([&] { LerStream(""); }).substr(0, 21), "O Arquivo de Retorno:");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

// ---------------------------------------------------------------------------
// CNAB 400

TEST_F(RetornoTest, Retorno400Fixture) {
  boleto.NomeArqRetorno = Fixture("retorno400.ret");
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  boleto.LerRetorno();
  EXPECT_EQ(boleto.LayoutRemessa, TBolLayoutRemessa::c400);
  EXPECT_EQ(boleto.NumeroArquivo, 42);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 1, 2));
  EXPECT_EQ(boleto.DataCreditoLanc, EncodeDate(2025, 1, 3));
  EXPECT_EQ(boleto.Cedente().TipoInscricao(), TBolPessoaCedente::pJuridica);
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 3);

  const TBolTitulo& t1 = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t1.SeuNumero, "DUP 1001/1               ");  // 38-62 as read
  EXPECT_EQ(t1.NumeroDocumento, "1001      ");
  EXPECT_EQ(t1.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  // Occurrence 06: the first motive is taken even as 00; then only 03.
  EXPECT_EQ(t1.MotivoRejeicaoComando, (TBolLinhas{"00", "03"}));
  EXPECT_EQ(t1.DescricaoMotivoRejeicaoComando,
            (TBolLinhas{"toRetornoLiquidado texto 00", "toRetornoLiquidado texto 03"}));
  EXPECT_EQ(t1.DataOcorrencia, EncodeDate(2025, 1, 15));
  EXPECT_EQ(t1.Vencimento(), EncodeDate(2025, 1, 10));
  EXPECT_EQ(t1.ValorDocumento(), *Money::Parse("100.50"));
  EXPECT_EQ(t1.ValorDesconto, *Money::Parse("1.50"));
  EXPECT_EQ(t1.ValorMoraJuros, *Money::Parse("6.00"));
  EXPECT_EQ(t1.ValorRecebido, *Money::Parse("105.00"));
  EXPECT_EQ(t1.ValorPago, *Money::Parse("105.00"));
  EXPECT_EQ(t1.ValorDespesaCobranca, *Money::Parse("2.60"));
  EXPECT_EQ(t1.ValorIOF, Money());
  EXPECT_EQ(t1.NossoNumero(), "00000012345");
  EXPECT_EQ(t1.Carteira(), "09");
  EXPECT_EQ(t1.Liquidacao.Banco, 237);
  EXPECT_EQ(t1.Liquidacao.Agencia, "1234");
  EXPECT_EQ(t1.DataCredito, EncodeDate(2025, 1, 16));

  // The type "4" detail went to the layout with the title above it.
  ASSERT_EQ(layout->transacoes4.size(), 1u);
  EXPECT_EQ(layout->transacoes4[0].first, t1.SeuNumero);
  EXPECT_EQ(layout->transacoes4[0].second.substr(0, 19), "4PIX DO TITULO 1001");

  const TBolTitulo& t2 = boleto.ListadeBoletos()[1];
  EXPECT_EQ(t2.OcorrenciaOriginal.Tipo, TO::toRetornoRecebimentoInstrucaoProtestar);
  EXPECT_EQ(t2.MotivoRejeicaoComando, (TBolLinhas{"A"}));  // occurrence 19: position 295
  EXPECT_EQ(t2.DescricaoMotivoRejeicaoComando, (TBolLinhas{"A - Aceito"}));
  EXPECT_EQ(t2.ValorOutrasDespesas, *Money::Parse("1.25"));
  EXPECT_EQ(t2.Liquidacao.Banco, 0);
  EXPECT_EQ(t2.DataCredito, 0);

  const TBolTitulo& t3 = boleto.ListadeBoletos()[2];
  EXPECT_EQ(t3.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  // Blank first motive: "00" without a motive; "A1" is not a number, so not
  // 0, and is kept; " 7" reads 7.
  EXPECT_EQ(t3.MotivoRejeicaoComando, (TBolLinhas{"00", "A1", " 7"}));
  EXPECT_EQ(t3.DescricaoMotivoRejeicaoComando,
            (TBolLinhas{"Sem Motivo", "toRetornoRegistroRecusado texto A1", "toRetornoRegistroRecusado texto  7"}));
  EXPECT_EQ(t3.Vencimento(), 0);
  EXPECT_EQ(t3.ValorIOF, *Money::Parse("0.35"));
  EXPECT_EQ(t3.ValorAbatimento, *Money::Parse("10.00"));
  EXPECT_EQ(t3.ValorOutrosCreditos, *Money::Parse("7.77"));
  EXPECT_EQ(t3.Liquidacao.Banco, -1);  // "ABC"
}

// A blank line is told by its first byte unless that is a blank or Ctrl-Z:
// then the whole line decides.
TEST(LinhaVaziaTest, SoBrancosECtrlZ) {
  const struct {
    std::string_view linha;
    bool vazia;
  } casos[] = {
      {"", true},          {"   ", true},   {"\x1A", true},      {" \x1A \x1A", true}, {"\x1A\x1A  ", true},
      {"1", false},        {" 1", false},  {"\x1A" "9", false}, {"   \x1A" "0", false},  {"0  ", false},
      {"\t", false},       {"  \t", false},
  };
  for (const auto& c : casos) EXPECT_EQ(cnab::LinhaVazia(c.linha), c.vazia) << BlankControls(c.linha);
}

class VariantesTest : public RetornoTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(VariantesTest, LidasComoOsMesmosTitulos) {
  for (const std::string base : {"retorno400", "retorno240"}) {
    boleto.NomeArqRetorno = Fixture(base + ".ret");
    boleto.LerRetorno();
    const auto esperado = Resumo(boleto);
    ASSERT_GT(esperado.size(), 3u) << base;
    boleto.NomeArqRetorno = Fixture(base + GetParam() + ".ret");
    boleto.LerRetorno();
    EXPECT_EQ(Resumo(boleto), esperado) << base << GetParam();
    // Through a stream too.
    LerStream(LerBytes(Fixture(base + GetParam() + ".ret")));
    EXPECT_EQ(Resumo(boleto), esperado) << base << GetParam() << " (stream)";
  }
}

INSTANTIATE_TEST_SUITE_P(Retorno, VariantesTest, ::testing::Values("-utf8bom", "-utf16le", "-utf16be", "-lf", "-cr"),
                         [](const auto& info) {
                           std::string n = info.param + 1;
                           return n;
                         });

TEST_F(RetornoTest, LeCedenteRetorno400PreencheOCedente) {
  boleto.LeCedenteRetorno = true;
  boleto.Cedente().CodigoCedente = "outro";
  boleto.Cedente().SetAgencia("9999");
  boleto.Cedente().SetCNPJCPF("");
  LerStream(LerBytes(Fixture("retorno400.ret")));
  const TBolCedente& c = boleto.Cedente();
  EXPECT_EQ(c.Nome, "EMPRESA DE TESTE AÇÃO");
  EXPECT_EQ(c.CNPJCPF(), "11.222.333/0001-81");
  EXPECT_EQ(c.CodigoCedente, "00000000000004567890");
  EXPECT_EQ(c.Agencia(), "1234");
  EXPECT_EQ(c.AgenciaDigito, "0");
  EXPECT_EQ(c.Conta(), "1234567");
  EXPECT_EQ(c.ContaDigito, "8");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 3);
}

TEST_F(RetornoTest, TipoDeInscricaoDoPrimeiroDetalhe) {
  TBolLinhas linhas = LinhasDe("retorno400.ret");
  Por(linhas[1], 2, "11");
  boleto.LeCedenteRetorno = true;  // the CPF at 7-17 is not valid: the old number stays
  boleto.Cedente().SetCNPJCPF("");
  LerStream(Juntar(linhas));
  EXPECT_EQ(boleto.Cedente().TipoInscricao(), TBolPessoaCedente::pFisica);
  EXPECT_EQ(boleto.Cedente().CNPJCPF(), "");
  Por(linhas[1], 2, "02");
  LerStream(Juntar(linhas));
  EXPECT_EQ(boleto.Cedente().TipoInscricao(), TBolPessoaCedente::pJuridica);
}

TEST_F(RetornoTest, CodigoDaEmpresaEContaConferidos) {
  boleto.Cedente().CodigoCedente = "4567891";
  const std::string bytes = LerBytes(Fixture("retorno400.ret"));
  EXPECT_EQ(Erro([&] { LerStream(bytes); }), "Código da Empresa do arquivo inválido");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  boleto.Cedente().CodigoCedente = "4567890";
  boleto.Cedente().SetConta("1234560");
  EXPECT_EQ(Erro([&] { LerStream(bytes); }),
            "Agencia: 1234 \\ Conta: 1234567 do arquivo não correspondem aos dados do Cedente!");
}

TEST_F(RetornoTest, Retorno400DeOutroBancoNoLeitor) {
  boleto.NomeArqRetorno = "RET.TXT";
  TBolLinhas linhas = LinhasDe("retorno400.ret");
  Por(linhas[0], 77, "00X");
  EXPECT_EQ(Erro([&] { boleto.Banco().LerRetorno400(linhas); }), "RET.TXTnão é um arquivo de retorno do Banco Teste");
}

TEST_F(RetornoTest, Retorno400SoComHeader) {
  const TBolLinhas linhas = LinhasDe("retorno400.ret");
  EXPECT_EQ(Erro([&] { LerStream(Juntar({linhas[0]})); }),
            "Linha 2: o arquivo de retorno termina no header (linha 1); faltam os registros de detalhe e o trailer");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

TEST_F(RetornoTest, Retorno400LinhaCurtaNomeiaALinhaEDeixaAListaVazia) {
  TBolLinhas linhas = LinhasDe("retorno400.ret");
  linhas[4].resize(120);  // the third title's detail
  EXPECT_EQ(Erro([&] { LerStream(Juntar(linhas)); }),
            "Linha 5: registro com 120 caracteres; o registro de detalhe CNAB 400 tem 400");
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);  // the two titles before it are gone
}

TEST_F(RetornoTest, Retorno400SetterRecusaNomeiaALinha) {
  TBolLinhas linhas = LinhasDe("retorno400.ret");
  Por(linhas[3], 22, "123");  // a carteira wider than the layout's two digits
  const std::string erro = Erro([&] { LerStream(Juntar(linhas)); });
  EXPECT_EQ(erro.rfind("Linha 4: ", 0), 0u) << erro;
  EXPECT_NE(erro.find("Carteira"), std::string::npos) << erro;
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

TEST_F(RetornoTest, Retorno400LinhasVaziasPassamERegistrosForaDaGramaticaRecusados) {
  const TBolLinhas linhas = LinhasDe("retorno400.ret");
  LerStream(Juntar(linhas));
  const std::vector<std::string> antes = Resumo(boleto);
  // An empty line and one of blanks carry no record.
  TBolLinhas vazias = linhas;
  vazias.insert(vazias.begin() + 1, "");
  vazias.insert(vazias.begin() + 3, std::string(400, ' '));
  LerStream(Juntar(vazias));
  EXPECT_EQ(Resumo(boleto), antes);
  // A "4" before any "1" has no title; a "7" is no record of this layout.
  std::string quatro = linhas[2];
  quatro[0] = '4';
  const struct {
    std::string linha;
    const char* inicio;
  } casos[] = {
      {quatro, "Linha 2: registro tipo 4 sem o seu registro de título"},
      {std::string(400, '7'), "Linha 2: registro de tipo \"7\" desconhecido entre o header e o trailer (posição 1)"},
      {"1", "Linha 2"},  // a "1" too short to be one: its own line named
  };
  for (const auto& c : casos) {
    TBolLinhas l = linhas;
    l.insert(l.begin() + 1, c.linha);
    const std::string erro = Erro([&] { LerStream(Juntar(l)); });
    EXPECT_EQ(erro.rfind(c.inicio, 0), 0u) << erro;
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0) << erro;
  }
}

// Without any detail "1" there is no title, and the beneficiary's document,
// agency and account are neither compared nor taken from another record.
TEST_F(RetornoTest, Retorno400SemDetalhe1) {
  TBolLinhas linhas = LinhasDe("retorno400.ret");
  std::string quatro = linhas[1];
  quatro[0] = '4';
  Por(quatro, 2, "11");  // would read as a CPF
  Por(quatro, 26, "98760009999999");
  const TBolLinhas soHeaderETrailer{linhas.front(), linhas.back()};
  const TBolLinhas semTitulo{linhas.front(), quatro, linhas.back()};
  for (const bool leCedente : {false, true}) {
    for (const TBolLinhas* l : {&soHeaderETrailer, &semTitulo}) {
      boleto.LeCedenteRetorno = leCedente;
      // A "4" without its detail "1" is refused.
      if (l == &semTitulo)
        EXPECT_EQ(Erro([&] { LerStream(Juntar(*l)); }).rfind("Linha 2: registro tipo 4 sem o seu registro", 0), 0u);
      else
        LerStream(Juntar(*l));
      EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
      const TBolCedente& c = boleto.Cedente();
      EXPECT_EQ(c.Agencia(), "1234");
      EXPECT_EQ(c.Conta(), "1234567");
      EXPECT_EQ(c.CNPJCPF(), "11.222.333/0001-81");
      EXPECT_EQ(c.TipoInscricao(), TBolPessoaCedente::pJuridica);
    }
  }
}

TEST_F(RetornoTest, Retorno400OcorrenciaEmBrancoENumerosInvalidos) {
  TBolLinhas linhas = LinhasDe("retorno400.ret");
  Por(linhas[1], 109, "  ");     // occurrence: two blanks read as 00
  Por(linhas[1], 319, "  00");   // first motive blank
  Por(linhas[1], 153, std::string(13, ' '));  // a blank amount: 0
  Por(linhas[1], 111, "000000");  // zeros: no date
  LerStream(Juntar(linhas));
  const TBolTitulo& t = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t.OcorrenciaOriginal.Tipo, TO::toRetornoOutrasOcorrencias);  // code 0 in the test layout
  EXPECT_EQ(t.MotivoRejeicaoComando, (TBolLinhas{"00", "03"}));
  EXPECT_EQ(t.DescricaoMotivoRejeicaoComando[0], "Sem Motivo");
  EXPECT_EQ(t.ValorDocumento(), Money());
  EXPECT_EQ(t.DataOcorrencia, 0);
}

// The five motive codes (319-328) against the occurrence: a zero or blank
// code gives nothing but in the first place, where it is "00" with "Sem
// Motivo", or with the bank's text for 00 when the occurrence always takes
// its first motive (06 does, 05 does not). A code that is not a number is
// kept wherever it is.
TEST_F(RetornoTest, Retorno400MotivosZerosEBrancos) {
  struct Caso {
    const char* ocorrencia;
    const char* motivos;
    TBolLinhas codigos;
    TBolLinhas textos;
  };
  const std::string liq = "toRetornoLiquidado texto ";
  const std::string out = "toRetornoOutrasOcorrencias texto ";
  const Caso casos[] = {
      {"06", "0000000000", {"00"}, {liq + "00"}},
      {"06", "          ", {"00"}, {liq + "00"}},
      {"06", "00  00    ", {"00"}, {liq + "00"}},
      {"06", "  00000003", {"00", "03"}, {liq + "00", liq + "03"}},
      {"06", "0 00000000", {"0 "}, {liq + "0 "}},
      {"06", "00000000:0", {"00", ":0"}, {liq + "00", liq + ":0"}},
      {"06", "0000p00000", {"00", "p0"}, {liq + "00", liq + "p0"}},
      {"05", "0000000000", {"00"}, {"Sem Motivo"}},
      {"05", "          ", {"00"}, {"Sem Motivo"}},
      {"05", "00    0000", {"00"}, {"Sem Motivo"}},
      {"05", "0000000A00", {"00", "0A"}, {"Sem Motivo", out + "0A"}},
      {"05", "000000000 ", {"00"}, {"Sem Motivo"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.ocorrencia) + " [" + c.motivos + "]");
    TBolLinhas linhas = LinhasDe("retorno400.ret");
    Por(linhas[1], 109, c.ocorrencia);
    Por(linhas[1], 319, c.motivos);
    LerStream(Juntar(linhas));
    const TBolTitulo& t = boleto.ListadeBoletos()[0];
    EXPECT_EQ(t.MotivoRejeicaoComando, c.codigos);
    EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, c.textos);
  }
}

TEST_F(RetornoTest, Retorno400DatasDoHeaderEmBrancoOuZerosFicamSemData) {
  // Every read starts from a cleared header: blanks or zeros (blank-padded
  // zeros too) give no date, never the one the component held before (a
  // previous file's); digits that form no calendar date, or a blank among
  // them, are a damaged date and refuse the file.
  const TDate propria = EncodeDate(2024, 6, 1);
  struct Caso {
    const char* campo;
    TDate esperada;
  };
  const Caso casos[] = {
      {"      ", 0}, {"000000", 0}, {"  0000", 0}, {"040225", EncodeDate(2025, 2, 4)},
  };
  for (const char* campo : {"320125", " 20125"}) {
    TBolLinhas linhas = LinhasDe("retorno400.ret");
    Por(linhas[0], 95, campo);
    std::istringstream s(Juntar(linhas));
    EXPECT_TRUE(Erro([&] { boleto.LerRetorno(&s); }).starts_with("Linha 1, campo data de gravação (posições 95 a 100)"))
        << campo;
  }
  for (const auto& c : casos) {
    TBolLinhas linhas = LinhasDe("retorno400.ret");
    Por(linhas[0], 95, c.campo);
    Por(linhas[0], 380, c.campo);
    boleto.DataArquivo = propria;
    boleto.DataCreditoLanc = propria;
    LerStream(Juntar(linhas));
    EXPECT_EQ(boleto.DataArquivo, c.esperada) << c.campo;
    EXPECT_EQ(boleto.DataCreditoLanc, c.esperada) << c.campo;
  }
}

TEST_F(RetornoTest, ArquivosSeguidosDeTamanhosDiferentes) {
  // The component keeps the memory of the previous file: a shorter file read
  // after a longer one reads as itself, with nothing of the longer one left.
  const TBolLinhas linhas = LinhasDe("retorno400.ret");
  TBolLinhas longas = linhas;
  longas.insert(longas.end() - 1, linhas.begin() + 1, linhas.end() - 1);
  // The repeated titles are other titles (the same title twice is refused).
  for (std::size_t i = linhas.size() - 1; i + 1 < longas.size(); ++i) Por(longas[i], 38, "OUTRO");
  const std::string curto = Juntar(linhas), longo = Juntar(longas);
  LerStream(curto);
  const auto resumoCurto = Resumo(boleto);
  LerStream(longo);
  const auto resumoLongo = Resumo(boleto);
  ASSERT_GT(resumoLongo.size(), resumoCurto.size());
  LerStream(curto);
  EXPECT_EQ(Resumo(boleto), resumoCurto);
  LerStream(longo);
  EXPECT_EQ(Resumo(boleto), resumoLongo);
}

TEST_F(RetornoTest, RetornoDeMuitosBlocosLidoComoUmTodo) {
  // A return is read a block at a time: a file of some blocks, with lines
  // and characters of Windows-1252 cut between them, reads to the titles of
  // its lines taken whole, by every line end, from a stream and from a file.
  TBolLinhas linhas = LinhasDe("retorno400.ret");
  const TBolLinhas detalhes(linhas.begin() + 1, linhas.end() - 1);
  TBolLinhas grandes{linhas.front()};
  for (int i = 0; i < 700; ++i) {
    TBolLinhas d = detalhes;
    // Each copy's titles their own (the same title twice is refused).
    const std::string n = PadLeft(IntToStr(i), 3, '0');
    const std::string seu = i % 3 ? "AÇÃO " + n : "DUP " + n;
    for (std::string& l : d) {  // at positions 38.., character for character
      const std::size_t de = Utf8Offset(l, 37), ate = Utf8Offset(l, 37 + Utf8Length(seu));
      l.replace(de, ate - de, seu);
    }
    grandes.insert(grandes.end(), d.begin(), d.end());
  }
  grandes.push_back(linhas.back());
  cnabteste::Numerar400(grandes);
  boleto.Banco().LerRetorno400(grandes);
  const auto esperado = Resumo(boleto);
  ASSERT_GE(boleto.ListadeBoletos().Count(), 700);
  for (const std::string fim : {"\r\n", "\n", "\r"}) {
    std::string texto;
    for (const std::string& l : grandes) texto += l + fim;
    const std::string bytes = Utf8ToWin1252(texto);
    ASSERT_GT(bytes.size(), 3u * 256 * 1024);
    LerStream(bytes);
    EXPECT_EQ(Resumo(boleto), esperado) << "stream";
    LerStream("\xEF\xBB\xBF" + texto);
    EXPECT_EQ(Resumo(boleto), esperado) << "UTF-8";
    const std::string caminho = (fs::temp_directory_path() / "retorno-em-blocos.ret").string();
    {
      std::ofstream f(caminho, std::ios::binary);
      f << bytes;
    }
    boleto.NomeArqRetorno = caminho;
    boleto.LerRetorno();
    EXPECT_EQ(Resumo(boleto), esperado) << "arquivo";
    fs::remove(caminho);
  }
}

// A buffer over bytes that hands them out seven at a time (as a file's
// buffer holds a few kilobytes of the file), and can seek.
class Aos7Bytes : public std::streambuf {
 public:
  explicit Aos7Bytes(std::string bytes) : bytes_(std::move(bytes)) {}

 protected:
  int_type underflow() override {
    if (pos_ >= bytes_.size()) return traits_type::eof();
    char* p = bytes_.data() + pos_;
    const std::size_t n = std::min<std::size_t>(7, bytes_.size() - pos_);
    setg(p, p, p + n);
    pos_ += n;
    return traits_type::to_int_type(*p);
  }
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
    const off_type atual = static_cast<off_type>(pos_) - (egptr() - gptr());
    const off_type alvo = dir == std::ios_base::beg ? off : dir == std::ios_base::end ? off_type(bytes_.size()) + off : atual + off;
    if (alvo < 0 || alvo > off_type(bytes_.size())) return pos_type(off_type(-1));
    pos_ = static_cast<std::size_t>(alvo);
    setg(nullptr, nullptr, nullptr);
    return pos_type(alvo);
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode m) override { return seekoff(off_type(pos), std::ios_base::beg, m); }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
};

TEST_F(RetornoTest, StreamLidoDoInicioPeloSeuBufferOuEmBlocos) {
  // A string stream's buffer holds the whole file and is read where it is;
  // a buffer that holds a few bytes at a time is read in blocks. Either reads the
  // titles of the file from its start, and leaves the stream at its end.
  boleto.NomeArqRetorno = Fixture("retorno400.ret");
  boleto.LerRetorno();
  const auto esperado = Resumo(boleto);
  ASSERT_GT(esperado.size(), 3u);
  const std::string bytes = LerBytes(Fixture("retorno400.ret"));

  std::istringstream s(bytes);
  s.ignore(10);
  boleto.LerRetorno(&s);
  EXPECT_EQ(Resumo(boleto), esperado) << "stream adiantado";
  EXPECT_TRUE(s.eof());
  boleto.LerRetorno(&s);
  EXPECT_EQ(Resumo(boleto), esperado) << "o mesmo stream de novo";

  Aos7Bytes buffer(bytes);
  std::istream p(&buffer);
  p.ignore(10);
  boleto.LerRetorno(&p);
  EXPECT_EQ(Resumo(boleto), esperado) << "sete bytes por vez";
  EXPECT_TRUE(p.eof());
}

TEST(CamposDoRetorno, DataDeSeisDigitosEhADoCalendario) {
  // Every day, month and year a six-digit field can write (and the days and
  // months just outside): the date of 20yy; a field of zeros is no date,
  // and digits of no calendar date (31/02, 00/00, month 13) are refused.
  // The field at the start of its line, and after other bytes of the line
  // (read with them as one word), whatever those bytes are.
  const auto confere = [](const reg::LineReader& r, int first, int last, const char* formato, TDate esperada,
                          bool zeros, const std::string& campo) {
    if (esperada != 0 || zeros)
      ASSERT_EQ(cnab::Data(r, first, last, formato, "data"), esperada) << campo;
    else
      ASSERT_THROW(cnab::Data(r, first, last, formato, "data"), EBolError) << campo;
  };
  for (int yy = 0; yy <= 99; ++yy)
    for (int mes = 0; mes <= 13; ++mes)
      for (int dia = 0; dia <= 32; ++dia) {
        const std::string campo = PadLeft(IntToStr(dia), 2, '0') + PadLeft(IntToStr(mes), 2, '0') +
                                  PadLeft(IntToStr(yy), 2, '0');
        const TDate esperada = EncodeDate(2000 + yy, mes, dia);
        const bool zeros = campo == "000000";
        confere(reg::LineReader(campo, 1, true), 1, 6, "ddmmyy", esperada, zeros, campo);
        for (const char* antes : {"99", "A ", "\xFF\xFA"}) {
          const std::string linha = antes + campo;
          confere(reg::LineReader(linha, 1, true), 3, 8, "ddmmyy", esperada, zeros, linha);
        }
      }
  // Eight-digit fields of years around and inside 2000 to 2099: EncodeDate's
  // date of every day and month, refused just outside them; only a field of
  // zeros is left unfilled.
  for (const int ano : {0, 1, 1899, 1999, 2000, 2024, 2025, 2099, 2100, 2400})
    for (int mes = 0; mes <= 13; ++mes)
      for (int dia = 0; dia <= 32; ++dia) {
        const std::string campo =
            PadLeft(IntToStr(dia), 2, '0') + PadLeft(IntToStr(mes), 2, '0') + PadLeft(IntToStr(ano), 4, '0');
        const reg::LineReader r(campo, 1, true);
        confere(r, 1, 8, "ddmmyyyy", EncodeDate(ano, mes, dia), campo == "00000000", campo);
        if (campo == "00000000") {
          ASSERT_FALSE(cnab::DataInformada(r, 1, 8, "ddmmyyyy", "data").has_value());
        }
      }
  // Fields with a byte that is no digit, after other bytes: refused as at the
  // start of a line.
  for (const char* campo : {"0102A5", "01/225", "0102:5", "\xFA" "10225"}) {
    const std::string linha = std::string("00") + campo;
    EXPECT_THROW(cnab::Data(reg::LineReader(linha, 1, true), 3, 8, "ddmmyy", "data"), EBolError) << campo;
  }
}

TEST(CamposDoRetorno, ValorDeDigitosBrancosOuMisturado) {
  struct Caso {
    std::string campo;
    std::optional<Money> valor;  // none: refused
  };
  const Caso casos[] = {
      {"0000000012345", Money::FromCents(12345)},
      {"             ", Money()},
      {"        ", Money()},
      {"9999999999999999", Money::FromCents(9999999999999999)},
      // A blank among the digits or around them is a damaged amount.
      {"   0000012345", std::nullopt},
      {"0000012345   ", std::nullopt},
      {"      1      ", std::nullopt},
      {"000000001234\t", std::nullopt},
      {"1234567", Money::FromCents(1234567)},
      {"0000000012 45", std::nullopt},
      {"000000001234A", std::nullopt},
      {"-000000001234", std::nullopt},
  };
  // Each field at the start of its line, and after other bytes of the line
  // (enough of them for the field's last 16 bytes to be read at once, the
  // bytes before the field not being part of it, whatever they are).
  for (const Caso& c : casos)
    for (const std::string antes : {"", "99999999999999999", "\xFF\xFA AZ:/00000000000000"}) {
      const std::string linha = antes + c.campo;
      const reg::LineReader r(linha, 3, true);
      const int primeira = static_cast<int>(antes.size()) + 1, ultima = static_cast<int>(linha.size());
      if (c.valor) {
        EXPECT_EQ(cnab::Valor(r, primeira, ultima, "valor"), *c.valor) << '"' << linha << '"';
      } else {
        EXPECT_THROW(cnab::Valor(r, primeira, ultima, "valor"), EBolError) << '"' << linha << '"';
      }
    }
  // Every width of 8 to 16 digits, with each of its digits in turn the
  // largest, and then replaced by the bytes just outside '0'..'9' (or by a
  // byte outside ASCII): the value of its digits, or refused.
  for (int largura = 8; largura <= 16; ++largura)
    for (int i = 0; i < largura; ++i) {
      std::string campo(static_cast<std::size_t>(largura), '1');
      campo[static_cast<std::size_t>(i)] = '9';
      std::int64_t esperado = 0;
      for (const char d : campo) esperado = esperado * 10 + (d - '0');
      for (const std::string antes : {"", "98765432109876543"}) {
        const std::string linha = antes + campo;
        const reg::LineReader r(linha, 3, true);
        const int primeira = static_cast<int>(antes.size()) + 1, ultima = static_cast<int>(linha.size());
        EXPECT_EQ(cnab::Valor(r, primeira, ultima, "valor"), Money::FromCents(esperado)) << linha;
        for (const char fora : {'/', ':', 'A', '\xB0'}) {
          std::string danificada = linha;
          danificada[antes.size() + static_cast<std::size_t>(i)] = fora;
          EXPECT_THROW(cnab::Valor(reg::LineReader(danificada, 3, true), primeira, ultima, "valor"), EBolError)
              << danificada;
        }
      }
    }
}

// Every day, month and year of a six-digit date, and those just outside
// them: the calendar's date or 0, as EncodeDate gives it.
TEST(CamposDoRetorno, DataDoSeculoComoOCalendario) {
  for (int yy = -1; yy <= 100; ++yy)
    for (int mes = -1; mes <= 13; ++mes)
      for (int dia = -1; dia <= 32; ++dia)
        ASSERT_EQ(cnab::detail::DataDoSeculo(yy, mes, dia),
                  yy < 0 || yy > 99 ? 0 : EncodeDate(2000 + yy, mes, dia))
            << yy << '-' << mes << '-' << dia;
}

// Two amounts read together give what each gives alone, and a refusal
// names the first field refused, as the two read one after the other would:
// the CNAB 400 amounts of 13 digits, and those of 15 of a CNAB 240 segment.
TEST(CamposDoRetorno, DoisValoresComoUmAUm) {
  const std::string campos[] = {
      "0000000012345", "0000099999999", "0000100000000", "9999999999999", "             ",
      "   0000012345", "0000000012 45", "00000000A2345", "0000/00012345", "00000:0012345", "0000000\xB0" "2345",
  };
  const auto resultado = [](auto&& ler) -> std::string {
    try {
      const std::pair<Money, Money> v = ler();
      return std::to_string(v.first.ToCents()) + " " + std::to_string(v.second.ToCents());
    } catch (const EBolError& e) {
      return e.what();
    }
  };
  for (const std::string largura : {"", "00"})  // 13 digits, or 15
    for (const std::string& a : campos)
      for (const std::string& b : campos)
        // The two fields next to each other, and apart with other bytes between.
        for (const std::string entre : {"", "1A 9"}) {
          const std::string linha = "X" + largura + a + entre + largura + b;
          const reg::LineReader r(linha, 3, true);
          const int fimA = 1 + static_cast<int>(largura.size() + a.size());
          const int inicioB = fimA + 1 + static_cast<int>(entre.size());
          const int fimB = static_cast<int>(linha.size());
          const cnab::CampoValor ca{2, fimA, "primeiro"}, cb{inicioB, fimB, "segundo"};
          const std::string juntos = resultado([&] { return cnab::DoisValores(r, ca, cb); });
          const std::string umAUm = resultado([&] {
            const Money primeiro = cnab::Valor(r, ca.first, ca.last, ca.campo);
            return std::pair<Money, Money>(primeiro, cnab::Valor(r, cb.first, cb.last, cb.campo));
          });
          EXPECT_EQ(juntos, umAUm) << '"' << linha << '"';
        }
}

TEST_F(RetornoTest, ValorOuDataDanificadosSaoRecusados) {
  // A damaged amount or date names its line and field, and no title is kept:
  // read as 0 it would settle the title with the wrong value.
  struct Caso {
    bool cnab240;
    int linha, first;
    std::string texto, mensagem;
  };
  const Caso casos[] = {
      {false, 1, 254, "0000000012A45", "Linha 2, campo valor pago (posições 254 a 266): \"0000000012A45\" não é um número"},
      {false, 1, 111, "15-125", "Linha 2, campo data da ocorrência (posições 111 a 116): \"15-125\" não é um número"},
      {true, 3, 78, "-00000000001450", "Linha 4, campo valor pago pelo sacado (posições 78 a 92): \"-00000000001450\" não é um número"},
      {true, 2, 74, "1O022025", "Linha 3, campo data de vencimento (posições 74 a 81): \"1O022025\" não é um número"},
      // The characters just outside '0'..'9', in the first eight, the last
      // five and the middle of an amount, and at the end of a date.
      {false, 1, 254, "/000000001245", "Linha 2, campo valor pago (posições 254 a 266): \"/000000001245\" não é um número"},
      {false, 1, 254, "000000001245:", "Linha 2, campo valor pago (posições 254 a 266): \"000000001245:\" não é um número"},
      {false, 1, 254, "0000000 01245", "Linha 2, campo valor pago (posições 254 a 266): \"0000000 01245\" não é um número"},
      {true, 3, 78, "0000000:0001450", "Linha 4, campo valor pago pelo sacado (posições 78 a 92): \"0000000:0001450\" não é um número"},
      {false, 1, 111, "15012/", "Linha 2, campo data da ocorrência (posições 111 a 116): \"15012/\" não é um número"},
  };
  for (const Caso& c : casos) {
    TBolLinhas linhas = LinhasDe(c.cnab240 ? "retorno240.ret" : "retorno400.ret");
    Por(linhas[static_cast<std::size_t>(c.linha)], c.first, c.texto);
    EXPECT_EQ(Erro([&] { LerStream(Juntar(linhas)); }), c.mensagem) << c.texto;
    EXPECT_EQ(boleto.ListadeBoletos().Count(), 0) << c.texto;
  }
}

// ---------------------------------------------------------------------------
// CNAB 240

TEST_F(RetornoTest, Retorno240Fixture) {
  boleto.NomeArqRetorno = Fixture("retorno240.ret");
  boleto.LerRetorno();
  EXPECT_EQ(boleto.LayoutRemessa, TBolLayoutRemessa::c240);
  EXPECT_EQ(boleto.NumeroArquivo, 42);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 1, 2));
  ASSERT_EQ(boleto.ListadeBoletos().Count(), 2);

  const TBolTitulo& t1 = boleto.ListadeBoletos()[0];
  EXPECT_EQ(t1.SeuNumero, "DUP 1001/1               ");
  EXPECT_EQ(t1.NumeroDocumento, "1001           ");
  EXPECT_EQ(t1.Carteira(), "09");
  EXPECT_EQ(t1.CaracTitulo, TBolCaracTitulo::tcSimples);
  EXPECT_EQ(t1.Vencimento(), EncodeDate(2025, 1, 10));
  EXPECT_EQ(t1.ValorDocumento(), *Money::Parse("100.50"));
  EXPECT_EQ(t1.NossoNumero(), "00000012345");
  EXPECT_EQ(t1.ValorDespesaCobranca, *Money::Parse("2.60"));
  EXPECT_EQ(t1.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  // Pairs 00, blank, A1, 03, 00: A1 and 03 are kept.
  EXPECT_EQ(t1.MotivoRejeicaoComando, (TBolLinhas{"A1", "03"}));
  ASSERT_EQ(t1.DescricaoMotivoRejeicaoComando.size(), 2u);
  EXPECT_EQ(t1.DescricaoMotivoRejeicaoComando[1], "toRetornoLiquidado motivo 3");
  // From its segment U, not from the segment Y after it.
  EXPECT_EQ(t1.ValorMoraJuros, *Money::Parse("6.00"));
  EXPECT_EQ(t1.ValorDesconto, *Money::Parse("1.50"));
  EXPECT_EQ(t1.ValorRecebido, *Money::Parse("105.00"));
  EXPECT_EQ(t1.ValorPago, Money());  // the CNAB 240 reader fills ValorRecebido only
  EXPECT_EQ(t1.DataOcorrencia, EncodeDate(2025, 1, 15));
  EXPECT_EQ(t1.DataCredito, EncodeDate(2025, 1, 16));
  EXPECT_EQ(layout->outrosSegmentos, (std::vector<std::string>{"Y"}));

  const TBolTitulo& t2 = boleto.ListadeBoletos()[1];
  EXPECT_EQ(t2.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroConfirmado);
  EXPECT_EQ(t2.CaracTitulo, TBolCaracTitulo::tcVinculada);
  EXPECT_EQ(t2.Vencimento(), 0);
  EXPECT_TRUE(t2.MotivoRejeicaoComando.empty());
  EXPECT_EQ(t2.ValorIOF, *Money::Parse("0.35"));
  EXPECT_EQ(t2.ValorAbatimento, *Money::Parse("10.00"));
  EXPECT_EQ(t2.ValorOutrasDespesas, *Money::Parse("1.25"));
  EXPECT_EQ(t2.ValorOutrosCreditos, *Money::Parse("7.77"));
  EXPECT_EQ(t2.DataOcorrencia, EncodeDate(2025, 1, 16));
  EXPECT_EQ(t2.DataCredito, 0);
}

TEST_F(RetornoTest, Retorno240SegmentoUAntesDoTRecusado) {
  TBolLinhas linhas = LinhasDe("retorno240.ret");
  std::swap(linhas[2], linhas[3]);  // U, then T
  const std::string erro = Erro([&] { LerStream(Juntar(linhas)); });
  EXPECT_EQ(erro.rfind("Linha 3: segmento U sem o seu segmento T", 0), 0u) << erro;
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

TEST_F(RetornoTest, Retorno240CaracteristicaQueNaoEDigito) {
  TBolLinhas linhas = LinhasDe("retorno240.ret");
  Por(linhas[5], 58, "X");
  const std::string erro = Erro([&] { LerStream(Juntar(linhas)); });
  EXPECT_EQ(erro.rfind("Linha 6", 0), 0u) << erro;
  EXPECT_NE(erro.find("característica do título"), std::string::npos) << erro;
  EXPECT_NE(erro.find("58"), std::string::npos) << erro;
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

TEST_F(RetornoTest, Retorno240CaracteristicaZeroOuSeisAoNoveMantem) {
  TBolLinhas linhas = LinhasDe("retorno240.ret");
  Por(linhas[2], 58, "0");
  Por(linhas[5], 58, "7");
  boleto.Cedente().CaracTitulo = TBolCaracTitulo::tcDireta;  // copied into each new title
  LerStream(Juntar(linhas));
  EXPECT_EQ(boleto.ListadeBoletos()[0].CaracTitulo, TBolCaracTitulo::tcDireta);
  EXPECT_EQ(boleto.ListadeBoletos()[1].CaracTitulo, TBolCaracTitulo::tcDireta);
}

TEST_F(RetornoTest, Retorno240LinhaCurta) {
  TBolLinhas linhas = LinhasDe("retorno240.ret");
  linhas[3].resize(100);  // segment U
  EXPECT_EQ(Erro([&] { LerStream(Juntar(linhas)); }), "Linha 4: registro com 100 caracteres; o segmento U tem 240");
  linhas[3].resize(5);  // too short for its record type
  const std::string erro = Erro([&] { LerStream(Juntar(linhas)); });
  EXPECT_EQ(erro.rfind("Linha 4: registro com 5 caracteres, campo tipo de registro", 0), 0u) << erro;
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
}

TEST_F(RetornoTest, Retorno240SoComHeader) {
  const TBolLinhas linhas = LinhasDe("retorno240.ret");
  EXPECT_EQ(Erro([&] { LerStream(Juntar({linhas[0]})); }),
            "Linha 2: o arquivo de retorno termina no header (linha 1); faltam os registros de detalhe e o trailer");
  // Header and trailer only: a return without titles, its trailer saying
  // no batch and two records.
  std::string trailer = linhas.back();
  trailer.replace(17, 12, "000000000002");
  LerStream(Juntar({linhas[0], trailer}));
  EXPECT_EQ(boleto.ListadeBoletos().Count(), 0);
  EXPECT_EQ(boleto.NumeroArquivo, 42);
}

TEST_F(RetornoTest, Retorno240CnpjDiferente) {
  boleto.Cedente().SetCNPJCPF("11.444.777/0001-61");
  EXPECT_EQ(Erro([&] { LerStream(LerBytes(Fixture("retorno240.ret"))); }),
            "CNPJ\\CPF: 11222333000181 do arquivo não corresponde aos dados do Cedente!");
  boleto.LeCedenteRetorno = true;  // nothing compared
  LerStream(LerBytes(Fixture("retorno240.ret")));
  EXPECT_EQ(boleto.Cedente().CNPJCPF(), "11.222.333/0001-81");
}

TEST_F(RetornoTest, LeCedenteRetorno240PreencheOCedente) {
  boleto.LeCedenteRetorno = true;
  LerStream(LerBytes(Fixture("retorno240.ret")));
  const TBolCedente& c = boleto.Cedente();
  EXPECT_EQ(c.Nome, "EMPRESA DE TESTE AÇÃO");
  EXPECT_EQ(c.Convenio, "00000000000000123456");
  EXPECT_EQ(c.Agencia(), "1234");  // 01234 read, zero-filled to the layout's 4
  EXPECT_EQ(c.AgenciaDigito, "5");
  EXPECT_EQ(c.Conta(), "1234567");
  EXPECT_EQ(c.ContaDigito, "8");
  EXPECT_EQ(c.TipoInscricao(), TBolPessoaCedente::pJuridica);
  // With a beneficiary code of the layout, 59-72 is the code.
  layout->codigoCedente240 = "1";
  LerStream(LerBytes(Fixture("retorno240.ret")));
  EXPECT_EQ(c.CodigoCedente, "0000012345678");
}

TEST_F(RetornoTest, Retorno240DeOutroBancoNoLeitor) {
  boleto.NomeArqRetorno = "RET240";
  TBolLinhas linhas = LinhasDe("retorno240.ret");
  Por(linhas[0], 1, "001");
  EXPECT_EQ(Erro([&] { boleto.Banco().LerRetorno240(linhas); }), "RET240não é um arquivo de retorno do Banco Teste");
}

}  // namespace
