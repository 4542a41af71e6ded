// Banco do Brasil (001) return readers: the fixtures of tests/fixtures/001
// (written by gerar-retornos.py from the bank's return positions) read
// through the return frame into titles with their occurrences, motives,
// liquidation codes, money fields and dates; the beneficiary checked against
// the file or taken from it; the nosso número cut by the convenio's length;
// and the refusals, which leave no title in the list and the beneficiary as
// it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "boleto/BolRegistro.h"
#include "test_brasil_comum.h"

namespace {

using namespace bbteste;
using TO = TBolTipoOcorrencia;

class BrasilRetorno : public BrasilBase {
 protected:
  BrasilRetorno() { boleto.NomeArqRetorno = "RET.TXT"; }

  // Through the frame: it recognises the layout and the bank from the file.
  void LerArquivo(const std::string& nome) {
    boleto.NomeArqRetorno = CaminhoFixture(nome);
    boleto.LerRetorno();
  }
  int Titulos() { return boleto.ListadeBoletos().Count(); }

  std::string Identificacao() {
    const TBolCedente& c = Cedente();
    return c.Nome + "|" + c.CNPJCPF() + "|" + std::string(ToString(c.TipoInscricao())) + "|" + c.Convenio +
           "|" + c.CodigoCedente + "|" + c.Agencia() + "-" + c.AgenciaDigito + "|" + c.Conta() + "-" +
           c.ContaDigito;
  }
};

// ===========================================================================
// CNAB 240

TEST_F(BrasilRetorno, Retorno240Titulos) {
  LerArquivo("retorno240.ret");
  EXPECT_EQ(boleto.LayoutRemessa, TBolLayoutRemessa::c240);
  EXPECT_EQ(boleto.NumeroArquivo, 42);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 6));
  ASSERT_EQ(Titulos(), 4);  // one per segment T; the segment Y is no title

  // 1: liquidation, segment T and its U.
  TBolTitulo& a = T(0);
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoBanco(), "06");
  EXPECT_EQ(a.OcorrenciaOriginal.Descricao(), "06 – Liquidação");
  EXPECT_EQ(a.OcorrenciaOriginal.CodigoOriginal, "");
  EXPECT_EQ(a.Carteira(), "07");             // the one-digit code, padded by the setter
  EXPECT_EQ(a.NossoNumero(), "0000000123");  // positions 45-54 for a 7-digit convenio
  EXPECT_EQ(a.NumeroDocumento, Texto("NF-1001", 15));
  EXPECT_EQ(a.SeuNumero, Texto("1001,1,1,55,7", 25));
  EXPECT_EQ(a.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(a.ValorDocumento(), Money::FromCents(15000));
  EXPECT_EQ(a.ValorDespesaCobranca, Money::FromCents(250));
  EXPECT_EQ(a.MotivoRejeicaoComando, (TBolLinhas{"03"}));
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (TBolLinhas{"03-No proprio banco"}));
  EXPECT_EQ(a.CodigoLiquidacao, "06");
  EXPECT_EQ(a.ValorMoraJuros, Money::FromCents(50));
  EXPECT_EQ(a.ValorDesconto, Money::FromCents(500));
  EXPECT_EQ(a.ValorAbatimento, Money());
  EXPECT_EQ(a.ValorIOF, Money());
  EXPECT_EQ(a.ValorPago, Money::FromCents(14550));
  EXPECT_EQ(a.ValorRecebido, Money::FromCents(14300));
  EXPECT_EQ(a.ValorOutrasDespesas, Money());
  EXPECT_EQ(a.ValorOutrosCreditos, Money());
  EXPECT_EQ(a.DataOcorrencia, EncodeDate(2025, 3, 12));
  EXPECT_EQ(a.DataCredito, EncodeDate(2025, 3, 13));

  // 2: entry rejected with the letter motive A1 (101) and motive 08; a due
  // date and dates of zeros stay unset.
  TBolTitulo& b = T(1);
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroRecusado);
  EXPECT_EQ(b.OcorrenciaOriginal.Descricao(), "03 – Entrada Rejeitada");
  EXPECT_EQ(b.NossoNumero(), "0000000456");
  EXPECT_EQ(b.Vencimento(), 0);
  EXPECT_EQ(b.ValorDocumento(), Money::FromCents(20000));
  EXPECT_EQ(b.MotivoRejeicaoComando, (TBolLinhas{"A1", "08"}));
  EXPECT_EQ(
      b.DescricaoMotivoRejeicaoComando,
      (TBolLinhas{"Rejeição da alteração do número controle do participante", "08-Nosso numero invalido"}));
  EXPECT_EQ(b.DataOcorrencia, 0);
  EXPECT_EQ(b.DataCredito, 0);
  // The segment Y after it changed nothing.
  EXPECT_EQ(b.ValorMoraJuros, Money());
  EXPECT_EQ(b.CodigoLiquidacao, "03");

  // 3: a code of no table: read as other occurrences, whose code back is
  // "02", and the file's own code kept beside it. Its segment U carries no
  // amount or date.
  TBolTitulo& c = T(2);
  EXPECT_EQ(c.OcorrenciaOriginal.Tipo, TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(c.OcorrenciaOriginal.CodigoBanco(), "02");
  EXPECT_EQ(c.OcorrenciaOriginal.CodigoOriginal, "77");
  EXPECT_EQ(c.MotivoRejeicaoComando, (TBolLinhas{"00"}));
  EXPECT_EQ(c.DescricaoMotivoRejeicaoComando, (TBolLinhas{"00 - Outros Motivos"}));
  EXPECT_EQ(c.CodigoLiquidacao, "77");
  EXPECT_EQ(c.DataOcorrencia, 0);

  // 4: entry confirmed, motive 00 of the entry table.
  TBolTitulo& d = T(3);
  EXPECT_EQ(d.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroConfirmado);
  EXPECT_EQ(d.OcorrenciaOriginal.CodigoOriginal, "");
  EXPECT_EQ(d.DescricaoMotivoRejeicaoComando, (TBolLinhas{"00-Por meio magnético"}));
  EXPECT_EQ(d.ValorDocumento(), Money::FromCents(1234));
  EXPECT_EQ(d.DataOcorrencia, EncodeDate(2025, 3, 6));
  EXPECT_EQ(d.DataCredito, 0);

  // The beneficiary was checked, not changed; the bank's width is back to 10.
  EXPECT_EQ(Cedente().Convenio, "1234567");
  EXPECT_EQ(BB().TamanhoMaximoNossoNum(), 10);
}

