// The generic remittance records and the
// remittance frame. Every expected position below is written
// from the layouts' tables, not taken from the writer's own tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "boleto/BolBancoClass.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"
#include "boleto/Win1252.h"
#include "tests/boleto/CnabTeste.h"
#include "tools/bolfile/Conversoes.h"

namespace {

using namespace bol;
using cnabteste::Erro;
using cnabteste::LayoutCnabTeste;
using cnabteste::Pos;
namespace fs = std::filesystem;

// A field expected at positions first..last of a record, from a layout.
struct Campo {
  const char* nome;
  int first, last;
  std::string esperado;
};

void ConferirCampos(std::string_view linha, std::initializer_list<Campo> campos, std::size_t largura) {
  EXPECT_EQ(Utf8Length(linha), largura);
  for (const Campo& c : campos) EXPECT_EQ(Pos(linha, c.first, c.last), c.esperado) << c.nome;
}

std::string Brancos(int n) { return std::string(static_cast<std::size_t>(n), ' '); }
std::string Zeros(int n) { return std::string(static_cast<std::size_t>(n), '0'); }

// A fresh folder under the system's temporary folder, removed afterwards.
class PastaTemporaria {
 public:
  PastaTemporaria() {
    char modelo[] = "/tmp/cobranca-remessa-XXXXXX";
    caminho_ = ::mkdtemp(modelo);
  }
  ~PastaTemporaria() {
    std::error_code e;
    fs::remove_all(caminho_, e);
  }
  const fs::path& Caminho() const { return caminho_; }

