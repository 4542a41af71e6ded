// The CobreBemX engine of the remittance: the rewrite of fixed positions of
// the component's file per bank and layout (tables of lines built from the
// positions the layouts give), the file form with its encoding and line
// ends, the generator thread with a fake component, and the documents built
// from receivables.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "boleto/Win1252.h"
#include "remittance/DocumentosCobreBemX.h"
#include "remittance/ThreadRemessa.h"
#include "tests/accounts/CobreBemXFalso.h"
#include "tests/remittance/ExportacaoTeste.h"

namespace {

using namespace exportacaoteste;

// A record of `largura` blanks with texts at 1-based positions.
QString Registro(int largura, std::initializer_list<std::pair<int, const char*>> campos) {
  // Starts from a line of blanks and overwrites each field in place, so the width stays largura as
  // long as each text fits.
  QString l(largura, QLatin1Char(' '));
  for (const auto& [pos, texto] : campos) {
    const QString t = QString::fromUtf8(texto);
    l.replace(pos - 1, t.size(), t);
  }
  return l;
}

// Cuts a field by 1-based inclusive positions: P(l, 119, 126) gives the eight characters starting
// at index 118.
QString P(const QString& linha, int de, int ate) {
  return linha.mid(de - 1, ate - de + 1);
}

// Every adjustment here uses agency 57, which the bank 389 case expects as 0057.
TAjusteRemessa Ajuste(const char* banco, const char* carteira = "") {
  TAjusteRemessa a;
  a.Banco = banco;
  a.CodigoCarteira = carteira;
  a.CodigoAgencia = "57";
  return a;
}

TEST(AjusteRemessa, Sicoob240Carteira4117) {
  // In these 240-wide lines, position 8 holds the record type (0 header, 3 detail) and position 14
  // the segment letter; the P line's interest code is at 118 and the R line's fine code at 66.
  QStringList l{
      Registro(240, {{1, "75600000"}, {8, "0"}, {72, "9"}}),
      Registro(240,
               {{1, "756"}, {8, "3"}, {14, "P"}, {78, "31122025"}, {118, "1"}, {224, "0"}, {225, "ABC"}}),
      Registro(240, {{1, "756"}, {8, "3"}, {14, "R"}, {66, "2"}, {67, "99999999"}}),
      Registro(240, {{1, "756"}, {8, "3"}, {14, "P"}, {78, "28022024"}, {118, "0"}, {119, "XXXXXXXX"}}),
      Registro(240, {{1, "756"}, {8, "3"}, {14, "R"}, {66, "0"}, {67, "99999999"}})};
  TAjusteRemessa a = Ajuste("756", "4117");
  AjustarLinhasRemessa(l, a);
  // For carteira 4117 the header's position 72 goes from 9 to 0.
  EXPECT_EQ(P(l[0], 72, 72), "0");
  // Interest code 1 with due date 31122025 gets the interest date 01012026, the day after, at 119
  // to 126.
  EXPECT_EQ(P(l[1], 119, 126), "01012026");
  // Position 221 of the P line is set to 1, and 225 to 227 are blanked.
  EXPECT_EQ(P(l[1], 221, 221), "1");
  EXPECT_EQ(P(l[1], 225, 227), "   ");
  // The R line takes its date from the P line just before it.
  EXPECT_EQ(P(l[2], 67, 74), "01012026");    // fine from the day after the P line's due date
  EXPECT_EQ(P(l[3], 119, 126), "XXXXXXXX");  // interest code 0: no date
  EXPECT_EQ(P(l[4], 67, 74), "00000000");    // no fine
  // No rewrite changes a line's width.
  for (const QString& x : l) EXPECT_EQ(x.size(), 240);
}

TEST(AjusteRemessa, Sicoob240NossoNumeroDoBanco) {
  QStringList l{Registro(240, {{8, "0"}}),
                Registro(240, {{8, "3"}, {14, "P"}, {38, "12345678901234567890"}})};
  TAjusteRemessa a = Ajuste("756", "1");
  a.NossoNumeroPeloBanco = true;
  a.Modalidade756 = "45";
  AjustarLinhasRemessa(l, a);
  // The twenty positions of the number are replaced as a whole, zero-filled on the left and blank
  // at the end; the original digits are not kept.
  EXPECT_EQ(P(l[1], 38, 57),
            "00000000000145"
            "4     ");
  EXPECT_EQ(P(l[1], 221, 221), "1");
  // Only carteira 4117 rewrites the header's position 72.
  EXPECT_EQ(P(l[0], 72, 72), " ");  // other carteiras keep the header
}

TEST(AjusteRemessa, Daycoval400Carteira121) {
  QStringList l{Registro(400, {{1, "01REMESSA"}, {27, "000123456"}}), Registro(400, {{1, "1"}, {18, "X"}}),
                Registro(400, {{1, "9"}})};
  AjustarLinhasRemessa(l, Ajuste("707", "121"));
  // Carteira 121 takes the header's 000123456 from 27 to 35 and writes it back without leading
  // zeros, left-justified in positions 27 to 46.
  EXPECT_EQ(P(l[0], 27, 46), "123456              ");
  // Each detail line gets the same number at 18 to 37, over the X at 18.
  EXPECT_EQ(P(l[1], 18, 37), "123456              ");
  // The trailer, type 9, does not get the number.
  EXPECT_EQ(P(l[2], 18, 37), QString(20, ' '));
  QStringList outra{Registro(400, {{27, "000123456"}}), Registro(400, {{1, "1"}})};
  AjustarLinhasRemessa(outra, Ajuste("707", "110"));
  // Carteira 110 keeps the header as written.
  EXPECT_EQ(P(outra[0], 27, 35), "000123456");
}

TEST(AjusteRemessa, Sofisa400Ocorrencia16) {
  QStringList l{Registro(400, {{1, "0"}}), Registro(400, {{1, "1"}, {121, "311225"}, {157, "16"}}),
                Registro(400, {{1, "1"}, {121, "311225"}, {157, "01"}})};
  AjustarLinhasRemessa(l, Ajuste("422"));
  // Occurrence 16 at 157 gets the day after the DDMMYY due date at 121, so 311225 becomes 010126
  // at 206 to 211; occurrence 01 gets nothing.
  EXPECT_EQ(P(l[1], 206, 211), "010126");
  EXPECT_EQ(P(l[2], 206, 211), "      ");
}

TEST(AjusteRemessa, Banco389ContratoEAgencia) {
  QStringList l{Registro(400, {{1, "0"}}), Registro(400, {{1, "1"}}), Registro(400, {{1, "1"}})};
  TAjusteRemessa a = Ajuste("389");
  // The account parameters hold two spellings of Contrato, and the value written is the second
  // one's.
  a.ParametrosConta = {{"Contrato", "111"}, {" Contrato ", "123"}};
  AjustarLinhasRemessa(l, a);
  // Agency 57 goes to 18 to 21 zero-filled to four; contract 123 goes to 29 to 37, left-justified
  // and zero-filled on the right to nine.
  EXPECT_EQ(P(l[1], 18, 21), "0057");
  EXPECT_EQ(P(l[1], 29, 37), "123000000");
  EXPECT_EQ(P(l[2], 18, 37), QString(20, ' '));  // the last line of the file is left alone
  EXPECT_EQ(P(l[0], 18, 21), "    ");
}

TEST(AjusteRemessa, Santander240) {
  QStringList l{
      Registro(240, {{8, "0"}}),
      Registro(240, {{8, "3"}, {14, "P"}, {58, "5"}, {60, "XY"}, {78, "15012027"}, {224, "3"}, {226, "99"}}),
      Registro(240, {{8, "3"}, {14, "R"}, {66, "2"}})};
  TAjusteRemessa a = Ajuste("033");
  a.BaixaDevolucao = 1;
  a.DiasBaixa = 7;
  // A copy taken before the first run, for the second set of options.
  QStringList b = l;
  AjustarLinhasRemessa(l, a);
  // With 5 at position 58, positions 60 and 61 are rewritten as "2 ".
  EXPECT_EQ(P(l[1], 60, 61), "2 ");
  // BaixaDevolucao 1 and DiasBaixa 7 go to 224 to 227 as the code, a blank and the days
  // zero-filled to two: "1 07".
  EXPECT_EQ(P(l[1], 224, 227), "1 07");
  // The R line with fine code 2 gets the day after the P line's due date 15012027.
  EXPECT_EQ(P(l[2], 67, 74), "16012027");

  // ManterPos61 "S" keeps 60 to 61 as written; with BaixaDevolucao 2 only the code is written, and
  // the line's own 99 stays despite DiasBaixa 7.
  a.ParametrosConta = {{"ManterPos61", "S"}};
  a.BaixaDevolucao = 2;
  AjustarLinhasRemessa(b, a);
  EXPECT_EQ(P(b[1], 60, 61), "XY");
  EXPECT_EQ(P(b[1], 224, 227), "2 99");
}

TEST(AjusteRemessa, Caixa240ParametrosEEntrega) {
  QStringList l{Registro(240, {{8, "0"}, {164, "107"}}), Registro(240, {{8, "1"}, {14, "067"}}),
                Registro(240, {{8, "3"}, {14, "P"}, {62, "0"}}), Registro(240, {{8, "3"}, {14, "Q"}})};
  TAjusteRemessa a = Ajuste("104");
  a.IdentificacaoEntrega = "2";
  a.ParametrosConta = {{"LayoutHeader", "50"},
                       {"LayoutLote", "30"},
                       {"CodBancoCorrespondente", "33"},
                       {"NossoNumBancoCorrespondente", "ABC123"}};
  AjustarLinhasRemessa(l, a);
  // Caixa writes LayoutHeader zero-filled to three at 164 to 166 of the header, 50 becoming 050,
  // and LayoutLote at 14 to 16 of the lot header, type 1.
  EXPECT_EQ(P(l[0], 164, 166), "050");
  EXPECT_EQ(P(l[1], 14, 16), "030");
  EXPECT_EQ(P(l[2], 62, 62), "2");
  // For Caixa the correspondent bank code is right-aligned with a blank fill at 210 to 212 of the
  // Q line, and the correspondent's number is left-justified at 213 to 232.
  EXPECT_EQ(P(l[3], 210, 212), " 33");
  EXPECT_EQ(P(l[3], 213, 232), "ABC123              ");

  QStringList outro{Registro(240, {{8, "0"}}), Registro(240, {{8, "3"}, {14, "Q"}})};
  // The same account parameters for bank 001, with the remaining fields given as empty texts and
  // zero options.
  AjustarLinhasRemessa(outro, TAjusteRemessa{"001", "", "", "", false, "  ", 0, 0, a.ParametrosConta});
  EXPECT_EQ(P(outro[1], 210, 212), "033");  // zeros for every other bank
  EXPECT_EQ(P(outro[0], 164, 166), "   ");  // layout versions only for Caixa
}

TEST(AjusteRemessa, OutrosTamanhosNaoMudam) {
  QStringList l{QString(244, 'A'), Registro(240, {{8, "3"}, {14, "P"}})};
  const QStringList antes = l;
  AjustarLinhasRemessa(l, Ajuste("756", "4117"));
  EXPECT_EQ(l, antes);
}

TEST(AjusteRemessa, DataInvalidaNomeiaALinha) {
  // Month 13 in the due date at position 78 of the second line.
  QStringList l{Registro(240, {{8, "0"}}),
                Registro(240, {{8, "3"}, {14, "P"}, {78, "31132025"}, {118, "1"}})};
  try {
    AjustarLinhasRemessa(l, Ajuste("756", "3113"));
    FAIL() << "sem erro";
  } catch (const ERemessa& e) {
    // The message names the 1-based line of the file, the position and the text found there.
    EXPECT_EQ(e.Message(), "Data inválida na linha 2 do arquivo de remessa, posição 78: '31132025'.");
  }
}

TEST(AjusteRemessa, ArquivoEmWindows1252ComCRLF) {
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath("AB111207.buf");
  QString header = Registro(400, {{1, "01REMESSA"}, {27, "000123456"}, {47, "AÇÃO"}});
  QString detalhe = Registro(400, {{1, "1"}});
  {
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is written in Windows-1252 with LF line ends.
    const std::string bytes = bol::Utf8ToWin1252((header + "\n" + detalhe + "\n").toStdString());
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  AjustarArquivoRemessa(arquivo, Ajuste("707", "121"));
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray b = f.readAll();
  // Two lines of 400 characters, each now ending in CR LF: 402 bytes per line and no extra line.
  ASSERT_EQ(b.size(), 2 * 402);
  // Byte 26 is position 27 of the header, rewritten as in the carteira 121 list case.
  EXPECT_EQ(b.mid(26, 20), QByteArray("123456              "));
  // The accented letters at position 47 come back as single Windows-1252 bytes, so the line keeps
  // 400 bytes.
  EXPECT_EQ(b.mid(46, 4), QByteArray("A\xC7\xC3O"));  // Windows-1252
  EXPECT_EQ(b.mid(400, 2), QByteArray("\r\n"));
  // The detail's positions 18 to 37, at byte 402 + 17.
  EXPECT_EQ(b.mid(402 + 17, 20), QByteArray("123456              "));
  EXPECT_EQ(b.right(2), QByteArray("\r\n"));
}

// A component that writes a CNAB 400 file of Daycoval carteira 121, or fails.
class CobreBemX400 : public TCobreBemXFalso {
 public:
  bool falhar = false;
  // With falhar set the write throws before any file is made; otherwise it writes a header with
  // 000987 at 27 and one detail per document, each line ending in CR LF.
  void GravaArquivoRemessa() override {
    if (falhar) throw ECobreBemX(QStringLiteral("Falha do componente ao gravar a remessa"));
    QFile f(ArquivoRemessa.Diretorio + ArquivoRemessa.Arquivo);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("sem arquivo");
    f.write((Registro(400, {{1, "01REMESSA"}, {27, "000987"}}) + "\r\n").toLatin1());
    for (int i = 0; i < DocumentosCobranca.Count(); ++i)
      f.write((Registro(400, {{1, "1"}}) + "\r\n").toLatin1());
  }
};

class ThreadRemessaTeste : public ExportacaoTeste {};

TEST_F(ThreadRemessaTeste, GravaEAjustaNoFimDaThread) {
  QTemporaryDir pasta;
  CobreBemX400 componente;
  // One document, so the file gets one detail line.
  componente.DocumentosCobranca.Add();
  componente.ArquivoRemessa.Diretorio = pasta.path() + "/";
  componente.ArquivoRemessa.Arquivo = "DY111207.buf";
  TThreadRemessa thread;
  thread.FCobrebemX = &componente;
  // The carteira 121 rewrite must be applied once the component has written the file.
  thread.Ajuste = Ajuste("707", "121");
  thread.Start();
  // The file is read only after Aguardar has returned.
  thread.Aguardar();
  EXPECT_TRUE(thread.Terminated());
  QFile f(pasta.filePath("DY111207.buf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray b = f.readAll();
  // 000987 becomes 987 left-justified in twenty positions, in the header and in the detail.
  EXPECT_EQ(b.mid(26, 20), QByteArray("987                 "));
  EXPECT_EQ(b.mid(402 + 17, 20), QByteArray("987                 "));
}

TEST_F(ThreadRemessaTeste, ErroDaThreadChegaAQuemAguarda) {
  QTemporaryDir pasta;
  CobreBemX400 componente;
  // The component throws before writing any file.
  componente.falhar = true;
  componente.ArquivoRemessa.Diretorio = pasta.path() + "/";
  componente.ArquivoRemessa.Arquivo = "DY111207.buf";
  TThreadRemessa thread;
  thread.FCobrebemX = &componente;
  thread.Start();
  try {
    // The error raised inside the thread reaches the caller of Aguardar with its type and message.
    thread.Aguardar();
    FAIL() << "sem erro";
  } catch (const ECobreBemX& e) {
    EXPECT_EQ(e.Message(), "Falha do componente ao gravar a remessa");
  }
  // The thread counts as terminated even after a failure.
  EXPECT_TRUE(thread.Terminated());
}

// ---- Documents ----

class DocumentosCobreBemX : public ExportacaoTeste {
 protected:
  DocumentosCobreBemX() { Conta().TIPO_CONFIG_CC = 0; }
  // Appends one receivable to the selection and builds its document with 42 as the last value.
  // When anything was logged, it checks that the log ends with "Titulo - Fim". It returns the
  // component's last document, the one just added unless it was a repeat.
  TCobreBemXDocumento& Adicionar1(const Linha& l, TDocumentosCobreBemX& docs) {
    Adicionar(*selecao_, l);
    QStringList log;
    docs.AdicionarDocumentoCobreBemX(*selecao_, 42, log);
    if (!log.isEmpty()) {
      EXPECT_EQ(log.last(), "Titulo - Fim");
    }
    return componente_.DocumentosCobranca.Item(componente_.DocumentosCobranca.Count() - 1);
  }
  TCobreBemXFalso componente_;
};

TEST_F(DocumentosCobreBemX, CamposDoDocumento) {
  Conta().BANCO_NOSSONUMERO_CC = "S";
  Conta().TIPO_EMISSAO_CC = "B";
  Conta().ACEITE_CC = "S";
  Conta().INST_COB1_CC = "06";
  Conta().MSG_JUROS_AUTO_CC = "S";
  Conta().MSG_MULTA_AUTO_CC = "N";
  Conta().DEMONSTRATIVO_CC = "Linha 1\r\nLinha 2";
  Conta().SACADOR_DUPLICATA_CC = "S";
  ctx_.ParametrosConta = {{"ParamA", "1"}};
  componente_.ProximoNossoNumero = 500;
  TDocumentosCobreBemX docs(con_, componente_, ctx_);
  Linha l;
  l.BAIXAR_COBRANCA = "Não baixar e não devolver";
  l.BAIXAR_COBRANCA_DIAS_CC = 15;
  l.TIPO_SACADOR_AVALISTA = "CNPJ";
  l.NOME_SACADOR_AVALISTA = "Sacador Ltda";
  l.CNPJ_SACADOR_AVALISTA = "11222333000181";
  l.VINCULA_DP = "S";
  l.PERCDESC_DP = M("2");
  l.VALORCALC = M("100.00");
  const TCobreBemXDocumento& d = Adicionar1(l, docs);
  // The control number ends with the 42 passed in; the document number joins its first two parts
  // with a hyphen.
  EXPECT_EQ(d.NumeroControle, "000102,A,1,3,42");
  EXPECT_EQ(d.NumeroDocumento, "000102-A");
  EXPECT_EQ(d.AcaoCobrancaRemessa, "01");
  EXPECT_TRUE(d.BancoEmiteBoleto);
  // The payer's CNPJ comes formatted, while the guarantor's goes into MeusDados as bare digits.
  EXPECT_EQ(d.CNPJSacado, "11.222.333/0001-81");
  EXPECT_EQ(d.CPFSacado, "");
  EXPECT_EQ(d.CepSacado, "03001000");
  EXPECT_EQ(d.BairroSacado, "Brás");
  EXPECT_EQ(d.DataDocumento, "02/11/2026");
  EXPECT_EQ(d.DataVencimento, "15/01/2027");
  EXPECT_EQ(d.DataProcessamento, "11/12/2026");
  EXPECT_EQ(d.ValorDocumento, M("101.50"));
  EXPECT_DOUBLE_EQ(d.PercentualJurosDiaAtraso, 0.33);
  EXPECT_EQ(d.SacadorAvalista, "Sacador Ltda");
  ASSERT_EQ(d.MeusDados.Count(), 2);
  EXPECT_EQ(d.MeusDados.Item(0).Nome, "ParamA");
  // The guarantor's document number follows the account parameters in MeusDados.
  EXPECT_EQ(d.MeusDados.Item(1).Nome, "SacadorAvalistaCNPJouCPF");
  EXPECT_EQ(d.MeusDados.Item(1).Valor, "11222333000181");
  EXPECT_EQ(d.ValorDesconto, M("2.00"));  // 2% of VALORCALC
  EXPECT_EQ(d.DataLimiteDesconto, "15/01/2027");
  EXPECT_FALSE(d.NaoGerarMensagemJuros);
  // MSG_JUROS_AUTO_CC "S" keeps the interest message, and MSG_MULTA_AUTO_CC "N" suppresses the
  // fine message.
  EXPECT_TRUE(d.NaoGerarMensagemMulta);
  EXPECT_EQ(d.PadroesBoleto.Demonstrativo, "Linha 1\r\nLinha 2");
  EXPECT_EQ(d.PadroesBoleto.InstrucoesCaixa, " Não receber após 30 dias do vencimento.");
  EXPECT_EQ(d.InstrucaoCobranca1, "06");
  // "Não baixar e não devolver" with 15 days becomes instruction 3 with code 2 and value 15.
  EXPECT_EQ(d.InstrucaoCobranca3, "2");
  EXPECT_EQ(d.ValorInstrucaoCobranca3, "15");
  // ACEITE_CC "S" is sent as the word ACEITE.
  EXPECT_EQ(d.Aceite, "ACEITE");
  EXPECT_TRUE(d.BancoGeraNossoNumero);
  EXPECT_EQ(d.NossoNumero, "500");  // numbered by CalcularDadosBoletos
  // When the bank numbers the receivable, nothing is stored in NUMDUPBANCO_DP.
  EXPECT_TRUE(Valor("SELECT NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP = 3").isNull());
}

TEST_F(DocumentosCobreBemX, DuplicataRepetidaDaUmDocumento) {
  TDocumentosCobreBemX docs(con_, componente_, ctx_);
  // The same default line twice, with the same ID_DP; the second call adds no document.
  Adicionar1(Linha(), docs);
  Adicionar1(Linha(), docs);
  EXPECT_EQ(componente_.DocumentosCobranca.Count(), 1);
}

TEST_F(DocumentosCobreBemX, Daycoval707NumeradoPelaEmpresa) {
  Conta().BANCO_CO = "707";
  Conta().BANCO_NOSSONUMERO_CC = "N";
  TDocumentosCobreBemX docs(con_, componente_, ctx_);
  QStringList log;
  // 57 is the counter the export starts from.
  docs.ConfigurarComponente(57, log);
  const TCobreBemXDocumento& d = Adicionar1(Linha(), docs);
  EXPECT_EQ(d.NossoNumero, "00000000058");  // the counter plus one, in the component's mask
  EXPECT_FALSE(d.CalculaDacNossoNumero);
  EXPECT_FALSE(d.BancoGeraNossoNumero);
  // Contador keeps the last number used, so the counter, the component's next number, the stored
  // NUMDUPBANCO_DP and the audit row all agree on 58.
  EXPECT_EQ(docs.Contador, 58);
  // The component's next number follows, so the next remittance starts after it.
  EXPECT_EQ(componente_.ProximoNossoNumero, 58);
  EXPECT_EQ(Valor("SELECT NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP = 3").toString(), "00000000058");
  // Exactly one audit row records the new value for receivable 3.
  EXPECT_EQ(Contar("SELECT COUNT(*) FROM AUDITORIA WHERE CHAVE_AU = '3' AND CAMPO_AU = 'NUMDUPBANCO_DP' AND "
                   "VRATU_AU = '00000000058'"),
            1);
}

TEST_F(DocumentosCobreBemX, NossoNumeroDaDuplicataOuDoBanco) {
  Conta().BANCO_NOSSONUMERO_CC = "N";
  Conta().NOSSONUM_NUMDUP_CC = "S";
  TDocumentosCobreBemX docs(con_, componente_, ctx_);
  Linha l;
  l.NUM_DP = "123";
  l.ORD_DP = "b";
  const TCobreBemXDocumento& d = Adicionar1(l, docs);
  // NUM_DP 123 zero-filled to eight, followed by ORD_DP "b" as 02, ten characters in all, with the
  // check digit left to the component.
  EXPECT_EQ(d.NossoNumero, "0000012302");
  EXPECT_TRUE(d.CalculaDacNossoNumero);

  // The account switches to bank numbering for receivable 4, which already has a stored number.
  Conta().BANCO_NOSSONUMERO_CC = "S";
  Linha outra;
  outra.ID_DP = 4;
  outra.NUMDUPBANCO_DP = "777";
  const TCobreBemXDocumento& e = Adicionar1(outra, docs);
  // The stored number is kept: the bank is not asked for one, and 777 is sent and stays in the
  // table.
  EXPECT_FALSE(e.BancoGeraNossoNumero);
  EXPECT_EQ(e.NossoNumero, "777");
  EXPECT_EQ(Valor("SELECT NUMDUPBANCO_DP FROM DUPLICATAS WHERE ID_DP = 4").toString(), "777");
}

TEST_F(DocumentosCobreBemX, DescontoVinculadoPorBanco) {
  struct Caso {
    const char* banco;
    const char* layout;
    bool meusDados;  // in the entries ...Desconto1
    bool campos;     // in DataLimiteDesconto and ValorDesconto
  };
  // Only bank 104 with CNAB240 sends the discount as a MeusDados entry; bank 237 and both layouts
  // of 001 use the document's own fields.
  for (const Caso& c : {Caso{"104", "CNAB240", true, false}, Caso{"237", "CNAB400", false, true},
                        Caso{"001", "CBR641", false, true}, Caso{"001", "CNAB240", false, true}}) {
    SCOPED_TRACE(c.banco);
    Conta().BANCO_CO = c.banco;
    Conta().LAYOUT_ENVIO_CC = c.layout;
    // A fresh component and selection per case, so Item(0) is this case's document.
    TCobreBemXFalso componente;
    TDocumentosCobreBemX docs(con_, componente, ctx_);
    std::unique_ptr<TVTClientDataSet> sel(CriarDataSetSelecao());
    Linha l;
    l.VINCULA_DP = "S";
    l.VRDESCTO_DP = M("1.50");
    Adicionar(*sel, l);
    QStringList log;
    docs.AdicionarDocumentoCobreBemX(*sel, 42, log);
    const TCobreBemXDocumento& d = componente.DocumentosCobranca.Item(0);
    bool temEntrada = false;
    for (int i = 0; i < d.MeusDados.Count(); ++i)
      if (d.MeusDados.Item(i).Nome == "ValorDesconto1") {
        temEntrada = true;
        // The entry holds the value with a decimal comma.
        EXPECT_EQ(d.MeusDados.Item(i).Valor, "1,50");
      }
    EXPECT_EQ(temEntrada, c.meusDados);
    // The fields case also needs the due date as the discount's limit date.
    EXPECT_EQ(d.ValorDesconto == M("1.50") && d.DataLimiteDesconto == "15/01/2027", c.campos);
  }
}

TEST_F(DocumentosCobreBemX, Sicoob756MensagensEProtesto) {
  Conta().BANCO_CO = "756";
  Conta().DEMONSTRATIVO_CC = "A\r\nB";
  TDocumentosCobreBemX docs(con_, componente_, ctx_);
  Linha l;
  l.VINCULA_DP = "S";
  l.VRDESCTO_DP = M("3.05");
  l.SELEC_PROTESTO = true;
  l.INSTRUCAO_COBRANCA = "X\nY";
  const TCobreBemXDocumento& d = Adicionar1(l, docs);
  EXPECT_TRUE(d.NaoGerarMensagemJuros && d.NaoGerarMensagemMulta && d.NaoGerarMensagemProtesto);
  // The statement's CR LF pairs become <BR>, and a line offering the discount until the due date
  // is added at the end.
  EXPECT_EQ(d.PadroesBoleto.Demonstrativo, "A<BR>B<BR>CONCEDER DESCTO DE R$ 3,05 ATÉ VENCTO");
  // The instruction's bare LF also becomes <BR>.
  EXPECT_EQ(d.PadroesBoleto.InstrucoesCaixa, "X<BR>Y");
  // A receivable selected for protest gets 5 days and a SICOOB protest code as the last MeusDados
  // entry.
  EXPECT_EQ(d.DiasProtesto, 5);
  EXPECT_EQ(d.MeusDados.Item(d.MeusDados.Count() - 1).Nome, "CodigoProtestoSICOOB");
}

TEST_F(DocumentosCobreBemX, ConfiguracaoDoComponente) {
  Conta().BANCO_CO = "001";
  Conta().LAYOUT_ENVIO_CC = "CBR641";
  Conta().MULTA_CC = bol::Money();
  Conta().TIPO_IMPRESSAO_CC = 2;
  Conta().CEDENTE_CC = "1234567";
  ctx_.ParametrosConta = {{"CodigoConvenioLider", "999"}, {"Outro", "x"}};
  // A document left over from an earlier export.
  componente_.DocumentosCobranca.Add();
  TDocumentosCobreBemX docs(con_, componente_, ctx_);
  QStringList log;
  docs.ConfigurarComponente(0, log);
  // Configuring twice still leaves one MeusDados entry.
  docs.ConfigurarComponente(0, log);  // a second export does not repeat the entries
  // Configuring clears the documents already in the component.
  EXPECT_EQ(componente_.DocumentosCobranca.Count(), 0);
  EXPECT_EQ(componente_.ArquivoRemessa.Layout, "CBR641");
  EXPECT_EQ(componente_.ArquivoRemessa.TipoImpressao, "2");
  EXPECT_EQ(componente_.CodigoCedente, "1234567");
  // With no fine on the account, detail 3 is not generated.
  EXPECT_TRUE(componente_.ArquivoRemessa.NaoGerarRegistroDetalhe3);
  // Of the two account parameters, only CodigoConvenioLider reaches the component's MeusDados.
  ASSERT_EQ(componente_.MeusDados.Count(), 1);
  EXPECT_EQ(componente_.MeusDados.Item(0).Valor, "999");
  // The next nosso número is the argument passed in, and it is logged.
  EXPECT_EQ(componente_.ProximoNossoNumero, 0);
  EXPECT_TRUE(log.contains("CobreBemX - Prox Nosso Num: 0"));

  Conta().MULTA_CC = M("2");
  docs.ConfigurarComponente(1, log);
  // A fine of 2 turns detail 3 back on.
  EXPECT_FALSE(componente_.ArquivoRemessa.NaoGerarRegistroDetalhe3);
  ctx_.Acao = "06 - Alteração de Vencimento";
  docs.ConfigurarComponente(1, log);
  // Action 06, change of due date, turns detail 3 off again despite the fine.
  EXPECT_TRUE(componente_.ArquivoRemessa.NaoGerarRegistroDetalhe3);
}

}  // namespace
