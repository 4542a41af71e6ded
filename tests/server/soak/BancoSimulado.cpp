#include "tests/server/soak/BancoSimulado.h"

#include <QCryptographicHash>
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

QByteArray Data6(const QDate& d) {
  return d.toString(QStringLiteral("ddMMyy")).toLatin1();
}
QByteArray Data8(const QDate& d) {
  return d.toString(QStringLiteral("ddMMyyyy")).toLatin1();
}

QByteArray Resumo(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

}  // namespace

QString NomeCaso(CasoPagamento c) {
  switch (c) {
    case CasoPagamento::Integral: return QStringLiteral("valor de face");
    case CasoPagamento::Juros: return QStringLiteral("com juros");
    case CasoPagamento::Desconto: return QStringLiteral("com desconto");
    case CasoPagamento::MenorNaMargem: return QStringLiteral("a menor dentro da margem");
    case CasoPagamento::MenorAlemDaMargem: return QStringLiteral("a menor além da margem");
    case CasoPagamento::DescontoRegistrado: return QStringLiteral("com o desconto registrado");
    case CasoPagamento::DescontoAlemDoRegistrado: return QStringLiteral("com desconto além do registrado");
    case CasoPagamento::Atrasado: return QStringLiteral("atrasado, com juros e multa");
    case CasoPagamento::CondicoesVigentes: return QStringLiteral("nas condições vigentes após instrução");
  }
  return {};
}

QString NomeInstrucao(TipoInstrucao t) {
  switch (t) {
    case TipoInstrucao::Abatimento: return QStringLiteral("abatimento");
    case TipoInstrucao::Vencimento: return QStringLiteral("alteração de vencimento");
    case TipoInstrucao::Desconto: return QStringLiteral("desconto");
  }
  return {};
}

ConteudoRemessa LerRemessa(const QByteArray& conteudo) {
  ConteudoRemessa c;
  QList<QByteArray> linhas = conteudo.split('\n');
  for (QByteArray& l : linhas)
    if (l.endsWith('\r')) l.chop(1);
  if (linhas.isEmpty()) return c;
  const QByteArray& h = linhas.first();
  const bool cnab240 = h.size() == 240 && Campo(h, 1, 3) == "001" && Campo(h, 8, 8) == "0";
  const bool bradesco = h.size() == 400 && Campo(h, 77, 79) == "237";
  if (!cnab240 && !bradesco) return c;
  const QByteArray sequencia = cnab240 ? Campo(h, 158, 163) : Campo(h, 111, 117);
  if (Digitos(sequencia)) c.sequencia = sequencia.toInt();
  for (const QByteArray& l : linhas) {
    QByteArray controle;
    if (cnab240 && l.size() == 240 && Campo(l, 8, 8) == "3" && Campo(l, 14, 14) == "P") controle = Campo(l, 196, 220);
    if (bradesco && l.size() == 400 && l.at(0) == '1') controle = Campo(l, 38, 62);
    if (controle.isEmpty()) continue;
    const QList<QByteArray> partes = controle.trimmed().split(',');
    c.ids << (partes.size() >= 5 && Digitos(partes.at(3)) ? partes.at(3).toInt() : -1);
    c.remessas << (partes.size() >= 5 && Digitos(partes.at(4)) ? partes.at(4).toInt() : -1);
  }
  return c;
}

bool BancoSimulado::Respondido(const QString& remessa) const {
  QFile f(remessa);
  return f.open(QIODevice::ReadOnly) && respondidos_.contains(Resumo(f.readAll()));
}

void BancoSimulado::OutroNome(int retorno, const QString& caminho) {
  const QString nome = QFileInfo(caminho).fileName();
  retornosBanco_[retorno].nomes << nome.section(QLatin1Char('.'), 0, 0);
}

