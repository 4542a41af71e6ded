// The return import on an embedded ERP test database: a Bradesco CNAB 400
// return of collection account 2 read by the boleto model, each occurrence
// matched to its receivable and remittance or listed as irregular with its
// reason, the fee records, the registration of new bank occurrence codes,
// the refusals; and the CobreBemX path with a fake component.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "accounts/ContaCobranca.h"
#include "boleto/BolData.h"
#include "data/Mensagens.h"
#include "tests/accounts/CobreBemXFalso.h"
#include "tests/data/TestDatabase.h"
#include "tests/returns/ImportacaoTeste.h"

using namespace importacaoteste;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

namespace {

const QString kVermelho = QString::number(kCorVermelhoClaro);
const QString kAzul = QString::number(kCorAzulClaro);

// Remittance 2 of account 2 (Bradesco) with receivables 1, 3, 4, 7 (row
// reused), 10 (settled), 11 and 12; receivable 4 cancelled; a fee record of
// an earlier return for receivable 12; OCORRBCO's procedure column as the
// ERP has it (a letter code).
void PrepararBradesco(testdb::TestDatabase& db) {
  // The agency of the return files the tests build (Retorno400Bradesco).
  db.Exec(QStringLiteral(
      "UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 1, CREDITO_DIAS_CC = 2, AGENCIA_CC = '1234' WHERE COD_CC = 2"));
  db.Exec(
      QStringLiteral("INSERT INTO REMESSA_COBRANCA (COD_RC, DATA_RC, CONTA_COBRANCA_RC, ACAO_COBRANCA_RC, "
                     "SITUACAO_RC) VALUES (2, '2025-03-01', 2, '01', 'E')"));
  const int linhas[][3] = {{10, 1, 'E'},  {11, 3, 'E'},  {12, 4, 'E'},  {13, 7, 'U'},
                           {14, 10, 'E'}, {15, 11, 'E'}, {16, 12, 'E'}, {17, 2, 'E'}};
  for (const auto& l : linhas)
    db.Exec(QStringLiteral("INSERT INTO REMESSA_COBRANCA_DUPL (COD_RD, REMESSA_COBRANCA_RD, DUPLICATA_RD, "
                           "SITUACAO_RD) VALUES (%1, 2, %2, '%3')")
                .arg(l[0])
                .arg(l[1])
                .arg(QChar(l[2])));
  db.Exec(QStringLiteral("UPDATE DUPLICATAS SET STATUS_DP = 'C' WHERE ID_DP = 4"));
  db.Exec(QStringLiteral(
      "INSERT INTO TARIFAS_DUPLIC (NUM_TA, ORD_TA, FILIAL_TA, BANCO_TA, CODIGO_TA, NOMEARQ_TA, "
      "DATA_TA, ID_DUPLICATAS_TA, VALOR_TA, VROUTROS_TA) VALUES ('000108', 'A', 2, '237', '02', "
      "'CB140325', '2025-03-15', 12, 2.10, 0)"));
}

class ImportacaoRetornoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepararBradesco(db_);
    con_ = db_.Connect();
    PreencherCatalogo(catalogo_, {{237, "CNAB400", 2, "Entrada Confirmada", 7},
                                  {237, "CNAB400", 6, "Liquidação", 2},
                                  {237, "CNAB400", 9, "Baixado automaticamente", 2},
                                  {136, "CNAB400", 6, "Liquidação", 2},
                                  {1, "CNAB400", 6, "Liquidação", 2},
                                  {1, "CNAB400", 2, "Entrada confirmada", 7}});
    PreencherMotivos(motivos_, {});
    conta_ = TCadastroContasCobranca(con_).Ler(2);
    ASSERT_TRUE(conta_);
  }

  QString Arquivo(const std::vector<Detalhe400>& detalhes,
                  const QString& nome = QStringLiteral("CB150325.RET")) {
    const QString caminho = QDir(dir_.path()).filePath(nome);
    Gravar(caminho, Retorno400Bradesco(detalhes));
    return caminho;
  }

  TImportacaoRetorno Importacao(bool enterModo = false) {
    TContextoRetorno c = Contexto(con_, catalogo_, motivos_);
    c.EnterModo = enterModo;
    return TImportacaoRetorno(c, dados_, boleto_, &cobreBemX_);
  }

  testdb::TestDatabase db_;
  QSqlDatabase con_;
  QTemporaryDir dir_;
  TVTClientDataSet catalogo_;
  TVTClientDataSet motivos_;
  std::optional<TContaCobranca> conta_;
  TDadosRetorno dados_;
  bol::TBolBoleto boleto_;
  TCobreBemXFalso cobreBemX_;
  TMensagensRoteiro mensagens_;
  TMensagensInstaladas instaladas_{mensagens_};
};

const QString kIrregular =
    QStringLiteral("NUMCONTROLE_DI;MOTIVO_DI;DESTACAR;ORDEM;OCORRENCIA_DI;FILIAL_DI;NUM_DI;ORDEM_DI;SACADO");