TEST_F(BrasilRetorno, Retorno240LeOCedenteDoArquivo) {
  Cedente().Nome = "Outro";
  Cedente().SetTipoInscricao(TBolPessoaCedente::pFisica);
  Cedente().SetCNPJCPF("");
  Cedente().Convenio = "7654321";
  boleto.LeCedenteRetorno = true;
  LerArquivo("retorno240.ret");
  // Leading zeros of the convenio (positions 33-41) are dropped.
  EXPECT_EQ(Identificacao(),
            "EMPRESA EXEMPLO LTDA|11.444.777/0001-61|pJuridica|1234567||3073-2|000000012345-6");
  EXPECT_EQ(Titulos(), 4);
  EXPECT_EQ(T(0).NossoNumero(), "0000000123");

  // Position 18 "1": a CPF at 22-32.
  TBolLinhas l = LinhasDoFixture("001", "retorno240.ret");
  l[0] = Trocar(l[0], 18, "100052998224725");
  Ler240(l);
  EXPECT_EQ(Cedente().TipoInscricao(), TBolPessoaCedente::pFisica);
  EXPECT_EQ(OnlyNumbers(Cedente().CNPJCPF()), "52998224725");
}

// Positions 38-57 of a segment T cut by the beneficiary's convenio length.
TEST_F(BrasilRetorno, NossoNumeroDoSegmentoT) {
  struct Caso {
    const char* convenio;
    const char* campo;  // positions 38-57
    const char* extraido;
  };
  const Caso casos[] = {
      {"1234", "123400000019        ", "0000001"},              // 42-48
      {"12345", "01234500042X        ", "00042"},               // 44-48
      {"123456", "12345600123X        ", "00123"},              // 44-48
      {"123456", "12345678901234567   ", "12345678901234567"},  // the free number: 38-54
      {"1234567", "12345670000000123   ", "0000000123"},        // 45-54
  };
  const std::string t = LinhasDoFixture("001", "retorno240.ret").at(2);
  for (const auto& c : casos) {
    Cedente().Convenio = c.convenio;
    const std::string linha = Trocar(t, 38, c.campo);
    EXPECT_EQ(BB().ExtrairNossoNumeroRetorno(reg::LineReader(linha, 3)), c.extraido) << c.convenio;
  }
}