// What the payer paid: the face value, or with interest, or with a discount
// the bank states, or less than the face value (within the program's ten
// percent, or far below it).
void BancoSimulado::SortearPagamento(PagamentoBanco& p, qint64 devido) {
  const quint64 caso = sorteio_() % 100;
  const qint64 v = p.valor;
  if (caso < 35) {
    p.caso = CasoPagamento::Integral;
    p.pago = v;
  } else if (caso < 55) {
    p.caso = CasoPagamento::Juros;
    p.juros = std::max<qint64>(1, v * static_cast<qint64>(1 + sorteio_() % 3) / 100);
    p.pago = v + p.juros;
  } else if (caso < 70) {
    p.caso = CasoPagamento::Desconto;
    p.desconto = std::max<qint64>(1, v * static_cast<qint64>(1 + sorteio_() % 5) / 100);
    p.pago = v - p.desconto;
  } else if (caso < 82) {
    p.caso = CasoPagamento::MenorNaMargem;
    // 1% to 10% short, the edge of the margin (9% and 10%) as often as
    // the rest together.
    const quint64 n = sorteio_() % 16;
    const qint64 falta = n < 8 ? static_cast<qint64>(1 + n) : (n < 12 ? 9 : 10);
    p.pago = v - v * falta / 100;
  } else {
    p.caso = CasoPagamento::MenorAlemDaMargem;
    // 11% short of what the receivable owes and a cent (just past the
    // margin, whatever the cents' rounding), or 15% to 60% short.
    p.pago = sorteio_() % 3 == 0 ? devido - devido * 11 / 100 - 1
                                 : v * static_cast<qint64>(40 + sorteio_() % 45) / 100;
  }
}

// By the limit of its registered discount: the payer takes exactly that
// discount, or more than it, or pays the face value, or with interest.
void BancoSimulado::SortearPagamentoComDesconto(PagamentoBanco& p, qint64 desconto) {
  const quint64 caso = sorteio_() % 100;
  const qint64 v = p.valor;
  if (caso < 50) {
    p.caso = CasoPagamento::DescontoRegistrado;
    p.desconto = desconto;
  } else if (caso < 65) {
    p.caso = CasoPagamento::DescontoAlemDoRegistrado;
    p.desconto = desconto + std::max<qint64>(1, v / 100);
  } else if (caso < 85) {
    p.caso = CasoPagamento::Integral;
  } else {
    p.caso = CasoPagamento::Juros;
    p.juros = std::max<qint64>(1, v * static_cast<qint64>(1 + sorteio_() % 3) / 100);
  }
  p.pago = v - p.desconto + p.juros;
}

// A damaged copy: one detail record with a character inserted and the line
// cut back to its width (CNAB 240: the blank tail gives up the character),
// or one record's sequence number wrong.
QByteArray BancoSimulado::Danificar(const QByteArray& arquivo, bool cnab240, QString& dano) {
  QList<QByteArray> linhas = arquivo.split('\n');
  QList<int> detalhes;
  for (int i = 0; i < linhas.size(); ++i) {
    const QByteArray& l = linhas.at(i);
    if (cnab240 ? (l.size() >= 240 && l.at(7) == '3') : (l.size() >= 400 && l.at(0) == '1')) detalhes << i;
  }
  if (detalhes.isEmpty()) return {};
  const int i = detalhes.at(static_cast<int>(sorteio_() % static_cast<quint64>(detalhes.size())));
  QByteArray& l = linhas[i];
  const bool cr = l.endsWith('\r');
  if (cr) l.chop(1);
  const int largura = cnab240 ? 240 : 400;
  if (sorteio_() % 2 == 0) {
    // Inside the fields a return is read by: values, dates, codes.
    const int pos = cnab240 ? 16 + static_cast<int>(sorteio_() % 130) : 109 + static_cast<int>(sorteio_() % 180);
    l.insert(pos - 1, '0');
    if (cnab240) {
      const int branco = l.lastIndexOf(' ');
      l.remove(branco >= pos ? branco : largura, 1);
    }
    l.truncate(largura);
    dano = QStringLiteral("linha %1 deslocada na posição %2").arg(i + 1).arg(pos);
  } else {
    if (cnab240) Por(l, 9, Zeros(Campo(l, 9, 13).toInt() + 7, 5));
    else Por(l, 395, Zeros(Campo(l, 395, 400).toInt() + 7, 6));
    dano = QStringLiteral("linha %1 com número sequencial errado").arg(i + 1);
  }
  if (cr) l += '\r';
  return linhas.join('\n');
}