TEST_F(ImportacaoRetornoTest, CadaOcorrenciaAceitaOuIrregularComOMotivo) {
  struct Caso {
    const char* nome;
    Detalhe400 detalhe;
    QString irregular;  // the expected irregular row; empty: accepted
  };
  Detalhe400 pago = Detalhe400("000101,A,1,1,2", "06")
                        .NossoNumero("00000012345")
                        .Documento("DOC-1")
                        .Valor(150075)
                        .Tarifa(210)
                        .OutrasDespesas(50)
                        .Pago(151075)
                        .Juros(1000)
                        .Credito("170325");
  const Caso casos[] = {
      {"payment accepted", pago, {}},
      // The bank reports the payment again, with another credit date.
      {"second payment of the same receivable", Detalhe400(pago).Credito("180325"),
       "000101,A,1,1,2|Duplicata com Baixa em Duplicidade no Arquivo de Retorno.|" + kVermelho +
           "|0|06|1|000101|A|José Conceição"},
      {"entry confirmed accepted",
       Detalhe400("000102,A,1,3,2", "02").Documento("DOC-3").Valor(234560).Tarifa(150),
       {}},
      {"remittance row reused", Detalhe400("000106,A,1,7,2", "06").Pago(77777),
       "000106,A,1,7,2|A remessa 2 foi reutilizada.|" + kVermelho +
           "|0|06|1|000106|A|Comércio Ação & Cia Ltda"},
      {"settled receivable paid again", Detalhe400("000080,A,1,10,2", "06").Pago(20000).Tarifa(300),
       "000080,A,1,10,2|Duplicata quitada.|" + kVermelho + "|0|06|1|000080|A|José Conceição"},
      {"settled receivable written off",
       Detalhe400("000080,A,1,10,2", "09").Data("160325").Tarifa(120).Iof(5),
       "000080,A,1,10,2|Duplicata quitada.|0|1|09|1|000080|A|José Conceição"},
      {"cancelled receivable", Detalhe400("000103,A,2,4,2", "06").Pago(98000),
       "000103,A,2,4,2|Duplicata cancelada.|" + kVermelho + "|0|06|2|000103|A|Comércio Ação & Cia Ltda"},
      {"receivable not in the remittance", Detalhe400("000105,A,1,6,2", "02"),
       "000105,A,1,6,2|Duplicata não encontrada na remessa 2.|0|1|02|1|000105|A|Maria da Graça Müller"},
      {"remittance of another account", Detalhe400("000090,A,1,8,1", "02"),
       "000090,A,1,8,1|A conta de cobrança selecionada não é igual a da remessa 1.|0|1|02|1|000090|A|José "
       "Conceição"},
      {"receivable missing", Detalhe400("000999,A,1,999,2", "02"),
       "000999,A,1,999,2|Duplicata não encontrada.|0|1|02|0|000999|A|"},
      {"old four-item control number", Detalhe400("000101,A,1,1", "02"),
       "000101,A,1,1|Duplicata enviada no padrão antigo de exportação.|0|1|02|0|||"},
      {"not a control number of this system", Detalhe400("PEDIDO 4711", "02"),
       "PEDIDO 4711|A Duplicata não foi exportada pelo sistema.|0|1|02|0|||"},
      {"code without procedure", Detalhe400("000102,A,1,3,2", "03"),
       "000102,A,1,3,2|Duplicata com procedimento não cadastrado. (03)|" + kAzul +
           "|0|03|1|000102|A|Comércio "
           "Ação & Cia Ltda"},
      {"payment far above the debit", Detalhe400("000107,A,1,11,2", "06").Pago(40000),
       "000107,A,1,11,2|Duplicata com valor de Recebimento maior que o valor de Débito. (Valor Pago: R$ "
       "400,00 => "
       "Valor Débito: R$ 300,00)|" +
           kVermelho + "|0|06|1|000107|A|Indústria São João S/A"},
      {"fee of an earlier return already stored", Detalhe400("000108,A,2,12,2", "02"),
       "000108,A,2,12,2|Duplicata já processada.|0|1|02|2|000108|A|José Conceição"},
  };
  std::vector<Detalhe400> detalhes;
  QStringList esperadas;
  for (const Caso& c : casos) {
    detalhes.push_back(c.detalhe);
    if (!c.irregular.isEmpty()) esperadas << c.irregular;
  }
  TImportacaoRetorno imp = Importacao();
  imp.Importar(&*conta_, Arquivo(detalhes));

  EXPECT_THAT(Linhas(dados_.cdsDuplIrregular(), kIrregular), UnorderedElementsAreArray(esperadas));
  // Highlighted rows first, then by branch and number; the current row is the first.
  EXPECT_EQ(
      Linhas(dados_.cdsDuplIrregular(), QStringLiteral("ORDEM;FILIAL_DI;NUM_DI")),
      QStringList({"0|1|000080", "0|1|000101", "0|1|000102", "0|1|000106", "0|1|000107", "0|2|000103", "1|0|",
                   "1|0|", "1|0|000999", "1|1|000080", "1|1|000090", "1|1|000105", "1|2|000108"}));
  EXPECT_THAT(
      Linhas(dados_.cdsOcorrencias(),
             QStringLiteral("Codigo;Banco;Agencia;ContaCorrente;Carteira;CodigoOcorrencia;NumeroControle;"
                            "NumeroDocumento;NossoNumero;Num;Ord;Filial;Sacado;STATUS;DataVencimento;"
                            "DataOcorrencia;DataCredito;DataCreditoGravar;Pagamento;Procedimento;Motivo")),
      ElementsAre("2|237|1234|0001234|09|02|000102,A,1,3,2           |DOC-3     ||000102|A|1|Comércio Ação & "
                  "Cia Ltda|A|"
                  "2024-04-02|2025-03-15|||N|7|02-Entrada Confirmada",
                  "0|237|1234|0001234|09|06|000101,A,1,1,2           |DOC-1     |00000012345|000101|A|1|José "
                  "Conceição|A|"
                  "2024-04-01|2025-03-15|2025-03-17|2025-03-17|S|2|06-Liquidação Normal"));
  EXPECT_THAT(
      Linhas(dados_.cdsOcorrencias(),
             QStringLiteral("Valor;ValorDuplicata;ValorDebito;ValorCredito;ValorPago;ValorPagoGravar;"
                            "ValorJurosPago;ValorMultaPaga;ValorTarifa;ValorOutrasDespesas;ValorIOF")),
      ElementsAre("2345.6|2345.6|2345.6|0|0|0|0|0|1.5|0|0",
                  "1500.75|1500.75|1500.75|1510.75|1510.75|1510.75|10|0|2.1|0.5|0"));

  // The reasons of the accepted occurrences (the layout's texts).
  EXPECT_THAT(Linhas(dados_.cdsMotivosOcorrencia(), QStringLiteral("Ocorrencia;CodOcor;Descricao")),
              ElementsAre("0|00|00-Titulo pago com dinheiro", "2|00|00-Ocorrencia aceita"));

  // Fees: the accepted occurrences and the write-off of the settled one.
  EXPECT_THAT(
      Linhas(dados_.cdsTarifas(), QStringLiteral("NUM_TA;ORD_TA;FILIAL_TA;BANCO_TA;CODIGO_TA;NOMEARQ_TA;"
                                                 "DATA_TA;ID_DUPLICATAS_TA;VALOR_TA;VROUTROS_TA;"
                                                 "DATACREDITO_TA")),
      UnorderedElementsAreArray(
          {QStringLiteral("000101|A|1|237|06|CB150325|2025-03-15|1|2.1|0.5|2025-03-17"),
           QStringLiteral("000102|A|1|237|02|CB150325|2025-03-15|3|1.5|0|2025-03-15"),
           QStringLiteral("000080|A|1|237|09|CB150325|2025-03-16|10|1.2|0.05|2025-03-16")}));

  const TEstadoRetorno& e = imp.Estado();
  EXPECT_EQ(e.Remessa, 15);
  EXPECT_EQ(e.TotalDuplic.ToString(), "3846.35");
  EXPECT_EQ(e.TotalTitulo.ToString(), "3846.35");
  EXPECT_EQ(e.TotalReceb.ToString(), "1510.75");
  EXPECT_EQ(e.Tarifas.ToString(), "4.8");
  EXPECT_EQ(e.OutrosValores.ToString(), "0.55");
  EXPECT_EQ(e.FFiliais, QList<int>({1}));
  EXPECT_EQ(e.FOcorrencias, QStringList({QStringLiteral("06"), QStringLiteral("02")}));
  EXPECT_TRUE(e.FMotivoCadastrado);
  EXPECT_FALSE(e.FBaixaSemPago);

  // The codes the bank's table did not know yet are registered once each.
  EXPECT_THAT(LinhasSql(con_, QStringLiteral("SELECT COD_OC, DESCR_OC, SIT_OC, PROCEDIMENTO_OC FROM OCORRBCO "
                                             "WHERE BANCO_OC = '237' ORDER BY COD_OC")),
              ElementsAre("02|00-Ocorrencia aceita|-1|P", "06|00-Titulo pago com dinheiro|-1|Q"));

  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Titulo, QStringLiteral("Duplicatas irregulares"));
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto,
            QStringLiteral(
                "Este retorno possui duplicatas com situação irregular. É possível conferir clicando na aba "
                "\"Duplicatas Irregulares\""));

  // A new import empties the datasets first and leaves the grid on its first row.
  dados_.cdsDuplIrregular().Last();
  imp.Importar(&*conta_, Arquivo(detalhes));
  EXPECT_EQ(dados_.cdsDuplIrregular().RecordCount(), 13);
  EXPECT_EQ(dados_.cdsDuplIrregular().RecNo(), 1);
  EXPECT_EQ(dados_.cdsOcorrencias().RecordCount(), 2);
}

