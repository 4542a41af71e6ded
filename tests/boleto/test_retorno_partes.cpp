// A long CNAB 400 return's titles read in parts side by side, and a long
// return file copied by other threads while its blocks are split: both must
// give what the same bytes give read as a whole on the calling thread (a
// stream given to LerRetorno, a file too short for either), field by field,
// in the same order, with the same refusals, and leave the component as a
// whole read leaves it for the next read.
//
// The parts are forced on small files with TBolBoleto::DefinirLeituraEmPartes
// (threads run even on one processor); the file copy needs a file of 4 MB
// or more and two processors, and without them reads the file as before, so
// those tests pass either way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "banks/BolBancoBancoob.h"
#include "banks/BolBancoCaixa.h"
#include "boleto/BolBancoClass.h"
#include "boleto/BolBoleto.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"
#include "boleto/Win1252.h"
#include "tests/banks/BancoTeste.h"
#include "tests/boleto/CnabTeste.h"

namespace {

using namespace bol;
using cnabteste::Resumo;
namespace fs = std::filesystem;

// Forces a return of 2 * `titulosPorParte` titles or more into up to
// `partes` parts for the test's length; the process's setting back after.
class PartesForcadas {
 public:
  PartesForcadas(std::size_t titulosPorParte, int partes) { TBolBoleto::DefinirLeituraEmPartes(titulosPorParte, partes); }
  ~PartesForcadas() { TBolBoleto::DefinirLeituraEmPartes(4096, 0); }
  PartesForcadas(const PartesForcadas&) = delete;
  PartesForcadas& operator=(const PartesForcadas&) = delete;
};

// Any file of two titles or more read in up to K parts.
constexpr int kPartes[] = {2, 3, 8};

// The lines a return is built of: a fixture's header, its details "1" (the
// titles take them in turn) and its trailer, as UTF-8.
struct Modelo {
  std::string cabecalho;
  std::vector<std::string> detalhes;
  std::string trailer;
};

Modelo ModeloDe(const std::string& pasta, const std::string& nome) {
  const TBolLinhas linhas = bancoteste::LinhasDoFixture(pasta, nome);
  Modelo m{linhas.front(), {}, linhas.back()};
  for (const std::string& l : linhas)
    if (l.starts_with("1")) m.detalhes.push_back(l);
  return m;
}

// tests/fixtures/237/retorno400.ret: a liquidation with every money field,
// a rejection with two motives, an unknown code, a confirmation with PIX
// motives, a protest answer, a fee debit and a notary's liquidation.
const Modelo& Bradesco() {
  static const Modelo m = ModeloDe("237", "retorno400.ret");
  return m;
}

// The lines of a return from a pattern, one character a line:
//   '1'  the next title (SeuNumero "T<n>", NumeroDocumento "D<n>", the
//        model's details in turn, from the `desvio`-th on)
//   '4'  a PIX detail "4", its URL and txid naming the title before it
//   '_'  an empty line
//   'x'  a detail of another type
//   'c'  the next title, its line one character short
//   'v'  the next title, a letter in its value
// between the model's header and trailer.
TBolLinhas Linhas(std::string_view padrao, const Modelo& m, std::size_t desvio = 0) {
  TBolLinhas linhas{m.cabecalho};
  int titulo = 0, pix = 0;
  for (const char c : padrao) {
    if (c == '1' || c == 'c' || c == 'v') {
      ++titulo;
      std::string l = m.detalhes[(static_cast<std::size_t>(titulo) - 1 + desvio) % m.detalhes.size()];
      l = bancoteste::Trocar(l, 38, bancoteste::Texto("T" + std::to_string(titulo), 25));
      l = bancoteste::Trocar(l, 117, bancoteste::Texto("D" + std::to_string(titulo), 10));
      if (c == 'c') l.pop_back();
      if (c == 'v') l = bancoteste::Trocar(l, 153, "00000000012A4");
      linhas.push_back(std::move(l));
    } else if (c == '4') {
      const std::string n = std::to_string(titulo) + "-" + std::to_string(++pix);
      linhas.push_back(PadRight("4" + bancoteste::Zeros(27) +
                                    bancoteste::Texto("qrpix.bradesco.com.br/qr/v3/at/" + n, 77) +
                                    bancoteste::Texto("TXID" + n, 35),
                                400));
    } else if (c == '_') {
      linhas.emplace_back();
    } else {
      EXPECT_EQ(c, 'x') << padrao;
      linhas.push_back(PadRight("3OUTRO TIPO DE DETALHE", 400));
    }
  }
  linhas.push_back(m.trailer);
  cnabteste::Numerar400(linhas);
  return linhas;
}

// The file's bytes: Windows-1252, CR LF.
std::string Bytes(const TBolLinhas& linhas) {
  std::string t;
  for (const std::string& l : linhas) t += l + "\r\n";
  return Utf8ToWin1252(t);
}

std::string Arquivo(std::string_view padrao, const Modelo& m = Bradesco(), std::size_t desvio = 0) {
  return Bytes(Linhas(padrao, m, desvio));
}

void UsarBradesco(TBolBoleto& b) {
  b.Banco().SetTipoCobranca(TBolTipoCobranca::cobBradesco);
  TBolCedente& c = b.Cedente();
  c.Nome = "Empresa Teste Ltda";
  c.SetTipoInscricao(TBolPessoaCedente::pJuridica);
  c.SetCNPJCPF("11.222.333/0001-81");
  c.SetAgencia("1234");
  c.SetConta("0001234");
  c.ContaDigito = "6";
  c.CodigoCedente = "4567890";
}

// What a read gives: every field of the header and the titles, or the
// refusal's message and the titles the list keeps after it.
std::vector<std::string> Leitura(TBolBoleto& b, const std::function<void()>& ler) {
  try {
    ler();
  } catch (const EBolError& e) {
    return {std::string("recusado: ") + e.what(), "títulos na lista: " + std::to_string(b.ListadeBoletos().Count())};
  }
  return Resumo(b);
}

std::vector<std::string> LerTexto(TBolBoleto& b, const std::string& bytes) {
  std::istringstream s(bytes);
  return Leitura(b, [&] { b.LerRetorno(&s); });
}

// The oracle: a new Bradesco component reading the bytes as a whole, on the
// calling thread (not within a PartesForcadas of the caller's).
std::vector<std::string> LidoInteiro(const std::string& bytes) {
  const PartesForcadas inteiro(std::size_t{1} << 40, 0);
  TBolBoleto b;
  UsarBradesco(b);
  return LerTexto(b, bytes);
}

// ---------------------------------------------------------------------------
// Titles read in parts

// Files whose part boundaries fall next to each kind of line.
constexpr const char* kArquivos[] = {
    "11",                 // two titles, one a part
    "141414",             // three, each with its PIX
    "111111111",          // nine
    "141414141414",       // a PIX after every title, on either side of a boundary
    "_1_1__1_1_",         // empty lines around every title and before the trailer
    "14_1_4_14__1_",      // empty lines between a title and its PIX
    "111114",             // the last detail a PIX
    "11411141114",        // only some parts' last titles with a PIX
    "14111111411111141",  // every model's occurrence and motives, twice
};

TEST(RetornoEmPartes, DaOMesmoQueOArquivoInteiro) {
  for (const char* padrao : kArquivos) {
    const std::string bytes = Arquivo(padrao);
    const auto esperado = LidoInteiro(bytes);
    ASSERT_FALSE(esperado[0].starts_with("recusado")) << padrao << ": " << esperado[0];
    for (const int k : kPartes) {
      SCOPED_TRACE(std::string(padrao) + " em até " + std::to_string(k) + " partes");
      const PartesForcadas forcadas(1, k);
      TBolBoleto b;
      UsarBradesco(b);
      EXPECT_EQ(LerTexto(b, bytes), esperado);
      // Read again by the same component: its titles set back in their places.
      EXPECT_EQ(LerTexto(b, bytes), esperado);
    }
  }
}

// A damaged line in any part, or a line the layout does not allow there:
// the refusal the whole read gives (the first of the file's), no title
// left, and the component reads the next file right.
TEST(RetornoEmPartes, FalhaNumaParteDaARecusaDoArquivoInteiro) {
  constexpr const char* kDanificados[] = {
      "c14111111",   // a short line in the first part
      "v14111111",   // a letter in a value in the first part
      "1111c1111",   // a short line in a middle part
      "1414v4141",   // a letter in a value in a middle part, the title with a PIX
      "11111111c",   // a short line, the last title
      "1111111v4",   // a letter in a value, the last title, with a PIX
      "c1111111v",   // two damaged lines, in the first and the last part
      "1v1111c11",   // two damaged lines, in the first part and another
      // Refused for the order of the records, before any title is read.
      "44141_1",     // PIX details before the first title
      "1x1xx1x41x",  // details of another type
      "11114x",      //   one before the trailer
  };
  const std::string bom = Arquivo("1414141411", Bradesco(), 2);
  const auto esperadoBom = LidoInteiro(bom);
  for (const char* padrao : kDanificados) {
    const std::string bytes = Arquivo(padrao);
    const auto esperado = LidoInteiro(bytes);
    ASSERT_TRUE(esperado[0].starts_with("recusado: Linha")) << padrao << ": " << esperado[0];
    SCOPED_TRACE(esperado[0]);
    ASSERT_EQ(esperado[1], "títulos na lista: 0");
    for (const int k : kPartes) {
      SCOPED_TRACE(std::string(padrao) + " em até " + std::to_string(k) + " partes");
      const PartesForcadas forcadas(1, k);
      TBolBoleto b;
      UsarBradesco(b);
      EXPECT_EQ(LerTexto(b, bom), esperadoBom);  // titles waiting in their places
      EXPECT_EQ(LerTexto(b, bytes), esperado);
      EXPECT_EQ(LerTexto(b, bom), esperadoBom);
      EXPECT_EQ(LerTexto(b, bytes), esperado);  // and refused again on titles set back
    }
  }
}

// One component reads a file, one of more titles, one of fewer, one short
// enough to be read as a whole, and the first again: each as a new component
// reads it whole. File 1's titles have a PIX and motives that the titles
// read later in their places have not (other models, no PIX): nothing of
// them may remain.
TEST(RetornoEmPartes, ComponenteReaproveitadoNaoGuardaOArquivoAnterior) {
  const std::string arquivos[] = {
      Arquivo("14141414141414"),             // 7 titles, each with its PIX
      Arquivo("1111111111111", Bradesco(), 3),  // 13, none with a PIX
      Arquivo("14_14", Bradesco(), 5),           // 2
      Arquivo("1", Bradesco(), 1),               // 1: read as a whole
      Arquivo("14141414141414"),
  };
  std::vector<std::vector<std::string>> esperados;
  for (const std::string& bytes : arquivos) esperados.push_back(LidoInteiro(bytes));
  for (const int k : kPartes) {
    SCOPED_TRACE("em até " + std::to_string(k) + " partes");
    const PartesForcadas forcadas(1, k);
    TBolBoleto b;
    UsarBradesco(b);
    for (std::size_t n = 0; n < esperados.size(); ++n)
      EXPECT_EQ(LerTexto(b, arquivos[n]), esperados[n]) << "arquivo " << n + 1;
  }
}

// A layout of the tests that reads its returns in parts and records the part
// each title and each detail "4" was read in.
class LayoutQueRegistraPartes : public cnabteste::LayoutCnabTeste {
 public:
  using LayoutCnabTeste::LayoutCnabTeste;
  bool LeRetornoEmPartes() const override { return true; }
  void LerRetorno400Transacao1(const reg::LineReader& linha, TBolTitulo& t) override {
    LayoutCnabTeste::LerRetorno400Transacao1(linha, t);
    const std::lock_guard trava(mutex_);
    parteDoTitulo[std::string(Trim(t.SeuNumero))] = tParteDaLeitura;
  }
  void LerRetorno400Transacao4(TBolTitulo& t, std::string_view linha) override {
    const std::lock_guard trava(mutex_);
    detalhe4[std::string(Trim(linha.substr(28, 77)))] = {std::string(Trim(t.SeuNumero)), tParteDaLeitura};
  }
  std::map<std::string, int> parteDoTitulo;
  std::map<std::string, std::pair<std::string, int>> detalhe4;  // by its URL: the title, the part

