// Damaged copies of every bank's return fixtures, made here from the files
// of tests/fixtures/<bank>/ that read today (a case NAME.json with its
// NAME.saida.json): each damage is refused with a message that names its
// line, and the refused file leaves no title in the component. The whole
// road is taken: bytes, decoding, lines, the frame, the layout's reader and
// the checks of the file's records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "boleto/BolBoleto.h"
#include "boleto/BolErro.h"
#include "boleto/BolLimitesRetorno.h"
#include "boleto/BolTexto.h"
#include "tests/banks/BancoTeste.h"
#include "tools/bolfile/Caso.h"
#include "tools/bolfile/Json.h"

namespace {

namespace fs = std::filesystem;
using namespace bol;

// A fixture return as lines of bytes (the fixtures are Windows-1252 with CR
// LF, each line a record) and back.
std::vector<std::string> Registros(const std::string& bytes) {
  std::vector<std::string> r;
  std::size_t inicio = 0;
  while (inicio < bytes.size()) {
    std::size_t fim = bytes.find('\n', inicio);
    if (fim == std::string::npos) fim = bytes.size();
    std::string l = bytes.substr(inicio, fim - inicio);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    r.push_back(std::move(l));
    inicio = fim + 1;
  }
  return r;
}

std::string Juntar(const std::vector<std::string>& r) {
  std::string s;
  for (const std::string& l : r) s += l + "\r\n";
  return s;
}

// One return fixture and the case that reads it.
struct Retorno {
  std::string caso;     // path of NAME.json
  std::string arquivo;  // the .ret it reads
};

// The cases of the fixtures that read a return and have a golden output:
// NAME.ret when the folder has one, else the case's name up to its first
// "-" (retorno240-bb.json reads retorno240.ret), as the bolfile tests pair
// them. Cases of the "generic" folder read through a bank of their own
// choosing as well.
std::vector<Retorno> Retornos() {
  std::vector<Retorno> r;
  for (const auto& pasta : fs::directory_iterator(bancoteste::Fixture("", ""))) {
    if (!pasta.is_directory()) continue;
    for (const auto& e : fs::directory_iterator(pasta.path())) {
      const std::string nome = e.path().filename().string();
      if (!nome.starts_with("retorno") || !nome.ends_with(".saida.json")) continue;
      const std::string base = nome.substr(0, nome.size() - std::string(".saida.json").size());
      fs::path ret = pasta.path() / (base + ".ret");
      if (!fs::exists(ret)) ret = pasta.path() / (base.substr(0, base.find('-')) + ".ret");
      r.push_back({(pasta.path() / (base + ".json")).string(), ret.string()});
    }
  }
  std::sort(r.begin(), r.end(), [](const Retorno& a, const Retorno& b) { return a.caso < b.caso; });
  return r;
}

// Reads `bytes` as the case's component reads its return; the titles read,
// or the refusal's message.
struct Leitura {
  int titulos = 0;
  std::string erro;
  std::string codigoOriginal;  // OcorrenciaOriginal.CodigoOriginal of the first title
  // Per title: read with a date its file does not allow (DataRetornoFora)
  // or an amount above its face value (AcimaDoTitulo), which the import
  // sets aside, naming the date or the amount.
  std::vector<bool> foraDosLimites;
  std::string titulos_;  // every title as read (bolfile's JSON)
};

// The receivables the fixtures' titles stand for were issued in 2024 (the
// test database's are): the import refuses an occurrence dated before its
// receivable's issue, a date the file itself does not carry.
const TDate kEmissao = EncodeDate(2024, 1, 1);

Leitura Ler(const Retorno& r, const std::string& bytes) {
  bolfile::Sessao sessao;
  bolfile::AplicarCaso(sessao, bolfile::LerJson(bancoteste::LerBytes(r.caso)));
  Leitura l;
  std::istringstream s(bytes);
  try {
    sessao.boleto.LerRetorno(&s);
  } catch (const EBolError& e) {
    l.erro = e.what();
  }
  l.titulos = sessao.boleto.ListadeBoletos().Count();
  if (l.titulos > 0) l.codigoOriginal = sessao.boleto.ListadeBoletos()[0].OcorrenciaOriginal.CodigoOriginal;
  for (int i = 0; i < l.titulos; ++i) {
    const TBolTitulo& t = sessao.boleto.ListadeBoletos()[i];
    const Money valor = t.ValorDocumento();
    bool fora = DataRetornoFora(t.DataOcorrencia, t.DataCredito, sessao.boleto.DataArquivo, kEmissao) !=
                TDataRetornoFora::Nenhuma;
    for (const Money m : {t.ValorDespesaCobranca, t.ValorOutrasDespesas, t.ValorIOF, t.ValorMoraJuros,
                          t.ValorOutrosCreditos})
      fora = fora || AcimaDoTitulo(m, valor);
    l.foraDosLimites.push_back(fora);
  }
  if (l.erro.empty()) l.titulos_ = bolfile::JsonRetorno(sessao);
  return l;
}

bool Cnab240(const std::vector<std::string>& r) { return r.front().size() == 240; }

// The record's type: position 8 in CNAB 240 (with the segment at 14 for a
// detail "3"), position 1 in CNAB 400.
std::string Tipo(const std::vector<std::string>& r, std::size_t i) {
  if (!Cnab240(r)) return r[i].substr(0, 1);
  return r[i][7] == '3' ? r[i].substr(7, 1) + r[i].substr(13, 1) : r[i].substr(7, 1);
}

// The first record a title starts with (a segment T, a detail "1" or "7"),
// and the number of the trailer that counts the records (the batch trailer
// "5" in CNAB 240, the trailer "9" in CNAB 400).
bool InicioDeTitulo(const std::vector<std::string>& r, std::size_t i) {
  const std::string t = Tipo(r, i);
  return Cnab240(r) ? t == "3T" : t == "1" || t == "7";
}

std::size_t TrailerComContagem(const std::vector<std::string>& r) {
  for (std::size_t i = r.size(); i-- > 0;)
    if (Tipo(r, i) == (Cnab240(r) ? "5" : "9")) return i;
  return r.size() - 1;
}

// A damage of a fixture: the damaged records and the lines its message may
// name (1-based); false when the fixture has nothing to damage that way.
struct Dano {
  const char* nome;
  std::function<bool(std::vector<std::string>&, std::vector<int>&)> aplicar;
  const char* mensagem;  // a piece the message must hold
};

// The record type of the first title record made `tipo`.
std::function<bool(std::vector<std::string>&, std::vector<int>&)> TipoDoPrimeiroTitulo(char tipo) {
  return [tipo](std::vector<std::string>& r, std::vector<int>& linha) {
    for (std::size_t i = 1; i < r.size(); ++i)
      if (InicioDeTitulo(r, i)) {
        r[i][Cnab240(r) ? 7 : 0] = tipo;
        linha = {static_cast<int>(i) + 1};
        return true;
      }
    return false;
  };
}

const Dano kDanos[] = {
    {"sem trailer",
     [](std::vector<std::string>& r, std::vector<int>& linha) {
       r.pop_back();
       linha = {static_cast<int>(r.size())};
       return true;
     },
     "arquivo de retorno incompleto"},
    {"cortado no meio do último registro de título",
     [](std::vector<std::string>& r, std::vector<int>& linha) {
       std::size_t ultimo = 0;
       for (std::size_t i = 1; i < r.size(); ++i)
         if (InicioDeTitulo(r, i)) ultimo = i;
       if (ultimo == 0) return false;
       r.resize(ultimo + 1);
       r.back().resize(r.back().size() / 2);
       linha = {static_cast<int>(r.size())};
       return true;
     },
     "arquivo de retorno incompleto"},
    {"um byte de tipo danificado", TipoDoPrimeiroTitulo('X'), "registro de tipo \"X\" desconhecido"},
    // A blank type with text after it is no blank line to skip.
    {"tipo em branco num registro com texto", TipoDoPrimeiroTitulo(' '), "registro de tipo \" \" desconhecido"},
    // The title record of a completing record (segment U, PIX record) is
    // lost; the completing record then follows another title's records (or
    // nothing the file counts as a title: the trailer's count tells).
    {"complemento sem o seu título",
     [](std::vector<std::string>& r, std::vector<int>& linha) {
       // CNAB 400 trailers carry no count that the reader checks.
       if (!Cnab240(r)) return false;
       const std::string complemento = "3U";
       for (std::size_t i = r.size() - 1; i > 2; --i) {
         if (Tipo(r, i) != complemento || !InicioDeTitulo(r, i - 1)) continue;
         bool tituloAntes = false;
         for (std::size_t k = 1; k + 1 < i; ++k) tituloAntes = tituloAntes || InicioDeTitulo(r, k);
         r.erase(r.begin() + static_cast<std::ptrdiff_t>(i - 1));
         // Refused where it joins another title's records, or by the count
         // of the trailer where it is taken for nothing's.
         linha = {static_cast<int>(TrailerComContagem(r)) + 1};
         if (tituloAntes) linha.push_back(static_cast<int>(i));
         return true;
       }
       return false;
     },
     ""},
    {"contagem do trailer errada",
     [](std::vector<std::string>& r, std::vector<int>& linha) {
       if (!Cnab240(r)) return false;
       const std::size_t t = TrailerComContagem(r);
       std::string& l = r[t];
       const std::size_t pos = 17;  // the record count of the CNAB 240 trailer
       const int64_t n = StrToInt64Def(l.substr(pos, 6), 0) + 1;
       l.replace(pos, 6, PadLeft(IntToStr(n), 6, '0'));
       linha = {static_cast<int>(t) + 1};
       return true;
     },
     "o arquivo de retorno está incompleto ou danificado"},
};

TEST(RetornoDanificado, CadaDanoDeCadaFixtureERecusadoNomeandoALinha) {
  const std::vector<Retorno> retornos = Retornos();
  // Every bank's returns are in the table.
  for (const char* banco : {"001", "004", "104", "133", "136", "208", "218", "237", "336", "341", "707", "756"})
    EXPECT_TRUE(std::any_of(retornos.begin(), retornos.end(),
                            [&](const Retorno& r) { return r.caso.find(std::string("/") + banco + "/") != std::string::npos; }))
        << banco;
  for (const Retorno& r : retornos) {
    SCOPED_TRACE(r.caso);
    const std::string bytes = bancoteste::LerBytes(r.arquivo);
    const Leitura original = Ler(r, bytes);
    // Cases whose golden output is a refusal have no .saida.json; these all
    // read today and must go on reading.
    EXPECT_EQ(original.erro, "") << r.arquivo;
    if (!original.erro.empty()) continue;
    for (const Dano& d : kDanos) {
      std::vector<std::string> registros = Registros(bytes);
      while (!registros.empty() && registros.back().empty()) registros.pop_back();
      std::vector<int> linhas;
      if (!d.aplicar(registros, linhas)) continue;
      const Leitura lida = Ler(r, Juntar(registros));
      EXPECT_EQ(lida.titulos, 0) << d.nome;
      const bool nomeia = std::any_of(linhas.begin(), linhas.end(), [&](int n) {
        return lida.erro.starts_with("Linha " + std::to_string(n) + ": ");
      });
      EXPECT_TRUE(nomeia) << d.nome << ": " << lida.erro << " (esperada a linha " << linhas.front() << ")";
      EXPECT_NE(lida.erro.find(d.mensagem), std::string::npos) << d.nome << ": " << lida.erro;
    }
  }
}

// The first title record of a file (line index), or 0 when it has none.
std::size_t PrimeiroTitulo(const std::vector<std::string>& r) {
  for (std::size_t i = 1; i + 1 < r.size(); ++i)
    if (InicioDeTitulo(r, i)) return i;
  return 0;
}

// The refusal names line `n` (1-based), in either form of the messages.
bool NomeiaLinha(const std::string& erro, int n) {
  const std::string l = "Linha " + std::to_string(n);
  return erro.starts_with(l + ": ") || erro.starts_with(l + ", ");
}

// The CNAB 400 grammar of each layout, as its bank's return layout has it:
// the types that start a title, and the others it knows (completing or
// following a title). Every other digit is no record of the layout.
struct Gramatica400 {
  const char* pasta;    // the bank's fixture folder ("" : every other)
  const char* arquivo;  // part of the file's name, or ""
  const char* titulos;
  const char* outros;
};
const Gramatica400 kGramaticas400[] = {
    {"/001/", "convenio7", "17", "5"},  // seven-digit agreement: details "7" too
    {"/001/", "", "1", "5"},
    {"/104/", "", "17", "3"},
    {"/133/", "", "1", "7"},
    {"/136/", "", "1", "5"},
    {"/341/", "", "1", "34"},
    {"/756/", "", "1", ""},
    {"", "", "1", "4"},  // the generic reader: detail "1" and its PIX "4"
};

const Gramatica400& GramaticaDe(const Retorno& r) {
  for (const Gramatica400& g : kGramaticas400)
    if (r.caso.find(g.pasta) != std::string::npos && r.arquivo.find(g.arquivo) != std::string::npos) return g;
  return kGramaticas400[std::size(kGramaticas400) - 1];
}

// Damaged copies of every real fixture that holds a title, each refused
// naming its line: the first title record turned into every other record
// type digit (CNAB 400), or into every other type and every known segment
// letter (CNAB 240, the first title of the batch and a later one); a record
// one character longer or shorter.
TEST(RetornoDanificado, RegistroForaDaGramaticaOuDaLarguraRecusado) {
  for (const Retorno& r : Retornos()) {
    SCOPED_TRACE(r.caso);
    const std::string bytes = bancoteste::LerBytes(r.arquivo);
    std::vector<std::string> original = Registros(bytes);
    while (!original.empty() && original.back().empty()) original.pop_back();
    const std::size_t primeiro = PrimeiroTitulo(original);
    if (primeiro == 0) continue;
    const bool cnab240 = Cnab240(original);
    auto recusado = [&](const std::vector<std::string>& registros, std::vector<int> linhas, const std::string& trecho,
                        const std::string& dano) {
      const Leitura l = Ler(r, Juntar(registros));
      EXPECT_EQ(l.titulos, 0) << dano;
      EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(), [&](int n) { return NomeiaLinha(l.erro, n); }))
          << dano << ": " << l.erro << " (esperada a linha " << linhas.front() << ")";
      EXPECT_NE(l.erro.find(trecho), std::string::npos) << dano << ": " << l.erro;
    };
    if (!cnab240) {
      const Gramatica400& g = GramaticaDe(r);
      for (char tipo = '0'; tipo <= '9'; ++tipo) {
        if (std::string_view(g.titulos).find(tipo) != std::string_view::npos) continue;
        std::vector<std::string> d = original;
        d[primeiro][0] = tipo;
        const bool conhecido = std::string_view(g.outros).find(tipo) != std::string_view::npos;
        recusado(d, {static_cast<int>(primeiro) + 1},
                 conhecido ? "sem o seu registro de título" : std::string("registro de tipo \"") + tipo + "\" desconhecido",
                 std::string("tipo ") + tipo);
      }
    } else {
      std::size_t ultimo = primeiro;
      for (std::size_t i = primeiro + 1; i + 1 < original.size(); ++i)
        if (InicioDeTitulo(original, i)) ultimo = i;
      for (const std::size_t t : {primeiro, ultimo}) {
        // The refusal may come where the damage shows: at the record, or
        // at the title's own U that now follows another title's.
        std::vector<int> linhas;
        for (std::size_t i = t; i < original.size(); ++i) {
          linhas.push_back(static_cast<int>(i) + 1);
          if (i > t && Tipo(original, i) == "3U") break;
        }
        const std::string qual = t == primeiro ? "primeiro T" : "T seguinte";
        for (const char tipo : std::string("01245679")) {
          std::vector<std::string> d = original;
          d[t][7] = tipo;
          recusado(d, linhas, "", qual + " com tipo " + tipo);
        }
        for (const char segmento : std::string("UWY")) {
          std::vector<std::string> d = original;
          d[t][13] = segmento;
          // Refused by the grammar, or before it by the reader, which
          // finds a T's fields where the segment's should be.
          recusado(d, linhas, "", qual + " feito segmento " + segmento);
        }
      }
    }
    const int linha = static_cast<int>(primeiro) + 1;
    const std::size_t largura = cnab240 ? 240 : 400;
    {
      std::vector<std::string> d = original;
      d[primeiro] += '0';
      recusado(d, {linha}, "registro com " + std::to_string(largura + 1) + " caracteres", "um caractere a mais no fim");
    }
    {
      std::vector<std::string> d = original;
      d[primeiro].erase(100, 1);
      recusado(d, {linha}, "", "um caractere a menos no meio");
    }
    if (original[primeiro].back() != ' ') {
      // A character inserted in the middle shifts every field after it; a
      // record whose tail is data shows it by its length.
      std::vector<std::string> d = original;
      d[primeiro].insert(100, 1, '0');
      recusado(d, {linha}, "", "um caractere a mais no meio");
    }
  }
}