 private:
  fs::path caminho_;
};

std::string LerBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::vector<std::string> Arquivos(const fs::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

class RemessaTest : public ::testing::Test {
 protected:
  RemessaTest() : relogio(EncodeDateTime(2025, 1, 2, 10, 11, 12)) {
    SetClock(&relogio);
    layout = &cnabteste::UsarLayoutTeste(boleto);
    TBolCedente& c = boleto.Cedente();
    c.Nome = "Empresa de Teste Ltda";
    c.SetCNPJCPF("11.222.333/0001-81");
    c.CodigoCedente = "4567890";
    c.Convenio = "123456";
    c.SetAgencia("1234");
    c.AgenciaDigito = "5";
    c.SetConta("12345");
    c.ContaDigito = "6";
  }
  ~RemessaTest() override { SetClock(nullptr); }

  TBolTitulo& NovoTitulo(const std::string& documento, const char* valor, TDate vencimento) {
    TBolTitulo& t = boleto.CriarTituloNaLista();
    t.NumeroDocumento = documento;
    t.SetCarteira("9");
    t.SetNossoNumero("12345");
    t.SetValorDocumento(*Money::Parse(valor));
    t.SetVencimento(vencimento);
    t.Sacado->NomeSacado = "Sacado " + documento;
    return t;
  }

  // The remittance's lines, without their CR LF (the bytes are checked to
  // end every line with CR LF).
  std::vector<std::string> Linhas(int numeroRemessa) {
    std::ostringstream s;
    boleto.GerarRemessaStream(numeroRemessa, s);
    const std::string bytes = s.str();
    std::vector<std::string> linhas;
    std::size_t inicio = 0;
    for (std::size_t p; (p = bytes.find("\r\n", inicio)) != std::string::npos; inicio = p + 2)
      linhas.push_back(Win1252ToUtf8(bytes.substr(inicio, p - inicio)));
    EXPECT_EQ(inicio, bytes.size()) << "text after the last CR LF";
    return linhas;
  }

  FixedClock relogio;
  TBolBoleto boleto;
  LayoutCnabTeste* layout = nullptr;
};

// ---------------------------------------------------------------------------
// CNAB 400 header and trailer

TEST_F(RemessaTest, Header400CampoACampo) {
  layout->SetCodParametroMovimento("MX");
  boleto.DataArquivo = EncodeDate(2025, 1, 3);
  TBolLinhas remessa;
  boleto.Banco().GerarRegistroHeader400(15, remessa);
  ASSERT_EQ(remessa.size(), 1u);
  ConferirCampos(remessa[0],
                 {
                     {"01REMESSA01", 1, 11, "01REMESSA01"},
                     {"COBRANCA como texto", 12, 26, "COBRANCA       "},
                     {"CodigoCedente com zeros", 27, 46, "00000000000004567890"},
                     {"Nome do cedente, em maiúsculas", 47, 76, "EMPRESA DE TESTE LTDA         "},
                     {"Numero", 77, 79, "999"},
                     {"Nome do banco", 80, 94, "BANCO TESTE    "},
                     {"DataArquivo ddmmyy", 95, 100, "030125"},
                     {"brancos", 101, 107, Brancos(7)},
                     {"CodParametroMovimento à direita", 108, 110, " MX"},
                     {"NumeroRemessa", 111, 117, "0000015"},
                     {"brancos", 118, 394, Brancos(277)},
                     {"sequencial", 395, 400, "000001"},
                 },
                 400);
}

TEST_F(RemessaTest, Header400DataDeHojeECodigoVazio) {
  TBolLinhas remessa;
  boleto.Banco().GerarRegistroHeader400(1, remessa);
  EXPECT_EQ(Pos(remessa[0], 95, 100), "020125");  // DataArquivo zero: the clock's today
  EXPECT_EQ(Pos(remessa[0], 108, 110), "   ");
  EXPECT_EQ(Pos(remessa[0], 111, 117), "0000001");
}

TEST_F(RemessaTest, Header400CodigoCedenteLongoGuardaOsPrimeiros) {
  boleto.Cedente().CodigoCedente = "123456789012345678901234";
  TBolLinhas remessa;
  boleto.Banco().GerarRegistroHeader400(1, remessa);
  EXPECT_EQ(Pos(remessa[0], 27, 46), "12345678901234567890");
  EXPECT_EQ(Pos(remessa[0], 47, 49), "EMP");
}

TEST_F(RemessaTest, Trailer400ComDoisTitulos) {
  NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  NovoTitulo("1002", "200.25", EncodeDate(2025, 1, 20));
  const auto linhas = Linhas(1);
  ASSERT_EQ(linhas.size(), 4u);
  ConferirCampos(linhas[3], {{"9", 1, 1, "9"}, {"brancos", 2, 394, Brancos(393)}, {"sequencial", 395, 400, "000004"}},
                 400);
  // The details of the tests' layout carry their own sequence.
  EXPECT_EQ(Pos(linhas[1], 395, 400), "000002");
  EXPECT_EQ(Pos(linhas[2], 395, 400), "000003");
  EXPECT_EQ(Pos(linhas[1], 2, 12), "00000012345");
  EXPECT_EQ(Pos(linhas[1], 14, 26), "0000000010050");
}

// ---------------------------------------------------------------------------
// CNAB 400 message record "2"

TEST_F(RemessaTest, MensagemDeUmaLinhaNaoGeraRegistro) {
  TBolTitulo& t = NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  EXPECT_EQ(layout->MontaInstrucoesCNAB400(t, 1), "");
  t.Mensagem = {"só a primeira"};
  EXPECT_EQ(layout->MontaInstrucoesCNAB400(t, 1), "");
}

TEST_F(RemessaTest, MensagemDeTresLinhasCampoACampo) {
  TBolTitulo& t = NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  t.Mensagem = {"primeira, nunca escrita aqui", "Após o vencimento cobrar multa de 2%", "Não receber após 30 dias"};
  const auto linhas = Linhas(1);
  ASSERT_EQ(linhas.size(), 4u);  // header, detail, message, trailer
  // The "nosso número" check digit of the base: "09" and
  // "00000012345" weighed 2 to 9 from the right: 5x2 + 4x3 + 3x4 + 2x5 + 1x6
  // + 9x5 = 95; 95 mod 11 = 7; 11 - 7 = 4.
  ConferirCampos(linhas[2],
                 {
                     {"tipo 2", 1, 1, "2"},
                     {"segunda linha sem acentos, em maiúsculas", 2, 81,
                      "APOS O VENCIMENTO COBRAR MULTA DE 2%" + Brancos(44)},
                     {"terceira linha", 82, 161, "NAO RECEBER APOS 30 DIAS" + Brancos(56)},
                     {"quarta linha: brancos", 162, 241, Brancos(80)},
                     {"quinta linha: brancos", 242, 321, Brancos(80)},
                     {"000000", 322, 327, "000000"},
                     {"zeros", 328, 340, Zeros(13)},
                     {"000000", 341, 346, "000000"},
                     {"zeros", 347, 359, Zeros(13)},
                     {"brancos", 360, 366, Brancos(7)},
                     {"carteira", 367, 369, "009"},
                     {"agência", 370, 374, "01234"},
                     {"conta", 375, 381, "0012345"},
                     {"dígito da conta", 382, 382, "6"},
                     {"nosso número", 383, 393, "00000012345"},
                     {"dígito do nosso número", 394, 394, "4"},
                     {"número de registros mais 1", 395, 400, "000003"},
                 },
                 400);
  EXPECT_EQ(Pos(linhas[3], 395, 400), "000004");
}

TEST_F(RemessaTest, MensagemSoAteAQuintaLinhaEControlesEmBranco) {
  TBolTitulo& t = NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  t.Mensagem = {"1", "linha\t2\rcom controles", "3", "4", "5", "6 nunca escrita"};
  const std::string r = layout->MontaInstrucoesCNAB400(t, 7);
  ASSERT_EQ(Utf8Length(r), 400u);
  EXPECT_EQ(Pos(r, 2, 81), "LINHA 2 COM CONTROLES" + Brancos(59));
  EXPECT_EQ(Pos(r, 242, 243), "5 ");
  EXPECT_EQ(r.find("nunca"), std::string::npos);
  EXPECT_EQ(Pos(r, 395, 400), "000008");
}

// Decision on the last four fields, which the layout writes "without filling":
// the record stays 400 characters; see boleto/BolCnab.h.
TEST_F(RemessaTest, MensagemMantem400Caracteres) {
  TBolTitulo& t = NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  t.Mensagem = {"1", "2"};
  boleto.Cedente().ContaDigito = "";  // no digit: a blank
  boleto.Banco().SetTamanhoMaximoNossoNum(8);
  t.SetNossoNumero("12345");  // 8 digits: zero-filled to the field's 11
  std::string r = layout->MontaInstrucoesCNAB400(t, 1);
  ASSERT_EQ(Utf8Length(r), 400u);
  EXPECT_EQ(Pos(r, 382, 382), " ");
  EXPECT_EQ(Pos(r, 383, 393), "00000012345");

  boleto.Cedente().ContaDigito = "1X";  // its first character
  r = layout->MontaInstrucoesCNAB400(t, 1);
  EXPECT_EQ(Pos(r, 382, 382), "1");

  boleto.Banco().SetTamanhoMaximoNossoNum(13);
  t.SetNossoNumero("1234567890123");  // 13 digits: refused, never cut
  EXPECT_EQ(Erro([&] { layout->MontaInstrucoesCNAB400(t, 1); }).rfind(
                "Registro mensagem CNAB 400, campo nosso número (posições 383 a 393)", 0),
            0u);
}

// ---------------------------------------------------------------------------
// CNAB 240 headers and trailers

TEST_F(RemessaTest, Header240CampoACampo) {
  boleto.Banco().SetLayoutVersaoArquivo(84);
  boleto.Banco().SetLayoutVersaoLote(42);
  boleto.Banco().SetDensidadeGravacao("1600");
  const std::string texto = boleto.Banco().GerarRegistroHeader240(7);
  const auto quebra = texto.find("\r\n");
  ASSERT_NE(quebra, std::string::npos);
  EXPECT_EQ(texto.find("\r\n", quebra + 2), std::string::npos);  // no line end after the second
  const std::string arquivo = texto.substr(0, quebra), lote = texto.substr(quebra + 2);
  const std::string nome = "EMPRESA DE TESTE LTDA" + Brancos(9);
  // Conta 12345 is stored 0012345 (TamanhoConta 7): zero-filled to 12, the
  // digit 6 and a blank (no DigitoVerificadorAgenciaConta).
  const std::string bloco = "0000000123456 ";
  ConferirCampos(arquivo,
                 {
                     {"Numero", 1, 3, "999"},
                     {"lote 0000", 4, 7, "0000"},
                     {"registro 0", 8, 8, "0"},
                     {"brancos", 9, 17, Brancos(9)},
                     {"tipo de inscrição", 18, 18, "2"},
                     {"CNPJ", 19, 32, "11222333000181"},
                     {"convênio em 20", 33, 52, "00000000000000123456"},
                     {"dígitos da agência em 5", 53, 57, "01234"},
                     {"dígito da agência", 58, 58, "5"},
                     {"bloco do cedente", 59, 72, bloco},
                     {"nome do cedente", 73, 102, nome},
                     {"nome do banco", 103, 132, "BANCO TESTE" + Brancos(19)},
                     {"brancos", 133, 142, Brancos(10)},
                     {"remessa", 143, 143, "1"},
                     {"data de hoje", 144, 151, "02012025"},
                     {"hora", 152, 157, "101112"},
                     {"NumeroRemessa", 158, 163, "000007"},
                     {"LayoutVersaoArquivo", 164, 166, "084"},
                     {"DensidadeGravacao", 167, 171, "01600"},
                     {"reservado: 20 brancos", 172, 191, Brancos(20)},
                     {"reservado: REMESSA-PRODUCAO", 192, 211, "REMESSA-PRODUCAO    "},
                     {"reservado: 29 brancos", 212, 240, Brancos(29)},
                 },
                 240);
  ConferirCampos(lote,
                 {
                     {"Numero", 1, 3, "999"},
                     {"lote 0001", 4, 7, "0001"},
                     {"registro 1", 8, 8, "1"},
                     {"operação R", 9, 9, "R"},
                     {"serviço 01", 10, 11, "01"},
                     {"brancos", 12, 13, "  "},
                     {"LayoutVersaoLote", 14, 16, "042"},
                     {"branco", 17, 17, " "},
                     {"tipo de inscrição", 18, 18, "2"},
                     {"CNPJ em 15", 19, 33, "011222333000181"},
                     {"convênio em 20", 34, 53, "00000000000000123456"},
                     {"agência como está, em 5", 54, 58, "01234"},
                     {"dígito da agência", 59, 59, "5"},
                     {"bloco do cedente", 60, 73, bloco},
                     {"nome do cedente", 74, 103, nome},
                     {"mensagem 1", 104, 143, Brancos(40)},
                     {"mensagem 2", 144, 183, Brancos(40)},
                     {"NumeroRemessa em 8", 184, 191, "00000007"},
                     {"data de hoje", 192, 199, "02012025"},
                     {"zeros", 200, 207, "00000000"},
                     {"brancos", 208, 240, Brancos(33)},
                 },
                 240);
}

TEST_F(RemessaTest, Header240AgenciaComoEstaNoLote) {
  boleto.Cedente().SetAgencia("12-3");  // not a number: kept as given
  const std::string texto = boleto.Banco().GerarRegistroHeader240(1);
  EXPECT_EQ(Pos(texto, 53, 57), "00123");                // file header: its digits
  EXPECT_EQ(Pos(texto.substr(242), 54, 58), "012-3");  // batch header: as stored
}

TEST_F(RemessaTest, Header240CodigoDoCedenteDoLayout) {
  layout->codigoCedente240 = " 98765 ";
  const std::string texto = boleto.Banco().GerarRegistroHeader240(1);
  EXPECT_EQ(Pos(texto, 59, 72), "00000000098765");
  EXPECT_EQ(Pos(texto.substr(242), 60, 73), "00000000098765");
}

TEST_F(RemessaTest, Header240DigitoDaContaDeDoisCaracteres) {
  boleto.Cedente().ContaDigito = "1X";
  const std::string texto = boleto.Banco().GerarRegistroHeader240(1);
  EXPECT_EQ(Pos(texto, 59, 72), "0000000123451X");
  EXPECT_EQ(Pos(texto.substr(242), 60, 73), "0000000123451X");
  EXPECT_EQ(boleto.Cedente().DigitoVerificadorAgenciaConta, "X");
  // An existing agency/account digit is kept.
  boleto.Cedente().DigitoVerificadorAgenciaConta = "7";
  EXPECT_EQ(Pos(boleto.Banco().GerarRegistroHeader240(1), 71, 72), "17");
}

TEST_F(RemessaTest, Trailer240SemContagemDoLayout) {
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  NovoTitulo("1002", "200.25", EncodeDate(2025, 1, 20));
  const auto linhas = Linhas(1);
  ASSERT_EQ(linhas.size(), 8u);  // 2 headers, 2 x 2 segments, 2 trailers
  const std::string zeros17 = Zeros(17), zeros6 = Zeros(6);
  // Three segments per title are assumed: 3 x 2 + 2 and 3 x 2 + 4.
  ConferirCampos(linhas[6],
                 {
                     {"Numero", 1, 3, "999"},
                     {"lote", 4, 7, "0001"},
                     {"registro 5", 8, 8, "5"},
                     {"brancos", 9, 17, Brancos(9)},
                     {"registros do lote", 18, 23, "000008"},
                     {"QtdRegsCobranca", 24, 29, "000000"},
                     {"VlrRegsCobranca", 30, 46, zeros17},
                     {"zeros", 47, 52, zeros6},
                     {"zeros", 53, 69, zeros17},
                     {"zeros", 70, 75, zeros6},
                     {"zeros", 76, 92, zeros17},
                     {"zeros", 93, 98, zeros6},
                     {"zeros", 99, 115, zeros17},
                     {"brancos", 116, 123, Brancos(8)},
                     {"brancos", 124, 240, Brancos(117)},
                 },
                 240);
  ConferirCampos(linhas[7],
                 {
                     {"Numero", 1, 3, "999"},
                     {"lote 9999", 4, 7, "9999"},
                     {"registro 9", 8, 8, "9"},
                     {"brancos", 9, 17, Brancos(9)},
                     {"lotes", 18, 23, "000001"},
                     {"registros do arquivo", 24, 29, "000010"},
                     {"contas", 30, 35, "000000"},
                     {"brancos", 36, 240, Brancos(205)},
                 },
                 240);
  EXPECT_EQ(layout->QtdRegsLote, 0);
}

TEST_F(RemessaTest, Trailer240ComContagemDoLayout) {
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  layout->contaSegmentos = true;
  NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  NovoTitulo("1002", "200.25", EncodeDate(2025, 1, 20));
  const auto linhas = Linhas(1);
  ASSERT_EQ(linhas.size(), 8u);
  EXPECT_EQ(Pos(linhas[6], 18, 23), "000006");
  EXPECT_EQ(Pos(linhas[6], 24, 29), "000002");
  EXPECT_EQ(Pos(linhas[6], 30, 46), "00000000000030075");
  EXPECT_EQ(Pos(linhas[7], 24, 29), "000008");
  EXPECT_EQ(layout->QtdRegsLote, 0);
  EXPECT_EQ(layout->QtdRegsCobranca, 0);
  EXPECT_EQ(layout->VlrRegsCobranca, Money());
  // A second remittance in a row starts from zero.
  EXPECT_EQ(Linhas(2)[6], linhas[6]);
}

// The component keeps the memory of its last file's bytes for the next one,
// remittance or return: a shorter remittance after a longer one, or after a
// return read into the same memory, has exactly its own bytes.
TEST_F(RemessaTest, ArquivoSeguinteNaoHerdaBytesDoAnterior) {
  for (int i = 0; i < 3; ++i) NovoTitulo("100" + std::to_string(i), "10.00", EncodeDate(2025, 1, 10));
  std::ostringstream longa;
  boleto.GerarRemessaStream(1, longa);
  EXPECT_EQ(longa.str().size(), 5u * 402);
  boleto.ListadeBoletos().Clear();
  NovoTitulo("2001", "20.00", EncodeDate(2025, 1, 20));
  std::ostringstream curta;
  boleto.GerarRemessaStream(1, curta);
  ASSERT_EQ(curta.str().size(), 3u * 402);
  std::istringstream retorno(std::string(5000, 'x'));
  EXPECT_THROW(boleto.LerRetorno(&retorno), EBolError);
  NovoTitulo("2001", "20.00", EncodeDate(2025, 1, 20));  // reading emptied the list
  std::ostringstream depoisDoRetorno;
  boleto.GerarRemessaStream(1, depoisDoRetorno);
  EXPECT_EQ(depoisDoRetorno.str(), curta.str());
  EXPECT_EQ(curta.str().substr(402 + 32, 11), "SACADO 2001");
}

TEST_F(RemessaTest, RemessaQueFalhouNaoEstragaAProxima) {
  boleto.LayoutRemessa = TBolLayoutRemessa::c240;
  layout->contaSegmentos = true;
  NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  NovoTitulo("1002", "200.25", EncodeDate(2025, 1, 20));
  layout->falharNoTitulo = "1002";  // after the first title was counted
  std::ostringstream s;
  EXPECT_EQ(Erro([&] { boleto.GerarRemessaStream(1, s); }), "falha de teste no título 1002");
  EXPECT_EQ(layout->QtdRegsLote, 2);  // left behind by the failed run
  layout->falharNoTitulo.clear();
  const auto linhas = Linhas(1);
  EXPECT_EQ(Pos(linhas[6], 18, 29), "000006000002");
}

TEST_F(RemessaTest, Trailer240ZeraContadoresMesmoQuandoFalha) {
  layout->QtdRegsLote = 1000000;  // does not fit the 6 digits
  layout->QtdRegsCobranca = 3;
  TBolLinhas remessa{"header"};
  EXPECT_EQ(Erro([&] { boleto.Banco().GerarRegistroTrailler240(remessa); }).rfind(
                "Registro trailer de lote CNAB 240, campo quantidade de registros do lote (posições 18 a 23)", 0),
            0u);
  EXPECT_EQ(layout->QtdRegsLote, 0);
  EXPECT_EQ(layout->QtdRegsCobranca, 0);
}

// ---------------------------------------------------------------------------
// The frame

TEST_F(RemessaTest, ListaVazia) {
  std::ostringstream s;
  EXPECT_EQ(Erro([&] { boleto.GerarRemessaStream(1, s); }), "Lista de Boletos está vazia");
  EXPECT_EQ(Erro([&] { boleto.GerarRemessa(1); }), "Lista de Boletos está vazia");
}

TEST_F(RemessaTest, DadosObrigatoriosNaOrdem) {
  NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  TBolCedente& c = boleto.Cedente();
  c.Nome.clear();
  c.SetConta("");
  c.ContaDigito.clear();
  c.SetAgencia("");
  c.AgenciaDigito.clear();
  std::ostringstream s;
  auto erro = [&] { return Erro([&] { boleto.GerarRemessaStream(1, s); }); };
  EXPECT_EQ(erro(), "Nome do cedente não informado");
  c.Nome = "X";
  EXPECT_EQ(erro(), "Conta não informada");
  c.SetConta("1");
  EXPECT_EQ(erro(), "Dígito da conta não informado");
  c.ContaDigito = "1";
  EXPECT_EQ(erro(), "Agência não informada");
  c.SetAgencia("1");
  EXPECT_EQ(erro(), "Dígito da agência não informado");
  c.AgenciaDigito = "1";
  EXPECT_EQ(erro(), "(sem erro)");
  EXPECT_TRUE(s.str().size() > 0);
}

TEST_F(RemessaTest, ArquivoComNomeDado) {
  PastaTemporaria pasta;
  NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  boleto.DirArqRemessa = (pasta.Caminho() / "a" / "b").string();  // parents created
  boleto.NomeArqRemessa = "REM001.txt";
  const std::string caminho = boleto.GerarRemessa(1);
  EXPECT_EQ(caminho, (pasta.Caminho() / "a" / "b" / "REM001.txt").string());
  std::ostringstream s;
  EXPECT_EQ(boleto.GerarRemessaStream(1, s), caminho);
  EXPECT_EQ(LerBytes(caminho), s.str());
  EXPECT_EQ(Arquivos(pasta.Caminho() / "a" / "b"), (std::vector<std::string>{"REM001.txt"}));
}

TEST_F(RemessaTest, ArquivoComONomeDoLayout) {
  PastaTemporaria pasta;
  NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  boleto.DirArqRemessa = pasta.Caminho().string();
  EXPECT_EQ(boleto.GerarRemessa(1), (pasta.Caminho() / "cb020101.rem").string());
  EXPECT_EQ(boleto.GerarRemessa(2), (pasta.Caminho() / "cb020102.rem").string());
}

TEST_F(RemessaTest, StreamNaoGravaArquivo) {
  PastaTemporaria pasta;
  NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  boleto.DirArqRemessa = pasta.Caminho().string();
  std::ostringstream s;
  EXPECT_EQ(boleto.GerarRemessaStream(1, s), (pasta.Caminho() / "cb020101.rem").string());
  EXPECT_TRUE(Arquivos(pasta.Caminho()).empty());
}

TEST_F(RemessaTest, DiretorioInvalido) {
  PastaTemporaria pasta;
  NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  std::ofstream(pasta.Caminho() / "arquivo") << "x";
  boleto.DirArqRemessa = (pasta.Caminho() / "arquivo" / "sub").string();
  EXPECT_EQ(Erro([&] { boleto.GerarRemessa(1); }), "Diretório inválido:\r\n" + boleto.DirArqRemessa);
}

TEST_F(RemessaTest, FalhaNaoDeixaArquivo) {
  PastaTemporaria pasta;
  NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  NovoTitulo("1002", "200.25", EncodeDate(2025, 1, 20));
  boleto.DirArqRemessa = pasta.Caminho().string();
  boleto.NomeArqRemessa = "remessa.rem";
  layout->falharNoTitulo = "1002";
  EXPECT_EQ(Erro([&] { boleto.GerarRemessa(1); }), "falha de teste no título 1002");
  EXPECT_TRUE(Arquivos(pasta.Caminho()).empty());
  // An earlier file of the same name is left as it was.
  std::ofstream(pasta.Caminho() / "remessa.rem") << "anterior";
  EXPECT_EQ(Erro([&] { boleto.GerarRemessa(1); }), "falha de teste no título 1002");
  EXPECT_EQ(LerBytes(pasta.Caminho() / "remessa.rem"), "anterior");
  EXPECT_EQ(Arquivos(pasta.Caminho()), (std::vector<std::string>{"remessa.rem"}));
  // And replaced when a remittance succeeds.
  layout->falharNoTitulo.clear();
  boleto.GerarRemessa(1);
  EXPECT_EQ(LerBytes(pasta.Caminho() / "remessa.rem").substr(0, 11), "01REMESSA01");
  EXPECT_EQ(Arquivos(pasta.Caminho()), (std::vector<std::string>{"remessa.rem"}));
}

// A file of several megabytes goes to its temporary file a block at a time
// while its records are made: the blocks together are the file's bytes, and
// a title that fails after some blocks were written still leaves no file.
TEST_F(RemessaTest, ArquivoDeVariosBlocos) {
  PastaTemporaria pasta;
  for (int i = 0; i < 8000; ++i) {
    TBolTitulo& t = NovoTitulo(std::to_string(100000 + i), "100.50", EncodeDate(2025, 1, 10) + i % 90);
    if (i % 3 == 0) t.Sacado->NomeSacado = "Conceição " + std::to_string(i);  // converted to Windows-1252
  }
  boleto.DirArqRemessa = pasta.Caminho().string();
  boleto.NomeArqRemessa = "remessa.rem";
  layout->falharNoTitulo = "107999";
  EXPECT_EQ(Erro([&] { boleto.GerarRemessa(1); }), "falha de teste no título 107999");
  EXPECT_TRUE(Arquivos(pasta.Caminho()).empty());
  layout->falharNoTitulo.clear();
  const std::string caminho = boleto.GerarRemessa(1);
  std::ostringstream s;
  boleto.GerarRemessaStream(1, s);
  ASSERT_EQ(s.str().size(), 8002u * 402u);
  EXPECT_TRUE(LerBytes(caminho) == s.str());
  EXPECT_EQ(Arquivos(pasta.Caminho()), (std::vector<std::string>{"remessa.rem"}));
}

TEST_F(RemessaTest, BytesDoArquivo) {
  NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  std::ostringstream s;
  boleto.GerarRemessaStream(1, s);
  const std::string bytes = s.str();
  ASSERT_EQ(bytes.size(), 3u * 402u);  // three records of 400 and CR LF each
  EXPECT_EQ(bytes.substr(0, 2), "01");  // no byte-order mark
  for (std::size_t i = 400; i < bytes.size(); i += 402) EXPECT_EQ(bytes.substr(i, 2), "\r\n") << i;
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");  // after the trailer too
}

TEST_F(RemessaTest, AcentosNoHeader) {
  NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  boleto.Cedente().Nome = "Associação Ótica Ñandú";
  std::ostringstream sem;
  boleto.GerarRemessaStream(1, sem);
  // The header's text is written upper case without accents.
  EXPECT_EQ(sem.str().substr(46, 22), "ASSOCIACAO OTICA NANDU");

  boleto.RemoveAcentosArqRemessa = true;
  std::ostringstream com;
  boleto.GerarRemessaStream(1, com);
  EXPECT_EQ(com.str(), sem.str());
  EXPECT_EQ(com.str().size(), sem.str().size());
}

TEST_F(RemessaTest, CaracteresForaDoWindows1252) {
  NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  boleto.Cedente().Nome = "Łódź € 1½";  // Ł and ź are not in Windows-1252
  std::ostringstream sem;
  boleto.GerarRemessaStream(1, sem);
  // Ł and ź to their base letters, the euro sign and ½ to blanks.
  EXPECT_EQ(sem.str().substr(46, 9), "LODZ   1 ");
  boleto.RemoveAcentosArqRemessa = true;
  std::ostringstream com;
  boleto.GerarRemessaStream(1, com);
  EXPECT_EQ(com.str(), sem.str());
}

TEST_F(RemessaTest, ControlesNosCamposViramBrancos) {
  TBolTitulo& t = NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10));
  boleto.Cedente().Nome = "Empresa\r\nQuebrada";
  t.Sacado->NomeSacado = "Ana\tMaria\nSilva";
  const auto linhas = Linhas(1);
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_EQ(Pos(linhas[0], 47, 63), "EMPRESA  QUEBRADA");
  EXPECT_EQ(Pos(linhas[1], 33, 47), "ANA MARIA SILVA");
}