QList<ArquivoRetorno> BancoSimulado::Responder(const QString& remessa, int conta, const QDate& hoje) {
  QFile f(remessa);
  if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("não foi possível ler " + remessa.toStdString());
  const QByteArray conteudo = f.readAll();
  respondidos_.insert(Resumo(conteudo));
  QList<QByteArray> linhas = conteudo.split('\n');
  for (QByteArray& l : linhas)
    if (l.endsWith('\r')) l.chop(1);
  if (linhas.isEmpty()) return {};

  // The title read from a remittance detail: the detail itself (the return
  // copies its fields), its value, and the receivable and remittance of its
  // control number ("number,order,branch,id,remittance").
  // With it, the discount registered up to a date, when the title has one.
  auto titulo = [&](const QByteArray& detalhe, const QByteArray& valor, const QByteArray& controle,
                    const QByteArray& desconto, const QDate& limite, const QByteArray& abatimento,
                    const QDate& vencimento, const QByteArray& ocorrencia) {
    const QList<QByteArray> partes = controle.trimmed().split(',');
    if (!Digitos(valor) || partes.size() < 5 || !Digitos(partes.at(3)) || !Digitos(partes.at(4)))
      throw std::runtime_error("título ilegível em " + remessa.toStdString() + ": " +
                               detalhe.left(240).toStdString());
    Titulo t;
    t.detalhe = detalhe;
    t.valor = valor.toLongLong();
    t.id = partes.at(3).toInt();
    t.remessa = partes.at(4).toInt();
    if (Digitos(desconto) && desconto.toLongLong() > 0 && limite.isValid()) {
      t.desconto = desconto.toLongLong();
      t.limiteDesconto = limite;
    }
    if (Digitos(abatimento)) t.abatimento = abatimento.toLongLong();
    t.vencimento = vencimento;
    t.ocorrencia = ocorrencia;
    return t;
  };

  QList<Titulo> titulos;
  std::function<QByteArray(const Escrita&)> escrever;
  bool cnab240 = false;
  const QByteArray& primeira = linhas.first();
  if (primeira.size() == 240 && Campo(primeira, 1, 3) == "001" && Campo(primeira, 8, 8) == "0") {
    // Banco do Brasil CNAB 240: the file header, the batch header, and per
    // title a segment P (its Q, R and S carry nothing the bank returns).
    cnab240 = true;
    QByteArray lote;
    for (const QByteArray& l : linhas) {
      if (l.size() != 240) continue;
      if (Campo(l, 8, 8) == "1" && lote.isEmpty()) lote = l;
      if (Campo(l, 8, 8) == "3" && Campo(l, 14, 14) == "P")
        titulos << titulo(l, Campo(l, 86, 100), Campo(l, 196, 220), Campo(l, 151, 165),
                          QDate::fromString(QString::fromLatin1(Campo(l, 143, 150)), QStringLiteral("ddMMyyyy")),
                          Campo(l, 181, 195),
                          QDate::fromString(QString::fromLatin1(Campo(l, 78, 85)), QStringLiteral("ddMMyyyy")),
                          Campo(l, 16, 17));
    }
    if (lote.isEmpty()) throw std::runtime_error("remessa sem cabeçalho de lote: " + remessa.toStdString());
    escrever = [this, primeira, lote](const Escrita& e) { return Retorno240(primeira, lote, e); };
  } else if (Campo(primeira, 77, 79) == "237") {
    for (const QByteArray& l : linhas)
      if (l.size() == 400 && l.at(0) == '1')
        titulos << titulo(l, Campo(l, 127, 139), Campo(l, 38, 62), Campo(l, 180, 192),
                          QDate::fromString(QString::fromLatin1(Campo(l, 174, 179)), QStringLiteral("ddMMyy"))
                              .addYears(100),
                          Campo(l, 206, 218),
                          QDate::fromString(QString::fromLatin1(Campo(l, 121, 126)), QStringLiteral("ddMMyy"))
                              .addYears(100),
                          Campo(l, 109, 110));
    const QByteArray empresa = Campo(primeira, 27, 46);
    escrever = [this, empresa](const Escrita& e) { return Retorno400(empresa, e); };
  }
  if (titulos.isEmpty()) return {};

  const bool instrucoes = titulos.first().ocorrencia != "01";

  QList<ArquivoRetorno> escritos;
  auto gravar = [&](const QString& nome, const QByteArray& bytes, int retorno, const QString& dano) {
    const QString caminho = QDir(retornos_).filePath(nome);
    QSaveFile s(caminho);
    if (!s.open(QIODevice::WriteOnly) || s.write(bytes) != bytes.size() || !s.commit())
      throw std::runtime_error("não foi possível gravar " + caminho.toStdString());
    escritos << ArquivoRetorno{caminho, conta, retorno, dano};
    if (dano.isEmpty()) OutroNome(retorno, caminho);
  };
  // A return, now and then sent a second time under another name, and now
  // and then followed by a damaged copy.
  auto enviar = [&](const QList<Titulo>& lista, const char* codigo, const QDate& data, const QDate& credito,
                    qint64 tarifa) {
    const QByteArray bytes = escrever(Escrita{&lista, codigo, data, credito, tarifa});
    const int retorno = static_cast<int>(retornosBanco_.size());
    RetornoBanco r;
    r.remessa = lista.first().remessa;
    r.liquidacao = qstrcmp(codigo, "06") == 0;
    r.instrucao = !lista.first().resposta.isEmpty();
    for (const Titulo& t : lista) r.ids << t.id;
    retornosBanco_ << r;
    const int numero = ++sequencia_;
    gravar(QStringLiteral("CB%1.RET").arg(numero, 6, 10, QLatin1Char('0')), bytes, retorno, {});
    if (sorteio_() % 100 < 25)
      gravar(QStringLiteral("CB%1R.RET").arg(numero, 6, 10, QLatin1Char('0')), bytes, retorno, {});
    if (sorteio_() % 100 < 30) {
      QString dano;
      const QByteArray danificado = Danificar(bytes, cnab240, dano);
      if (!danificado.isEmpty())
        gravar(QStringLiteral("CB%1D.RET").arg(numero, 6, 10, QLatin1Char('0')), danificado, retorno, dano);
    }
    return retorno;
  };
  // Payments of `lista`, one return per remittance their control numbers
  // name (the entry's: the bank pays the title it holds) and per day: the
  // next day, or for a title due within a few weeks, now and then some
  // days after its due date.
  auto pagar = [&](const QList<Titulo>& lista) {
    QMap<QPair<int, QDate>, QList<Titulo>> grupos;
    for (const Titulo& t : lista) {
      QDate pagamento = hoje.addDays(1);
      if (t.vencimento.isValid() && t.vencimento < hoje.addDays(25) && sorteio_() % 2 == 0)
        pagamento = std::max(pagamento, t.vencimento.addDays(static_cast<qint64>(1 + sorteio_() % 6)));
      pagamentos_[t.id] = Pagar(t, conta, pagamento);
      grupos[qMakePair(t.remessa, pagamento)] << t;
    }
    for (auto g = grupos.cbegin(); g != grupos.cend(); ++g) {
      const QDate pagamento = g.key().second;
      const int liquidacao = enviar(g.value(), "06", pagamento, pagamento.addDays(2), kTarifaLiquidacao);
      for (const Titulo& t : g.value()) {
        pagamentos_[t.id].retorno = liquidacao;
        tarifas_ << TarifaBanco{t.id, t.remessa, liquidacao, "06", pagamento, kTarifaLiquidacao};
      }
    }
  };

  if (instrucoes) {
    // Each instruction granted or refused, in one return; the titles the
    // bank holds and has not been paid for are paid now and then after it.
    QList<Titulo> respostas, aPagar;
    for (Titulo t : titulos) {
      const TipoInstrucao tipo = t.ocorrencia == "04"   ? TipoInstrucao::Abatimento
                                 : t.ocorrencia == "07" ? TipoInstrucao::Desconto
                                                        : TipoInstrucao::Vencimento;
      const bool recusada = Recusar(t, tipo);
      InstrucaoBanco i;
      i.id = t.id;
      i.remessa = t.remessa;
      i.tipo = tipo;
      i.recusada = recusada;
      i.valor = tipo == TipoInstrucao::Abatimento ? t.abatimento : tipo == TipoInstrucao::Desconto ? t.desconto : 0;
      if (!recusada) {
        Titulo& r = registrados_[t.id];
        r.instruido = true;
        if (tipo == TipoInstrucao::Abatimento) r.abatimento += i.valor;
        if (tipo == TipoInstrucao::Desconto) {
          r.desconto = i.valor;
          r.limiteDesconto = t.limiteDesconto.isValid() ? t.limiteDesconto : r.vencimento;
        }
      }
      instrucoes_ << i;
      t.resposta = recusada ? QByteArray(cnab240 ? "26" : "32")
                   : tipo == TipoInstrucao::Abatimento ? QByteArray("12")
                   : tipo == TipoInstrucao::Desconto   ? QByteArray("07")
                                                       : QByteArray("14");
      // A grant of an abatement states the abatement the title holds now.
      t.abatimentoNaResposta = !recusada && tipo == TipoInstrucao::Abatimento ? registrados_.value(t.id).abatimento : 0;
      respostas << t;
      if (registrados_.contains(t.id) && !pagamentos_.contains(t.id) && sorteio_() % 100 < 40)
        aPagar << registrados_.value(t.id);
    }
    const int retorno = enviar(respostas, respostas.first().resposta.constData(), hoje, hoje, kTarifaInstrucao);
    for (int k = 0; k < respostas.size(); ++k) {
      instrucoes_[instrucoes_.size() - respostas.size() + k].retorno = retorno;
      tarifas_ << TarifaBanco{respostas.at(k).id, respostas.at(k).remessa, retorno, respostas.at(k).resposta, hoje,
                              kTarifaInstrucao};
    }
    if (!aPagar.isEmpty()) pagar(aPagar);
    return escritos;
  }

  // Entries: the bank holds each title from now on. Some titles are paid:
  // each receivable at most once, whatever the remittances it came in.
  QList<Titulo> liquidados;
  QSet<int> pagos;
  for (const Titulo& t : titulos) {
    registrados_[t.id] = t;
    if (sorteio_() % 100 < 45 && !pagamentos_.contains(t.id) && !pagos.contains(t.id)) {
      pagos.insert(t.id);
      liquidados << t;
    }
  }
  const int entrada = enviar(titulos, "02", hoje, hoje, kTarifaEntrada);
  for (const Titulo& t : titulos)
    tarifas_ << TarifaBanco{t.id, t.remessa, entrada, "02", hoje, kTarifaEntrada};
  if (!liquidados.isEmpty()) pagar(liquidados);
  return escritos;
}