// The amount and date fields each reader turns into values, with the record
// that holds them: 'D' the title record (a CNAB 400 detail, a segment T),
// 'U' the segment U after it.
struct CampoLido {
  char registro;
  int first, last;
};
struct CamposDoLeitor {
  std::vector<std::string> pastas;
  bool cnab240;
  std::vector<CampoLido> campos;
};
const std::vector<CamposDoLeitor>& CamposLidos() {
  static const std::vector<CamposDoLeitor> k = {
      {{"/237/", "/generic/"}, false,
       {{'D', 111, 116}, {'D', 147, 152}, {'D', 153, 165}, {'D', 176, 188}, {'D', 189, 201}, {'D', 215, 227},
        {'D', 228, 240}, {'D', 241, 253}, {'D', 254, 266}, {'D', 267, 279}, {'D', 280, 292}, {'D', 296, 301}}},
      {{"/218/"}, false,
       {{'D', 112, 119}, {'D', 146, 153}, {'D', 154, 166}, {'D', 167, 174}, {'D', 182, 194}, {'D', 228, 240},
        {'D', 241, 252}, {'D', 253, 265}, {'D', 266, 278}, {'D', 279, 293}}},
      {{"/341/"}, false,
       {{'D', 111, 116}, {'D', 147, 152}, {'D', 153, 165}, {'D', 176, 188}, {'D', 215, 227}, {'D', 228, 240},
        {'D', 241, 253}, {'D', 254, 266}, {'D', 267, 279}, {'D', 280, 292}, {'D', 296, 301}}},
      {{"/001/"}, false,
       {{'D', 111, 116}, {'D', 147, 152}, {'D', 153, 165}, {'D', 176, 181}, {'D', 182, 188}, {'D', 189, 201},
        {'D', 215, 227}, {'D', 228, 240}, {'D', 241, 253}, {'D', 254, 266}, {'D', 267, 279}, {'D', 280, 292}}},
      {{"/104/"}, false,
       {{'D', 111, 116}, {'D', 147, 152}, {'D', 153, 165}, {'D', 176, 188}, {'D', 215, 227}, {'D', 228, 240},
        {'D', 241, 253}, {'D', 254, 266}, {'D', 267, 279}, {'D', 280, 292}}},
      {{"/136/"}, false,
       {{'D', 111, 116}, {'D', 147, 152}, {'D', 153, 165}, {'D', 176, 181}, {'D', 182, 188}, {'D', 228, 240},
        {'D', 241, 253}, {'D', 254, 266}, {'D', 267, 279}, {'D', 306, 318}}},
      {{"/756/"}, false,
       {{'D', 111, 116}, {'D', 147, 152}, {'D', 153, 165}, {'D', 176, 181}, {'D', 182, 188}, {'D', 189, 201},
        {'D', 215, 227}, {'D', 228, 240}, {'D', 241, 253}, {'D', 254, 266}, {'D', 267, 279}, {'D', 280, 292}}},
      {{"/237/", "/341/", "/generic/"}, true,
       {{'D', 74, 81}, {'D', 82, 96}, {'D', 199, 213}, {'U', 18, 32}, {'U', 33, 47}, {'U', 48, 62}, {'U', 63, 77},
        {'U', 78, 92}, {'U', 108, 122}, {'U', 123, 137}, {'U', 146, 153}}},
      {{"/001/", "/104/", "/756/"}, true,
       {{'D', 74, 81}, {'D', 82, 96}, {'D', 199, 213}, {'U', 18, 32}, {'U', 33, 47}, {'U', 48, 62}, {'U', 63, 77},
        {'U', 78, 92}, {'U', 93, 107}, {'U', 108, 122}, {'U', 123, 137}, {'U', 138, 145}, {'U', 146, 153}}},
  };
  return k;
}