TEST_F(ImportacaoRetornoTest, RecusasAntesDeLer) {
  const QString arquivo = Arquivo({});
  const QString teste = Arquivo({}, QStringLiteral("CB150325.rst"));
  TContaCobranca semCodigo = *conta_;
  semCodigo.COD_CC.reset();
  TContaCobranca outroBanco = *conta_;
  outroBanco.BANCO_CO = QStringLiteral("999");
  TContaCobranca cobreBemX = *conta_;
  cobreBemX.TIPO_CONFIG_CC = 0;
  struct Caso {
    const char* nome;
    bool enterModo;
    const TContaCobranca* conta;
    QString arquivo;
    QString mensagem;
  };
  const Caso casos[] = {
      {"Enter mode", true, &*conta_, arquivo,
       QStringLiteral(
           "Falha ao importar a remessa. Se o problema persistir entre em contato com o suporte técnico.")},
      {"no account", false, nullptr, arquivo,
       QStringLiteral("É necessário selecionar uma conta de cobrança.")},
      {"account not saved", false, &semCodigo, arquivo,
       QStringLiteral("É necessário selecionar uma conta de cobrança.")},
      {"no file", false, &*conta_, arquivo + QStringLiteral("x"),
       QStringLiteral("O arquivo de retorno não existe.")},
      {"file field empty", false, &*conta_, QStringLiteral("  "),
       QStringLiteral("É necessário selecionar o arquivo de retorno.")},
      {"bank not served", false, &outroBanco, arquivo,
       QStringLiteral("Banco não suportado para este tipo de configuração.")},
      {"Bradesco test file", false, &*conta_, teste,
       QStringLiteral("O arquivo de retorno que está sendo importado é um retorno de testes do Bradesco.")},
  };
  for (const Caso& c : casos) {
    TImportacaoRetorno imp = Importacao(c.enterModo);
    try {
      imp.Importar(c.conta, c.arquivo);
      ADD_FAILURE() << c.nome << ": not refused";
    } catch (const ERetorno& e) {
      EXPECT_EQ(e.Message(), c.mensagem) << c.nome;
    }
  }
  // A CobreBemX account on a workstation without the component.
  TImportacaoRetorno semComponente(Contexto(con_, catalogo_, motivos_), dados_, boleto_, nullptr);
  EXPECT_THROW(semComponente.Importar(&cobreBemX, arquivo), ECobreBemX);
  EXPECT_TRUE(mensagens_.Mostradas().empty());
  EXPECT_EQ(LinhasSql(con_, QStringLiteral("SELECT COUNT(*) FROM OCORRBCO")),
            QStringList({QStringLiteral("2")}));
  // The test-file rule is Bradesco's: for an account of another bank the
  // same file is refused as another bank's file, naming both banks.
  TContaCobranca bb = *conta_;
  bb.BANCO_CO = QStringLiteral("001");
  try {
    Importacao().Importar(&bb, teste);
    ADD_FAILURE() << "another bank's file not refused";
  } catch (const ERetorno& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("O arquivo de retorno é do banco 237 ("))) << e.what();
    EXPECT_TRUE(e.Message().contains(QStringLiteral("\" é do banco 001 ("))) << e.what();
  }
  EXPECT_EQ(LinhasSql(con_, QStringLiteral("SELECT COUNT(*) FROM OCORRBCO")),
            QStringList({QStringLiteral("2")}));
}

TEST_F(ImportacaoRetornoTest, UnicredLeONumeroDeControleDoDocumento) {
  // The Unicred return of the fixtures, its first title carrying "RM" and the
  // key of receivable 1's row in remittance 2 as the document number.
  QFile modelo(testdb::FixturesDir() + QStringLiteral("/../136/retorno400.ret"));
  ASSERT_TRUE(modelo.open(QIODevice::ReadOnly));
  QList<QByteArray> linhas = modelo.readAll().split('\n');
  linhas[1].replace(116, 10, "RM00000010");
  const QString arquivo = QDir(dir_.path()).filePath(QStringLiteral("UN140325.RET"));
  Gravar(arquivo, linhas.join('\n').toStdString());
  TContaCobranca unicred = *conta_;
  unicred.BANCO_CO = QStringLiteral("136");
  // The beneficiary of that file.
  unicred.NUMINSC_CO = QStringLiteral("11222333000181");
  unicred.AGENCIA_CC = QStringLiteral("1234");
  unicred.NUMCONTA_CC = QStringLiteral("123456");
  unicred.CEDENTE_CC = QStringLiteral("98765");
  // Receivable 1 worth the file's title: its payment is checked against
  // what the receivable owes.
  db_.Exec(QStringLiteral("UPDATE DUPLICATAS SET VALOR_DP = 123.45 WHERE ID_DP = 1"));

  TImportacaoRetorno imp = Importacao();
  imp.Importar(&unicred, arquivo);
  EXPECT_THAT(
      Linhas(dados_.cdsOcorrencias(), QStringLiteral("NumeroControle;NumeroDocumento;Num;Ord;Filial;Sacado")),
      ElementsAre("RM00000010|000101|000101|A|1|José Conceição"));
}

// The file the user picked is the bank's evidence: the import reads it and
// never writes it, whether it is Windows-1252 or UTF-8 (converted in
// memory), also from a folder the user cannot write to.
TEST_F(ImportacaoRetornoTest, ArquivoEscolhidoFicaIntacto) {
  // The document number "NF-Ç" in UTF-8 and in Windows-1252 (the builder
  // counts bytes: one blank more keeps the record 400 characters long).
  const std::string base =
      Retorno400Bradesco({Detalhe400("000101,A,1,1,2", "06").Pago(150075).Documento("NF-Ç")});
  std::string utf8 = base;
  utf8.replace(utf8.find("NF-Ç"), 5, "NF-Ç ");
  std::string latin = base;
  latin.replace(latin.find("NF-Ç"), 5, "NF-\xC7 ");
  struct Caso {
    const char* nome;
    std::string bytes;
  };
  const Caso casos[] = {{"Windows-1252", latin}, {"UTF-8", utf8}};
  for (const Caso& c : casos) {
    QTemporaryDir pasta;
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("CB150325.RET"));
    Gravar(arquivo, c.bytes);
    QFile::setPermissions(arquivo, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    TImportacaoRetorno imp = Importacao();
    imp.Importar(&*conta_, arquivo);
    EXPECT_THAT(Linhas(dados_.cdsOcorrencias(), QStringLiteral("Num;NumeroDocumento;ValorPago")),
                ElementsAre("000101|NF-Ç      |1500.75"))
        << c.nome;
    QFile lido(arquivo);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly)) << c.nome;
    EXPECT_EQ(lido.readAll().toStdString(), c.bytes) << c.nome;
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList({QStringLiteral("CB150325.RET")})) << c.nome;
    QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
}

TEST_F(ImportacaoRetornoTest, RetornoVazioAvisaETomaASequencia) {
  TImportacaoRetorno imp = Importacao();
  imp.Importar(&*conta_, Arquivo({}));
  EXPECT_EQ(imp.Estado().Remessa, 15);
  EXPECT_TRUE(dados_.cdsOcorrencias().IsEmpty());
  EXPECT_TRUE(dados_.cdsDuplIrregular().IsEmpty());
  EXPECT_TRUE(dados_.cdsTarifas().IsEmpty());
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Titulo, QStringLiteral("Duplicatas não encontradas"));
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto,
            QStringLiteral(
                "Não foram encontradas duplicatas neste retorno. É possível conferir abrindo o arquivo em "
                "um editor de textos."));
}

TEST_F(ImportacaoRetornoTest, MesmaDuplicataCodigoEDataSomamUmaTarifa) {
  const Detalhe400 d = Detalhe400("000102,A,1,3,2", "02").Tarifa(150).OutrasDespesas(20).Iof(5);
  TImportacaoRetorno imp = Importacao();
  // Two records of the same fees, told apart by the document number (the
  // same record twice would be a damaged file).
  imp.Importar(&*conta_, Arquivo({d, Detalhe400(d).Documento("DOC-2")}));
  EXPECT_EQ(dados_.cdsOcorrencias().RecordCount(), 2);
  EXPECT_THAT(Linhas(dados_.cdsTarifas(), QStringLiteral("NUM_TA;CODIGO_TA;VALOR_TA;VROUTROS_TA")),
              ElementsAre("000102|02|3|0.5"));
  EXPECT_EQ(imp.Estado().Tarifas.ToString(), "3");
  EXPECT_EQ(imp.Estado().OutrosValores.ToString(), "0.5");
}