TEST_F(RemessaTest, Itens240ViramLinhas) {
  // The base layout writes no segments: an empty line stands for each title.
  TBolBoleto base;
  base.Cedente().Nome = "Empresa";
  base.Cedente().SetConta("1");
  base.Cedente().ContaDigito = "1";
  base.Cedente().SetAgencia("1");
  base.Cedente().AgenciaDigito = "1";
  base.LayoutRemessa = TBolLayoutRemessa::c240;
  base.CriarTituloNaLista();
  std::ostringstream s;
  base.GerarRemessaStream(1, s);
  const std::string bytes = s.str();
  ASSERT_EQ(bytes.size(), 4u * 242u + 2u);
  EXPECT_EQ(bytes.substr(2 * 242, 2), "\r\n");  // the title's empty line
  EXPECT_EQ(bytes.substr(2 * 242 + 2 + 7, 1), "5");
}

// A record of the line writer with the lines' shape below (not upper-cased:
// an accent stays outside ASCII, to be converted by the file).
struct Misto {
  char tipo;
  std::string_view texto;
  std::int64_t sequencia;
};
constexpr reg::Field<Misto> kCamposMisto[] = {
    {"tipo", 1, 1, reg::Alpha, [](const Misto& m) { return std::string_view(&m.tipo, 1); }},
    {"texto", 2, 394, reg::Alpha, [](const Misto& m) { return m.texto; }},
    {"sequência", 395, 400, reg::Num, [](const Misto& m) { return m.sequencia; }},
};
constexpr reg::Record kRegMisto{"misto", 400, kCamposMisto};

