#include "tests/server/soak/BancoSimulado.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <functional>
#include <stdexcept>

namespace soak {
namespace {

// Positions are 1-based and inclusive, as the layouts give them.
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

// The day the soak's stations work on (their clock is fixed there), and the
// day the bank credits a payment.
constexpr const char* kHoje = "111226";
constexpr const char* kCredito = "131226";
constexpr const char* kHoje8 = "11122026";
constexpr const char* kCredito8 = "13122026";

}  // namespace

QList<ArquivoRetorno> BancoSimulado::Responder(const QString& remessa, int conta) {
  QFile f(remessa);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("não foi possível ler " + remessa.toStdString());
  QList<QByteArray> linhas = f.readAll().split('\n');
  respondidos_.insert(remessa);
  for (QByteArray& l : linhas)
    if (l.endsWith('\r')) l.chop(1);
  if (linhas.isEmpty()) return {};

  // The title read from a remittance detail: the detail itself (the return
  // copies its fields), its value, and the receivable of its control number
  // ("number,order,branch,id,...").
  auto titulo = [&](const QByteArray& detalhe, const QByteArray& valor, const QByteArray& controle) {
    const QList<QByteArray> partes = controle.trimmed().split(',');
    if (!Digitos(valor) || partes.size() < 4 || !Digitos(partes.at(3)))
      throw std::runtime_error("título ilegível em " + remessa.toStdString() + ": " +
                               detalhe.left(240).toStdString());
    return Titulo{detalhe, valor.toLongLong(), partes.at(3).toInt()};
  };

  QList<Titulo> titulos;
  std::function<QByteArray(const QList<Titulo>&, const char*, const QSet<int>&)> escrever;
  const QByteArray& primeira = linhas.first();
  if (primeira.size() == 240 && Campo(primeira, 1, 3) == "001" && Campo(primeira, 8, 8) == "0") {
    // Banco do Brasil CNAB 240: the file header, the batch header, and per
    // title a segment P (its Q, R and S carry nothing the bank returns).
    QByteArray lote;
    for (const QByteArray& l : linhas) {
      if (l.size() != 240) continue;
      if (Campo(l, 8, 8) == "1" && lote.isEmpty()) lote = l;
      if (Campo(l, 8, 8) == "3" && Campo(l, 14, 14) == "P")
        titulos << titulo(l, Campo(l, 86, 100), Campo(l, 196, 220));
    }
    if (lote.isEmpty()) throw std::runtime_error("remessa sem cabeçalho de lote: " + remessa.toStdString());
    escrever = [this, primeira, lote](const QList<Titulo>& t, const char* codigo, const QSet<int>& pagos) {
      return Retorno240(primeira, lote, t, codigo, pagos);
    };
  } else if (Campo(primeira, 77, 79) == "237") {
    for (const QByteArray& l : linhas)
      if (l.size() == 400 && l.at(0) == '1') titulos << titulo(l, Campo(l, 127, 139), Campo(l, 38, 62));
    const QByteArray empresa = Campo(primeira, 27, 46);
    escrever = [this, empresa](const QList<Titulo>& t, const char* codigo, const QSet<int>& pagos) {
      return Retorno400(empresa, t, codigo, pagos);
    };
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
  gravar(escrever(titulos, "02", {}));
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
    gravar(escrever(liquidados, "06", todos));
  }
  return escritos;
}

// Bradesco CNAB 400 return: header, a detail "1" per title, trailer; CR LF.
QByteArray BancoSimulado::Retorno400(const QByteArray& empresa, const QList<Titulo>& titulos,
                                     const char* codigo, const QSet<int>& pagos) {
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
    Por(l, 21, Campo(t.detalhe, 21, 37));  // the beneficiary
    Por(l, 38, Campo(t.detalhe, 38, 62));  // the company's control number
    Por(l, 63, "00000000");
    Por(l, 71, Campo(t.detalhe, 71, 82));  // nosso número with its check digit
    Por(l, 108, "9");
    Por(l, 109, codigo);
    Por(l, 111, kHoje);
    Por(l, 117, Campo(t.detalhe, 111, 120));  // document number
    Por(l, 127, QByteArray(20, '0'));
    Por(l, 147, Campo(t.detalhe, 121, 126));  // due date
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

// Banco do Brasil CNAB 240 return: file header, batch header, per title a
// segment T and its segment U, batch trailer, file trailer; CR LF. The
// beneficiary (registration, agreement, agency, account, name) is the
// remittance's own, copied from its headers and segments P; every numeric
// field holds digits.
QByteArray BancoSimulado::Retorno240(const QByteArray& cabecalho, const QByteArray& lote,
                                     const QList<Titulo>& titulos, const char* codigo,
                                     const QSet<int>& pagos) {
  const QByteArray numero = Zeros(sequencia_ + 1, 6);
  QByteArray arquivo;
  QByteArray h(240, ' ');
  Por(h, 1, "00100000");
  Por(h, 18, Campo(cabecalho, 18, 102));
  Por(h, 103, "BANCO DO BRASIL S.A.");
  Por(h, 143, "2");
  Por(h, 144, kHoje8);
  Por(h, 152, "080000");
  Por(h, 158, numero);
  Por(h, 164, Campo(cabecalho, 164, 171));  // layout version and density
  arquivo += h + "\r\n";

  QByteArray hl(240, ' ');
  Por(hl, 1, "00100011T01");
  Por(hl, 14, Campo(lote, 14, 16));
  Por(hl, 18, Campo(lote, 18, 103));
  Por(hl, 184, "00" + numero);
  Por(hl, 192, kHoje8);
  Por(hl, 200, "00000000");
  arquivo += hl + "\r\n";

  int seq = 0;
  qint64 total = 0;
  auto inicio = [&](QByteArray& l, const char* segmento) {
    Por(l, 1, "0010001");
    Por(l, 8, "3");
    Por(l, 9, Zeros(++seq, 5));
    Por(l, 14, segmento);
    Por(l, 16, codigo);
  };
  for (const Titulo& t : titulos) {
    const bool pago = pagos.contains(t.id);
    const qint64 tarifa = pago ? kTarifaLiquidacao : kTarifaEntrada;
    total += t.valor;
    QByteArray s(240, ' ');
    inicio(s, "T");
    Por(s, 18, Campo(t.detalhe, 18, 37));     // agency and account with their digits
    Por(s, 38, Campo(t.detalhe, 38, 57));     // nosso número
    Por(s, 58, Campo(t.detalhe, 58, 58));     // carteira
    Por(s, 59, Campo(t.detalhe, 63, 77));     // document number
    Por(s, 74, Campo(t.detalhe, 78, 85));     // due date
    Por(s, 82, Campo(t.detalhe, 86, 100));    // face value
    Por(s, 97, "001000000");                  // collecting bank, agency and digit
    Por(s, 106, Campo(t.detalhe, 196, 220));  // the company's control number
    Por(s, 131, "090");
    Por(s, 134, Zeros(0, 15));
    Por(s, 189, Zeros(0, 10));
    Por(s, 199, Zeros(tarifa, 15));
    arquivo += s + "\r\n";

    QByteArray u(240, ' ');
    inicio(u, "U");
    Por(u, 18, Zeros(0, 15 * 4));
    Por(u, 78, Zeros(pago ? t.valor : 0, 15));
    Por(u, 93, Zeros(pago ? t.valor - tarifa : 0, 15));
    Por(u, 108, Zeros(0, 15 * 2));
    Por(u, 138, kHoje8);
    Por(u, 146, pago ? kCredito8 : "00000000");
    Por(u, 158, Zeros(0, 8 + 15));
    Por(u, 211, Zeros(0, 3 + 20));
    arquivo += u + "\r\n";
  }

  QByteArray tl(240, ' ');
  Por(tl, 1, "00100015");
  Por(tl, 18, Zeros(seq + 2, 6));  // the batch's header, details and trailer
  Por(tl, 24, Zeros(titulos.size(), 6));
  Por(tl, 30, Zeros(total, 17));
  Por(tl, 47, Zeros(0, 69));
  arquivo += tl + "\r\n";

  QByteArray ta(240, ' ');
  Por(ta, 1, "00199999");
  Por(ta, 18, "000001");
  Por(ta, 24, Zeros(seq + 4, 6));  // every record of the file
  Por(ta, 30, "000000");
  return arquivo + ta + "\r\n";
}

}  // namespace soak
