#pragma once
// A layout of the tests' own for the remittance and return frame: the base
// class writes no detail records, so this one writes a small CNAB 400 detail
// (plus the base's message record "2") and two small CNAB 240 segments per
// title, maps a few occurrence codes and records what the readers hand it.
// Its detail and segments are not any bank's: the tests check them only for
// their place in the file (order, sequence, counters), never a bank's rule.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "boleto/BolBancoClass.h"
#include "boleto/BolCnab.h"
#include "boleto/BolErro.h"
#include "boleto/BolTexto.h"
#include "boleto/Win1252.h"
#include "tools/bolfile/Caso.h"

namespace cnabteste {

using namespace bol;

struct Detalhe400 {
  std::string nossoNumero, digito;
  Money valor;
  TDate vencimento = 0;
  std::string_view sacado;
  std::int64_t sequencia = 0;
};

constexpr reg::Field<Detalhe400> kDetalhe400[] = {
    {"tipo de registro", 1, 1, reg::Num, reg::Lit("1")},
    {"nosso número", 2, 12, reg::Num, cnab::Membro<&Detalhe400::nossoNumero>},
    {"dígito", 13, 13, reg::Alpha, cnab::Membro<&Detalhe400::digito>},
    {"valor", 14, 26, reg::Num(2), cnab::Membro<&Detalhe400::valor>},
    {"vencimento", 27, 32, reg::Date("ddmmyy"), cnab::Membro<&Detalhe400::vencimento>},
    {"sacado", 33, 72, reg::Alpha, cnab::Membro<&Detalhe400::sacado>},
    {"brancos", 73, 394, reg::Alpha, reg::Blanks},
    {"sequencial", 395, 400, reg::Num, cnab::Membro<&Detalhe400::sequencia>},
};
constexpr reg::Record kRegDetalhe400{"detalhe de teste", 400, kDetalhe400, reg::Upper};

struct Segmento240 {
  std::int64_t banco = 0;
  std::int64_t numero = 0;  // sequence in the batch
  char segmento = 'P';
  std::string_view nossoNumero, sacado;
  Money valor;
};

constexpr reg::Field<Segmento240> kSegmento240[] = {
    {"banco", 1, 3, reg::Num, cnab::Membro<&Segmento240::banco>},
    {"lote", 4, 7, reg::Num, reg::Lit("0001")},
    {"tipo de registro", 8, 8, reg::Num, reg::Lit("3")},
    {"número do registro", 9, 13, reg::Num, cnab::Membro<&Segmento240::numero>},
    {"segmento", 14, 14, reg::Alpha, cnab::Membro<&Segmento240::segmento>},
    {"nosso número", 15, 34, reg::Num, cnab::Membro<&Segmento240::nossoNumero>},
    {"valor", 35, 49, reg::Num(2), cnab::Membro<&Segmento240::valor>},
    {"sacado", 50, 89, reg::Alpha, cnab::Membro<&Segmento240::sacado>},
    {"brancos", 90, 240, reg::Alpha, reg::Blanks},
};
constexpr reg::Record kRegSegmento240{"segmento de teste", 240, kSegmento240};

class LayoutCnabTeste : public TBolBancoClass {
 public:
  explicit LayoutCnabTeste(TBolBanco* banco, int numero = 999) : TBolBancoClass(banco) {
    fNumero = numero;
    fNome = "Banco Teste";
    fTamanhoMaximoNossoNum = 11;
    fTamanhoAgencia = 4;
    fTamanhoConta = 7;
    fTamanhoCarteira = 2;
  }

  // Settings of the tests.
  bool contaSegmentos = false;      // count QtdRegsLote and the collection totals
  std::string codigoCedente240;     // DefineCodigoCedenteHeader240
  std::string falharNoTitulo;       // a title whose NumeroDocumento this is fails
  int numeroCorrespondente = 0;
  std::vector<std::pair<std::string, std::string>> transacoes4;  // SeuNumero, line
  std::vector<std::string> outrosSegmentos;                      // segment letters seen

  void SetCorrespondente(int n) { fNumeroCorrespondente = n; }
  void SetCodParametroMovimento(std::string v) { fCodParametroMovimento = std::move(v); }
  void SetNome(std::string v) { fNome = std::move(v); }