// A letter in an amount or a date is a damaged value, never 0 or no date:
// refused naming the line and the field.
TEST(RetornoDanificado, LetraEmValorOuDataRecusada) {
  for (const Retorno& r : Retornos()) {
    std::vector<std::string> original = Registros(bancoteste::LerBytes(r.arquivo));
    while (!original.empty() && original.back().empty()) original.pop_back();
    const std::size_t primeiro = PrimeiroTitulo(original);
    if (primeiro == 0) continue;
    for (const CamposDoLeitor& leitor : CamposLidos()) {
      if (leitor.cnab240 != Cnab240(original)) continue;
      if (std::none_of(leitor.pastas.begin(), leitor.pastas.end(),
                       [&](const std::string& p) { return r.caso.find(p) != std::string::npos; }))
        continue;
      for (const CampoLido& c : leitor.campos) {
        SCOPED_TRACE(r.caso + " " + c.registro + " " + std::to_string(c.first) + "-" + std::to_string(c.last));
        std::vector<std::string> d = original;
        std::size_t i = primeiro;
        if (c.registro == 'U')
          while (i + 1 < d.size() && Tipo(d, i) != "3U") ++i;
        d[i][static_cast<std::size_t>((c.first + c.last) / 2 - 1)] = 'A';
        const Leitura l = Ler(r, Juntar(d));
        EXPECT_EQ(l.titulos, 0);
        EXPECT_TRUE(l.erro.starts_with("Linha " + std::to_string(i + 1) + ", campo ")) << l.erro;
        EXPECT_NE(l.erro.find("não é um número"), std::string::npos) << l.erro;
      }
    }
  }
}

// The title records of a file (line indexes), in order.
std::vector<std::size_t> TitulosDe(const std::vector<std::string>& r) {
  std::vector<std::size_t> t;
  for (std::size_t i = 1; i + 1 < r.size(); ++i)
    if (InicioDeTitulo(r, i)) t.push_back(i);
  return t;
}