TEST_F(BrasilRetorno, Retorno240ConvenioDeSeis) {
  // The 17-digit free number of a 6-digit convenio comes back whole, though
  // the segment's carteira code (one digit) is never 16 or 18; an ordinary
  // number keeps its five-digit sequence.
  Cedente().Convenio = "123456";
  TBolLinhas l = LinhasDoFixture("001", "retorno240.ret");
  l[0] = Trocar(l[0], 33, "000123456");  // the file of that convenio
  l[2] = Trocar(l[2], 38, "12345678901234567   ");
  l[4] = Trocar(l[4], 38, "12345600456X        ");
  Ler240(l);
  ASSERT_EQ(Titulos(), 4);
  EXPECT_EQ(T(0).NossoNumero(), "12345678901234567");
  EXPECT_EQ(T(1).NossoNumero(), "00000000456");  // carteira "07": up to 11 digits
  EXPECT_EQ(BB().FormatarNossoNumero(T(1)), "12345600456");
  // The free form is allowed only while the file is read.
  TBolTitulo& novo = boleto.CriarTituloNaLista();
  novo.SetCarteira("07");
  EXPECT_EQ(Mensagem([&] { novo.SetNossoNumero("12345678901234567"); }),
            "Tamanho Máximo do Nosso Número é: 11");
}

TEST_F(BrasilRetorno, Retorno240SegmentoUAntesDeUmTRecusado) {
  TBolLinhas l = LinhasDoFixture("001", "retorno240.ret");
  l.insert(l.begin() + 2, l[3]);  // a U before the first T
  // The batch trailer counts the record added.
  for (std::string& r : l)
    if (r.size() >= 23 && r[7] == '5') r.replace(17, 6, PadLeft(IntToStr(StrToInt64Def(r.substr(17, 6), 0) + 1), 6, '0'));
  // It has no title: the file lost one, and is refused.
  const std::string erro = Mensagem([&] { Ler240(l); });
  EXPECT_EQ(erro.rfind("Linha 3: segmento U sem o seu segmento T", 0), 0u) << erro;
  EXPECT_EQ(Titulos(), 0);
}

TEST_F(BrasilRetorno, Retorno240Recusas) {
  const std::string antes = Identificacao();
  const TBolLinhas boas = LinhasDoFixture("001", "retorno240.ret");
  struct Caso {
    const char* nome;
    bool leCedente;
    std::function<void(TBolLinhas&)> mudar;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"outro banco no header", false, [](TBolLinhas& l) { l[0] = Trocar(l[0], 1, "237"); },
       "RET.TXTnão é um arquivo de retorno do Banco do Brasil"},
      {"outro CNPJ", false, [](TBolLinhas& l) { l[0] = Trocar(l[0], 19, "11222333000181"); },
       "CNPJ\\CPF: 11222333000181 do arquivo não corresponde aos dados do Cedente!"},
      // Its nosso número would be cut at the positions of another convenio.
      {"outro convênio", false, [](TBolLinhas& l) { l[0] = Trocar(l[0], 33, "000123456"); },
       "Convenio do arquivo 000123456 inválido, config 1234567"},
      // Two titles were read before it: none stays, and the beneficiary taken
      // from the header is put back.
      {"terceiro segmento T curto, lendo o cedente", true, [](TBolLinhas& l) { l[7].resize(100); },
       "Linha 8: registro com 100 caracteres, campo uso da empresa (posições 106 a 130) fora do registro"},
  };
  for (const auto& c : casos) {
    TBolLinhas l = boas;
    c.mudar(l);
    boleto.LeCedenteRetorno = c.leCedente;
    EXPECT_EQ(Mensagem([&] { Ler240(l); }), c.mensagem) << c.nome;
    EXPECT_EQ(Titulos(), 0) << c.nome;
    EXPECT_EQ(Identificacao(), antes) << c.nome;
  }
}

// ===========================================================================
// CNAB 400, convenio of up to six digits (details of type 1)