TEST_F(ImportacaoRetornoTest, NossoNumeroQuandoAEmpresaPermite) {
  db_.Exec(QStringLiteral(
      "UPDATE DUPLICATAS SET NUMDUPBANCO_DP = '00000054321', CONTABANCO_DP = 'BRD01' WHERE ID_DP = 2"));
  const Detalhe400 d = Detalhe400("PEDIDO 4712", "06").NossoNumero("00000054321").Pago(150075);
  const QString arquivo = Arquivo({d});
  {
    TImportacaoRetorno imp = Importacao();
    imp.Importar(&*conta_, arquivo);
    EXPECT_THAT(Linhas(dados_.cdsDuplIrregular(), QStringLiteral("MOTIVO_DI;NOSSONUMERO_DI")),
                ElementsAre("A Duplicata não foi exportada pelo sistema.|00000054321"));
  }
  db_.Exec(
      QStringLiteral("INSERT INTO PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) VALUES ('TESSALY', "
                     "'PERMITE_IMPORTAR_NOSSONUMERO', 'S')"));
  TImportacaoRetorno imp = Importacao();
  imp.Importar(&*conta_, arquivo);
  EXPECT_TRUE(dados_.cdsDuplIrregular().IsEmpty());
  // Both remittance checks are skipped; the amount owed is read as for a
  // match by control number; the receivable found travels with the row for
  // processing.
  EXPECT_THAT(
      Linhas(dados_.cdsOcorrencias(),
             QStringLiteral("Num;Ord;Filial;NumeroControle;Sacado;DataVencimento;ValorDuplicata;ValorDebito;"
                            "Pagamento;ID_DP;Remessa;STATUS;TOTALPAGO")),
      ElementsAre(
          "000101|B|1|PEDIDO 4712              |José Conceição|2024-05-01|1500.75|1500.75|S|2|-3|A|0"));
  EXPECT_THAT(Linhas(dados_.cdsTarifas(), QStringLiteral("NUM_TA;ORD_TA;ID_DUPLICATAS_TA")),
              ElementsAre("000101|B|2"));
}

// Matching by nosso número never guesses: an empty or all-zero number is
// not looked up, another account's receivable is not taken, and a number
// two receivables of the account share matches neither.
TEST_F(ImportacaoRetornoTest, NossoNumeroSemCorrespondenciaSegura) {
  db_.Exec(
      QStringLiteral("INSERT INTO PARAM (GRUPO_PA, PARAM_PA, VALOR_PA) VALUES ('TESSALY', "
                     "'PERMITE_IMPORTAR_NOSSONUMERO', 'S')"));
  // Receivables with an empty or all-zero number on the account, one of
  // another account, and two of this account sharing a number.
  db_.Exec(QStringLiteral("UPDATE DUPLICATAS SET NUMDUPBANCO_DP = '', CONTABANCO_DP = 'BRD01' WHERE ID_DP = 2"));
  db_.Exec(QStringLiteral(
      "UPDATE DUPLICATAS SET NUMDUPBANCO_DP = '00000000000', CONTABANCO_DP = 'BRD01' WHERE ID_DP = 5"));
  db_.Exec(QStringLiteral(
      "UPDATE DUPLICATAS SET NUMDUPBANCO_DP = '00000011111', CONTABANCO_DP = 'BB01' WHERE ID_DP = 6"));
  db_.Exec(QStringLiteral(
      "UPDATE DUPLICATAS SET NUMDUPBANCO_DP = '00000022222', CONTABANCO_DP = 'BRD01' WHERE ID_DP IN (11, 12)"));
  struct Caso {
    const char* nome;
    const char* nossoNumero;
    const char* motivo;
  };
  const Caso casos[] = {
      {"all-zero number", "00000000000", "A Duplicata não foi exportada pelo sistema."},
      {"blank number", "           ", "A Duplicata não foi exportada pelo sistema."},
      {"another account's receivable", "00000011111", "A Duplicata não foi exportada pelo sistema."},
      {"two receivables of the account", "00000022222",
       "O nosso número 00000022222 pertence a mais de uma duplicata desta conta de cobrança; a ocorrência "
       "não foi aplicada a nenhuma delas."},
  };
  for (const Caso& c : casos) {
    TImportacaoRetorno imp = Importacao();
    imp.Importar(&*conta_,
                 Arquivo({Detalhe400("PEDIDO 4713", "06").NossoNumero(c.nossoNumero).Pago(150075)}));
    EXPECT_TRUE(dados_.cdsOcorrencias().IsEmpty()) << c.nome;
    EXPECT_THAT(Linhas(dados_.cdsDuplIrregular(), QStringLiteral("MOTIVO_DI;NUM_DI")),
                ElementsAre(QString::fromUtf8(c.motivo) + QStringLiteral("|")))
        << c.nome;
  }
}

TEST_F(ImportacaoRetornoTest, PagamentoMenorQueODebitoAvisaQuandoAContaPede) {
  db_.Exec(
      QStringLiteral("INSERT INTO CONTAS_COBRANCA_PARAMETROS VALUES (3, 2, 'ALERTA_DUP_VALOR_MENOR', 'S')"));
  TImportacaoRetorno imp = Importacao();
  // 1,400.00 against 1,500.75: less, within the ten percent that settles it.
  imp.Importar(&*conta_, Arquivo({Detalhe400("000101,A,1,1,2", "06").Pago(140000)}));
  EXPECT_TRUE(imp.Estado().PagamentoMenor);
  EXPECT_EQ(dados_.cdsOcorrencias().RecordCount(), 1);
  ASSERT_EQ(mensagens_.Mostradas().size(), 1u);
  EXPECT_EQ(mensagens_.Mostradas()[0].Titulo, QStringLiteral("Pagamento menor"));
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto,
            QStringLiteral(
                "Este retorno possui duplicatas com valor de pagamento menor que o valor da duplicata."));
}

// ---------------------------------------------------------------------------
// The CobreBemX path

// The fake component hands over the occurrences the test prepared.
class TCobreBemXRetorno : public TCobreBemXFalso {
 public:
  std::vector<TCobreBemXOcorrencia> Preparadas;
  void CarregaArquivosRetorno() override {
    for (const TCobreBemXOcorrencia& p : Preparadas) OcorrenciasCobranca.Add() = p;
    ArquivoRetorno.Sequencia = 7;
  }
};

TCobreBemXOcorrencia OcorrenciaX(const char* controle, const char* codigo) {
  TCobreBemXOcorrencia o;
  o.NumeroControle = QString::fromUtf8(controle);
  o.CodigoOcorrencia = QString::fromLatin1(codigo);
  o.NossoNumero = QStringLiteral("12345670000000008");
  o.Agencia = QStringLiteral("1234-3");
  o.ContaCorrente = QStringLiteral("12345-6");
  o.Carteira = QStringLiteral("17");
  o.CodigoCedente = QStringLiteral("1234567");
  o.DataOcorrencia = QStringLiteral("14/03/2025");
  return o;
}