// The segment U of the title that starts at line index t, or 0.
std::size_t SegmentoU(const std::vector<std::string>& r, std::size_t t) {
  for (std::size_t i = t + 1; i + 1 < r.size() && !InicioDeTitulo(r, i); ++i)
    if (Tipo(r, i) == "3U") return i;
  return 0;
}

// The damaged copy is refused, leaving no title, by a message that names
// line index i (either form of the messages).
std::string Recusado(const Retorno& r, const std::vector<std::string>& d, std::size_t i, const std::string& dano) {
  const Leitura l = Ler(r, Juntar(d));
  EXPECT_EQ(l.titulos, 0) << dano;
  EXPECT_TRUE(NomeiaLinha(l.erro, static_cast<int>(i) + 1))
      << dano << ": " << l.erro << " (esperada a linha " << i + 1 << ")";
  return l.erro;
}

std::vector<std::string> SemLinhasVaziasNoFim(const Retorno& r) {
  std::vector<std::string> original = Registros(bancoteste::LerBytes(r.arquivo));
  while (!original.empty() && original.back().empty()) original.pop_back();
  return original;
}

// A character inserted into a record shifts every field after it; the line
// cut back to its width (CNAB 400), or its blank tail shortened by one
// (segments T and U), keeps the record's width. The shifted fields no
// longer hold what they declare, or the sequence number no longer counts:
// refused naming the line. A digit is inserted, the hardest case (a letter
// shows in the first number after it).
TEST(RetornoDanificado, CaractereInseridoEDeslocandoOsCamposRecusado) {
  for (const Retorno& r : Retornos()) {
    SCOPED_TRACE(r.caso);
    const std::vector<std::string> original = SemLinhasVaziasNoFim(r);
    const std::vector<std::size_t> titulos = TitulosDe(original);
    if (titulos.empty()) continue;
    const auto inserir = [&](std::size_t i, std::size_t pos, char c) {
      std::vector<std::string> d = original;
      const std::size_t largura = d[i].size();
      d[i].insert(pos - 1, 1, c);
      d[i].resize(largura);
      Recusado(r, d, i, std::string("'") + c + "' inserido na posição " + std::to_string(pos) + " da linha " +
                            std::to_string(i + 1));
    };
    if (!Cnab240(original)) {
      // The first detail's beneficiary (2-40) is compared with the
      // account's before any record is checked: damaged there, the file is
      // refused as another beneficiary's.
      for (const std::size_t i : {titulos.front(), titulos.back()})
        for (const std::size_t pos : {2, 30, 100, 150, 200, 260, 300, 350, 394})
          if (pos >= 100 || i != titulos.front())
            for (const char c : {'0', 'X', ' '}) inserir(i, pos, c);
      continue;
    }
    for (const std::size_t t : titulos) {
      // A segment T's due date and a paid title's dates of its segment U
      // come after the inserted character.
      if (original[t].back() != ' ') continue;
      for (const std::size_t pos : {16, 40, 60, 75})
        for (const char c : {'0', 'X'}) inserir(t, pos, c);
      const std::size_t u = SegmentoU(original, t);
      if (u == 0 || original[u].substr(145, 8) == "00000000" || original[u].back() != ' ') continue;
      for (const std::size_t pos : {16, 20, 80, 120, 140})
        for (const char c : {'0', 'X'}) inserir(u, pos, c);
    }
  }
}

// The cases' names without their folder's path ("001/retorno240-bb").
std::vector<std::string> NomesDosCasos(const std::vector<std::string>& casos) {
  std::vector<std::string> nomes;
  for (const std::string& c : casos) {
    const fs::path p(c);
    nomes.push_back(p.parent_path().filename().string() + "/" + p.stem().string());
  }
  return nomes;
}

// Every CNAB 240 return fixture that reads, in the order Retornos() gives.
const std::vector<std::string> kCasos240 = {
    "001/retorno240-bb",        "104/retorno240-caixa",      "104/retorno240v047-caixa",
    "104/retorno240v107-caixa", "133/retorno240-cresol",     "133/retorno240-le-cedente",
    "136/retorno240-unicred",   "208/retorno240-btg",        "208/retorno240-le-cedente",
    "237/retorno240-bradesco",  "341/retorno240-itau",       "756/retorno240-bancoob",
    "756/retorno240-le-cedente", "756/retorno240-preenchimento", "generic/retorno240-base",
};

// A segment T whose tail after the due date is all numbers and blanks that
// a shift moves onto numbers and blanks again (contract in zeros, no
// reason code, as a bank writes a plain entry or liquidation): a digit
// inserted in the free control text (106-130), the line's last blank given
// up, turns a fee of 2.10 into 0.21 unless the numbers between the control
// text and the fee are checked. The undamaged record is read.
TEST(RetornoDanificado, DeslocamentoDepoisDoTextoLivreDoSegmentoTRecusado) {
  std::vector<std::string> provados;
  for (const Retorno& r : Retornos()) {
    std::vector<std::string> original = SemLinhasVaziasNoFim(r);
    if (!Cnab240(original)) continue;
    SCOPED_TRACE(r.caso);
    std::vector<std::size_t> titulos;
    for (const std::size_t t : TitulosDe(original)) {
      std::string& l = original[t];
      l.replace(105, 25, PadRight("1001,A,1,6693,127", 25, ' '));  // the control text
      l.replace(130, 3, "090");                                       // currency, registration type
      l.replace(133, 15, std::string(15, '0'));                       // registration
      l.replace(188, 10, std::string(10, '0'));                       // contract
      l.replace(213, 27, std::string(27, ' '));                       // no reason code; the blank tail
      titulos.push_back(t);
    }
    if (titulos.empty()) continue;
    // Unicred's complement (214-221) is one code of its own, read trimmed,
    // and nothing after it is documented: a digit pushed into it reads as a
    // code, so its own documents give no shape that shows this shift.
    if (r.caso.find("/136/") != std::string::npos) continue;
    const Leitura lida = Ler(r, Juntar(original));
    if (!lida.erro.empty()) continue;  // a layout that reads those positions as its own
    provados.push_back(r.caso);
    for (const std::size_t t : titulos)
      for (const std::size_t pos : {82, 100, 110, 124, 131, 140}) {
        std::vector<std::string> d = original;
        d[t].insert(pos - 1, 1, '0');
        d[t].pop_back();  // the blank tail gives up one blank
        Recusado(r, d, t, "'0' inserido na posição " + std::to_string(pos) + " da linha " + std::to_string(t + 1));
      }
  }
  // Every CNAB 240 layout reads this shape: the damage was really tried on
  // each of them.
  std::vector<std::string> esperados = kCasos240;
  std::erase(esperados, "136/retorno240-unicred");
  EXPECT_EQ(NomesDosCasos(provados), esperados);
}

// Unicred's movement complement (214-221) is one code read trimmed, and its
// codes run to three characters: "101" and "E10" are read as the bank
// wrote them, not refused as half-blank pairs.
TEST(RetornoDanificado, ComplementoUnicredDeTresCaracteresLido) {
  for (const Retorno& r : Retornos()) {
    if (r.caso.find("136/retorno240") == std::string::npos) continue;
    SCOPED_TRACE(r.caso);
    std::vector<std::string> d = SemLinhasVaziasNoFim(r);
    const std::size_t t = PrimeiroTitulo(d);
    ASSERT_NE(t, 0u);
    for (const char* codigo : {"101     ", "E10     ", "  E10   "}) {
      d[t].replace(213, 8, codigo);
      const Leitura l = Ler(r, Juntar(d));
      EXPECT_EQ(l.erro, "") << codigo;
    }
  }
}

