// Texts of the remittance files of every bank and layout: the names,
// addresses, cities and messages reach the bank in upper case without
// accents, and a message line that does not fit its field is cut where a
// word ends. Each case is a golden remittance case of tests/fixtures, its
// texts replaced before the file is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/banks/BancoTeste.h"
#include "tools/bolfile/Caso.h"
#include "tools/bolfile/Json.h"

namespace {

using namespace bancoteste;

// A text as the user typed it, and as a bank file must carry it.
struct Digitado {
  const char* digitado;
  const char* noArquivo;
};

const Digitado kBeneficiario{"Açúcar e Café São João Ltda", "ACUCAR E CAFE SAO JOAO LTDA"};
const Digitado kPagador{"Ângela Conceição Müller Nuñez", "ANGELA CONCEICAO MULLER NUNEZ"};
const Digitado kLogradouro{"Praça da Sé nº 1º andar", "PRACA DA SE NO 1O ANDAR"};
const Digitado kBairro{"Jardim América", "JARDIM AMERICA"};
const Digitado kCidade{"São José dos Campos", "SAO JOSE DOS CAMPOS"};
// Letters that become two: a layout that cut the typed text before
// converting it would lose what follows.
const Digitado kAvalista{"Æsa Œdipo Straße", "AESA OEDIPO STRASSE"};
const Digitado kMensagens[] = {
    {"Não receber após o vencimento — juros de 1% ao mês…", "NAO RECEBER APOS O VENCIMENTO - JUROS DE 1% AO MES..."},
    {"Protesto após 5 dias úteis", "PROTESTO APOS 5 DIAS UTEIS"},
};

// The case's file with its texts (those the case fills) replaced by the
// typed ones, or by what the file must carry.
std::string Remessa(const std::string& pasta, const std::string& caso, bool digitados) {
  auto texto = [digitados](const Digitado& t) { return std::string(digitados ? t.digitado : t.noArquivo); };
  auto trocar = [&](auto& campo, const Digitado& t) {
    if (!campo.empty()) campo = texto(t);
  };
  bolfile::Sessao sessao;
  bolfile::AplicarCaso(sessao, bolfile::LerJson(LerBytes(Fixture(pasta, caso))));
  TBolCedente& cedente = sessao.boleto.Cedente();
  trocar(cedente.Nome, kBeneficiario);
  trocar(cedente.Logradouro, kLogradouro);
  trocar(cedente.Bairro, kBairro);
  trocar(cedente.Cidade, kCidade);
  TListadeBoletos& titulos = sessao.boleto.ListadeBoletos();
  for (int i = 0; i < titulos.Count(); ++i) {
    TBolTitulo& t = titulos[i];
    TBolSacado& s = *t.Sacado;
    trocar(s.NomeSacado, kPagador);
    trocar(s.Logradouro, kLogradouro);
    trocar(s.Bairro, kBairro);
    trocar(s.Cidade, kCidade);
    TBolSacadoAvalista& a = s.SacadoAvalista;
    trocar(a.NomeAvalista, kAvalista);
    trocar(a.Logradouro, kLogradouro);
    trocar(a.Bairro, kBairro);
    trocar(a.Cidade, kCidade);
    for (std::size_t l = 0; l < t.Mensagem.size(); ++l) t.Mensagem[l] = texto(kMensagens[l % 2]);
  }
  std::ostringstream saida;
  sessao.boleto.GerarRemessaStream(sessao.NumeroRemessa, saida);
  return saida.str();
}

struct CasoRemessa {
  const char* pasta;
  const char* caso;
  bool mensagens;  // the layout writes the titles' messages
};

// Every bank that writes remittances, in each layout it writes.
const CasoRemessa kCasos[] = {
    {"001", "remessa240-bb.json", true},
    {"001", "remessa400-convenio6.json", true},
    {"001", "remessa400-convenio7.json", true},
    {"004", "remessa400-nordeste.json", true},
    {"104", "remessa240v101-caixa.json", true},
    {"104", "remessa240v107-caixa.json", true},
    {"104", "remessa400-caixa.json", true},
    {"104", "remessa400v7-caixa.json", true},
    {"133", "remessa240-cresol.json", false},
    {"133", "remessa400-cresol.json", true},
    {"136", "remessa240-unicred.json", false},
    {"136", "remessa400-unicred.json", false},
    {"208", "remessa240-btg.json", true},
    {"218", "remessa400-bs2.json", false},
    {"237", "remessa240-bradesco.json", false},
    {"237", "remessa400-bradesco.json", true},
    {"336", "remessa400-c6.json", true},
    {"341", "remessa240-itau.json", false},
    {"341", "remessa400-itau.json", true},
    {"707", "remessa400-daycoval.json", false},
    {"756", "remessa240-bancoob.json", true},
    {"756", "remessa400-bancoob.json", true},
};

// Typed texts with accents and small letters give, byte for byte, the file
// of the same texts typed as the bank wants them; and that file carries them.
TEST(TextosRemessa, AcentosEMinusculasEmTodoLayout) {
  for (const CasoRemessa& c : kCasos) {
    SCOPED_TRACE(std::string(c.pasta) + "/" + c.caso);
    const std::string esperado = Remessa(c.pasta, c.caso, false);
    EXPECT_EQ(Remessa(c.pasta, c.caso, true), esperado);
    EXPECT_NE(esperado.find("ANGELA CONCEI"), std::string::npos);
    if (c.mensagens) {
      EXPECT_NE(esperado.find("NAO RECEBER APOS"), std::string::npos);
    }
  }
}

// A message line longer than its field keeps the words that fit; the run-on
// messages of a layout that spreads them over several fields wrap there.
TEST(TextosRemessa, MensagemCortadaNoFimDeUmaPalavra) {
  const std::string linha =
      "Não receber após o vencimento. Após trinta dias o título será enviado a protesto em cartório";
  struct Caso {
    const char* pasta;
    const char* caso;
    std::size_t linhas;  // message lines of each title
    int posicao;         // the record: the first with this character at this position
    char tipo;
    std::vector<Esperado> campos;
  } casos[] = {
      {"237", "remessa400-bradesco.json", 2, 1, '2',
       {{2, 81, "NAO RECEBER APOS O VENCIMENTO. APOS TRINTA DIAS O TITULO SERA ENVIADO A PROTESTO"}}},
      {"001", "remessa240-bb.json", 1, 14, 'R', {{100, 139, Texto("NAO RECEBER APOS O VENCIMENTO. APOS", 40)}}},
      {"756", "remessa240-bancoob.json", 1, 14, 'S',
       {{19, 58, Texto("NAO RECEBER APOS O VENCIMENTO. APOS", 40)},
        {59, 98, Texto("TRINTA DIAS O TITULO SERA ENVIADO A", 40)},
        {99, 138, Texto("PROTESTO EM CARTORIO", 40)},
        {139, 218, Brancos(80)}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.pasta) + "/" + c.caso);
    bolfile::Sessao sessao;
    bolfile::AplicarCaso(sessao, bolfile::LerJson(LerBytes(Fixture(c.pasta, c.caso))));
    TListadeBoletos& titulos = sessao.boleto.ListadeBoletos();
    for (int i = 0; i < titulos.Count(); ++i) titulos[i].Mensagem.assign(c.linhas, linha);
    std::ostringstream saida;
    sessao.boleto.GerarRemessaStream(sessao.NumeroRemessa, saida);
    const std::vector<std::string> registros = Registros(saida.str());
    auto r = std::find_if(registros.begin(), registros.end(), [&](const std::string& l) {
      return static_cast<int>(l.size()) >= c.posicao && l[static_cast<std::size_t>(c.posicao - 1)] == c.tipo;
    });
    ASSERT_NE(r, registros.end());
    for (const Esperado& e : c.campos) EXPECT_EQ(Campo(*r, e.first, e.last), e.valor) << e.first << "-" << e.last;
  }
}

}  // namespace