TEST(ImportacaoRetornoCobreBemX, OcorrenciasDoComponente) {
  testdb::TestDatabase db;
  db.Exec(QStringLiteral("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 0 WHERE COD_CC = 1"));
  QSqlDatabase con = db.Connect();
  TVTClientDataSet catalogo;
  TVTClientDataSet motivos;
  // CNAB 240 accounts take the procedure from FEBRABAN240 and the description from CNAB240.
  PreencherCatalogo(catalogo, {{1, "FEBRABAN240", 6, "Liquidação F", 2},
                               {1, "CNAB240", 6, "Liquidação", 9},
                               {1, "FEBRABAN240", 10, "Baixa F", 11},
                               {1, "CNAB240", 10, "Baixa solicitada", 9}});
  PreencherMotivos(motivos, {});
  const std::optional<TContaCobranca> conta = TCadastroContasCobranca(con).Ler(1);
  ASSERT_TRUE(conta);

  TCobreBemXRetorno componente;
  // A payment of receivable 8 that the component does not flag (Banco do
  // Brasil "06" is one anyway), without a credit date.
  TCobreBemXOcorrencia pago = OcorrenciaX("000090,A,1,8,1", "06");
  pago.DataCredito = QStringLiteral("00/00/0000");
  pago.ValorPago = *bol::Money::Parse("350");
  pago.ValorCredito = *bol::Money::Parse("348.5");
  pago.ValorTaxaCobranca = *bol::Money::Parse("1.5");
  pago.ValorJurosPago = *bol::Money::Parse("2");
  pago.ValorMultaPaga = *bol::Money::Parse("3");
  pago.ValorIOF = *bol::Money::Parse("0.25");
  pago.MotivosOcorrencia.Add() = {QStringLiteral("00"), QStringLiteral("Título pago com dinheiro")};
  pago.DadosOcorrencia.Add() = {QStringLiteral("TIPO DE COBRANÇA"), QStringLiteral("1"), 0};
  pago.DadosOcorrencia.Add() = {QStringLiteral("Valor do Título"), QString(), 350.0};
  // Bank charges only.
  TCobreBemXOcorrencia tarifa = OcorrenciaX("", "28");
  tarifa.NossoNumero = QString(18, QLatin1Char(' '));
  tarifa.ValorTaxaCobranca = *bol::Money::Parse("2");
  tarifa.ValorOutrasDespesas = *bol::Money::Parse("0.4");
  // Não baixar: no payment, though the component says so; no date.
  TCobreBemXOcorrencia baixa = OcorrenciaX("000091,A,1,9,1", "10");
  baixa.Pagamento = true;
  baixa.DataOcorrencia = QStringLiteral("  /  /20  ");
  // A code the catalogue does not know, read as a number in the reason.
  TCobreBemXOcorrencia desconhecida = OcorrenciaX("000090,A,1,8,1", "07");
  componente.Preparadas = {pago, tarifa, baixa, desconhecida};

  QTemporaryDir dir;
  const QString arquivo = QDir(dir.path()).filePath(QStringLiteral("IEDCBR01.ret"));
  Gravar(arquivo, "qualquer conteúdo");
  TDadosRetorno dados;
  bol::TBolBoleto boleto;
  TMensagensRoteiro mensagens;
  TMensagensInstaladas instaladas(mensagens);
  TImportacaoRetorno imp(Contexto(con, catalogo, motivos), dados, boleto, &componente);
  imp.Importar(&*conta, arquivo);

  EXPECT_EQ(componente.ArquivoRetorno.Diretorio, dir.path() + QStringLiteral("/"));
  EXPECT_EQ(componente.ArquivoRetorno.Arquivo, QStringLiteral("IEDCBR01.ret"));
  EXPECT_EQ(componente.ArquivoRetorno.Layout, QStringLiteral("CNAB240"));
  EXPECT_EQ(imp.Estado().Remessa, 7);

  EXPECT_THAT(
      Linhas(dados.cdsOcorrencias(),
             QStringLiteral("Codigo;Agencia;ContaCorrente;Carteira;CodigoCedente;CodigoOcorrencia;"
                            "NumeroControle;NossoNumero;Num;Ord;Filial;Sacado;Pagamento;Procedimento;Motivo;"
                            "DataOcorrencia;DataCredito;TipoCobranca")),
      ElementsAre("0|1234-3|12345-6|17|1234567|06|000090,A,1,8,1|12345670000000008|000090|A|1|José "
                  "Conceição|S|2|06 - Título pago com dinheiro|2025-03-14||1",
                  "2|1234-3|12345-6|17|1234567|10|000091,A,1,9,1|12345670000000008|000091|A|1|Comércio "
                  "Ação & Cia Ltda|N|11|10 - Baixa solicitada|||"));
  // The update scripts set BB_NAO_SOMAR_MULTA_DESPESA: Banco do Brasil's fine
  // counts as interest, beside the interest itself. The value comes from the data item "Valor do Título",
  // or from the receivable when the occurrence has no data items.
  EXPECT_THAT(
      Linhas(dados.cdsOcorrencias(),
             QStringLiteral("Valor;ValorDuplicata;ValorCredito;ValorPago;ValorJurosPago;ValorMultaPaga;"
                            "ValorTarifa;ValorOutrasDespesas")),
      ElementsAre("350|350|348.5|350|5|0|1.5|0.25", "640|640|0|0|0|0|0|0"));
  EXPECT_THAT(Linhas(dados.cdsDadosOcorrencia(), QStringLiteral("Ocorrencia;Nome;ValorTexto;ValorNumerico")),
              ElementsAre("0|TIPO DE COBRANÇA|1|0", "0|Valor do Título||350"));
  EXPECT_THAT(Linhas(dados.cdsMotivosOcorrencia(), QStringLiteral("Ocorrencia;CodOcor;Descricao")),
              ElementsAre("0|00|Título pago com dinheiro"));
  EXPECT_THAT(Linhas(dados.cdsDuplIrregular(), kIrregular),
              ElementsAre("000090,A,1,8,1|Duplicata com procedimento não cadastrado. (7)|" + kAzul +
                          "|0|07|1|000090|A|José Conceição"));
  EXPECT_THAT(
      Linhas(dados.cdsTarifas(), QStringLiteral("NUM_TA;ORD_TA;FILIAL_TA;BANCO_TA;CODIGO_TA;NOMEARQ_TA;"
                                                "DATA_TA;ID_DUPLICATAS_TA;VALOR_TA;VROUTROS_TA;"
                                                "DATACREDITO_TA")),
      ElementsAre("000090|A|1|001|06|IEDCBR01|2025-03-14|8|1.5|0.25|2025-03-14",
                  "000000|0|0|001|28|IEDCBR01|2025-03-14|0|2|0.4|2025-03-14",
                  "000091|A|1|001|10|IEDCBR01|1899-12-31|9|0|0|1899-12-31"));
  // The new code takes the component's own payment flag.
  EXPECT_THAT(LinhasSql(con, QStringLiteral("SELECT COD_OC, DESCR_OC, SIT_OC, PROCEDIMENTO_OC FROM OCORRBCO "
                                            "WHERE BANCO_OC = '001' ORDER BY COD_OC")),
              ElementsAre("02|Entrada confirmada|02|7", "06|Liquidação||2", "10|Baixa solicitada|-1|Q"));
}