// A record's sequence number that does not count the records (CNAB 400:
// 395-400, from the header's 1; CNAB 240: 9-13 of a detail, from 1 in each
// batch) is a record lost, repeated or moved: refused naming the line.
TEST(RetornoDanificado, NumeroSequencialErradoRecusado) {
  for (const Retorno& r : Retornos()) {
    SCOPED_TRACE(r.caso);
    const std::vector<std::string> original = SemLinhasVaziasNoFim(r);
    const bool cnab240 = Cnab240(original);
    for (std::size_t i = cnab240 ? 2 : 0; i < original.size(); ++i) {
      if (cnab240 && Tipo(original, i)[0] != '3') continue;
      const std::size_t pos = cnab240 ? 8 : 394, n = cnab240 ? 5 : 6;
      for (const int delta : {1, -1}) {
        std::vector<std::string> d = original;
        const int64_t seq = StrToInt64Def(d[i].substr(pos, n), 0) + delta;
        d[i].replace(pos, n, PadLeft(IntToStr(seq), n, '0'));
        Recusado(r, d, i, "sequência " + std::to_string(seq) + " na linha " + std::to_string(i + 1));
      }
    }
  }
}

// Sequence numbers and counts as a file of these records has them.
void Renumerar(std::vector<std::string>& d) {
  const bool cnab240 = Cnab240(d);
  int64_t registros = 0, noLote = 0, lotes = 0;
  for (std::string& l : d) {
    ++registros;
    if (!cnab240) {
      if (l.size() >= 400) l.replace(394, 6, PadLeft(IntToStr(registros), 6, '0'));
      continue;
    }
    if (l[7] == '1') noLote = 0;
    if (l[7] == '3') l.replace(8, 5, PadLeft(IntToStr(++noLote), 5, '0'));
    if (l[7] == '5') {
      l.replace(17, 6, PadLeft(IntToStr(noLote + 2), 6, '0'));
      ++lotes;
    }
    if (l[7] == '9') {
      l.replace(17, 6, PadLeft(IntToStr(lotes), 6, '0'));
      l.replace(23, 6, PadLeft(IntToStr(registros), 6, '0'));
    }
  }
}

// The same title twice in one file (its records repeated, each with the
// sequence number of where it now stands) would post its payment and fee
// twice: refused naming the repeated title's line.
TEST(RetornoDanificado, MesmoTituloDuasVezesRecusado) {
  for (const Retorno& r : Retornos()) {
    SCOPED_TRACE(r.caso);
    const std::vector<std::string> original = SemLinhasVaziasNoFim(r);
    const std::vector<std::size_t> titulos = TitulosDe(original);
    if (titulos.empty()) continue;
    const bool cnab240 = Cnab240(original);
    // The first title's records, repeated right after them.
    std::size_t fim = titulos.front() + 1;
    while (fim + 1 < original.size() && !InicioDeTitulo(original, fim) &&
           (cnab240 ? Tipo(original, fim)[0] == '3' : Tipo(original, fim) != "9"))
      ++fim;
    std::vector<std::string> d(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(fim));
    d.insert(d.end(), original.begin() + static_cast<std::ptrdiff_t>(titulos.front()),
             original.begin() + static_cast<std::ptrdiff_t>(fim));
    d.insert(d.end(), original.begin() + static_cast<std::ptrdiff_t>(fim), original.end());
    Renumerar(d);
    const Leitura l = Ler(r, Juntar(d));
    EXPECT_EQ(l.titulos, 0);
    EXPECT_TRUE(NomeiaLinha(l.erro, static_cast<int>(fim) + 1)) << l.erro << " (esperada a linha " << fim + 1 << ")";
    EXPECT_NE(l.erro.find("repetido"), std::string::npos) << l.erro;
  }
}

// Every amount a reader turns into a value, with a blank among its digits
// or at its end ("000000015007 " is no 150.07), and every date, with a
// letter or digits of no calendar date (31/02, 00/00, month 13; the
// segment U's occurrence date 138-145 too): refused naming the line, never
// read as another amount or as "no date".
TEST(RetornoDanificado, BrancoNoValorEDataImpossivelRecusados) {
  for (const Retorno& r : Retornos()) {
    const std::vector<std::string> original = SemLinhasVaziasNoFim(r);
    const std::size_t primeiro = PrimeiroTitulo(original);
    if (primeiro == 0) continue;
    for (const CamposDoLeitor& leitor : CamposLidos()) {
      if (leitor.cnab240 != Cnab240(original)) continue;
      if (std::none_of(leitor.pastas.begin(), leitor.pastas.end(),
                       [&](const std::string& p) { return r.caso.find(p) != std::string::npos; }))
        continue;
      std::vector<CampoLido> campos = leitor.campos;
      if (leitor.cnab240 && std::none_of(campos.begin(), campos.end(), [](const CampoLido& c) { return c.first == 138; }))
        campos.push_back({'U', 138, 145});
      for (const CampoLido& c : campos) {
        SCOPED_TRACE(r.caso + " " + c.registro + " " + std::to_string(c.first) + "-" + std::to_string(c.last));
        std::size_t i = primeiro;
        if (c.registro == 'U')
          while (i + 1 < original.size() && Tipo(original, i) != "3U") ++i;
        const auto w = static_cast<std::size_t>(c.last - c.first + 1), a = static_cast<std::size_t>(c.first - 1);
        std::vector<std::string> danos;
        if (w == 6 || w == 8) {
          const std::string ano = w == 6 ? "25" : "2025";
          danos = {"3102" + ano, "0000" + ano, "0113" + ano, "1500" + ano, "AB01" + ano};
        } else {
          std::string meio = original[i].substr(a, w), fim = meio;
          meio[w / 2] = ' ';
          fim[w - 1] = ' ';
          danos = {meio, fim, std::string(w - 1, '0') + "\t", std::string(1, '\0') + std::string(w - 1, '0')};
        }
        for (const std::string& v : danos) {
          std::vector<std::string> d = original;
          d[i].replace(a, w, v);
          const std::string erro = Recusado(r, d, i, "\"" + BlankControls(v) + "\"");
          // A control character is named as such, never shown as a blank.
          if (v.back() == '\t') {
            EXPECT_NE(erro.find(std::string(w - 1, '0') + "\\t\""), std::string::npos) << erro;
          }
          if (v.front() == '\0') {
            EXPECT_NE(erro.find("\"\\x00" + std::string(w - 1, '0')), std::string::npos) << erro;
          }
        }
      }
    }
  }
}

// A later title record whose type became that of a record completing a
// title (the PIX data "4" of the generic layout and of BS2 and Nordeste)
// fits none of that record's declaration: refused naming its line, never
// taken for the title before it (whose PIX payload it would become).
// Every layout's completing and following records stand only right after
// the records their grammar says: a title record right after one of them,
// turned into that same type, is refused there too.
TEST(RetornoDanificado, TituloFeitoComplementoRecusado) {
  for (const Retorno& r : Retornos()) {
    SCOPED_TRACE(r.caso);
    const std::vector<std::string> original = SemLinhasVaziasNoFim(r);
    if (Cnab240(original)) continue;
    const Gramatica400& g = GramaticaDe(r);
    const std::vector<std::size_t> titulos = TitulosDe(original);
    if (titulos.size() < 2) continue;
    if (std::string_view(g.outros) == "4") {
      std::vector<std::string> d = original;
      d[titulos.back()][0] = '4';
      Recusado(r, d, titulos.back(), "título feito registro 4");
    }
    for (const std::size_t t : titulos) {
      const char anterior = original[t - 1][0];
      if (std::string_view(g.outros).find(anterior) == std::string_view::npos) continue;
      std::vector<std::string> d = original;
      d[t][0] = anterior;
      Recusado(r, d, t, std::string("título depois de um registro ") + anterior + " feito registro " + anterior);
    }
  }
}