  void GerarRegistroTransacao400(TBolTitulo& t, TBolLinhas& remessa) override {
    Falhar(t);
    const TBolNossoNumeroRemessa nn = DefineNossoNumeroRemessa(t);
    const Detalhe400 c{nn.NossoNumero, nn.Digito, t.ValorDocumento(), t.Vencimento(), t.Sacado->NomeSacado,
                       static_cast<std::int64_t>(remessa.size()) + 1};
    remessa.emplace_back(cnab::Escritor().Write<kRegDetalhe400>(c));
    const std::string mensagem = MontaInstrucoesCNAB400(t, static_cast<int>(remessa.size()));
    if (!mensagem.empty()) remessa.push_back(mensagem);
  }

  std::string GerarRegistroTransacao240(TBolTitulo& t) override {
    Falhar(t);
    std::string texto;
    for (char segmento : {'P', 'Q'}) {
      ++numeroNoLote_;
      const Segmento240 c{fNumero, numeroNoLote_, segmento, t.NossoNumero(), t.Sacado->NomeSacado, t.ValorDocumento()};
      cnab::JuntarRegistro(texto, cnab::Escritor().Write<kRegSegmento240>(c));
      if (contaSegmentos) ++QtdRegsLote;
    }
    if (contaSegmentos) {
      ++QtdRegsCobranca;
      VlrRegsCobranca += t.ValorDocumento();
    }
    return texto;
  }

  void IniciarRemessa() override {
    TBolBancoClass::IniciarRemessa();
    numeroNoLote_ = 0;
  }

  std::string DefineCodigoCedenteHeader240() override { return codigoCedente240; }

  TBolTipoOcorrencia CodOcorrenciaToTipo(int codigo) override {
    switch (codigo) {
      case 2: return TBolTipoOcorrencia::toRetornoRegistroConfirmado;
      case 3: return TBolTipoOcorrencia::toRetornoRegistroRecusado;
      case 6: return TBolTipoOcorrencia::toRetornoLiquidado;
      case 9: return TBolTipoOcorrencia::toRetornoBaixado;
      case 19: return TBolTipoOcorrencia::toRetornoRecebimentoInstrucaoProtestar;
      default: return TBolTipoOcorrencia::toRetornoOutrasOcorrencias;
    }
  }
  std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia tipo, int codigo) override {
    return std::string(ToString(tipo)) + " motivo " + std::to_string(codigo);
  }
  std::string CodMotivoRejeicaoToDescricao(TBolTipoOcorrencia tipo, std::string_view codigo) override {
    return std::string(ToString(tipo)) + " texto " + std::string(codigo);
  }
  void LerRetorno400Transacao4(TBolTitulo& t, std::string_view linha) override {
    transacoes4.emplace_back(t.SeuNumero, std::string(linha));
  }
  void LerRetorno240OutroSegmento(const reg::LineReader& linha, TBolTitulo*) override {
    outrosSegmentos.emplace_back(linha.Raw(14, 14));
  }

 private:
  void Falhar(const TBolTitulo& t) {
    if (!falharNoTitulo.empty() && t.NumeroDocumento == falharNoTitulo)
      throw EBolError("falha de teste no título " + t.NumeroDocumento);
  }

  std::int64_t numeroNoLote_ = 0;
};

// Installs a LayoutCnabTeste in the component and returns it.
inline LayoutCnabTeste& UsarLayoutTeste(TBolBoleto& boleto, int numero = 999) {
  auto layout = std::make_unique<LayoutCnabTeste>(&boleto.Banco(), numero);
  LayoutCnabTeste& ref = *layout;
  boleto.Banco().SetBancoClass(std::move(layout));
  return ref;
}