// A record of bank charges only (no control number, no nosso número) bounds
// its fee by the title's value as an accepted row does: beyond it, an
// irregular row naming the fee, and no fee stored.
TEST(ImportacaoRetornoCobreBemX, TarifaSemControleAcimaDoTituloNaoERegistrada) {
  testdb::TestDatabase db;
  db.Exec(QStringLiteral("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 0 WHERE COD_CC = 1"));
  QSqlDatabase con = db.Connect();
  TVTClientDataSet catalogo;
  TVTClientDataSet motivos;
  PreencherCatalogo(catalogo, {{1, "FEBRABAN240", 28, "Débito de tarifas", 8}});
  PreencherMotivos(motivos, {});
  const std::optional<TContaCobranca> conta = TCadastroContasCobranca(con).Ler(1);
  ASSERT_TRUE(conta);
  TCobreBemXRetorno componente;
  auto tarifa = [](const char* valor, double titulo) {
    TCobreBemXOcorrencia o = OcorrenciaX("", "28");
    o.NossoNumero = QString(18, QLatin1Char(' '));
    o.ValorTaxaCobranca = *bol::Money::Parse(valor);
    o.DadosOcorrencia.Add() = {QStringLiteral("Valor do Título"), QString(), titulo};
    return o;
  };
  componente.Preparadas = {tarifa("99999999999.99", 100.0), tarifa("2", 100.0)};
  QTemporaryDir dir;
  const QString arquivo = QDir(dir.path()).filePath(QStringLiteral("IEDCBR02.ret"));
  Gravar(arquivo, "qualquer conteúdo");
  TDadosRetorno dados;
  bol::TBolBoleto boleto;
  TMensagensRoteiro mensagens;
  TMensagensInstaladas instaladas(mensagens);
  TImportacaoRetorno imp(Contexto(con, catalogo, motivos), dados, boleto, &componente);
  imp.Importar(&*conta, arquivo);

  EXPECT_THAT(Linhas(dados.cdsDuplIrregular(), QStringLiteral("NUM_DI;MOTIVO_DI;OCORRENCIA_DI")),
              ElementsAre("000000|Tarifa de R$ 99.999.999.999,99 maior que o valor do título (R$ 100,00): a "
                          "ocorrência não foi aplicada.|28"));
  EXPECT_THAT(Linhas(dados.cdsTarifas(), QStringLiteral("NUM_TA;CODIGO_TA;VALOR_TA")),
              ElementsAre("000000|28|2"));
}

// A failure of the walk on the second occurrence ends the import with its
// message and leaves none of the rows of the first: the walk never reached
// the rest of the file.
TEST(ImportacaoRetornoCobreBemX, DataInvalidaEncerraAImportacaoSemLinhas) {
  testdb::TestDatabase db;
  db.Exec(QStringLiteral("UPDATE CONTAS_COBRANCA SET TIPO_CONFIG_CC = 0 WHERE COD_CC = 1"));
  QSqlDatabase con = db.Connect();
  TVTClientDataSet catalogo;
  TVTClientDataSet motivos;
  PreencherCatalogo(catalogo, {{1, "FEBRABAN240", 2, "Entrada confirmada", 7}});
  PreencherMotivos(motivos, {});
  const std::optional<TContaCobranca> conta = TCadastroContasCobranca(con).Ler(1);
  ASSERT_TRUE(conta);
  TCobreBemXRetorno componente;
  TCobreBemXOcorrencia invalida = OcorrenciaX("000091,A,1,9,1", "02");
  invalida.DataOcorrencia = QStringLiteral("31/02/2025");
  componente.Preparadas = {OcorrenciaX("PEDIDO 1", "02"), invalida};
  QTemporaryDir dir;
  const QString arquivo = QDir(dir.path()).filePath(QStringLiteral("IEDCBR02.ret"));
  Gravar(arquivo, "x");
  TDadosRetorno dados;
  bol::TBolBoleto boleto;
  TMensagensRoteiro mensagens;
  TMensagensInstaladas instaladas(mensagens);
  TImportacaoRetorno imp(Contexto(con, catalogo, motivos), dados, boleto, &componente);
  try {
    imp.Importar(&*conta, arquivo);
    ADD_FAILURE() << "an invalid date was accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'31/02/2025' não é uma data válida."));
  }
  EXPECT_TRUE(dados.cdsDuplIrregular().IsEmpty());
  EXPECT_TRUE(dados.cdsOcorrencias().IsEmpty());
  EXPECT_TRUE(dados.cdsTarifas().IsEmpty());
  EXPECT_TRUE(mensagens.Mostradas().empty());
}

}  // namespace

namespace {

// The lines of a return file's bytes (CR LF) and the bytes of lines.
QList<QByteArray> LinhasDe(const std::string& bytes) {
  QList<QByteArray> l = QByteArray::fromStdString(bytes).split('\n');
  for (QByteArray& x : l)
    if (x.endsWith('\r')) x.chop(1);
  while (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
  return l;
}

std::string Bytes(const QList<QByteArray>& linhas, const char* fim = "\r\n") {
  std::string s;
  for (const QByteArray& l : linhas) s += l.toStdString() + fim;
  return s;
}

}  // namespace

// A damaged return is refused by the reader with a message naming the line,
// and nothing of it reaches the import: no occurrence, no irregular row, no
// fee, no new bank occurrence code. The import walks each title as it is
// read, and the file's checks come after the titles: a file damaged after
// its titles has had them walked (the first one registering its bank code)
// before it is refused, and that is undone.
TEST_F(ImportacaoRetornoTest, RetornoDanificadoRecusadoSemNadaImportado) {
  const std::string inteiro = Retorno400Bradesco(
      {Detalhe400("000101,A,1,1,2", "06").Pago(151075).Tarifa(210), Detalhe400("000102,A,1,3,2", "77").Tarifa(150)});
  struct Caso {
    const char* nome;
    std::function<void(QList<QByteArray>&)> danificar;
    const char* inicio;  // the message starts with it
  };
  const Caso casos[] = {
      {"no trailer", [](QList<QByteArray>& l) { l.removeLast(); }, "Linha 3: arquivo de retorno incompleto"},
      {"cut in the middle of the last title", [](QList<QByteArray>& l) {
         l.removeLast();
         l.last().truncate(200);
       }, "Linha 3: arquivo de retorno incompleto"},
      {"type byte damaged", [](QList<QByteArray>& l) { l[2][0] = 'X'; }, "Linha 3: registro de tipo \"X\" desconhecido"},
      {"trailer damaged after the titles", [](QList<QByteArray>& l) { l.last()[0] = 'X'; },
       "Linha 4: arquivo de retorno incompleto"},
  };
  for (const Caso& c : casos) {
    QList<QByteArray> linhas = LinhasDe(inteiro);
    c.danificar(linhas);
    const QString arquivo = QDir(dir_.path()).filePath(QStringLiteral("CB160325.RET"));
    Gravar(arquivo, Bytes(linhas));
    TImportacaoRetorno imp = Importacao();
    try {
      imp.Importar(&*conta_, arquivo);
      ADD_FAILURE() << c.nome << ": not refused";
    } catch (const std::exception& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(c.inicio))) << c.nome << ": " << e.what();
    }
    EXPECT_TRUE(dados_.cdsOcorrencias().IsEmpty()) << c.nome;
    EXPECT_TRUE(dados_.cdsDuplIrregular().IsEmpty()) << c.nome;
    EXPECT_TRUE(dados_.cdsTarifas().IsEmpty()) << c.nome;
    EXPECT_EQ(boleto_.ListadeBoletos().Count(), 0) << c.nome;
  }
  EXPECT_EQ(LinhasSql(con_, QStringLiteral("SELECT COUNT(*) FROM OCORRBCO")), QStringList({QStringLiteral("2")}));
  // The whole file is read, and its payment registers the bank's code.
  const QString inteiroArquivo = QDir(dir_.path()).filePath(QStringLiteral("CB160325.RET"));
  Gravar(inteiroArquivo, inteiro);
  Importacao().Importar(&*conta_, inteiroArquivo);
  EXPECT_THAT(Linhas(dados_.cdsOcorrencias(), QStringLiteral("Num;CodigoOcorrencia")), ElementsAre("000101|06"));
  EXPECT_EQ(LinhasSql(con_, QStringLiteral("SELECT COUNT(*) FROM OCORRBCO")), QStringList({QStringLiteral("3")}));
}