// What real files carry after their trailer is tolerated, and the file reads
// as it does without it.
TEST(RetornoDanificado, LinhasVaziasECtrlZDepoisDoTrailerSaoToleradas) {
  const char* finais[] = {"\r\n\r\n", "\r\n   \r\n", "\x1A", "\r\n\x1A", "\n\n\n"};
  for (const Retorno& r : Retornos()) {
    SCOPED_TRACE(r.caso);
    const std::string bytes = bancoteste::LerBytes(r.arquivo);
    const int titulos = Ler(r, bytes).titulos;
    std::string semFinal = bytes;
    while (!semFinal.empty() && (semFinal.back() == '\n' || semFinal.back() == '\r')) semFinal.pop_back();
    for (const char* f : finais) {
      const Leitura l = Ler(r, semFinal + f);
      EXPECT_EQ(l.erro, "") << BlankControls(f);
      EXPECT_EQ(l.titulos, titulos) << BlankControls(f);
    }
  }
}

// A blank line inside a file carries no record: every reader passes over
// it the same way, wherever it stands after the header.
TEST(RetornoDanificado, LinhaEmBrancoNoMeioEPulada) {
  for (const Retorno& r : Retornos()) {
    SCOPED_TRACE(r.caso);
    const std::string bytes = bancoteste::LerBytes(r.arquivo);
    const int titulos = Ler(r, bytes).titulos;
    std::vector<std::string> original = Registros(bytes);
    while (!original.empty() && original.back().empty()) original.pop_back();
    for (const std::string& branca : {std::string(), std::string(Cnab240(original) ? 240 : 400, ' ')}) {
      for (std::size_t onde = 1; onde < original.size(); ++onde) {
        std::vector<std::string> d = original;
        d.insert(d.begin() + static_cast<std::ptrdiff_t>(onde), branca);
        const Leitura l = Ler(r, Juntar(d));
        EXPECT_EQ(l.erro, "") << "linha " << onde + 1;
        EXPECT_EQ(l.titulos, titulos) << "linha " << onde + 1;
      }
    }
  }
}

// A code that no bank's table knows stays on the title as the file wrote
// it, for every bank and layout: the import records that code and runs no
// procedure for it, instead of taking it for another occurrence.
TEST(RetornoDanificado, CodigoDeOcorrenciaDesconhecidoFicaNoTitulo) {
  for (const Retorno& r : Retornos()) {
    SCOPED_TRACE(r.caso);
    std::vector<std::string> registros = Registros(bancoteste::LerBytes(r.arquivo));
    std::size_t primeiro = 1;
    while (primeiro < registros.size() && !InicioDeTitulo(registros, primeiro)) ++primeiro;
    if (primeiro + 1 >= registros.size()) continue;  // no title
    // The occurrence code: 16-17 of the segment T, 109-110 of a CNAB 400
    // detail (110-111 in BS2's).
    const std::size_t pos = Cnab240(registros) ? 15 : r.caso.find("/218/") != std::string::npos ? 109 : 108;
    // 88 is in Itaú's table (a monthly fee); 84 is in no table of Itaú's.
    const std::string codigo = r.caso.find("/341/") != std::string::npos ? "84" : "88";
    registros[primeiro].replace(pos, 2, codigo);
    const Leitura l = Ler(r, Juntar(registros));
    ASSERT_EQ(l.erro, "");
    EXPECT_EQ(l.codigoOriginal, codigo);
  }
}

// A title record copied alone (a CNAB 400 detail "1" without the PIX "4"
// or the records "5" that follow it, a segment T without its U), right
// after its title's records: the same title twice, refused naming the
// copy's line (CNAB 400: and the original's), never read as a second title
// whose fee and payment would be stored again.
TEST(RetornoDanificado, RegistroDeTituloRepetidoSemComplementoRecusado) {
  for (const Retorno& r : Retornos()) {
    SCOPED_TRACE(r.caso);
    const std::vector<std::string> original = SemLinhasVaziasNoFim(r);
    const std::vector<std::size_t> titulos = TitulosDe(original);
    if (titulos.empty()) continue;
    const bool cnab240 = Cnab240(original);
    const std::size_t t = titulos.front();
    std::size_t fim = t + 1;
    while (fim + 1 < original.size() && !InicioDeTitulo(original, fim) &&
           (cnab240 ? Tipo(original, fim)[0] == '3' : Tipo(original, fim) != "9"))
      ++fim;
    std::vector<std::string> d = original;
    d.insert(d.begin() + static_cast<std::ptrdiff_t>(fim), original[t]);
    Renumerar(d);
    const std::string erro = Recusado(r, d, fim, "registro de título copiado sem complemento");
    if (!cnab240) {
      EXPECT_NE(erro.find("o mesmo título da linha " + std::to_string(t + 1) + " repetido"), std::string::npos)
          << erro;
    }
  }
}

// A digit inserted into a segment T's fee (199-213), the line brought back
// to its width by its last blank, moves the fee's last digit into the
// first motive code and every code one place on: a blank pair of the five
// (214-223) becomes half blank, and the file is refused naming the line,
// never read with a fee of a tenth (2.50 as 0.25). Segments whose five
// codes hold no blank (all "00", as some banks write them) look the same
// shifted: nothing shows there, and they are not tried.
TEST(RetornoDanificado, DigitoInseridoNaTarifaDoSegmentoTRecusado) {
  std::vector<std::string> provados;
  for (const Retorno& r : Retornos()) {
    const std::vector<std::string> original = SemLinhasVaziasNoFim(r);
    if (!Cnab240(original)) continue;
    // Unicred writes one complement code at 214-221, read trimmed: a digit
    // pushed into it reads as a code (see ComplementoUnicredDeTresCaracteresLido).
    if (r.caso.find("/136/") != std::string::npos) continue;
    SCOPED_TRACE(r.caso);
    bool provado = false;
    for (const std::size_t t : TitulosDe(original)) {
      if (original[t].size() != 240 || original[t].back() != ' ' ||
          original[t].substr(213, 9).find(' ') == std::string::npos)
        continue;
      provado = true;
      for (std::size_t pos = 199; pos <= 213; ++pos)
        for (const char c : {'0', '7'}) {
          std::vector<std::string> d = original;
          d[t].insert(pos - 1, 1, c);
          d[t].pop_back();
          const std::string erro = Recusado(r, d, t, std::string("'") + c + "' inserido na posição " +
                                                         std::to_string(pos) + " da linha " + std::to_string(t + 1));
          // Refused at the motive codes, by the check of the record or by
          // the layout's reader of them.
          EXPECT_TRUE(std::regex_search(erro, std::regex("posições 2(1[4-9]|2[0-3]) a 2(1[5-9]|2[0-3])"))) << erro;
        }
    }
    if (provado) provados.push_back(r.caso);
  }
  EXPECT_EQ(NomesDosCasos(provados),
            (std::vector<std::string>{"001/retorno240-bb", "104/retorno240-caixa", "104/retorno240v047-caixa",
                                      "104/retorno240v107-caixa", "133/retorno240-cresol", "133/retorno240-le-cedente",
                                      "756/retorno240-bancoob", "756/retorno240-le-cedente",
                                      "756/retorno240-preenchimento", "generic/retorno240-base"}));
}