TEST_F(BrasilRetorno, Retorno400Convenio6Titulos) {
  Cedente().Convenio = "123456";
  LerArquivo("retorno400convenio6.ret");
  EXPECT_EQ(boleto.LayoutRemessa, TBolLayoutRemessa::c400);
  EXPECT_EQ(boleto.NumeroArquivo, 42);
  EXPECT_EQ(boleto.DataArquivo, EncodeDate(2025, 3, 6));
  ASSERT_EQ(Titulos(), 5);  // the type 5 record is no title

  // 1: carteira 11 keeps all eleven digits at 63-73; a liquidation's code is
  // the return code without its leading zero.
  TBolTitulo& a = T(0);
  EXPECT_EQ(a.Carteira(), "11");
  EXPECT_EQ(a.NossoNumero(), "12345600123");
  EXPECT_EQ(a.SeuNumero, Texto("1001,1,1,55,7", 25));
  EXPECT_EQ(a.NumeroDocumento, Texto("NF-1001", 10));
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.OcorrenciaOriginal.Descricao(), "06-Liquidação Normal");
  EXPECT_EQ(a.CodigoLiquidacao, "6");
  EXPECT_EQ(a.CodigoLiquidacaoDescricao, "06-Liquidação Normal");
  EXPECT_EQ(a.MotivoRejeicaoComando, (TBolLinhas{"01"}));
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (TBolLinhas{"01-Liquidação normal"}));
  EXPECT_EQ(a.DataOcorrencia, EncodeDate(2025, 3, 12));
  EXPECT_EQ(a.Vencimento(), EncodeDate(2025, 3, 10));
  EXPECT_EQ(a.ValorDocumento(), Money::FromCents(15000));
  EXPECT_EQ(a.DataCredito, EncodeDate(2025, 3, 13));
  EXPECT_EQ(a.ValorDespesaCobranca, Money::FromCents(250));
  EXPECT_EQ(a.ValorOutrasDespesas, Money());
  EXPECT_EQ(a.ValorIOF, Money());
  EXPECT_EQ(a.ValorAbatimento, Money());
  EXPECT_EQ(a.ValorDesconto, Money::FromCents(500));
  EXPECT_EQ(a.ValorRecebido, Money::FromCents(14550));
  EXPECT_EQ(a.ValorMoraJuros, Money::FromCents(50));
  EXPECT_EQ(a.ValorOutrosCreditos, Money());

  // 2: carteira 17 takes the five-digit sequence at 69-73; a blank motive
  // is no motive (the file goes on); a credit date of zeros stays unset.
  TBolTitulo& b = T(1);
  EXPECT_EQ(b.Carteira(), "17");
  EXPECT_EQ(b.NossoNumero(), "00456");
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoRegistroConfirmado);
  EXPECT_TRUE(b.MotivoRejeicaoComando.empty());
  EXPECT_TRUE(b.DescricaoMotivoRejeicaoComando.empty());
  EXPECT_EQ(b.DataCredito, 0);
  EXPECT_EQ(b.CodigoLiquidacao, "");

  // 3: command refused, motive 21.
  TBolTitulo& c = T(2);
  EXPECT_EQ(c.OcorrenciaOriginal.Tipo, TO::toRetornoComandoRecusado);
  EXPECT_EQ(c.OcorrenciaOriginal.Descricao(), "03-Comando recusado");
  EXPECT_EQ(c.DescricaoMotivoRejeicaoComando, (TBolLinhas{"21-Carteira inválida"}));

  // 4: a code of no table keeps the file's code; codes 11 to 84 carry no motive.
  TBolTitulo& d = T(3);
  EXPECT_EQ(d.OcorrenciaOriginal.Tipo, TO::toRetornoOutrasOcorrencias);
  EXPECT_EQ(d.OcorrenciaOriginal.CodigoBanco(), "02");
  EXPECT_EQ(d.OcorrenciaOriginal.CodigoOriginal, "77");
  EXPECT_TRUE(d.MotivoRejeicaoComando.empty());

  // 5: from code 85 on the motive is read too.
  TBolTitulo& e = T(4);
  EXPECT_EQ(e.OcorrenciaOriginal.Tipo, TO::toRetornoInclusaoNegativacao);
  EXPECT_EQ(e.OcorrenciaOriginal.Descricao(), "85 – Inclusão de Negativação");
  EXPECT_EQ(e.NossoNumero(), "01111");
  EXPECT_EQ(e.DescricaoMotivoRejeicaoComando, (TBolLinhas{"01-Negativação aceita no BB"}));

  EXPECT_EQ(BB().TamanhoMaximoNossoNum(), 10);
}