// A layout whose titles append lines to the list and records through the
// destination it is given, in turns, each numbered by the list's count;
// the title whose document is `falharNoTitulo` fails after its first record.
// The records B, D and E come from the line writer, which writes them where
// the file goes on: B and D after a line still to go first (B with the
// payer's name, converted by the file when it has an accent), E straight
// after D.
class LayoutMisto : public LayoutCnabTeste {
 public:
  explicit LayoutMisto(TBolBanco* b) : LayoutCnabTeste(b) {}
  std::string falharNoTitulo;

  static std::string Registro(char tipo, std::string_view texto, std::size_t sequencia) {
    std::string r(1, tipo);
    r += texto;
    r.append(394 - Utf8Length(r), ' ');  // 394 characters
    const std::string n = std::to_string(sequencia);
    return r + std::string(6 - n.size(), '0') + n;
  }
  void GerarRegistroTransacao400(TBolTitulo& t, TBolLinhas& remessa) override {
    cnab::DestinoRegistros linhas;
    EscreverTransacao400(t, remessa, linhas);
  }
  void EscreverTransacao400(TBolTitulo& t, TBolLinhas& remessa, cnab::DestinoRegistros& destino) override {
    cnab::RegistrosDoTitulo registros(remessa);
    reg::LineWriter& w = cnab::Escritor();
    const auto proximo = [&] { return static_cast<std::int64_t>(remessa.size()) + 1; };
    remessa.push_back(Registro('A', t.NumeroDocumento, remessa.size() + 1));
    destino.Acrescentar(remessa, w.Write<kRegMisto>(Misto{'B', t.Sacado->NomeSacado, proximo()}));
    if (t.NumeroDocumento == falharNoTitulo) throw EBolError("falha no título " + falharNoTitulo);
    remessa.push_back(Registro('C', "linha", remessa.size() + 1));
    destino.Acrescentar(remessa, w.Write<kRegMisto>(Misto{'D', "registro", proximo()}));
    destino.Acrescentar(remessa, w.Write<kRegMisto>(Misto{'E', "no lugar", proximo()}));
    registros.Concluir();
  }
};