bool BancoSimulado::Recusar(const Titulo& t, TipoInstrucao tipo) {
  if (!registrados_.contains(t.id) || pagamentos_.contains(t.id)) return true;
  int(&n)[2] = respostas_[static_cast<int>(tipo)];
  const bool recusada = n[1] == 0 ? true : n[0] == 0 ? false : sorteio_() % 3 == 0;
  ++n[recusada ? 1 : 0];
  return recusada;
}

// What the payer paid on `data` for the title as the bank holds it: after
// its due date, its value less the abatement with interest and the fine;
// by the limit of its registered discount, as SortearPagamentoComDesconto
// draws; else as SortearPagamento draws, on its value less the abatement.
// After an instruction's answer, by the terms in force or with interest.
PagamentoBanco BancoSimulado::Pagar(const Titulo& t, int conta, const QDate& data) {
  PagamentoBanco p;
  p.id = t.id;
  p.remessa = t.remessa;
  p.valor = t.valor;
  const qint64 liquido = t.valor - t.abatimento;
  if (t.vencimento.isValid() && data > t.vencimento) {
    // 2% fine and 1% a month, stated together as the charges.
    p.caso = CasoPagamento::Atrasado;
    p.juros = std::max<qint64>(1, liquido * 2 / 100 + liquido * t.vencimento.daysTo(data) / 3000);
    p.abatimento = t.abatimento;
    p.pago = liquido + p.juros;
    return p;
  }
  const bool comDesconto = t.desconto > 0 && data <= t.limiteDesconto;
  if (t.abatimento > 0 || t.instruido) {
    // Paid by the terms in force, or with interest on them.
    p.caso = sorteio_() % 100 < 70 ? CasoPagamento::CondicoesVigentes : CasoPagamento::Juros;
    p.abatimento = t.abatimento;
    if (p.caso == CasoPagamento::CondicoesVigentes && comDesconto) p.desconto = t.desconto;
    if (p.caso == CasoPagamento::Juros)
      p.juros = std::max<qint64>(1, liquido * static_cast<qint64>(1 + sorteio_() % 3) / 100);
    p.pago = liquido - p.desconto + p.juros;
    return p;
  }
  if (comDesconto)
    SortearPagamentoComDesconto(p, t.desconto);
  else if (t.desconto > 0)
    p.pago = p.valor;  // past its limit, at its face value
  else
    SortearPagamento(p, t.valor - tarifaNoValor_.value(conta));
  return p;
}