// Each of the five motive codes of a segment T (214-223) is two digits or
// letters, or two blanks: a pair half blank, either way round, is refused
// naming the line and the code.
TEST(RetornoDanificado, MotivoMeioEmBrancoRecusado) {
  std::vector<std::string> provados;
  for (const Retorno& r : Retornos()) {
    const std::vector<std::string> original = SemLinhasVaziasNoFim(r);
    if (!Cnab240(original)) continue;
    SCOPED_TRACE(r.caso);
    const std::size_t t = PrimeiroTitulo(original);
    if (t == 0) continue;
    // Unicred writes one complement code at 214-221, of up to three
    // characters: its own case is below.
    if (r.caso.find("/136/") != std::string::npos) continue;
    provados.push_back(r.caso);
    for (const std::size_t pos : {214, 216, 218, 220, 222})
      for (const char* par : {"0 ", " A"}) {
        std::vector<std::string> d = original;
        d[t].replace(pos - 1, 2, par);
        const std::string erro =
            Recusado(r, d, t, std::string("\"") + par + "\" na posição " + std::to_string(pos));
        EXPECT_NE(erro.find("(posições " + std::to_string(pos) + " a " + std::to_string(pos + 1) + ")"),
                  std::string::npos)
            << erro;
      }
  }
  std::vector<std::string> esperados = kCasos240;
  std::erase(esperados, "136/retorno240-unicred");
  EXPECT_EQ(NomesDosCasos(provados), esperados);
}

// Bytes written after the trailer are named as such, on the trailer's
// line, in every layout: not taken for a file cut before its trailer.
TEST(RetornoDanificado, BytesDepoisDoTrailerNomeadosNaLinhaDoTrailer) {
  for (const Retorno& r : Retornos()) {
    SCOPED_TRACE(r.caso);
    std::vector<std::string> d = SemLinhasVaziasNoFim(r);
    const std::size_t trailer = d.size() - 1;
    d.push_back(std::string("\0\0LIXO", 6));
    const std::string erro = Recusado(r, d, trailer, "bytes depois do trailer");
    EXPECT_NE(erro.find("há bytes depois do trailer desta linha (linha " + std::to_string(trailer + 2) +
                        ": \"\\x00\\x00LIXO\")"),
              std::string::npos)
        << erro;
  }
}

// What the banks write where their documents say nothing is theirs, and a
// field that their documents read only when it holds what they say: real
// files of that shape read, every title as the file without them gives it.
std::string JsonLido(const Retorno& r, const std::string& bytes) {
  bolfile::Sessao sessao;
  bolfile::AplicarCaso(sessao, bolfile::LerJson(bancoteste::LerBytes(r.caso)));
  std::istringstream s(bytes);
  try {
    sessao.boleto.LerRetorno(&s);
  } catch (const EBolError& e) {
    return std::string("erro: ") + e.what();
  }
  return bolfile::JsonRetorno(sessao);
}

Retorno RetornoDoCaso(const std::string& nome) {
  for (const Retorno& r : Retornos())
    if (NomesDosCasos({r.caso}).front() == nome) return r;
  ADD_FAILURE() << "caso " << nome << " não encontrado";
  return {};
}

// Banco do Brasil writes a twelve-digit number of its own into every
// segment T at 224-235, and may write into the "uso exclusivo" of segment U
// (234-240); the rest of T's tail (236-240) stays blank.
TEST(RetornoDoBanco, BancoDoBrasil240ComNumeroNoFimDoSegmentoT) {
  const Retorno r = RetornoDoCaso("001/retorno240-bb");
  const std::vector<std::string> original = SemLinhasVaziasNoFim(r);
  const std::string esperado = JsonLido(r, Juntar(original));
  ASSERT_EQ(esperado.rfind("erro", 0), std::string::npos) << esperado;
  std::vector<std::string> d = original;
  int segmentos = 0;
  for (std::string& l : d) {
    if (l.size() != 240 || l[7] != '3') continue;
    if (l[13] == 'T') l.replace(223, 12, PadLeft(std::to_string(++segmentos * 1000003), 12, '0'));
    if (l[13] == 'U') l.replace(233, 7, "0000001");
  }
  ASSERT_GT(segmentos, 0);
  EXPECT_EQ(JsonLido(r, Juntar(d)), esperado);
}

// Banco do Nordeste: a paid title's 296-301 are its credit date only when
// they give one; the bank's reason flags (280-356, "0" or "1" each) may
// stand there instead ("001110"), and the title then has no credit date.
TEST(RetornoDoBanco, NordesteLiquidacaoComIndicadoresSemDataDoCredito) {
  const Retorno r = RetornoDoCaso("004/retorno400-nordeste");
  const std::vector<std::string> original = SemLinhasVaziasNoFim(r);
  std::size_t liquidacao = 0;
  for (const std::size_t t : TitulosDe(original))
    if (original[t].substr(108, 2) == "06") liquidacao = t;
  ASSERT_NE(liquidacao, 0u);
  const std::string credito = original[liquidacao].substr(295, 6);
  ASSERT_EQ(credito, "130325");
  // Without its credit date the paid title reads as it does with it, but
  // for that date.
  std::string esperado = JsonLido(r, Juntar(original));
  const std::string comData = "\"DataCredito\": \"2025-03-13\"";
  ASSERT_NE(esperado.find(comData), std::string::npos) << esperado;
  esperado.replace(esperado.find(comData), comData.size(), "\"DataCredito\": null");
  std::vector<std::string> d = original;
  d[liquidacao].replace(279, 77, std::string(77, '0'));
  d[liquidacao].replace(295, 6, "001110");
  EXPECT_EQ(JsonLido(r, Juntar(d)), esperado);
}

// A title record whose type byte became the layout's annex type, right
// after a title (Banco do Brasil and Unicred "5", Caixa "3", Cresol "7"):
// nothing documented tells it from a real annex record, so the file reads,
// as if the record were the annex it says it is (no title, no payment, for
// it); but it has a title record's shape (a liquidation code, calendar
// dates and a paid amount where a title has them), and the component
// warns of it naming its line and the title before it.
TEST(RetornoDoBanco, AnexoComFormaDeTituloDepoisDeUmTituloAvisado) {
  const struct {
    const char* caso;
    char anexo;
  } casos[] = {{"001/retorno400convenio6-bb", '5'},
               {"001/retorno400convenio7-le-cedente", '5'},
               {"104/retorno400-caixa", '3'},
               {"133/retorno400-cresol", '7'},
               {"136/retorno400-unicred", '5'}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const Retorno r = RetornoDoCaso(c.caso);
    const std::vector<std::string> original = SemLinhasVaziasNoFim(r);
    const std::string esperado = JsonLido(r, Juntar(original));
    // The file's first title is a paid one; its copy, typed as the annex,
    // follows it.
    std::vector<std::string> d = original;
    d.insert(d.begin() + 2, original[1]);
    d[2][0] = c.anexo;
    Renumerar(d);
    bolfile::Sessao sessao;
    bolfile::AplicarCaso(sessao, bolfile::LerJson(bancoteste::LerBytes(r.caso)));
    std::istringstream entrada(Juntar(d));
    ASSERT_NO_THROW(sessao.boleto.LerRetorno(&entrada));
    ASSERT_EQ(sessao.boleto.AvisosDoRetorno().size(), 1u);
    EXPECT_TRUE(sessao.boleto.AvisosDoRetorno()[0].starts_with(
        std::string("Atenção: a linha 3 tem a forma de um título liquidado (código de liquidação, datas e valor "
                    "pago), mas é um registro tipo ") +
        c.anexo + " logo depois do título da linha 2, e foi lida como complemento dele"))
        << sessao.boleto.AvisosDoRetorno()[0];
    // Nothing of it was read: the titles are the file's without it.
    EXPECT_EQ(bolfile::JsonRetorno(sessao), esperado);
    // The file without the damage gives no warning.
    std::istringstream inteiro(Juntar(original));
    sessao.boleto.LerRetorno(&inteiro);
    EXPECT_TRUE(sessao.boleto.AvisosDoRetorno().empty());
  }
}