// Records given to the file as they are made and lines appended to the list
// keep the order they were given in, their numbers and the trailer's count,
// and go through the same conversion; outside a file being made, the records
// are lines of the list. A title that fails after a record went to the file
// still leaves no file.
TEST_F(RemessaTest, RegistrosAcrescentadosNaOrdemDaLista) {
  auto misto = std::make_unique<LayoutMisto>(&boleto.Banco());
  LayoutMisto& l = *misto;
  boleto.Banco().SetBancoClass(std::move(misto));
  NovoTitulo("1001", "100.50", EncodeDate(2025, 1, 10)).Sacado->NomeSacado = "Conceição";
  NovoTitulo("1002", "200.25", EncodeDate(2025, 1, 20));
  const auto linhas = Linhas(1);
  ASSERT_EQ(linhas.size(), 12u);
  const char* const esperadas[] = {"A1001", "BConceição", "Clinha", "Dregistro", "Eno lugar",
                                   "A1002", "BSacado 1002", "Clinha", "Dregistro", "Eno lugar"};
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(Pos(linhas[i + 1], 1, 394).substr(0, std::string_view(esperadas[i]).size()), esperadas[i]) << i;
    EXPECT_EQ(Pos(linhas[i + 1], 395, 400), (i + 2 < 10 ? Zeros(5) : Zeros(4)) + std::to_string(i + 2)) << i;
  }
  EXPECT_EQ(Pos(linhas[11], 395, 400), "000012");  // the trailer counts every line

  TBolLinhas lista{"header"};
  boleto.Banco().GerarRegistroTransacao400(boleto.ListadeBoletos()[1], lista);
  ASSERT_EQ(lista.size(), 6u);
  EXPECT_EQ(lista[2], LayoutMisto::Registro('B', "Sacado 1002", 3));
  EXPECT_EQ(lista[4], LayoutMisto::Registro('D', "registro", 5));
  EXPECT_EQ(lista[5], LayoutMisto::Registro('E', "no lugar", 6));

  PastaTemporaria pasta;
  boleto.DirArqRemessa = pasta.Caminho().string();
  boleto.NomeArqRemessa = "remessa.rem";
  l.falharNoTitulo = "1002";
  EXPECT_EQ(Erro([&] { boleto.GerarRemessa(1); }), "falha no título 1002");
  EXPECT_TRUE(Arquivos(pasta.Caminho()).empty());
  l.falharNoTitulo.clear();
  std::ostringstream s;
  boleto.GerarRemessaStream(1, s);
  EXPECT_TRUE(LerBytes(boleto.GerarRemessa(1)) == s.str());
}

}  // namespace

