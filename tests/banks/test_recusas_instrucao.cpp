// Which return answers of each bank refuse an instruction the program sent:
// a return of the bank's own fixtures, its first title's occurrence code
// replaced, read the whole road (the case's beneficiary, the frame, the
// layout's reader), and the title's occurrence judged as the return import
// judges it. The refusal codes are listed here, bank by bank and layout by
// layout, from the banks' documents: a code dropped from a layout's table
// (or one added that refuses nothing) fails here.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <sstream>
#include <string>
#include <vector>

#include "boleto/BolBoleto.h"
#include "boleto/BolErro.h"
#include "returns/ClassificacaoRetorno.h"
#include "tests/banks/BancoTeste.h"
#include "tools/bolfile/Caso.h"
#include "tools/bolfile/Json.h"

namespace {

using namespace bol;

// One bank's layout and a return of it to read: the fixture folder, the
// case (beneficiary and bank) and the file, and where its title records
// write the occurrence code.
struct Layout {
  const char* nome;
  const char* pasta;
  const char* caso;
  const char* arquivo;
  int posicaoCodigo;  // first of the two positions of the occurrence code
  std::vector<std::string> recusas;
  std::vector<std::string> outras;  // liquidation, entry confirmed, entry refused (where it has one)
};

// The refusal codes as the banks' documents name them: instruction or
// command refused, data change refused, write-off refused, protest or
// negativation instruction refused.
const Layout kLayouts[] = {
    {"Banco do Brasil 240", "001", "retorno240-bb.json", "retorno240.ret", 16, {"26", "30"}, {"06", "02", "03"}},
    {"Banco do Brasil 400", "001", "retorno400convenio7-le-cedente.json", "retorno400convenio7.ret", 109, {"03"},
     {"06", "02"}},
    {"Nordeste 400", "004", "retorno400-nordeste.json", "retorno400.ret", 109, {}, {"06", "02", "51"}},
    {"Caixa 240", "104", "retorno240-caixa.json", "retorno240.ret", 16, {"26", "30"}, {"06", "02", "03", "39"}},
    {"Caixa 400", "104", "retorno400-caixa.json", "retorno400.ret", 109, {"99"}, {"21", "01"}},
    {"Cresol 240", "133", "retorno240-cresol.json", "retorno240.ret", 16, {"26", "30"}, {"06", "02", "03", "37"}},
    {"Cresol 400", "133", "retorno400-cresol.json", "retorno400.ret", 109, {"27", "30", "32"}, {"06", "02", "03", "24"}},
    {"Unicred 240", "136", "retorno240-unicred.json", "retorno240.ret", 16, {"03"}, {"06", "02"}},
    {"Unicred 400", "136", "retorno400-unicred.json", "retorno400.ret", 109, {"03"}, {"06", "02"}},
    {"BTG Pactual 240", "208", "retorno240-btg.json", "retorno240.ret", 16, {"26", "30"}, {"06", "02", "03"}},
    {"BS2 400", "218", "retorno400-bs2.json", "retorno400.ret", 110, {"99"}, {"06", "02", "03"}},
    {"Bradesco 240", "237", "retorno240-bradesco.json", "retorno240.ret", 16, {"26", "30"}, {"06", "02", "03", "37"}},
    {"Bradesco 400", "237", "retorno400-bradesco.json", "retorno400.ret", 109, {"27", "30", "32"},
     {"06", "02", "03", "24"}},
    {"C6 400", "336", "retorno400-c6.json", "retorno400.ret", 109, {"15", "16", "17", "90"}, {"06", "02", "03"}},
    {"Itaú 240", "341", "retorno240-itau.json", "retorno240.ret", 16, {"15", "16", "17", "24", "74"},
     {"06", "02", "03", "18", "60"}},
    {"Itaú 400", "341", "retorno400-itau.json", "retorno400.ret", 109, {"15", "16", "17", "24", "74"},
     {"06", "02", "03", "18", "60"}},
    {"Daycoval 400", "707", "retorno400-daycoval.json", "retorno400.ret", 109, {"15", "16"}, {"06", "02", "03"}},
    {"Sicoob 240", "756", "retorno240-bancoob.json", "retorno240.ret", 16, {"26", "30"}, {"06", "02", "03", "24"}},
    {"Sicoob 400", "756", "retorno400-bancoob.json", "retorno400.ret", 109, {"26", "30"}, {"06", "02", "03", "24"}},
};

// The fixture's records (Windows-1252 bytes, CR LF) and back.
std::vector<std::string> Registros(const std::string& bytes) {
  std::vector<std::string> r;
  std::istringstream s(bytes);
  for (std::string l; std::getline(s, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!l.empty()) r.push_back(l);
  }
  return r;
}

std::string Juntar(const std::vector<std::string>& r) {
  std::string s;
  for (const std::string& l : r) s += l + "\r\n";
  return s;
}

// The first title record: a detail "1" of CNAB 400 ("7" of Banco do Brasil's
// seven-digit agreement), a segment T of CNAB 240.
std::size_t PrimeiroTitulo(const std::vector<std::string>& r) {
  for (std::size_t i = 1; i + 1 < r.size(); ++i) {
    const std::string& l = r[i];
    if (l.size() >= 240 && l.size() < 400 ? l[7] == '3' && l[13] == 'T' : l[0] == '1' || l[0] == '7') return i;
  }
  ADD_FAILURE() << "no title record";
  return 0;
}

// The occurrence as the import makes it of the first title the layout reads
// from the fixture with `codigo` for its occurrence code (and, when given,
// `extra` at `posicaoExtra`).
TOcorrenciaRetorno Ocorrencia(const Layout& l, const std::string& codigo, int posicaoExtra = 0,
                              const std::string& extra = {}) {
  std::vector<std::string> r = Registros(bancoteste::LerBytes(bancoteste::Fixture(l.pasta, l.arquivo)));
  const std::size_t i = PrimeiroTitulo(r);
  r[i].replace(static_cast<std::size_t>(l.posicaoCodigo - 1), 2, codigo);
  if (posicaoExtra > 0) r[i].replace(static_cast<std::size_t>(posicaoExtra - 1), extra.size(), extra);

  bolfile::Sessao sessao;
  bolfile::AplicarCaso(sessao, bolfile::LerJson(bancoteste::LerBytes(bancoteste::Fixture(l.pasta, l.caso))));
  std::istringstream s(Juntar(r));
  TOcorrenciaRetorno o;
  try {
    sessao.boleto.LerRetorno(&s);
  } catch (const EBolError& e) {
    ADD_FAILURE() << l.nome << " code " << codigo << ": " << e.what();
    return o;
  }
  if (sessao.boleto.ListadeBoletos().Count() == 0) {
    ADD_FAILURE() << l.nome << " code " << codigo << ": no title read";
    return o;
  }
  const TBolTitulo& t = sessao.boleto.ListadeBoletos()[0];
  o.Tipo = t.OcorrenciaOriginal.Tipo;
  o.Recusa = t.OcorrenciaOriginal.Recusa;
  o.ComandoRecusado = QString::fromStdString(t.OcorrenciaOriginal.ComandoRecusado);
  return o;
}

TEST(RecusasInstrucao, CadaBancoReconheceAsSuasRecusas) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.nome);
    for (const std::string& c : l.recusas)
      EXPECT_TRUE(RespostaRecusaInstrucao(Ocorrencia(l, c))) << l.nome << ": code " << c << " refuses an instruction";
    for (const std::string& c : l.outras)
      EXPECT_FALSE(RespostaRecusaInstrucao(Ocorrencia(l, c))) << l.nome << ": code " << c << " refuses none";
  }
}