// The error segments W of a CNAB 240 return become irregular rows with their
// reason the same way whatever the file's line ends and encoding: the import
// takes them from the reader's own lines.
TEST_F(ImportacaoRetornoTest, SegmentosWEmQualquerFimDeLinhaECodificacao) {
  PreencherMotivos(motivos_, {{5, "Agência cobradora inválida"}});
  QFile modelo(testdb::FixturesDir() + QStringLiteral("/../237/retorno240.ret"));
  ASSERT_TRUE(modelo.open(QIODevice::ReadOnly));
  QList<QByteArray> linhas = LinhasDe(modelo.readAll().toStdString());
  // The file is the account's: its beneficiary's CNPJ.
  for (QByteArray& l : linhas) l.replace("11222333000181", "12345678000195");
  // A segment W after the first title's U: code "02" at 16-17, motive 005 at 29-31.
  QByteArray w = linhas[3];
  w.replace(13, 1, "W").replace(15, 2, "02").replace(28, 3, "005");
  linhas.insert(4, w);
  // Segments numbered in their batch where they now stand (9-13).
  int noLote = 0;
  for (QByteArray& l : linhas) {
    if (l.size() < 240) continue;
    if (l[7] == '1') noLote = 0;
    if (l[7] == '3') l.replace(8, 5, QByteArray::number(++noLote).rightJustified(5, '0'));
  }
  QByteArray& lote = linhas[linhas.size() - 2];
  lote.replace(17, 6, QByteArray::number(lote.mid(17, 6).toInt() + 1).rightJustified(6, '0'));
  const std::string texto = Bytes(linhas, "\n");
  const QString t = QString::fromLatin1(QByteArray::fromStdString(texto));
  auto utf16 = [&t](bool le) {
    std::string s = le ? std::string("\xFF\xFE") : std::string("\xFE\xFF");
    for (const QChar c : t) {
      const char a = static_cast<char>(c.unicode() & 0xFF), b = static_cast<char>(c.unicode() >> 8);
      s += le ? std::string{a, b} : std::string{b, a};
    }
    return s;
  };
  struct Caso {
    const char* nome;
    std::string bytes;
  };
  // A character outside the Basic Multilingual Plane in the header's
  // company name: one character of the 240, two UTF-16 units.
  QString comEmoji = t;
  comEmoji.replace(80, 1, QString::fromUcs4(U"\U0001F600", 1));
  std::string utf16ComEmoji("\xFF\xFE");
  for (const QChar c : comEmoji)
    utf16ComEmoji += std::string{static_cast<char>(c.unicode() & 0xFF), static_cast<char>(c.unicode() >> 8)};
  const Caso casos[] = {
      {"LF", texto},
      {"UTF-16 LE, a character outside the BMP in the header", utf16ComEmoji},
      {"CR LF", Bytes(linhas, "\r\n")},
      {"CR", Bytes(linhas, "\r")},
      {"UTF-8 BOM", "\xEF\xBB\xBF" + Bytes(linhas, "\r\n")},
      {"UTF-16 LE", utf16(true)},
      {"UTF-16 BE", utf16(false)},
  };
  for (const Caso& c : casos) {
    const QString arquivo = QDir(dir_.path()).filePath(QStringLiteral("CB170325.RET"));
    Gravar(arquivo, c.bytes);
    Importacao().Importar(&*conta_, arquivo);
    EXPECT_TRUE(Linhas(dados_.cdsDuplIrregular(), QStringLiteral("MOTIVO_DI")).contains(
        QStringLiteral("Agência cobradora inválida")))
        << c.nome;
  }
}

// The lookups the import makes for each occurrence in tables that grow with
// the site's history are served by an index (the plan isql gives for them on
// the updated ERP database): a lookup that wraps the column in a function,
// or a table without the index, reads every row for each occurrence.
TEST(ImportacaoRetornoConsultas, UsamOIndice) {
  struct Caso {
    const char* nome;
    QString sql;
    const char* indice;
  };
  const Caso casos[] = {
      {"receivables by nosso número",
       SqlDuplicatasPorNossoNumero()
           .replace(QStringLiteral(":NOSSO_NUM_COM_BRANCOS"), QStringLiteral("'00000054321'"))
           .replace(QStringLiteral(":NOSSO_NUM"), QStringLiteral("'00000054321'"))
           .replace(QStringLiteral(":CONTA"), QStringLiteral("'BRD01'")),
       "INDEX (IX_DUPLICATAS_NUMDUPBANCO"},
      {"updated boletos of a receivable",
       SqlEncargosAtualizacao()
           .replace(QStringLiteral(":ID"), QStringLiteral("1"))
           .replace(QStringLiteral(":DIFF"), QStringLiteral("150.75")),
       "INDEX (IX_COBRANCA_BOLETO_ATUALIZ_DUPL"},
  };
  testdb::TestDatabase db;
  for (const Caso& c : casos) {
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), db.Path()});
    ASSERT_TRUE(isql.waitForStarted(30000)) << c.nome;
    isql.write(QStringLiteral("SET PLANONLY ON;\n%1;\nEXIT;\n").arg(c.sql).toUtf8());
    isql.closeWriteChannel();
    ASSERT_TRUE(isql.waitForFinished(60000)) << c.nome;
    const QString saida = QString::fromUtf8(isql.readAll());
    const QString plano = saida.section(QStringLiteral("PLAN"), 1).simplified();
    ASSERT_FALSE(plano.isEmpty()) << c.nome << ": " << saida.toStdString();
    EXPECT_TRUE(plano.contains(QString::fromLatin1(c.indice))) << c.nome << ": " << saida.toStdString();
    EXPECT_FALSE(plano.contains(QStringLiteral("NATURAL"))) << c.nome << ": " << saida.toStdString();
  }
}

// A file followed by megabytes of empty lines (a transfer that padded it)
// reads as its records alone.
TEST_F(ImportacaoRetornoTest, MuitasLinhasVaziasAposOTrailer) {
  std::string bytes = Retorno400Bradesco({Detalhe400("000102,A,1,3,2", "02").Tarifa(150)});
  bytes.append(std::size_t{10} << 20, '\n');
  const QString arquivo = QDir(dir_.path()).filePath(QStringLiteral("CB180325.RET"));
  Gravar(arquivo, bytes);
  Importacao().Importar(&*conta_, arquivo);
  EXPECT_THAT(Linhas(dados_.cdsOcorrencias(), QStringLiteral("Num;CodigoOcorrencia")),
              ElementsAre("000102|02"));
}

namespace {

// Sequence numbers (395-400) of a CNAB 400 file's records as they stand.
void Renumerar400(QList<QByteArray>& linhas) {
  for (int i = 0; i < linhas.size(); ++i)
    linhas[i].replace(394, 6, QByteArray::number(i + 1).rightJustified(6, '0'));
}

// The rows of the receivables, receipts, ledger and fees that a return may
// touch, for comparing before and after.
QStringList LinhasDoDinheiro(const QSqlDatabase& con) {
  QStringList r;
  for (const char* sql : {"SELECT ID_DP, STATUS_DP, TOTALPAGO_DP, VALOR_DP FROM DUPLICATAS ORDER BY ID_DP",
                          "SELECT COUNT(*) FROM RECEBTO", "SELECT COUNT(*) FROM LANCTO",
                          "SELECT COUNT(*) FROM BXINTEG",
                          "SELECT NUM_TA, ORD_TA, CODIGO_TA, VALOR_TA FROM TARIFAS_DUPLIC ORDER BY NUM_TA"})
    r << LinhasSql(con, QString::fromUtf8(sql));
  return r;
}

}  // namespace