namespace {

// Every property of a title as the case files write them (payer, guarantor,
// occurrence, invoices and PIX data included).
std::string PropriedadesDoTitulo(const TBolTitulo& t) {
  bolfile::SaidaJson s;
  bolfile::Escrever(bolfile::PropriedadesTitulo(), t, s, false);
  return s.Resultado();
}

// Titles taken out by Clear are set back, not made again, when a new list
// takes their places: each must be, in every property, the title a new
// construction gives. The titles of the cases fill most properties; a
// return's fields, the protest and the invoices are added on top.
TEST(ListaDeTitulos, TituloReaproveitadoEhUmTituloNovo) {
  const char* raiz = std::getenv("COBRANCA_FIXTURES");
  const std::string fixtures = raiz ? raiz : "tests/fixtures";
  for (const char* caso : {"756/remessa240-bancoob.json", "208/remessa240-btg.json", "237/remessa400-bradesco.json",
                           "341/remessa400-itau.json"}) {
    bolfile::Sessao sessao;
    bolfile::AplicarCaso(sessao, bolfile::LerJson(goldenteste::LerBytes(fixtures + "/" + caso)));
    TListadeBoletos& lista = sessao.boleto.ListadeBoletos();
    const int n = lista.Count();
    ASSERT_GT(n, 0) << caso;
    for (int i = 0; i < n; ++i) {
      TBolTitulo& t = lista[i];
      t.OcorrenciaOriginal.Tipo = TBolTipoOcorrencia::toRetornoLiquidado;
      t.OcorrenciaOriginal.CodigoOriginal = "99";
      t.MotivoRejeicaoComando.push_back("A1");
      t.DescricaoMotivoRejeicaoComando.push_back("um motivo com um texto longo o bastante para o heap");
      t.Liquidacao.Banco = 341;
      t.ValorRecebido = Money::FromCents(12345);
      t.SetDiasDeProtesto(5);
      t.QrCode().emv = "000201";
      t.ListaDadosNFe().Add(TBolDadosNFe{"123", Money::FromCents(100), EncodeDate(2025, 1, 2), "chave"});
      t.Sacado->SacadoAvalista.NomeAvalista = "Avalista de Teste";
    }
    const std::string cheio = PropriedadesDoTitulo(lista[0]);
    lista.Clear();
    for (int i = 0; i < n; ++i) sessao.boleto.CriarTituloNaLista();
    const std::string novo = PropriedadesDoTitulo(sessao.boleto.CriarTituloNaLista());  // a place never used
    ASSERT_NE(cheio, novo) << caso;
    for (int i = 0; i < n; ++i) EXPECT_EQ(PropriedadesDoTitulo(lista[i]), novo) << caso << " título " << i;
  }
}

}  // namespace