 private:
  std::mutex mutex_;
};

// The titles really are read in parts, each part a run of titles in the
// file's order, and a detail "4" in the part of the title before it: a read
// that gives up and reads the file as a whole gives the same titles, which
// the tests above cannot tell.
TEST(RetornoEmPartes, CadaParteLeUmaSequenciaDeTitulos) {
  const Modelo generico = ModeloDe("generic", "retorno400.ret");
  for (const char* padrao : kArquivos) {
    const TBolLinhas linhas = Linhas(padrao, generico);
    for (const int k : kPartes) {
      SCOPED_TRACE(std::string(padrao) + " em até " + std::to_string(k) + " partes");
      const PartesForcadas forcadas(1, k);
      TBolBoleto b;
      auto layout = std::make_unique<LayoutQueRegistraPartes>(&b.Banco(), 0);
      LayoutQueRegistraPartes& registro = *layout;
      b.Banco().SetBancoClass(std::move(layout));
      TBolCedente& c = b.Cedente();
      c.SetCNPJCPF("11.222.333/0001-81");
      c.CodigoCedente = "4567890";
      c.SetAgencia("1234");
      c.SetConta("1234567");
      std::istringstream s(Bytes(linhas));
      ASSERT_EQ(cnabteste::Erro([&] { b.LerRetorno(&s); }), "(sem erro)");
      const int titulos = b.ListadeBoletos().Count();
      ASSERT_EQ(registro.parteDoTitulo.size(), static_cast<std::size_t>(titulos));
      // The parts take the lines in equal shares; a share that opens no
      // title is read by the part before it, so a part number may be
      // passed over, but never taken again after a later one.
      std::set<int> partes;
      int anterior = 0;
      for (int i = 0; i < titulos; ++i) {
        const int parte = registro.parteDoTitulo.at(std::string(Trim(b.ListadeBoletos()[i].SeuNumero)));
        EXPECT_GE(parte, anterior) << "título " << i + 1 << " na parte " << parte;
        EXPECT_LT(parte, k) << "título " << i + 1;
        anterior = parte;
        partes.insert(parte);
      }
      EXPECT_GT(partes.size(), 1U);
      // Each "4" went to the title before it, in that title's part.
      std::string ultimo;
      std::size_t quatros = 0;
      for (const std::string& l : linhas) {
        if (l.starts_with("1")) ultimo = std::string(Trim(std::string_view(l).substr(37, 25)));
        if (!l.starts_with("4") || ultimo.empty()) continue;
        ++quatros;
        const std::string url(Trim(std::string_view(l).substr(28, 77)));
        ASSERT_TRUE(registro.detalhe4.contains(url)) << url;
        EXPECT_EQ(registro.detalhe4.at(url), std::make_pair(ultimo, registro.parteDoTitulo.at(ultimo))) << url;
      }
      EXPECT_EQ(quatros, registro.detalhe4.size());
    }
  }
}

// ---------------------------------------------------------------------------
// CNAB 240 returns read in parts: Caixa's and Sicoob's readers, where a
// title is its segment T and the segments U and W after it

struct Banco240 {
  const char* nome;
  const char* pasta;
  const char* retorno;
  const char* caso;  // the component's settings
  int fimDocumento;  // NumeroDocumento: positions 59 up to here
};

constexpr Banco240 kBancos240[] = {
    {"Caixa", "104", "retorno240.ret", "retorno240-caixa.json", 69},
    {"Caixa", "104", "retorno240v107.ret", "retorno240v107-caixa.json", 69},
    {"Sicoob", "756", "retorno240.ret", "retorno240-bancoob.json", 73},
};

// A fixture's file and batch headers, its titles (each the segment T and
// the segments after it up to the next T) and its batch and file trailers.
struct Modelo240 {
  TBolLinhas cabecalho;
  std::vector<TBolLinhas> titulos;
  TBolLinhas trailers;
};

char Segmento(const std::string& linha) { return linha.size() >= 14 ? linha[13] : ' '; }

Modelo240 ModeloDe(const Banco240& banco) {
  const TBolLinhas linhas = bancoteste::LinhasDoFixture(banco.pasta, banco.retorno);
  Modelo240 m{{linhas[0], linhas[1]}, {}, {linhas[linhas.size() - 2], linhas.back()}};
  for (std::size_t i = 2; i + 2 < linhas.size(); ++i) {
    if (Segmento(linhas[i]) == 'T') m.titulos.emplace_back();
    m.titulos.back().push_back(linhas[i]);
  }
  return m;
}

// The lines of a CNAB 240 return from a pattern, one character a line:
//   'T'  the next title's segment T (SeuNumero "T<n>", NumeroDocumento
//        "D<n>", payer "<pagador> <n>" where the model names one; the
//        model's titles in turn, from the `desvio`-th on)
//   'U'  the segment U of the model's title of the latest T
//   'W'  a segment W, its motive from the latest title's number
//   'Y'  a segment the readers pass over
//   'L'  the batch's trailer and a second batch's header
//   '_'  an empty line
//   'c'  the next title's segment T one character short; 'k' a segment U so
//   'v'  the next title's segment T, a letter in its value; 'a' a segment U
//        with a letter in the amount paid
// between the model's headers and trailers.
TBolLinhas Linhas240(std::string_view padrao, const Banco240& banco, const Modelo240& m, std::size_t desvio = 0,
                     std::string_view pagador = "PAGADOR") {
  TBolLinhas linhas = m.cabecalho;
  std::size_t titulo = 0;
  const auto modelo = [&] { return m.titulos[(titulo - 1 + desvio) % m.titulos.size()]; };
  const auto segmento = [&](char s) {
    for (const std::string& l : modelo())
      if (Segmento(l) == s) return l;
    return bancoteste::Trocar(modelo()[0], 14, std::string(1, s));
  };
  for (const char c : padrao) {
    if (c == 'T' || c == 'c' || c == 'v') {
      ++titulo;
      std::string l = segmento('T');
      const std::string n = std::to_string(titulo);
      l = bancoteste::Trocar(l, 106, bancoteste::Texto("T" + n, 25));
      l = bancoteste::Trocar(l, 59, bancoteste::Texto("D" + n, banco.fimDocumento - 58));
      // The 40 characters of the name in place of the model's 40 ASCII ones.
      if (!Trim(bancoteste::Campo(l, 149, 188)).empty())
        l.replace(148, 40, bancoteste::Texto(std::string(pagador) + " " + n, 40));
      if (c == 'c') l.pop_back();
      if (c == 'v') l = bancoteste::Trocar(l, 90, "12A45");
      linhas.push_back(std::move(l));
    } else if (c == 'U' || c == 'k' || c == 'a') {
      std::string l = segmento('U');
      if (c == 'k') l.pop_back();
      if (c == 'a') l = bancoteste::Trocar(l, 86, "9Z");
      linhas.push_back(std::move(l));
    } else if (c == 'W') {
      linhas.push_back(bancoteste::Trocar(segmento('W'), 29, std::to_string(10 + titulo % 90)));
    } else if (c == 'Y') {
      linhas.push_back(segmento('Y'));
    } else if (c == 'L') {
      linhas.push_back(m.trailers[0]);
      linhas.push_back(bancoteste::Trocar(m.cabecalho[1], 4, "0002"));
    } else {
      EXPECT_EQ(c, '_') << padrao;
      linhas.emplace_back();
    }
  }
  linhas.insert(linhas.end(), m.trailers.begin(), m.trailers.end());
  // The counts the trailers carry, the details numbered in their batch.
  const auto numero = [](std::string& l, int first, int last, std::size_t n) {
    const auto largura = static_cast<std::size_t>(last - first + 1);
    l = bancoteste::Trocar(l, first, PadLeft(std::to_string(n), largura, '0'));
  };
  std::size_t lotes = 0, noLote = 0, registros = 0;
  for (std::string& l : linhas) {
    if (l.empty()) continue;
    ++registros;
    ++noLote;
    if (l[7] == '1') noLote = 1;
    if (l[7] == '3') numero(l, 9, 13, noLote - 1);
    if (l[7] == '5') numero(l, 18, 23, noLote), ++lotes;
    if (l[7] == '9') numero(l, 18, 23, lotes), numero(l, 24, 29, registros);
  }
  return linhas;
}

// A component as the return screen sets it up for the bank's account; one
// whose layout records the part each occurrence was read in (-1: on the
// calling thread, the file read as a whole), so that a test can tell a read
// in parts from one that gave up and read the file whole.
template <class Layout>
class QueRegistraPartes : public Layout {
 public:
  using Layout::Layout;
  TBolTipoOcorrencia CodOcorrenciaToTipo(int codigo) override {
    {
      const std::lock_guard trava(mutex_);
      partes.insert(tParteDaLeitura);
    }
    return Layout::CodOcorrenciaToTipo(codigo);
  }
  std::set<int> partes;