// What a detail's command (109-110) and motive (81-82) give a title, one
// detail of the fixture per case: the type; the file's code kept only when
// the type's own code is another one (a code of no table, a blank one read
// as "00"); a liquidation's code without its leading zero and its
// description; the motive with its group's text, "" for a number the group
// does not list, or "NN - Outros Motivos" for a type of no group.
TEST_F(BrasilRetorno, Retorno400ComandosEMotivos) {
  struct Caso {
    const char* comando;
    const char* motivo;
    TO tipo;
    const char* codigoOriginal;
    const char* codigoLiquidacao;
    const char* descricaoLiquidacao;
    TBolLinhas motivos, descricoes;
  };
  const Caso casos[] = {
      {"06", "01", TO::toRetornoLiquidado, "", "6", "06-Liquidação Normal", {"01"}, {"01-Liquidação normal"}},
      {"06", "98", TO::toRetornoLiquidado, "", "6", "06-Liquidação Normal", {"98"}, {""}},
      {"05", "02", TO::toRetornoLiquidadoSemRegistro, "", "5", "05-Liquidado sem registro", {"02"},
       {"02-Liquidação parcial"}},
      {"15", "  ", TO::toRetornoLiquidadoEmCartorio, "", "15", "15-Liquidação em Cartório", {}, {}},
      // Codes 11 to 84 carry no motive, whatever the field holds.
      {"46", "01", TO::toRetornoChequePendenteCompensacao, "", "46",
       "46-Título pago com cheque, aguardando compensação", {}, {}},
      {"72", "01", TO::toRetornoTipoCobrancaAlterado, "", "", "", {}, {}},
      {"02", "05", TO::toRetornoRegistroConfirmado, "", "", "", {"05"}, {"05 - Outros Motivos"}},
      {"09", "99", TO::toRetornoBaixaAutomatica, "", "", "", {"99"}, {"99 - Outros Motivos"}},
      {"10", "00", TO::toRetornoBaixaSolicitada, "", "", "", {"00"}, {"00 - Outros Motivos"}},
      {"03", "21", TO::toRetornoComandoRecusado, "", "", "", {"21"}, {"21-Carteira inválida"}},
      {"85", "02", TO::toRetornoInclusaoNegativacao, "", "", "", {"02"},
       {"02-Negativação aceita no agente negativador"}},
      {"86", "  ", TO::toRetornoExclusaoNegativacao, "", "", "", {}, {}},
      // 21 is the code of two types: the one it reads as gives it back.
      {"21", "  ", TO::toRetornoRecebimentoInstrucaoAlterarNomeSacado, "", "", "", {}, {}},
      {"77", "  ", TO::toRetornoOutrasOcorrencias, "77", "", "", {}, {}},
      {"00", "  ", TO::toRetornoOutrasOcorrencias, "00", "", "", {}, {}},
      {"  ", "  ", TO::toRetornoOutrasOcorrencias, "00", "", "", {}, {}},
  };
  const TBolLinhas boas = LinhasDoFixture("001", "retorno400convenio6.ret");
  TBolLinhas l = {boas[0]};
  for (const auto& c : casos) l.push_back(Trocar(Trocar(boas[1], 109, c.comando), 81, c.motivo));
  l.push_back(boas.back());
  Cedente().Convenio = "123456";
  Ler400(l);
  ASSERT_EQ(Titulos(), static_cast<int>(std::size(casos)));
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    const Caso& c = casos[i];
    const TBolTitulo& t = T(static_cast<int>(i));
    const std::string nome = std::string("comando \"") + c.comando + "\" motivo \"" + c.motivo + "\"";
    EXPECT_EQ(t.OcorrenciaOriginal.Tipo, c.tipo) << nome;
    EXPECT_EQ(t.OcorrenciaOriginal.CodigoOriginal, c.codigoOriginal) << nome;
    EXPECT_EQ(t.CodigoLiquidacao, c.codigoLiquidacao) << nome;
    EXPECT_EQ(t.CodigoLiquidacaoDescricao, c.descricaoLiquidacao) << nome;
    EXPECT_EQ(t.MotivoRejeicaoComando, c.motivos) << nome;
    EXPECT_EQ(t.DescricaoMotivoRejeicaoComando, c.descricoes) << nome;
  }
}