// The characters first..last (1-based, inclusive) of a UTF-8 line, as the
// tests name positions from the bank layouts.
inline std::string Pos(std::string_view linha, int first, int last) {
  return std::string(Utf8Mid(linha, static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
}

// Every field the readers fill, the header's and then one line per title,
// for comparing reads.
inline std::vector<std::string> Resumo(const TBolBoleto& b) {
  std::vector<std::string> r;
  r.push_back("arquivo " + IntToStr(b.NumeroArquivo) + " " + FormatDate(b.DataArquivo, "dd/mm/yyyy") + " " +
              FormatDate(b.DataCreditoLanc, "dd/mm/yyyy") + " " + std::string(ToString(b.LayoutRemessa)));
  const TBolCedente& c = b.Cedente();
  r.push_back("cedente " + c.Nome + "|" + c.CNPJCPF() + "|" + c.CodigoCedente + "|" + c.Agencia() + "|" +
              c.AgenciaDigito + "|" + c.Conta() + "|" + c.ContaDigito + "|" + std::string(ToString(c.TipoInscricao())));
  for (int i = 0; i < b.ListadeBoletos().Count(); ++i) {
    const TBolTitulo& t = b.ListadeBoletos()[i];
    std::string s = t.SeuNumero + "|" + t.NumeroDocumento + "|" + t.NossoNumero() + "|" + t.Carteira() + "|" +
                    std::string(ToString(t.CaracTitulo)) + "|" + std::string(ToString(t.OcorrenciaOriginal.Tipo)) +
                    "|" + t.OcorrenciaOriginal.CodigoOriginal + "|" + t.OcorrenciaOriginal.Descricao() + "|" +
                    FormatDate(t.Vencimento(), "dd/mm/yyyy") + "|" + FormatDate(t.DataOcorrencia, "dd/mm/yyyy") +
                    "|" + FormatDate(t.DataCredito, "dd/mm/yyyy");
    for (const Money m : {t.ValorDocumento(), t.ValorIOF, t.ValorAbatimento, t.ValorDesconto, t.ValorMoraJuros,
                          t.ValorOutrosCreditos, t.ValorRecebido, t.ValorPago, t.ValorDespesaCobranca,
                          t.ValorOutrasDespesas})
      s += "|" + m.ToString();
    s += "|" + IntToStr(t.Liquidacao.Banco) + "|" + t.Liquidacao.Agencia + "|" + t.Liquidacao.Origem.str();
    for (std::size_t k = 0; k < t.MotivoRejeicaoComando.size(); ++k)
      s += "|" + t.MotivoRejeicaoComando[k] + "=" + t.DescricaoMotivoRejeicaoComando[k];
    s += "|pix " + t.QrCode().url + "|" + t.QrCode().txId + "|" + t.QrCode().emv;
    r.push_back(s);
  }
  return r;
}

// The message of the EBolError that f raises, or "(sem erro)".
inline std::string Erro(const std::function<void()>& f) {
  try {
    f();
  } catch (const EBolError& e) {
    return e.what();
  }
  return "(sem erro)";
}

// Numbers each CNAB 400 record of a return (UTF-8 lines) where it stands
// (positions 395-400: the header 1, then one more for every line that
// carries a record), as a bank numbers them: for a file a test makes by
// taking, repeating or moving records of a fixture. Empty lines are left.
inline void Numerar400(TBolLinhas& linhas) {
  int n = 0;
  for (std::string& l : linhas) {
    if (Utf8Length(l) < 400 || cnab::LinhaVazia(l)) continue;
    const std::size_t de = Utf8Offset(l, 394), ate = Utf8Offset(l, 400);
    l.replace(de, ate - de, PadLeft(IntToStr(++n), 6, '0'));
  }
}

}  // namespace cnabteste

// ---------------------------------------------------------------------------
// Golden-file tests of the remittance (generic and banks'): the lines of a
// golden file after checking its bytes, and the bytes the model writes for
// the JSON case that the file was made from (as bolfile writes them).

namespace goldenteste {

inline std::string LerBytes(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  EXPECT_TRUE(f.good()) << caminho;
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The golden file's lines, decoded from Windows-1252, after checking that it
// has no byte-order mark and that every line (the last included) ends with CR
// LF and nothing else breaks one.
inline std::vector<std::string> LinhasDoGolden(const std::string& caminho) {
  const std::string bytes = LerBytes(caminho);
  EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF")) << "byte-order mark";
  EXPECT_TRUE(bytes.ends_with("\r\n"));
  std::vector<std::string> linhas;
  std::size_t inicio = 0;
  for (std::size_t p; (p = bytes.find("\r\n", inicio)) != std::string::npos; inicio = p + 2) {
    const std::string l = bytes.substr(inicio, p - inicio);
    EXPECT_EQ(l.find_first_of("\r\n"), std::string::npos) << "a lone CR or LF in line " << linhas.size() + 1;
    linhas.push_back(bol::Win1252ToUtf8(l));
  }
  EXPECT_EQ(inicio, bytes.size());
  return linhas;
}

// The bytes the model writes for a JSON case.
inline std::string RemessaDoCaso(const std::string& caso) {
  bolfile::Sessao sessao;
  bolfile::AplicarCaso(sessao, bolfile::LerJson(LerBytes(caso)));
  std::ostringstream s;
  sessao.boleto.GerarRemessaStream(sessao.NumeroRemessa, s);
  return s.str();
}

}  // namespace goldenteste