// Bradesco's nosso número (CNAB 400, 71-81) is its eleven digits: digits
// with blanks around them are a damaged field, refused naming the line,
// never read as another number.
TEST(RetornoDanificado, NossoNumeroBradescoComBrancosRecusado) {
  int provados = 0;
  for (const Retorno& r : Retornos()) {
    if (r.caso.find("/237/") == std::string::npos) continue;
    const std::vector<std::string> original = SemLinhasVaziasNoFim(r);
    if (Cnab240(original)) continue;
    SCOPED_TRACE(r.caso);
    const std::size_t t = PrimeiroTitulo(original);
    if (t == 0) continue;
    ++provados;
    std::vector<std::string> d = original;
    d[t].replace(70, 11, " 000000001 ");
    const std::string erro = Recusado(r, d, t, "nosso número com brancos");
    EXPECT_NE(erro.find("nosso número (posições 71 a 81)"), std::string::npos) << erro;
  }
  EXPECT_EQ(provados, 1);
}

}  // namespace

namespace {

// What a bank's documents leave free in its segments T and U and no reader
// of ours takes: a copy whose damage stays inside them (every position where
// it differs from the original is there) reads as the original does.
struct AreaLivre {
  char segmento;
  int de, ate;
};
struct LivresDoBanco {
  const char* pasta;
  std::vector<AreaLivre> areas;
};
// FEBRABAN's complement of the payer's occurrence (U 181-210) is free text
// in every bank's segment U. Banco do Brasil also writes into the "uso
// exclusivo" of U (234-240). Bradesco and Sicoob fill the whole occurrence
// of the payer (U 154-180: its code, date and value) with zeros, given to
// the beneficiary as information, and no reader takes it; BTG Pactual
// writes its payment date at 158-165, which its reader takes, so only the
// code (154-157) and the value (166-180) are left. Unicred's 222-223,
// after its movement complement (214-221, a code of its table), are its
// own.
const AreaLivre kComplementoU{'U', 181, 210};
const std::vector<LivresDoBanco> kLivres = {
    {"001", {kComplementoU, {'U', 234, 240}}},
    {"104", {kComplementoU}},
    {"133", {kComplementoU}},
    {"136", {{'T', 222, 223}, kComplementoU}},
    {"208", {{'U', 154, 157}, {'U', 166, 210}}},
    {"237", {{'U', 154, 210}}},
    {"341", {kComplementoU}},
    {"756", {{'U', 154, 210}}},
    {"generic", {kComplementoU}},
};

const std::vector<AreaLivre>& AreasLivres(const std::string& caso) {
  for (const LivresDoBanco& b : kLivres)
    if (caso.find(std::string("/") + b.pasta + "/") != std::string::npos) return b.areas;
  static const std::vector<AreaLivre> nenhuma;
  ADD_FAILURE() << "banco do caso " << caso << " sem áreas livres declaradas";
  return nenhuma;
}

// Whether the segment `copia` differs from `original` only inside the free
// areas of its segment.
bool SoNasAreasLivres(const std::vector<AreaLivre>& areas, char segmento, const std::string& original,
                      const std::string& copia) {
  auto livre = [&](const AreaLivre& a, int pos) { return a.segmento == segmento && pos >= a.de && pos <= a.ate; };
  for (std::size_t i = 0; i < original.size(); ++i) {
    if (original[i] == copia[i]) continue;
    const int pos = static_cast<int>(i) + 1;
    if (!std::any_of(areas.begin(), areas.end(), [&](const AreaLivre& a) { return livre(a, pos); })) return false;
  }
  return true;
}

// Whether a title of `copia` is out of the file's bounds where the same
// title of `original` is not.
bool NovoForaDosLimites(const Leitura& original, const Leitura& copia) {
  for (std::size_t i = 0; i < copia.foraDosLimites.size(); ++i)
    if (copia.foraDosLimites[i] && (i >= original.foraDosLimites.size() || !original.foraDosLimites[i])) return true;
  return false;
}

// A segment U that gives no amount and no date (18-153 all zeros): an
// occurrence of a title that pays nothing. A digit other than zero inserted
// among those zeros moves one zero into the free complement of the payer's
// occurrence (181) and is read as a small amount (interest, discount,
// abatement, IOF, a paid value...) that no document gives a check for: the
// occurrence books nothing on the receivable. Such copies are listed, by
// fixture and line, and the list is asserted.
bool SemValorNemData(const std::string& u) {
  return std::all_of(u.begin() + 17, u.begin() + 153, [](char c) { return c == '0'; });
}

// A character inserted at every position of every segment T and U of every
// CNAB 240 fixture, the line brought back to its width by its last blank:
// each copy is refused naming its line, or read with a date or an amount
// its file does not allow where the original has none (the import sets
// that title aside naming the date or the amount), or read exactly as the
// original is (a blank before a code read trimmed, a blank among the zeros
// of a date that is none: nothing read differs). A copy that differs from
// the original only where the bank's documents leave the text free
// (kLivres) is not tried.
TEST(RetornoDanificado, CaractereInseridoEmCadaPosicaoDosSegmentosTEURecusado) {
  std::vector<std::string> provados;
  std::set<std::string> semValorNemData;  // "case:line" of the copies SemValorNemData describes
  for (const Retorno& r : Retornos()) {
    const std::vector<std::string> original = SemLinhasVaziasNoFim(r);
    if (!Cnab240(original)) continue;
    const Leitura lido = Ler(r, Juntar(original));
    if (!lido.erro.empty()) continue;
    SCOPED_TRACE(r.caso);
    const std::vector<AreaLivre>& areas = AreasLivres(r.caso);
    bool provado = false;
    for (std::size_t i = 1; i + 1 < original.size(); ++i) {
      const std::string tipo = Tipo(original, i);
      if ((tipo != "3T" && tipo != "3U") || original[i].size() != 240 || original[i].back() != ' ') continue;
      provado = true;
      for (int pos = 1; pos <= 240; ++pos)
        for (const char c : {'0', '7', 'X', ' '}) {
          std::vector<std::string> d = original;
          d[i].insert(static_cast<std::size_t>(pos - 1), 1, c);
          d[i].resize(240);
          if (SoNasAreasLivres(areas, tipo[1], original[i], d[i])) continue;
          const Leitura l = Ler(r, Juntar(d));
          const bool lidoSemLimite = l.erro.empty() && !NovoForaDosLimites(lido, l) && l.titulos_ != lido.titulos_;
          if (lidoSemLimite && tipo == "3U" && SemValorNemData(original[i]) && c >= '1' && c <= '9') {
            semValorNemData.insert(NomesDosCasos({r.caso}).front() + ":" + std::to_string(i + 1));
            continue;
          }
          EXPECT_TRUE((l.titulos == 0 && NomeiaLinha(l.erro, static_cast<int>(i) + 1)) ||
                      (l.erro.empty() && (NovoForaDosLimites(lido, l) || l.titulos_ == lido.titulos_)))
              << "'" << c << "' inserido na posição " << pos << " da linha " << i + 1 << " (segmento "
              << tipo[1] << "): " << (l.erro.empty() ? "lido" : l.erro);
        }
    }
    if (provado) provados.push_back(r.caso);
  }
  EXPECT_EQ(NomesDosCasos(provados), kCasos240);
  // Only Bradesco's fixture has such segments (its occurrences 20, 03, 48
  // and 99); every other fixture's segment U carries a date or an amount
  // that a shift shows.
  EXPECT_EQ(semValorNemData, (std::set<std::string>{"237/retorno240-bradesco:8", "237/retorno240-bradesco:10",
                                                    "237/retorno240-bradesco:12", "237/retorno240-bradesco:14"}));
}

}  // namespace
