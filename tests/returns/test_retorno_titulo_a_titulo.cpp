// The return read title by title (TBolBoleto::LerRetornoTituloATitulo, the
// import's way) against the same file read into the component's list: on
// every return fixture of every bank, the titles handed over are the titles
// listed, in the same order, and the component ends in the same state; a file
// the list's reading refuses is refused the same way, leaving no title.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <vector>

#include "boleto/BolBoleto.h"
#include "boleto/BolData.h"
#include "boleto/BolErro.h"
#include "tests/data/TestDatabase.h"

namespace {

std::string Valor(bol::Money m) {
  return m.ToString();
}

std::string Linhas(const bol::TBolLinhas& l) {
  std::string s;
  for (const std::string& x : l) s += x + "\x1F";
  return s;
}

// Every field a return reader writes, as one text.
std::string Titulo(const bol::TBolTitulo& t) {
  const std::vector<std::string> campos = {
      t.NumeroDocumento,
      t.SeuNumero,
      t.NossoNumero(),
      t.NossoNumeroCorrespondente,
      t.Carteira(),
      std::to_string(t.Vencimento()),
      Valor(t.ValorDocumento()),
      t.EspecieDoc,
      t.UsoBanco,
      std::to_string(t.DataDocumento),
      std::to_string(t.DataOcorrencia),
      std::to_string(t.DataCredito),
      std::to_string(t.DataBaixa),
      t.HoraBaixa,
      Valor(t.ValorDespesaCobranca),
      Valor(t.ValorIOF),
      Valor(t.ValorOutrasDespesas),
      Valor(t.ValorOutrosCreditos),
      Valor(t.ValorRecebido),
      Valor(t.ValorPago),
      Valor(t.ValorMoraJuros),
      Valor(t.ValorDesconto),
      Valor(t.ValorAbatimento),
      t.CodigoLiquidacao,
      t.CodigoLiquidacaoDescricao,
      std::to_string(t.Liquidacao.Banco),
      t.Liquidacao.Agencia,
      t.Liquidacao.Origem,
      t.Liquidacao.FormaPagto,
      t.Referencia,
      t.TextoLivre,
      std::to_string(static_cast<int>(t.OcorrenciaOriginal.Tipo)),
      t.OcorrenciaOriginal.CodigoOriginal,
      t.OcorrenciaOriginal.CodigoBanco(),
      t.OcorrenciaOriginal.Descricao(),
      Linhas(t.MotivoRejeicaoComando),
      Linhas(t.DescricaoMotivoRejeicaoComando),
      Linhas(t.Mensagem),
      Linhas(t.Informativo),
      t.Sacado->NomeSacado,
      t.Sacado->CNPJCPF,
      t.QrCode().emv,
      t.QrCode().url,
      t.QrCode().txId,
  };
  std::string s;
  for (const std::string& c : campos) s += c + "|";
  return s;
}

// What the component holds of the file besides the titles.
std::string Componente(const bol::TBolBoleto& b) {
  const bol::TBolCedente& c = b.Cedente();
  std::string s = std::to_string(b.NumeroArquivo) + "|" + std::to_string(b.DataArquivo) + "|" +
                  std::to_string(b.DataCreditoLanc) + "|" + std::to_string(b.Banco().Numero()) + "|" + c.Nome +
                  "|" + c.CNPJCPF() + "|" + c.Agencia() + "|" + c.AgenciaDigito + "|" + c.Conta() + "|" +
                  c.ContaDigito + "|" + c.CodigoCedente + "|" + c.Convenio + "|";
  for (const bol::TBolRegistroRetorno& w : b.RegistrosSegmentoW()) s += std::to_string(w.Linha) + ":" + w.Texto + "|";
  return s;
}

struct Leitura {
  std::vector<std::string> titulos;
  std::string componente;
  std::string erro;  // empty: read
  int naLista = 0;   // titles left in the list
};

// A component that takes the bank and the beneficiary from the file, as a
// refused import reads it again.
void Preparar(bol::TBolBoleto& b, const std::string& arquivo) {
  b.LeCedenteRetorno = true;
  b.NomeArqRetorno = arquivo;
}

Leitura ListaInteira(const std::string& arquivo) {
  bol::TBolBoleto b;
  Preparar(b, arquivo);
  Leitura l;
  try {
    b.LerRetorno();
    for (int i = 0; i < b.ListadeBoletos().Count(); ++i) l.titulos.push_back(Titulo(b.ListadeBoletos()[i]));
  } catch (const bol::EBolError& e) {
    l.erro = e.what();
  }
  l.componente = Componente(b);
  l.naLista = b.ListadeBoletos().Count();
  return l;
}

Leitura TituloATitulo(const std::string& arquivo, std::vector<std::string>& entregues) {
  bol::TBolBoleto b;
  Preparar(b, arquivo);
  Leitura l;
  try {
    b.LerRetornoTituloATitulo([&](const bol::TBolTitulo& t) {
      // The list holds the title being handed over, and nothing else.
      EXPECT_EQ(b.ListadeBoletos().Count(), 1);
      entregues.push_back(Titulo(t));
    });
    l.titulos = entregues;
  } catch (const bol::EBolError& e) {
    l.erro = e.what();
  }
  l.componente = Componente(b);
  l.naLista = b.ListadeBoletos().Count();
  return l;
}

std::vector<std::string> Retornos() {
  std::vector<std::string> arquivos;
  QDirIterator it(testdb::FixturesDir() + QStringLiteral("/.."), {QStringLiteral("*.ret")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) arquivos.push_back(it.next().toStdString());
  std::sort(arquivos.begin(), arquivos.end());
  return arquivos;
}

TEST(RetornoTituloATitulo, EntregaOsTitulosDaListaEmOrdem) {
  bol::FixedClock relogio(bol::EncodeDateTime(2025, 3, 20, 10, 0, 0));
  bol::SetClock(&relogio);
  const std::vector<std::string> arquivos = Retornos();
  ASSERT_GE(arquivos.size(), 10u);
  int lidos = 0;
  for (const std::string& arquivo : arquivos) {
    const Leitura lista = ListaInteira(arquivo);
    std::vector<std::string> entregues;
    const Leitura titulos = TituloATitulo(arquivo, entregues);
    EXPECT_EQ(titulos.erro, lista.erro) << arquivo;
    EXPECT_EQ(titulos.componente, lista.componente) << arquivo;
    EXPECT_EQ(titulos.naLista, 0) << arquivo;
    EXPECT_EQ(titulos.titulos, lista.titulos) << arquivo;
    if (lista.erro.empty() && !lista.titulos.empty()) ++lidos;
  }
  // Most fixtures are read, with titles.
  EXPECT_GE(lidos, 20);
  bol::SetClock(nullptr);
}

// A file refused by the checks of the whole file, which come after the
// titles: every title but the last has been handed over by then, and the
// reading still throws the list's refusal, leaving no title.
TEST(RetornoTituloATitulo, ArquivoDanificadoRecusadoDepoisDosTitulos) {
  const QString bradesco = testdb::FixturesDir() + QStringLiteral("/../237/retorno400.ret");
  ASSERT_GE(ListaInteira(bradesco.toStdString()).titulos.size(), 2u);
  std::string texto;
  {
    QFile f(bradesco);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    texto = f.readAll().toStdString();
  }
  // The trailer's type damaged: the file ends without its trailer.
  const std::size_t fim = texto.find_last_not_of("\r\n");
  const std::size_t trailer = texto.rfind('\n', fim) + 1;
  ASSERT_EQ(texto[trailer], '9');
  texto[trailer] = 'X';
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  const std::string danificado = pasta.filePath(QStringLiteral("CB170325.RET")).toStdString();
  QFile saida(QString::fromStdString(danificado));
  ASSERT_TRUE(saida.open(QIODevice::WriteOnly));
  saida.write(texto.data(), static_cast<qint64>(texto.size()));
  saida.close();

  const Leitura lista = ListaInteira(danificado);
  ASSERT_FALSE(lista.erro.empty());
  std::vector<std::string> entregues;
  const Leitura titulos = TituloATitulo(danificado, entregues);
  EXPECT_EQ(titulos.erro, lista.erro);
  EXPECT_NE(titulos.erro.find("arquivo de retorno incompleto"), std::string::npos) << titulos.erro;
  EXPECT_FALSE(entregues.empty());
  EXPECT_EQ(titulos.naLista, 0);
}

}  // namespace
