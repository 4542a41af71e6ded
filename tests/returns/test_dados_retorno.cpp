// The occurrence record that the import hands to processing through the
// return screen's dataset: each member lands in the field of its name, comes
// back as it went (texts cut to the field's size), and an optional member
// left empty is a NULL field, as processing and the screen's report expect.
#include <gtest/gtest.h>

#include "returns/DadosRetorno.h"

namespace {

// Builds a Money from a decimal literal by dereferencing the parse result; each literal used has
// to parse.
bol::Money M(const char* texto) {
  return *bol::Money::Parse(texto);
}

// Sets every member to a distinct value, so a member written to another member's field would show
// in the checks. Motivo and Num are longer than their fields to exercise the cut.
TOcorrenciaImportada Completa() {
  TOcorrenciaImportada o;
  o.Codigo = 7;
  o.Banco = QStringLiteral("341");
  o.Agencia = QStringLiteral("1234");
  o.ContaCorrente = QStringLiteral("56789-0");
  o.CodigoCedente = QStringLiteral("998877");
  o.Carteira = QStringLiteral("109");
  o.CodigoOcorrencia = QStringLiteral("06");
  o.NossoNumero = QStringLiteral("12345678");
  // The test expects Controle() to give back ID 8, remittance 3 and this same text.
  o.NumeroControle = QStringLiteral("000101,A,1,8,3");
  o.NumeroDocumento = QStringLiteral("DOC-8");
  o.TipoCobranca = 4;
  o.DataOcorrencia = QDate(2025, 3, 14);
  o.DataCredito = QDate(2025, 3, 17);
  o.DataCreditoGravar = QDate(2025, 3, 18);
  o.Valor = M("350.00");
  o.ValorPago = M("352.1234");
  o.ValorPagoGravar = M("351.10");
  o.ValorCredito = M("348.50");
  o.ValorDesconto = M("1.01");
  o.ValorAbatimento = M("1.02");
  o.ValorIOF = M("1.03");
  o.ValorJurosPago = M("2.04");
  o.ValorMultaPaga = M("1.05");
  o.ValorOutrosCreditos = M("1.06");
  o.ValorTarifa = M("1.50");
  o.ValorOutrasDespesas = M("0.25");
  o.Pagamento = true;
  o.Procedimento = 2;
  o.Motivo = QString(250, QLatin1Char('m'));  // beyond the field's 200
  o.Filial = 1;
  o.Num = QStringLiteral("0001019");  // beyond the field's 6
  o.Ord = QStringLiteral("A");
  o.ID = 8;
  o.Remessa = 3;
  o.Sacado = QStringLiteral("José Conceição");
  o.Status = QStringLiteral("A");
  o.DataVencimento = QDate(2025, 3, 10);
  o.DTBAIXA = QDate(2025, 3, 11);
  o.DTQUITACAO = QDate(2025, 3, 12);
  o.ValorDuplicata = M("349.99");
  o.ValorDebito = M("349.98");
  o.TotalPago = M("0.01");
  o.Representante = 12;
  o.NomeRepresentante = QStringLiteral("Representante");
  o.Descontada = false;
  o.Reutilizar = true;
  return o;
}

// ValorPago keeps its four decimals (352.1234), while ValorPagoGravar drops its trailing zero
// (351.1). Dates read as dd/MM/yyyy, booleans as "True", and Num is cut to its first 6 characters.
TEST(DadosRetorno, OcorrenciaVaiParaOCampoDoSeuNomeEVoltaComoFoi) {
  TDadosRetorno dados;
  dados.AdicionarOcorrencia(Completa());
  TVTClientDataSet& ds = dados.cdsOcorrencias();
  ASSERT_EQ(ds.RecordCount(), 1);
  ds.First();
  // The fields whose names differ from the members', and a few others.
  const struct {
    const char* campo;
    const char* valor;
  } casos[] = {
      {"Codigo", "7"},          {"ID_DP", "8"},          {"Remessa", "3"},        {"STATUS", "A"},
      {"TOTALPAGO", "0.01"},    {"ValorDebito", "349.98"}, {"ValorDuplicata", "349.99"},
      {"ValorPago", "352.1234"}, {"ValorPagoGravar", "351.1"}, {"DataCreditoGravar", "18/03/2025"},
      {"Num", "000101"},        {"TipoCobranca", "4"},   {"Representante", "12"}, {"Reutilizar", "True"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ds.FieldByName(QString::fromLatin1(c.campo)).AsString(), QString::fromUtf8(c.valor)) << c.campo;

  // The expected record is the full one with Motivo cut to 200 characters and Num to 6, matching
  // the field sizes.
  TOcorrenciaImportada esperada = Completa();
  esperada.Motivo = esperada.Motivo.left(200);
  esperada.Num = esperada.Num.left(6);
  const TOcorrenciaImportada lida = dados.Ocorrencia();
  EXPECT_EQ(lida.Motivo, esperada.Motivo);
  EXPECT_EQ(lida.Num, esperada.Num);
  EXPECT_EQ(lida.Sacado, esperada.Sacado);
  EXPECT_EQ(lida.ValorJurosPago, esperada.ValorJurosPago);
  EXPECT_EQ(lida.TotalPago, esperada.TotalPago);
  EXPECT_EQ(lida.DataCreditoGravar, esperada.DataCreditoGravar);
  EXPECT_EQ(lida.Reutilizar, esperada.Reutilizar);
  EXPECT_EQ(lida.Descontada, esperada.Descontada);
  const TNumeroControle nc = lida.Controle();
  EXPECT_EQ(nc.ID, 8);
  EXPECT_EQ(nc.Remessa, 3);
  EXPECT_EQ(nc.Texto, QStringLiteral("000101,A,1,8,3"));
}

// A default occurrence with only a code and the nosso-número remittance. Optional members and
// invalid dates become NULL fields. ValorPago, Valor, Pagamento, Procedimento, Motivo and ID_DP
// are always written, even when left at their defaults.
TEST(DadosRetorno, MembroOpcionalVazioEDataNulaSaoCamposNulos) {
  TDadosRetorno dados;
  TOcorrenciaImportada o;
  o.CodigoOcorrencia = QStringLiteral("02");
  o.Remessa = TNumeroControle::kRemessaPorNossoNumero;
  dados.AdicionarOcorrencia(o);
  TVTClientDataSet& ds = dados.cdsOcorrencias();
  ds.First();
  for (const char* campo : {"ValorJurosPago", "Sacado", "STATUS", "ValorDuplicata", "ValorDebito", "TOTALPAGO",
                            "Representante", "NomeRepresentante", "TipoCobranca", "Descontada", "Reutilizar",
                            "DataOcorrencia", "DataVencimento", "DTBAIXA"})
    EXPECT_TRUE(ds.FieldByName(QString::fromLatin1(campo)).IsNull()) << campo;
  for (const char* campo : {"ValorPago", "Valor", "Pagamento", "Procedimento", "Motivo", "ID_DP"})
    EXPECT_FALSE(ds.FieldByName(QString::fromLatin1(campo)).IsNull()) << campo;

  // Reading back turns NULL fields into empty optionals and invalid dates, and the remittance
  // marker still reads as matched by nosso número.
  const TOcorrenciaImportada lida = dados.Ocorrencia();
  EXPECT_FALSE(lida.ValorJurosPago);
  EXPECT_FALSE(lida.Status);
  EXPECT_FALSE(lida.Reutilizar);
  EXPECT_FALSE(lida.DataOcorrencia.isValid());
  EXPECT_TRUE(lida.Controle().PorNossoNumero());
}

}  // namespace
