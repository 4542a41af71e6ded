/*
 * Derives from TCobreBemX and overrides its account queries, boleto calculation, remittance
 * writing and return loading, so that tests decide every answer. Carteira, Cabecalho1, Cabecalho2
 * and TiposPorLayout are public fields that a test fills before the code under test reads them.
 * The name, the masks and the layout lists are fixed. The document types depend on
 * ArquivoRemessa.Layout at the moment of each call.
 */
#pragma once
// A small stand-in for the CobreBemX component in tests: it answers the
// account questions with values the test sets, numbers the documents that
// have no "nosso número" from ProximoNossoNumero, writes one line per
// document ("NumeroControle;NossoNumero", CR LF) as its remittance file and
// reads "CodigoOcorrencia;NumeroControle;NossoNumero" lines as a return.
#include <QFile>
#include <QMap>

#include "accounts/CobreBemX.h"

class TCobreBemXFalso : public TCobreBemX {
 public:
  QString Carteira = QStringLiteral("17");
  QString Cabecalho1;
  QString Cabecalho2;
  // Keyed by remittance layout; a layout without an entry yields an empty vector.
  QMap<QString, std::vector<TCobreBemXTipoDocumento>> TiposPorLayout;

  QString CodigoCarteira() const override { return Carteira; }
  QString NomeCedente() const override { return QStringLiteral("CEDENTE DE TESTE"); }
  QString MascaraNossoNumero() const override { return QStringLiteral("00000000000"); }
  QString MascaraCodigoAgencia() const override { return QStringLiteral("0000-0"); }
  QString MascaraContaCorrente() const override { return QStringLiteral("00000000-0"); }
  QString MascaraCodigoCedente() const override { return QStringLiteral("0000000"); }
  QString CabecalhoOutroDadoConfiguracao1() const override { return Cabecalho1; }
  QString CabecalhoOutroDadoConfiguracao2() const override { return Cabecalho2; }
  QStringList LayoutsArquivoRemessa() const override {
    return {QStringLiteral("CBR641"), QStringLiteral("CNAB240")};
  }
  QStringList LayoutsArquivoRetorno() const override {
    return {QStringLiteral("CBR643"), QStringLiteral("CNAB240")};
  }
  QStringList LayoutsBoleto() const override { return {QStringLiteral("Padrão"), QStringLiteral("Carnê")}; }
  std::vector<TCobreBemXTipoDocumento> TiposDocumentosCobranca() const override {
    return TiposPorLayout.value(ArquivoRemessa.Layout);
  }
  std::vector<TCobreBemXAcaoCobranca> AcoesCobrancaRemessa() const override {
    return {{QStringLiteral("01"), QStringLiteral("Remessa")},
            {QStringLiteral("02"), QStringLiteral("Baixa")}};
  }

  void CalcularDadosBoletos() override {
    for (int i = 0; i < DocumentosCobranca.Count(); ++i) {
      TCobreBemXDocumento& d = DocumentosCobranca.Item(i);
      // Example: with ProximoNossoNumero at 100 and two documents, one already numbered "7", the
      // other gets "100" and the counter moves to 101.
      if (d.NossoNumero.isEmpty()) d.NossoNumero = QString::number(ProximoNossoNumero++);
    }
  }

  void GravaArquivoRemessa() override {
    // The directory and the file name are joined as they are, so Diretorio must end with a
    // separator. WriteOnly truncates any earlier file.
    QFile f(ArquivoRemessa.Diretorio + ArquivoRemessa.Arquivo);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("arquivo de remessa não pôde ser criado");
    for (int i = 0; i < DocumentosCobranca.Count(); ++i) {
      const TCobreBemXDocumento& d = DocumentosCobranca.Item(i);
      // NumeroControle comes first and NossoNumero second. Each line ends with CR LF and is
      // written as UTF-8.
      f.write((d.NumeroControle + ";" + d.NossoNumero + "\r\n").toUtf8());
    }
  }

  void CarregaArquivosRetorno() override {
    QFile f(ArquivoRetorno.Diretorio + ArquivoRetorno.Arquivo);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("arquivo de retorno não encontrado");
    int linhas = 0;
    for (const QByteArray& linha : f.readAll().split('\n')) {
      // Splitting on LF and then trimming removes the CR of CR LF lines. Blank lines and lines
      // without exactly three fields are skipped.
      const QStringList partes = QString::fromUtf8(linha).trimmed().split(';');
      if (partes.size() != 3) continue;
      TCobreBemXOcorrencia& o = OcorrenciasCobranca.Add();
      o.CodigoOcorrencia = partes.at(0);
      o.NumeroControle = partes.at(1);
      o.NossoNumero = partes.at(2);
      ++linhas;
    }
    // Sequencia counts the accepted lines only: two valid lines plus a trailing blank give 2.
    ArquivoRetorno.Sequencia = linhas;
  }
};