// Positions 63-73 hold the convenio and the sequence: the sequence is as many
// rightmost digits as the title keeps for its carteira (a 4-digit convenio
// keeps seven, so a sequence above 99999 comes back whole).
TEST_F(BrasilRetorno, Retorno400NossoNumeroPorConvenio) {
  struct Caso {
    const char* convenio;
    const char* carteira;
    const char* campo;  // positions 63-74
    const char* nosso;
  };
  const Caso casos[] = {
      {"1234", "18", "123412345678", "1234567"},       {"1234", "18", "123400000011", "0000001"},
      {"12345", "18", "012345000424", "00042"},        {"123456", "17", "123456004560", "00456"},
      {"123456", "11", "123456001234", "12345600123"},
  };
  const TBolLinhas boas = LinhasDoFixture("001", "retorno400convenio6.ret");
  for (const auto& c : casos) {
    Cedente().Convenio = c.convenio;
    // The header carries the case's convenio (41-46), as the bank writes it.
    TBolLinhas l = {Trocar(boas[0], 41, PadLeft(c.convenio, 6, '0')),
                    Trocar(Trocar(boas[2], 63, c.campo), 107, c.carteira), boas.back()};
    Ler400(l);
    ASSERT_EQ(Titulos(), 1);
    EXPECT_EQ(T(0).NossoNumero(), c.nosso) << c.convenio << " " << c.carteira;
  }
}

// The nosso número's width is kept from title to title of a file: titles of
// carteiras of different widths one after the other (11, and 17 digits for
// the free number of carteira 16, five for 18) read in one file as each
// reads alone.
TEST_F(BrasilRetorno, Retorno400NossoNumeroDeCarteirasAlternadas) {
  const char* const carteiras[] = {"11", "16", "11", "18", "16", "18", "11"};
  const TBolLinhas boas = LinhasDoFixture("001", "retorno400convenio6.ret");
  const auto detalhe = [&](const char* carteira) { return Trocar(Trocar(boas[2], 63, "123456004560"), 107, carteira); };
  Cedente().Convenio = "123456";
  TBolLinhas sozinhos;
  for (const char* k : carteiras) {
    Ler400({boas[0], detalhe(k), boas.back()});
    ASSERT_EQ(Titulos(), 1);
    sozinhos.push_back(T(0).NossoNumero());
  }
  EXPECT_EQ(sozinhos[0].size(), 11u);
  EXPECT_EQ(sozinhos[1].size(), 17u);
  EXPECT_EQ(sozinhos[3].size(), 5u);
  // Each a title of its own (the same title twice is refused).
  TBolLinhas l = {boas[0]};
  for (std::size_t i = 0; i < std::size(carteiras); ++i)
    l.push_back(Trocar(detalhe(carteiras[i]), 38, "TITULO " + std::to_string(i)));
  l.push_back(boas.back());
  Ler400(l);
  ASSERT_EQ(Titulos(), static_cast<int>(std::size(carteiras)));
  for (std::size_t i = 0; i < std::size(carteiras); ++i)
    EXPECT_EQ(T(static_cast<int>(i)).NossoNumero(), sozinhos[i]) << "title " << i << ", carteira " << carteiras[i];
}

TEST_F(BrasilRetorno, Retorno400Convenio6LeOCedente) {
  Cedente().Convenio = "";
  Cedente().Nome = "Outro";
  Cedente().SetAgencia("1");
  boleto.LeCedenteRetorno = true;
  LerArquivo("retorno400convenio6.ret");
  // The convenio at 41-46 is a number: the reader for up to six digits.
  EXPECT_EQ(Identificacao(),
            "EMPRESA EXEMPLO LTDA|11.444.777/0001-61|pJuridica|123456|123456|3073-2|000000012345-6");
  EXPECT_EQ(Titulos(), 5);
  EXPECT_EQ(T(1).NossoNumero(), "00456");
}

// ===========================================================================
// CNAB 400, convenio of seven digits (details of type 7, and type 1 mixed in)