// Bradesco CNAB 400 return: header, a detail "1" per title, trailer; CR LF.
QByteArray BancoSimulado::Retorno400(const QByteArray& empresa, const Escrita& e) {
  const bool liquidacao = qstrcmp(e.codigo, "06") == 0;
  QByteArray arquivo;
  QByteArray h(400, ' ');
  Por(h, 1, "02RETORNO01COBRANCA");
  Por(h, 27, empresa);
  Por(h, 47, "MATRIZ COMERCIO LTDA");
  Por(h, 77, "237BRADESCO");
  Por(h, 95, Data6(e.data));
  Por(h, 109, Zeros(sequencia_ + 1, 5));
  Por(h, 395, "000001");
  arquivo += h + "\r\n";
  int seq = 1;
  for (const Titulo& t : *e.titulos) {
    PagamentoBanco p = liquidacao ? pagamentos_.value(t.id) : PagamentoBanco{};
    if (!liquidacao) p.abatimento = t.abatimentoNaResposta;
    QByteArray l(400, ' ');
    Por(l, 1, "102123456780001950000");
    Por(l, 21, Campo(t.detalhe, 21, 37));  // the beneficiary
    Por(l, 38, Campo(t.detalhe, 38, 62));  // the company's control number
    Por(l, 63, "00000000");
    Por(l, 71, Campo(t.detalhe, 71, 82));  // nosso número with its check digit
    Por(l, 108, "9");
    Por(l, 109, t.resposta.isEmpty() ? QByteArray(e.codigo) : t.resposta);
    Por(l, 111, Data6(e.data));
    Por(l, 117, Campo(t.detalhe, 111, 120));  // document number
    Por(l, 127, QByteArray(20, '0'));
    Por(l, 147, Campo(t.detalhe, 121, 126));  // due date
    Por(l, 153, Zeros(t.valor, 13));
    Por(l, 166, "237000000");
    Por(l, 176, Zeros(e.tarifa, 13));
    Por(l, 189, Zeros(0, 13 * 3));
    Por(l, 228, Zeros(p.abatimento, 13));
    Por(l, 241, Zeros(p.desconto, 13));
    Por(l, 254, Zeros(p.pago, 13));
    Por(l, 267, Zeros(p.juros, 13));
    Por(l, 280, Zeros(0, 13));
    Por(l, 293, "   ");
    Por(l, 296, liquidacao ? Data6(e.credito) : QByteArray("000000"));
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
QByteArray BancoSimulado::Retorno240(const QByteArray& cabecalho, const QByteArray& lote, const Escrita& e) {
  const bool liquidacao = qstrcmp(e.codigo, "06") == 0;
  const QByteArray numero = Zeros(sequencia_ + 1, 6);
  QByteArray arquivo;
  QByteArray h(240, ' ');
  Por(h, 1, "00100000");
  Por(h, 18, Campo(cabecalho, 18, 102));
  Por(h, 103, "BANCO DO BRASIL S.A.");
  Por(h, 143, "2");
  Por(h, 144, Data8(e.data));
  Por(h, 152, "080000");
  Por(h, 158, numero);
  Por(h, 164, Campo(cabecalho, 164, 171));  // layout version and density
  arquivo += h + "\r\n";

  QByteArray hl(240, ' ');
  Por(hl, 1, "00100011T01");
  Por(hl, 14, Campo(lote, 14, 16));
  Por(hl, 18, Campo(lote, 18, 103));
  Por(hl, 184, "00" + numero);
  Por(hl, 192, Data8(e.data));
  Por(hl, 200, "00000000");
  arquivo += hl + "\r\n";

  int seq = 0;
  qint64 total = 0;
  auto inicio = [&](QByteArray& l, const char* segmento, const QByteArray& codigo) {
    Por(l, 1, "0010001");
    Por(l, 8, "3");
    Por(l, 9, Zeros(++seq, 5));
    Por(l, 14, segmento);
    Por(l, 16, codigo);
  };
  for (const Titulo& t : *e.titulos) {
    PagamentoBanco p = liquidacao ? pagamentos_.value(t.id) : PagamentoBanco{};
    if (!liquidacao) p.abatimento = t.abatimentoNaResposta;
    const qint64 tarifa = e.tarifa;
    total += t.valor;
    QByteArray s(240, ' ');
    const QByteArray codigo = t.resposta.isEmpty() ? QByteArray(e.codigo) : t.resposta;
    inicio(s, "T", codigo);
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
    inicio(u, "U", codigo);
    Por(u, 18, Zeros(p.juros, 15));
    Por(u, 33, Zeros(p.desconto, 15));
    Por(u, 48, Zeros(p.abatimento, 15));
    Por(u, 63, Zeros(0, 15));
    Por(u, 78, Zeros(p.pago, 15));
    Por(u, 93, Zeros(liquidacao ? p.pago - tarifa : 0, 15));
    Por(u, 108, Zeros(0, 15 * 2));
    Por(u, 138, Data8(e.data));
    Por(u, 146, liquidacao ? Data8(e.credito) : QByteArray("00000000"));
    Por(u, 158, Zeros(0, 8 + 15));
    Por(u, 211, Zeros(0, 3 + 20));
    arquivo += u + "\r\n";
  }

  QByteArray tl(240, ' ');
  Por(tl, 1, "00100015");
  Por(tl, 18, Zeros(seq + 2, 6));  // the batch's header, details and trailer
  Por(tl, 24, Zeros(e.titulos->size(), 6));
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