// Which actions a refusal may answer, as the kind of refusal tells.
TEST(RecusasInstrucao, AcoesDaRecusaPeloTipo) {
  const QStringList alteracoes{"04", "05", "06", "07", "08"};
  struct Caso {
    const char* layout;
    const char* codigo;
    QStringList acoes;
  };
  const Caso casos[] = {
      {"Bradesco 400", "27", {"02"}},  // write-off refused
      {"Bradesco 400", "30", alteracoes},  // data change refused
      {"Bradesco 400", "32", {}},  // instruction refused: any
      {"Itaú 400", "24", {"--"}},  // protest instruction refused: none of the program's
      {"C6 400", "90", {"--"}},
      {"Bradesco 400", "06", {}},  // no refusal
  };
  for (const Caso& c : casos) {
    for (const Layout& l : kLayouts) {
      if (std::string(l.nome) == c.layout) {
        EXPECT_EQ(AcoesDaRecusa(Ocorrencia(l, c.codigo)), c.acoes) << c.layout << " " << c.codigo;
      }
    }
  }
}

// A Unicred CNAB 400 refusal names the command it refuses at 327-328: the
// answer stays a refusal, and that command is the one action it answers.
// The same positions on an answer that refuses nothing still give the
// command the bank confirms.
TEST(RecusasInstrucao, Unicred400RecusaComOComandoRecusado) {
  const Layout* unicred = nullptr;
  for (const Layout& l : kLayouts)
    if (std::string(l.nome) == "Unicred 400") unicred = &l;
  ASSERT_NE(unicred, nullptr);

  const TOcorrenciaRetorno recusa = Ocorrencia(*unicred, "03", 327, "04");
  EXPECT_EQ(recusa.Tipo, TBolTipoOcorrencia::toRetornoInstrucaoRejeitada);
  EXPECT_TRUE(RespostaRecusaInstrucao(recusa));
  EXPECT_EQ(recusa.ComandoRecusado, QStringLiteral("04"));
  EXPECT_EQ(AcoesDaRecusa(recusa), QStringList{QStringLiteral("04")});

  const TOcorrenciaRetorno semComando = Ocorrencia(*unicred, "03", 327, "00");
  EXPECT_TRUE(RespostaRecusaInstrucao(semComando));
  EXPECT_TRUE(semComando.ComandoRecusado.isEmpty());
  EXPECT_TRUE(AcoesDaRecusa(semComando).isEmpty());

  const TOcorrenciaRetorno confirmada = Ocorrencia(*unicred, "02", 327, "02");
  EXPECT_EQ(confirmada.Tipo, TBolTipoOcorrencia::toRemessaBaixar);
  EXPECT_FALSE(RespostaRecusaInstrucao(confirmada));
  EXPECT_TRUE(confirmada.ComandoRecusado.isEmpty());
}

// The CobreBemX component's occurrences are never judged by these tables.
TEST(RecusasInstrucao, CobreBemXNuncaRecusa) {
  TOcorrenciaRetorno o;
  o.CobreBemX = true;
  o.Recusa = TBolRecusaInstrucao::riBaixa;
  EXPECT_FALSE(RespostaRecusaInstrucao(o));
  EXPECT_TRUE(AcoesDaRecusa(o).isEmpty());
}

}  // namespace
