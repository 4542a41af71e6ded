#include "tests/server/soak/BancoSimulado.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

namespace soak {
namespace {

// Positions are 1-based and inclusive, as the layout gives them.
QByteArray Campo(const QByteArray& linha, int de, int ate) {
  return linha.mid(de - 1, ate - de + 1);
}

void Por(QByteArray& linha, int de, const QByteArray& valor) {
  linha.replace(de - 1, valor.size(), valor);
}

QByteArray Zeros(qint64 valor, int largura) {
  return QByteArray::number(valor).rightJustified(largura, '0');
}

bool Digitos(const QByteArray& s) {
  if (s.isEmpty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The day the soak's stations work on (their clock is fixed there).
constexpr const char* kHoje = "111226";
constexpr const char* kCredito = "131226";

}  // namespace

QList<ArquivoRetorno> BancoSimulado::Responder(const QString& remessa, int conta) {
  QFile f(remessa);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("não foi possível ler " + remessa.toStdString());
  const QList<QByteArray> linhas = f.readAll().split('\n');
  respondidos_.insert(remessa);
  if (linhas.isEmpty() || Campo(linhas.first(), 77, 79) != "237") return {};

  const QByteArray empresa = Campo(linhas.first(), 27, 46);
  QList<Titulo> titulos;
  for (QByteArray l : linhas) {
    if (l.endsWith('\r')) l.chop(1);
    if (l.size() != 400 || l.at(0) != '1') continue;
    Titulo t;
    t.beneficiario = Campo(l, 21, 37);
    t.controle = Campo(l, 38, 62);
    t.nossoNumero = Campo(l, 71, 82);
    t.documento = Campo(l, 111, 120);
    t.vencimento = Campo(l, 121, 126);
    const QByteArray valor = Campo(l, 127, 139);
    const QList<QByteArray> partes = t.controle.trimmed().split(',');
    if (!Digitos(valor) || partes.size() < 4 || !Digitos(partes.at(3)))
      throw std::runtime_error("título ilegível em " + remessa.toStdString() + ": " + l.left(140).toStdString());
    t.valor = valor.toLongLong();
    t.id = partes.at(3).toInt();
    titulos << t;
  }
  if (titulos.isEmpty()) return {};

  // Some titles are paid: each receivable at most once, whatever the
  // remittances it came in.
  QSet<int> pagos;
  for (const Titulo& t : titulos)
    if (sorteio_() % 100 < 45 && !pago_.contains(t.id) && !pagos.contains(t.id)) pagos.insert(t.id);

  QList<ArquivoRetorno> escritos;
  auto gravar = [&](const QByteArray& bytes) {
    const QString caminho =
        QDir(retornos_).filePath(QStringLiteral("CB%1.RET").arg(++sequencia_, 6, 10, QLatin1Char('0')));
    QSaveFile s(caminho);
    if (!s.open(QIODevice::WriteOnly) || s.write(bytes) != bytes.size() || !s.commit())
      throw std::runtime_error("não foi possível gravar " + caminho.toStdString());
    escritos << ArquivoRetorno{caminho, conta};
  };
  gravar(Retorno400(empresa, titulos, "02", {}));
  for (const Titulo& t : titulos) tarifas_[t.id] += kTarifaEntrada;
  if (!pagos.isEmpty()) {
    QList<Titulo> liquidados;
    for (const Titulo& t : titulos)
      if (pagos.contains(t.id)) {
        liquidados << t;
        pagos.remove(t.id);  // a receivable twice in one file is paid once
        pago_[t.id] = t.valor;
        origem_[t.id] = QFileInfo(remessa).completeBaseName();
        tarifas_[t.id] += kTarifaLiquidacao;
      }
    QSet<int> todos;
    for (const Titulo& t : liquidados) todos.insert(t.id);
    gravar(Retorno400(empresa, liquidados, "06", todos));
  }
  return escritos;
}

// Bradesco CNAB 400 return: header, a detail "1" per title, trailer; CR LF.
QByteArray BancoSimulado::Retorno400(const QByteArray& empresa, const QList<Titulo>& titulos, const char* codigo,
                                     const QSet<int>& pagos) {
  QByteArray arquivo;
  QByteArray h(400, ' ');
  Por(h, 1, "02RETORNO01COBRANCA");
  Por(h, 27, empresa);
  Por(h, 47, "MATRIZ COMERCIO LTDA");
  Por(h, 77, "237BRADESCO");
  Por(h, 95, kHoje);
  Por(h, 109, Zeros(sequencia_ + 1, 5));
  Por(h, 395, "000001");
  arquivo += h + "\r\n";
  int seq = 1;
  for (const Titulo& t : titulos) {
    const bool pago = pagos.contains(t.id);
    QByteArray l(400, ' ');
    Por(l, 1, "102123456780001950000");
    Por(l, 21, t.beneficiario);
    Por(l, 38, t.controle);
    Por(l, 63, "00000000");
    Por(l, 71, t.nossoNumero);
    Por(l, 108, "9");
    Por(l, 109, codigo);
    Por(l, 111, kHoje);
    Por(l, 117, t.documento);
    Por(l, 127, QByteArray(20, '0'));
    Por(l, 147, t.vencimento);
    Por(l, 153, Zeros(t.valor, 13));
    Por(l, 166, "237000000");
    Por(l, 176, Zeros(pago ? kTarifaLiquidacao : kTarifaEntrada, 13));
    Por(l, 189, Zeros(0, 13 * 5));
    Por(l, 254, Zeros(pago ? t.valor : 0, 13));
    Por(l, 267, Zeros(0, 26));
    Por(l, 293, "   ");
    Por(l, 296, pago ? kCredito : "000000");
    Por(l, 395, Zeros(++seq, 6));
    arquivo += l + "\r\n";
  }
  QByteArray t(400, ' ');
  Por(t, 1, "9");
  Por(t, 395, Zeros(seq + 1, 6));
  return arquivo + t + "\r\n";
}

}  // namespace soak