TEST_F(BrasilRetorno, Retorno400Convenio7LeOCedente) {
  Cedente().Convenio = "";
  boleto.LeCedenteRetorno = true;
  LerArquivo("retorno400convenio7.ret");
  // 41-46 hold zeros: the convenio comes from 150-156.
  EXPECT_EQ(Cedente().Convenio, "1234567");
  EXPECT_EQ(Cedente().CodigoCedente, "1234567");
  ASSERT_EQ(Titulos(), 3);

  TBolTitulo& a = T(0);
  EXPECT_EQ(a.NossoNumero(), "0000000123");  // 71-80
  EXPECT_EQ(a.SeuNumero, Texto("1001,1,1,55,7", 25));
  EXPECT_EQ(a.Carteira(), "17");
  EXPECT_EQ(a.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidado);
  EXPECT_EQ(a.CodigoLiquidacao, "06");  // the two characters as written
  EXPECT_EQ(a.CodigoLiquidacaoDescricao, "06-Liquidação Normal");
  EXPECT_EQ(a.MotivoRejeicaoComando, (TBolLinhas{"01"}));  // 87-88
  EXPECT_EQ(a.DescricaoMotivoRejeicaoComando, (TBolLinhas{"01-Liquidação normal"}));
  EXPECT_EQ(a.ValorRecebido, Money::FromCents(14550));
  EXPECT_EQ(a.DataCredito, EncodeDate(2025, 3, 13));

  // A type 1 line among the type 7 ones is read the same way.
  TBolTitulo& b = T(1);
  EXPECT_EQ(b.NossoNumero(), "0000000456");
  EXPECT_EQ(b.OcorrenciaOriginal.Tipo, TO::toRetornoLiquidadoSemRegistro);
  EXPECT_EQ(b.CodigoLiquidacao, "05");
  EXPECT_EQ(b.CodigoLiquidacaoDescricao, "05-Liquidado sem registro");
  EXPECT_TRUE(b.MotivoRejeicaoComando.empty());
  EXPECT_EQ(b.ValorRecebido, Money::FromCents(20000));
  EXPECT_EQ(b.DataOcorrencia, EncodeDate(2025, 3, 11));
  EXPECT_EQ(b.DataCredito, EncodeDate(2025, 3, 14));

  // A motive that is not a number reads as 0 here.
  TBolTitulo& c = T(2);
  EXPECT_EQ(c.MotivoRejeicaoComando, (TBolLinhas{"0X"}));
  EXPECT_EQ(c.DescricaoMotivoRejeicaoComando, (TBolLinhas{"00 - Outros Motivos"}));
}

TEST_F(BrasilRetorno, Retorno400Recusas) {
  const TBolLinhas boas6 = LinhasDoFixture("001", "retorno400convenio6.ret");
  struct Caso {
    const char* nome;
    const char* convenio;
    bool leCedente;
    std::function<void(TBolLinhas&)> mudar;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"outro banco no header", "123456", false, [](TBolLinhas& l) { l[0] = Trocar(l[0], 77, "237"); },
       "RET.TXTnão é um arquivo de retorno do Banco do Brasil"},
      // A seven-digit convenio's file: zeros at 41-46, the convenio at 150-156.
      {"arquivo de convênio de sete dígitos", "123456", false,
       [](TBolLinhas& l) { l[0] = Trocar(Trocar(l[0], 41, "000000"), 150, "1234567"); },
       "Convenio do arquivo 000000 inválido, config 123456"},
      {"outra conta", "123456", false, [](TBolLinhas& l) { l[0] = Trocar(l[0], 32, "00054321"); },
       "Agencia: 3073 \\ Conta: 00054321 do arquivo não correspondem aos dados do Cedente!"},
      {"motivo que não é número", "123456", true, [](TBolLinhas& l) { l[3] = Trocar(l[3], 81, "2X"); },
       "Linha 4, campo natureza do recebimento (posições 81 a 82): \"2X\" não é um número"},
      {"linha curta depois de um título", "123456", true, [](TBolLinhas& l) { l[3].resize(150); },
       "Linha 4: registro com 150 caracteres, campo data de vencimento (posições 147 a 152) fora do "
       "registro"},
  };
  for (const auto& c : casos) {
    Cedente().Convenio = c.convenio;
    const std::string antes = Identificacao();
    TBolLinhas l = boas6;
    c.mudar(l);
    boleto.LeCedenteRetorno = c.leCedente;
    EXPECT_EQ(Mensagem([&] { Ler400(l); }), c.mensagem) << c.nome;
    EXPECT_EQ(Titulos(), 0) << c.nome;
    EXPECT_EQ(Identificacao(), antes) << c.nome;
  }
}

}  // namespace