// A detail "1" copied without the PIX record "4" that completes it is the
// same title twice: the file is refused naming both lines, and nothing of
// it is imported (no occurrence, no fee, no bank code registered).
TEST_F(ImportacaoRetornoTest, RegistroDeTituloRepetidoSemOComplementoRecusado) {
  QList<QByteArray> linhas =
      LinhasDe(Retorno400Bradesco({Detalhe400("000101,A,1,1,2", "06").Pago(151075).Tarifa(210),
                                   Detalhe400("000102,A,1,3,2", "02").Tarifa(150)}));
  QByteArray pix(400, ' ');
  pix[0] = '4';
  pix.replace(28, 30, "https://pix.banco.com.br/qr/v2");
  pix.replace(105, 10, "TXID000101");
  linhas.insert(2, pix);          // the PIX data of the first title
  linhas.insert(3, linhas[1]);    // its detail again, without them
  Renumerar400(linhas);
  const QString arquivo = QDir(dir_.path()).filePath(QStringLiteral("CB170325.RET"));
  Gravar(arquivo, Bytes(linhas));
  const QStringList antes = LinhasDoDinheiro(con_);
  try {
    Importacao().Importar(&*conta_, arquivo);
    ADD_FAILURE() << "not refused";
  } catch (const std::exception& e) {
    EXPECT_EQ(QString::fromUtf8(e.what()),
              QStringLiteral("Linha 4: o mesmo título da linha 2 repetido (o mesmo registro de título); o arquivo "
                             "de retorno está danificado"));
  }
  EXPECT_TRUE(dados_.cdsOcorrencias().IsEmpty());
  EXPECT_TRUE(dados_.cdsDuplIrregular().IsEmpty());
  EXPECT_TRUE(dados_.cdsTarifas().IsEmpty());
  EXPECT_EQ(LinhasSql(con_, QStringLiteral("SELECT COUNT(*) FROM OCORRBCO")), QStringList({QStringLiteral("2")}));
  EXPECT_EQ(LinhasDoDinheiro(con_), antes);
}

// A Unicred title record whose type byte became the annex type "5", right
// after a title: the file is imported, the clerk is warned naming its line,
// and nothing is imported for it (no occurrence, irregular row or fee for
// its receivable), so nothing can be settled for it; no receivable,
// receipt, ledger or fee row changes.
TEST_F(ImportacaoRetornoTest, TituloComTipoDeAnexoDepoisDeUmTituloAvisado) {
  QFile modelo(testdb::FixturesDir() + QStringLiteral("/../136/retorno400.ret"));
  ASSERT_TRUE(modelo.open(QIODevice::ReadOnly));
  QList<QByteArray> linhas = LinhasDe(modelo.readAll().toStdString());
  // The first title pays receivable 1 (remittance 2's row 10); its copy
  // paying receivable 3 (row 11) comes typed "5" right after it.
  linhas[1].replace(116, 10, "RM00000010");
  QByteArray anexo = linhas[1];
  anexo[0] = '5';
  anexo.replace(116, 10, "RM00000011");
  linhas.insert(2, anexo);
  Renumerar400(linhas);
  const QString arquivo = QDir(dir_.path()).filePath(QStringLiteral("UN140325.RET"));
  Gravar(arquivo, Bytes(linhas));
  TContaCobranca unicred = *conta_;
  unicred.BANCO_CO = QStringLiteral("136");
  unicred.NUMINSC_CO = QStringLiteral("11222333000181");
  unicred.AGENCIA_CC = QStringLiteral("1234");
  unicred.NUMCONTA_CC = QStringLiteral("123456");
  unicred.CEDENTE_CC = QStringLiteral("98765");
  db_.Exec(QStringLiteral("UPDATE DUPLICATAS SET VALOR_DP = 123.45 WHERE ID_DP IN (1, 3)"));
  const QStringList antes = LinhasDoDinheiro(con_);

  Importacao().Importar(&unicred, arquivo);
  const QString aviso = QStringLiteral(
      "Atenção: a linha 3 tem a forma de um título liquidado (código de liquidação, datas e valor pago), mas é um "
      "registro tipo 5 logo depois do título da linha 2, e foi lida como complemento dele: nenhum pagamento foi "
      "lido dela. Confira o arquivo com o banco.");
  ASSERT_FALSE(mensagens_.Mostradas().empty());
  EXPECT_EQ(mensagens_.Mostradas()[0].Tipo, TTipoMensagem::Alerta);
  EXPECT_EQ(mensagens_.Mostradas()[0].Titulo, QStringLiteral("Registros a conferir no retorno"));
  EXPECT_EQ(mensagens_.Mostradas()[0].Texto, aviso);
  EXPECT_THAT(Linhas(dados_.cdsOcorrencias(), QStringLiteral("NumeroControle;Num")),
              ElementsAre("RM00000010|000101"));
  TVTClientDataSet& irregulares = dados_.cdsDuplIrregular();
  for (irregulares.First(); !irregulares.Eof(); irregulares.Next())
    EXPECT_NE(irregulares.FieldByName(QStringLiteral("NUMCONTROLE_DI")).AsString(), QStringLiteral("RM00000011"));
  TVTClientDataSet& tarifas = dados_.cdsTarifas();
  for (tarifas.First(); !tarifas.Eof(); tarifas.Next())
    EXPECT_NE(tarifas.FieldByName(QStringLiteral("ID_DUPLICATAS_TA")).AsInteger(), 3);
  EXPECT_EQ(LinhasDoDinheiro(con_), antes);
}

// The answers an import names are kept a block of them at a time: each pair
// lands once, whichever block it falls in (the last one partly full), with
// the import's key, account, file and user; the same file registered again
// replaces them, and the discarded import leaves none.
TEST(RespostasImportadas, CadaRespostaUmaVezEmBlocos) {
  testdb::TestDatabase db;
  QSqlDatabase con = db.Connect();
  auto lidas = [&con](const QString& chave) {
    QSqlQuery q(con);
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT DUPLICATA_RM, REMESSA_RM, CONTA_COBRANCA_RM, ARQUIVO_RM, USUARIO_RM "
                                      "FROM RETORNO_COBRANCA_IMPORTADO WHERE CHAVE_RM = '%1' "
                                      "ORDER BY DUPLICATA_RM, REMESSA_RM")
                           .arg(chave)));
    QList<std::pair<int, int>> pares;
    while (q.next()) {
      EXPECT_EQ(q.value(2).toInt(), 2);
      EXPECT_EQ(q.value(3).toString(), QStringLiteral("/retornos/CB170325.RET"));
      EXPECT_EQ(q.value(4).toString(), QStringLiteral("TESTE"));
      pares.append({q.value(0).toInt(), q.value(1).toInt()});
    }
    return pares;
  };
  QList<std::pair<int, int>> respostas;
  // Whole keys of every width, remittance 0 (matched by nosso número) among them.
  for (int i = 0; i < 1001; ++i) respostas.append({i % 2 ? 2147483647 - i : 1 + i, i % 7 ? 1000000 + i : 0});
  RegistrarRespostasImportadas(con, QStringLiteral("primeira"), 2, QStringLiteral("/retornos/CB170325.RET"),
                               QStringLiteral("TESTE"), respostas);
  QList<std::pair<int, int>> esperadas = respostas;
  std::sort(esperadas.begin(), esperadas.end());
  EXPECT_EQ(lidas(QStringLiteral("primeira")), esperadas);

  RegistrarRespostasImportadas(con, QStringLiteral("segunda"), 2, QStringLiteral("/retornos/CB170325.RET"),
                               QStringLiteral("TESTE"), {{5, 6}});
  EXPECT_TRUE(lidas(QStringLiteral("primeira")).isEmpty());
  EXPECT_EQ(lidas(QStringLiteral("segunda")), (QList<std::pair<int, int>>{{5, 6}}));
  DescartarRespostasImportadas(con, QStringLiteral("segunda"));
  EXPECT_TRUE(lidas(QStringLiteral("segunda")).isEmpty());
}