 private:
  std::mutex mutex_;
};

struct Componente240 {
  bolfile::Sessao sessao;
  std::set<int>* partes = nullptr;  // the recording layout's
  TBolBoleto& b() { return sessao.boleto; }
};

std::unique_ptr<Componente240> NovoComponente(const Banco240& banco, bool registrar) {
  auto c = std::make_unique<Componente240>();
  bolfile::AplicarCaso(c->sessao, bolfile::LerJson(bancoteste::LerBytes(bancoteste::Fixture(banco.pasta, banco.caso))));
  if (!registrar) return c;
  TBolBanco& b = c->b().Banco();
  const auto registrando = [&](auto layout) {
    c->partes = &layout->partes;
    b.SetBancoClass(std::move(layout));
  };
  if (std::string_view(banco.pasta) == "104")
    registrando(std::make_unique<QueRegistraPartes<TBolCaixaEconomica>>(&b));
  else
    registrando(std::make_unique<QueRegistraPartes<TBolBancoob>>(&b));
  return c;
}

// Resumo and every field of every title's payer.
std::vector<std::string> ComPagadores(const TBolBoleto& b) {
  std::vector<std::string> r = Resumo(b);
  for (int i = 0; i < b.ListadeBoletos().Count(); ++i) {
    const TBolSacado& s = *std::as_const(b.ListadeBoletos()[i]).Sacado;
    const TBolSacadoAvalista& a = s.SacadoAvalista;
    std::string p = "pagador " + std::to_string(i + 1) + " " + std::string(ToString(s.Pessoa));
    for (const std::string_view campo : {std::string_view(s.NomeSacado), std::string_view(s.CNPJCPF),
                                         std::string_view(s.Logradouro), s.Numero.view(), s.Complemento.view(),
                                         std::string_view(s.Bairro), std::string_view(s.Cidade),
                                         std::string_view(s.UF), std::string_view(s.CEP),
                                         std::string_view(s.Email), s.Fone.view(), s.Mensagem.view(),
                                         std::string_view(a.NomeAvalista), std::string_view(a.CNPJCPF),
                                         a.Email.view()})
      (p += "|") += campo;
    r.push_back(std::move(p));
  }
  return r;
}

std::vector<std::string> Ler240(TBolBoleto& b, const std::string& bytes) {
  std::istringstream s(bytes);
  try {
    b.LerRetorno(&s);
  } catch (const EBolError& e) {
    return {std::string("recusado: ") + e.what(), "títulos na lista: " + std::to_string(b.ListadeBoletos().Count())};
  }
  return ComPagadores(b);
}

// The oracle: a new component of the bank reading the bytes as a whole.
std::vector<std::string> LidoInteiro240(const Banco240& banco, const std::string& bytes) {
  const PartesForcadas inteiro(std::size_t{1} << 40, 0);
  return Ler240(NovoComponente(banco, false)->b(), bytes);
}

// Reads the bytes in up to `k` parts with the component and checks that
// they were read in parts: more than one, and never as a whole.
std::vector<std::string> LerEmPartes240(Componente240& c, const std::string& bytes, int k) {
  c.partes->clear();
  auto lido = Ler240(c.b(), bytes);
  if (!lido[0].starts_with("recusado")) {
    EXPECT_FALSE(c.partes->contains(-1)) << "lido como um todo";
    EXPECT_GT(c.partes->size(), 1U) << "lido numa parte só";
    EXPECT_LT(*c.partes->rbegin(), k);
  }
  return lido;
}

// Files whose shares of lines (the lines between the file's header and
// trailer, cut in 2, 3 or 8) end next to each kind of line.
constexpr const char* kArquivos240[] = {
    "TUTU",                  // two titles
    "TUWTUTU",               // three, one with a W
    "TUTUTUTUTUTUTUTUTU",    // nine
    "TUWTUWTUWTUWTUWTUW",    // a W after every U, on either side of a share's end
    "TUWWTUTUYWWYTUW",       // several W and Y after a U
    "TWUTWWUTUTWU",          // W between a T and its U
    "T_U_TU__T_U_",          // empty lines between a T and its U
    "TUTUTULTUTU",           // a second batch
    "TUTULTULTU_L_TU",       // three batches more, empty lines around them
    "TUWWWWWWWWWWWWWWTUTU",  // shares with no T: read by the part before
    "TU____________________TU",  // and shares of empty lines only
};

TEST(RetornoEmPartes240, DaOMesmoQueOArquivoInteiro) {
  for (const Banco240& banco : kBancos240) {
    const Modelo240 m = ModeloDe(banco);
    for (const char* padrao : kArquivos240) {
      for (const std::size_t desvio : {std::size_t{0}, std::size_t{1}}) {
        // The second turn's payers with accents: lines that are not ASCII.
        const std::string bytes = Bytes(Linhas240(padrao, banco, m, desvio, desvio ? "CONCEIÇÃO" : "PAGADOR"));
        const auto esperado = LidoInteiro240(banco, bytes);
        ASSERT_FALSE(esperado[0].starts_with("recusado")) << banco.retorno << " " << padrao << ": " << esperado[0];
        for (const int k : kPartes) {
          SCOPED_TRACE(std::string(banco.nome) + " " + banco.retorno + " " + padrao + " desvio " +
                       std::to_string(desvio) + " em até " + std::to_string(k) + " partes");
          const PartesForcadas forcadas(1, k);
          const auto c = NovoComponente(banco, true);
          EXPECT_EQ(LerEmPartes240(*c, bytes, k), esperado);
          EXPECT_EQ(LerEmPartes240(*c, bytes, k), esperado) << "lido de novo";
        }
      }
    }
  }
}

// A damaged segment in the first, a middle or the last share of the lines:
// the refusal the whole read gives, no title left, and the component reads
// the next file right.
TEST(RetornoEmPartes240, FalhaNumaParteDaARecusaDoArquivoInteiro) {
  constexpr const char* kDanificados[] = {
      "cUTUTUTUTUTUTUTUTU",  // a short T in the first share
      "TkTUTUTUTUTUTUTUTU",  // a short U in the first share
      "vUTUTUTUTUTUTUTUTU",  // a letter in a T's value in the first share
      "TUTUTUTUcUTUTUTUTU",  // a short T in a middle share
      "TUTUTUTUTkWTUTUTUT",  // a short U, before a W
      "TUTUTUTUTaTUTUTUTU",  // a letter in a U's amount in a middle share
      "TUTUTUTUvULTUTUTUT",  // a letter in a T's value before a second batch
      "TUTUTUTUTUTUTUTUTc",  // a short T, the last title
      "TUTUTUTUTUTUTUTUTk",  // a short U, the last line
      "TUTUTUTUTUTUTUTUvU",  // a letter in the last T's value
      "TUTUTUTUTUTUTUTUTa",  // a letter in the last U's amount
      "TaTUTUTUTUTUTUTUTk",  // two damaged lines, in the first and the last share
      "TUTUvUTUTUTkTUTUTU",  // two in the middle
  };
  for (const Banco240& banco : kBancos240) {
    const Modelo240 m = ModeloDe(banco);
    const std::string bom = Bytes(Linhas240("TUWTUTUTUWTUTU", banco, m, 2));
    const auto esperadoBom = LidoInteiro240(banco, bom);
    ASSERT_FALSE(esperadoBom[0].starts_with("recusado")) << esperadoBom[0];
    for (const char* padrao : kDanificados) {
      const std::string bytes = Bytes(Linhas240(padrao, banco, m));
      const auto esperado = LidoInteiro240(banco, bytes);
      ASSERT_TRUE(esperado[0].starts_with("recusado: Linha")) << banco.retorno << " " << padrao << ": " << esperado[0];
      ASSERT_EQ(esperado[1], "títulos na lista: 0");
      for (const int k : kPartes) {
        SCOPED_TRACE(std::string(banco.nome) + " " + banco.retorno + " " + padrao + " em até " + std::to_string(k) +
                     " partes: " + esperado[0]);
        const PartesForcadas forcadas(1, k);
        const auto c = NovoComponente(banco, true);
        EXPECT_EQ(LerEmPartes240(*c, bom, k), esperadoBom);  // titles waiting in their places
        EXPECT_EQ(Ler240(c->b(), bytes), esperado);
        EXPECT_EQ(LerEmPartes240(*c, bom, k), esperadoBom);
        EXPECT_EQ(Ler240(c->b(), bytes), esperado);  // and refused again on titles set back
      }
    }
  }
}

// One component reads a file, one of more titles, one of fewer and the
// first again, each as a new component reads it whole. Each file's payers
// have names of their own, and the models' titles come in another turn, so
// that title k of a file has a payer of another kind (a document, another
// kind of person, or none) than title k of the file before: nothing of an
// earlier file's payers may remain on the titles set back in their places.
TEST(RetornoEmPartes240, ComponenteReaproveitadoNaoGuardaOsPagadoresAnteriores) {
  for (const Banco240& banco : kBancos240) {
    const Modelo240 m = ModeloDe(banco);
    const std::string arquivos[] = {
        Bytes(Linhas240("TUTUWTUTUTUTUWTUTU", banco, m, 0, "ANA")),             // 7 titles
        Bytes(Linhas240("TUTUTUTUTUTUTUTUTUTUTUTU", banco, m, 1, "JOÃO")),     // 12
        Bytes(Linhas240("TU_TU", banco, m, 2, "CARLA")),                          // 2
        Bytes(Linhas240("TUTUWTUTUTUTUWTUTU", banco, m, 0, "ANA")),
    };
    std::vector<std::vector<std::string>> esperados;
    for (const std::string& bytes : arquivos) {
      esperados.push_back(LidoInteiro240(banco, bytes));
      ASSERT_FALSE(esperados.back()[0].starts_with("recusado")) << esperados.back()[0];
    }
    for (const int k : kPartes) {
      SCOPED_TRACE(std::string(banco.nome) + " " + banco.retorno + " em até " + std::to_string(k) + " partes");
      const PartesForcadas forcadas(1, k);
      const auto c = NovoComponente(banco, true);
      for (std::size_t n = 0; n < esperados.size(); ++n)
        EXPECT_EQ(LerEmPartes240(*c, arquivos[n], k), esperados[n]) << "arquivo " << n + 1;
    }
  }
}

// ---------------------------------------------------------------------------
// A long return checked in parts side by side (cnab::ConferirRetorno400 and
// ConferirRetorno240 with partes): the refusal the check on one thread
// gives, for damage in any share of the lines, at a share's first or last
// line, in two shares, on a line with two faults, and for faults that only
// the file's order shows (a sequence number, a title repeated across shares,
// a completing record twice).

// A line with the characters from `first` on replaced by the ASCII `texto`,
// counted in characters (the line may hold accents).
std::string Por(std::string l, int first, std::string_view texto) {
  const std::size_t de = Utf8Offset(l, static_cast<std::size_t>(first - 1));
  const std::size_t ate = Utf8Offset(l, static_cast<std::size_t>(first - 1) + texto.size());
  return l.replace(de, ate - de, texto);
}

// A long file of one layout and what its check needs.
struct ArquivoLongo {
  const char* nome;
  TBolLinhas linhas;
  TBolGramaticaRetorno gramatica;
  bool cnab240;
  std::size_t de, ate;  // the lines the check examines in shares
  // The line's record: a title record ('1', segment T), a completing one
  // ('4', segment U), another.
  char Tipo(const std::string& l) const {
    if (!cnab240) return l.starts_with("1") ? 'T' : l.starts_with("4") ? 'C' : '?';
    return Segmento(l) == 'T' ? 'T' : Segmento(l) == 'U' ? 'C' : '?';
  }
  // The first line of share k of the lines cut in four.
  std::size_t Fronteira(int k) const { return de + (ate - de) * static_cast<std::size_t>(k) / 4; }
  std::string Verificar(int partes, bool ascii) const {
    std::vector<std::string_view> v(linhas.begin(), linhas.end());
    const TBolLinhasRetorno l(std::move(v), ascii);
    try {
      if (cnab240)
        cnab::ConferirRetorno240(l, gramatica, partes);
      else
        cnab::ConferirRetorno400(l, gramatica, partes);
    } catch (const EBolError& e) {
      return e.what();
    }
    return "aceito";
  }
};

enum class Dano {
  Letra,             // a letter in a declared field of a title or completing record
  Curta,             // the line one character short
  Sequencia,         // its sequence number one more
  TipoDesconhecido,  // a type the grammar lacks ('3'; segment "Z")
  Repetido,          // the title at `origem` written over this title, sequence numbers kept
  ComplementoDuplo,  // the first completing record from here written over the line after it
};

struct Lugar {
  int parte;   // the share of the lines cut in four, 0 to 3
  int desvio;  // lines after the share's first (before it, when negative)
};

struct DanoNoArquivo {
  Dano dano;
  Lugar lugar;
  Lugar origem{0, 0};  // Repetido: where the title copied is
};

struct CasoConferencia {
  const char* nome;
  std::vector<DanoNoArquivo> danos;  // the first is the one the refusal names
  bool exato = false;                // the first damage at its very line (else the next record it fits)
};

// Damages `a` and returns the line (0-based) the refusal must name.
std::size_t Danificar(ArquivoLongo& a, const DanoNoArquivo& d, bool exato) {
  TBolLinhas& l = a.linhas;
  const auto lugar = [&](Lugar g) {
    return static_cast<std::size_t>(static_cast<std::ptrdiff_t>(a.Fronteira(g.parte)) + g.desvio);
  };
  std::size_t i = lugar(d.lugar);
  const auto ate = [&](char tipo) {
    const std::size_t de = i;
    while (a.Tipo(l[i]) != tipo) ++i;
    if (exato) {
      EXPECT_EQ(i, de) << "o dano não caiu na linha pedida";
    }
  };
  const auto sequencia = [&](std::string& linha, int n) {
    return a.cnab240 ? Por(linha, 9, PadLeft(std::to_string(n), 5, '0'))
                     : Por(linha, 395, PadLeft(std::to_string(n), 6, '0'));
  };
  const auto numero = [&](const std::string& linha) {
    return std::stoi(a.cnab240 ? bancoteste::Campo(linha, 9, 13) : bancoteste::Campo(linha, 395, 400));
  };
  switch (d.dano) {
    case Dano::Letra:
      while (a.Tipo(l[i]) == '?') ++i;
      if (exato) {
        EXPECT_EQ(i, lugar(d.lugar)) << "o dano não caiu na linha pedida";
      }
      if (!a.cnab240) l[i] = Por(l[i], 280, "00000000012A4");
      else if (a.Tipo(l[i]) == 'T') l[i] = Por(l[i], 199, "0000000000012A4");
      else l[i] = Por(l[i], 78, "0000000000012A4");
      return i;
    case Dano::Curta:
      l[i].pop_back();
      return i;
    case Dano::Sequencia:
      l[i] = sequencia(l[i], numero(l[i]) + 1);
      return i;
    case Dano::TipoDesconhecido:
      l[i] = a.cnab240 ? Por(l[i], 14, "Z") : Por(l[i], 1, "3");
      return i;
    case Dano::Repetido: {
      ate('T');
      std::size_t o = lugar(d.origem);
      while (a.Tipo(l[o]) != 'T') ++o;
      for (std::size_t k = 0; k == 0 || a.Tipo(l[o + k]) == 'C'; ++k) {
        EXPECT_EQ(a.Tipo(l[i + k]), a.Tipo(l[o + k])) << "títulos de registros diferentes";
        l[i + k] = sequencia(l[o + k], numero(l[i + k]));
      }
      return i;
    }
    case Dano::ComplementoDuplo:
      ate('C');
      l[i + 1] = sequencia(l[i], numero(l[i + 1]));
      return i + 1;
  }
  return i;
}

// A file of Bradesco's CNAB 400 return: 3,000 titles, some with a PIX
// detail; with `acento`, a "Ç" in every title's free text (lines that are
// not ASCII).
ArquivoLongo Longo400(bool acento) {
  std::string padrao;
  for (int t = 1; t <= 3000; ++t) padrao += t % 50 == 7 ? "14" : "1";
  ArquivoLongo a{"CNAB 400", Linhas(padrao, Bradesco()), {}, false, 1, 0};
  if (acento)
    for (std::string& l : a.linhas)
      if (l.starts_with("1")) l.replace(61, 1, "Ç");  // position 62, a blank of the free text
  a.ate = a.linhas.size() - 1;
  TBolBoleto b;
  UsarBradesco(b);
  a.gramatica = b.Banco().BancoClass().GramaticaRetorno400();
  return a;
}

// Caixa's CNAB 240 return: 1,500 titles (segments T and U), some with a
// segment W; with `acento`, the payers' names with accents.
ArquivoLongo Longo240(bool acento) {
  const Banco240& banco = kBancos240[0];
  std::string padrao;
  for (int t = 1; t <= 1500; ++t) padrao += t % 50 == 7 ? "TUW" : "TU";
  ArquivoLongo a{"CNAB 240", Linhas240(padrao, banco, ModeloDe(banco), 0, acento ? "CONCEIÇÃO" : "PAGADOR"), {},
                 true, 1, 0};
  a.ate = a.linhas.size();
  a.gramatica = NovoComponente(banco, false)->b().Banco().BancoClass().GramaticaRetorno240();
  return a;
}

TEST(ConferenciaEmPartes, RecusaComoAConferenciaNumaThreadSo) {
  const CasoConferencia kCasos[] = {
      {"uma letra na primeira parte", {{Dano::Letra, {0, 3}}}},
      {"uma letra na última parte", {{Dano::Letra, {3, 20}}}},
      {"letras em duas partes: a primeira", {{Dano::Letra, {1, 5}}, {Dano::Letra, {3, 5}}}},
      {"linha curta antes de uma letra na última linha da parte seguinte",
       {{Dano::Curta, {1, 9}}, {Dano::Letra, {2, -1}}}},
      {"uma letra na primeira linha de uma parte", {{Dano::Letra, {2, 0}}}, true},
      {"uma letra na última linha de uma parte", {{Dano::Letra, {2, -1}}}, true},
      {"número sequencial errado na primeira linha de uma parte", {{Dano::Sequencia, {2, 0}}}},
      {"número sequencial errado na última linha de uma parte", {{Dano::Sequencia, {1, -1}}}},
      {"número sequencial e letra na mesma linha: o número", {{Dano::Sequencia, {1, 4}}, {Dano::Letra, {1, 4}}}, true},
      {"tipo desconhecido na primeira linha de uma parte, letra depois",
       {{Dano::TipoDesconhecido, {3, 0}}, {Dano::Letra, {3, 2}}}},
      {"título da primeira parte repetido na última", {{Dano::Repetido, {3, 10}, {0, 10}}}},
      {"título repetido de uma parte na seguinte, junto à fronteira", {{Dano::Repetido, {2, 0}, {1, -4}}}},
      {"complemento duas vezes antes de uma letra noutra parte",
       {{Dano::ComplementoDuplo, {2, 6}}, {Dano::Letra, {3, 0}}}},
      {"letra antes de um complemento duas vezes noutra parte",
       {{Dano::Letra, {1, 2}}, {Dano::ComplementoDuplo, {2, 6}}}},
      {"título repetido depois de uma letra", {{Dano::Letra, {3, 30}}, {Dano::Repetido, {3, 10}, {0, 10}}}},
  };
  for (const bool cnab240 : {false, true}) {
    for (const bool acento : {false, true}) {
      const ArquivoLongo bom = cnab240 ? Longo240(acento) : Longo400(acento);
      ASSERT_EQ(bom.Verificar(1, !acento), "aceito") << bom.nome;
      ASSERT_EQ(bom.Verificar(4, !acento), "aceito") << bom.nome;
      for (const CasoConferencia& caso : kCasos) {
        SCOPED_TRACE(std::string(bom.nome) + (acento ? " com acentos: " : ": ") + caso.nome);
        ArquivoLongo a = bom;
        std::size_t nomeada = 0;
        for (std::size_t k = 0; k < caso.danos.size(); ++k) {
          const std::size_t linha = Danificar(a, caso.danos[k], caso.exato && k == 0);
          if (k == 0) nomeada = linha;
        }
        const std::string esperado = a.Verificar(1, false);
        EXPECT_TRUE(esperado.starts_with("Linha " + std::to_string(nomeada + 1) + ":")) << esperado;
        // ASCII lines are also checked as lines known to be ASCII (the
        // check's shorter path).
        for (const bool ascii : acento ? std::vector<bool>{false} : std::vector<bool>{false, true}) {
          if (ascii) {
            EXPECT_EQ(a.Verificar(1, true), esperado);
          }
          for (const int partes : {2, 3, 4, 8})
            EXPECT_EQ(a.Verificar(partes, ascii), esperado) << partes << " partes, ascii " << ascii;
        }
        // The whole read of the file: its parts and its check side by side
        // as the return screen reads it, and as a whole.
        const std::string bytes = Bytes(a.linhas);
        std::vector<std::string> lido, inteiro;
        {
          const PartesForcadas forcadas(512, 4);
          if (cnab240) {
            lido = Ler240(NovoComponente(kBancos240[0], false)->b(), bytes);
          } else {
            TBolBoleto b;
            UsarBradesco(b);
            lido = LerTexto(b, bytes);
          }
        }
        inteiro = cnab240 ? LidoInteiro240(kBancos240[0], bytes) : LidoInteiro(bytes);
        ASSERT_TRUE(inteiro[0].starts_with("recusado: Linha")) << inteiro[0];
        EXPECT_EQ(lido, inteiro);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// A long file copied by other threads

constexpr std::size_t kBloco = 256 * 1024;
constexpr std::size_t kBlocosDoMenor = 16;  // the shortest file copied so

// A folder of its own for the test's files, removed afterwards.
class PastaTemporaria {
 public:
  PastaTemporaria() {
    std::string modelo = (fs::temp_directory_path() / "cobranca-partes-XXXXXX").string();
    if (::mkdtemp(modelo.data())) caminho_ = modelo;
  }
  ~PastaTemporaria() {
    std::error_code erro;
    if (!caminho_.empty()) fs::remove_all(caminho_, erro);
  }
  PastaTemporaria(const PastaTemporaria&) = delete;
  PastaTemporaria& operator=(const PastaTemporaria&) = delete;
  const fs::path& Caminho() const { return caminho_; }

 private:
  fs::path caminho_;
};

enum class Alinhar {
  Nada,
  Multiplo,       // the size a multiple of a block, plus `cauda`'s bytes
  CrNoFimDoBloco  // a CR the first block's last byte, its LF the second's first
};

struct CasoLongo {
  const char* nome;
  const char* fim;  // the lines' ending; "" for CR LF, LF and CR in turn
  bool utf8;        // UTF-8 with its byte-order mark, else Windows-1252
  Alinhar alinhar;
  const char* cauda;  // after the trailer's ending
  bool danificar;     // a letter in a value near the file's end
};

// The bytes of the lines, each ending as the case says, in UTF-8 with its
// mark or in Windows-1252.
std::string Juntar(const TBolLinhas& linhas, const CasoLongo& caso) {
  const std::string_view fins[] = {"\r\n", "\n", "\r"};
  std::string t = caso.utf8 ? "\xEF\xBB\xBF" : "";
  for (std::size_t i = 0; i < linhas.size(); ++i) (t += linhas[i]) += *caso.fim ? caso.fim : fins[i % 3];
  return caso.utf8 ? t : Utf8ToWin1252(t);
}

// About 10,500 titles: 4 MB and more. Every 97th line's SeuNumero has a
// character of two bytes in UTF-8, every 5th title a PIX detail. Lines that
// no title reads (empty, of another type) put the bytes where the case asks:
// a few, as a file of records has, and not so many that the file would be
// refused for its empty lines.
std::string ArquivoLongo(const CasoLongo& caso) {
  const std::size_t titulos = 10'500;
  std::string padrao;
  for (std::size_t n = 1; n <= titulos; ++n) {
    padrao += caso.danificar && n == titulos - 3 ? 'v' : '1';
    if (n % 5 == 0) padrao += '4';
  }
  TBolLinhas linhas = Linhas(padrao, Bradesco());
  for (std::size_t i = 97; i < linhas.size(); i += 97)
    if (linhas[i].starts_with("1")) linhas[i].replace(37, 1, "Ç");
  const std::size_t fim = std::string_view(*caso.fim ? caso.fim : "\r\n").size();
  if (caso.alinhar == Alinhar::Multiplo) {
    // Title lines (not the damaged one, none before a PIX detail) taken out
    // near the end, and empty lines before the trailer, down to a multiple.
    const std::size_t linha = 400 + fim;
    const std::size_t excesso = Juntar(linhas, caso).size() % kBloco;
    std::size_t tirar = excesso / linha + 1;
    EXPECT_EQ((tirar * linha - excesso) % fim, 0u) << caso.nome;
    linhas.insert(linhas.end() - 1, (tirar * linha - excesso) / fim, std::string());
    for (std::size_t i = linhas.size() - 2; tirar > 0 && i > 1; --i) {
      if (linhas[i].starts_with("1") && linhas[i + 1].starts_with("1") && linhas[i].find("12A4") == std::string::npos) {
        linhas.erase(linhas.begin() + static_cast<std::ptrdiff_t>(i));
        --tirar;
      }
    }
  } else if (caso.alinhar == Alinhar::CrNoFimDoBloco) {
    // After the header: empty lines until a line's CR is the first block's
    // last byte (the lines of the first two blocks are enough to look at),
    // the first title's SeuNumero moved by a byte in UTF-8 where that helps.
    bool feito = false;
    for (int desvio = 0; desvio < 2 && !feito; ++desvio) {
      if (desvio == 1) linhas[1].replace(37, 1, "Ç");
      TBolLinhas inicio(linhas.begin(), linhas.begin() + 2 * kBloco / 400);
      for (std::size_t vazias = 0; vazias < 400 && !feito; ++vazias, inicio.insert(inicio.begin() + 1, std::string())) {
        if (Juntar(inicio, caso).compare(kBloco - 1, 2, "\r\n") != 0) continue;
        linhas.insert(linhas.begin() + 1, vazias, std::string());
        feito = true;
      }
    }
  }
  cnabteste::Numerar400(linhas);
  return Juntar(linhas, caso) + caso.cauda;
}

// The bytes of a Windows-1252 or ASCII text as UTF-16 LE with its mark.
std::string Utf16(std::string_view texto) {
  std::string r = "\xFF\xFE";
  for (const char c : texto) {
    r += c;
    r += '\0';
  }
  return r;
}

void Gravar(const fs::path& caminho, const std::string& bytes) {
  std::ofstream f(caminho, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(f.good()) << caminho;
}

TEST(RetornoArquivoLongo, DaOMesmoQueOStream) {
  const CasoLongo casos[] = {
      {"CR LF com marca UTF-8, um CR no fim do primeiro bloco", "\r\n", true, Alinhar::CrNoFimDoBloco, "", false},
      {"LF, tamanho múltiplo de um bloco", "\n", false, Alinhar::Multiplo, "", false},
      {"CR, ^Z no fim", "\r", false, Alinhar::Nada, "\x1A", false},
      {"fins misturados, linhas vazias no fim", "", false, Alinhar::Nada, "\r\n\n\r\r\n", false},
      {"CR LF, um byte ^Z além de um múltiplo, um valor danificado", "\r\n", false, Alinhar::Multiplo, "\x1A",
       true},
  };
  const PastaTemporaria pasta;
  ASSERT_FALSE(pasta.Caminho().empty());
  const fs::path caminho = pasta.Caminho() / "CB0101.RET";
  for (const CasoLongo& caso : casos) {
    SCOPED_TRACE(caso.nome);
    const std::string bytes = ArquivoLongo(caso);
    ASSERT_GE(bytes.size(), kBlocosDoMenor * kBloco);
    if (caso.alinhar == Alinhar::Multiplo) {
      EXPECT_EQ(bytes.size() % kBloco, std::string_view(caso.cauda).size());
    }
    if (caso.alinhar == Alinhar::CrNoFimDoBloco) {
      EXPECT_EQ(bytes.substr(kBloco - 1, 2), "\r\n");
    }
    Gravar(caminho, bytes);
    const auto esperado = LidoInteiro(bytes);
    EXPECT_EQ(esperado[0].starts_with("recusado: Linha"), caso.danificar) << esperado[0];
    TBolBoleto b;
    UsarBradesco(b);
    b.NomeArqRetorno = caminho.string();
    EXPECT_EQ(Leitura(b, [&] { b.LerRetorno(); }), esperado);
    EXPECT_EQ(Leitura(b, [&] { b.LerRetorno(); }), esperado) << "lido de novo";
  }
  // A UTF-16 file is decoded whole, as the stream decodes it.
  const std::string utf16 = Utf16(ArquivoLongo({"UTF-16", "\r\n", false, Alinhar::Nada, "", false}));
  Gravar(caminho, utf16);
  TBolBoleto b;
  UsarBradesco(b);
  b.NomeArqRetorno = caminho.string();
  const auto esperado = LidoInteiro(utf16);
  EXPECT_EQ(Leitura(b, [&] { b.LerRetorno(); }), esperado) << "UTF-16";
  EXPECT_FALSE(esperado[0].starts_with("recusado")) << esperado[0];
}

}  // namespace
