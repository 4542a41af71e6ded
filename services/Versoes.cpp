#include "services/Versoes.h"

#include <QStringList>

namespace {

// The parts without leading zeros, or empty when a part is not digits.
std::optional<QStringList> Partes(const QString& versao) {
  const QString texto = versao.trimmed();
  if (texto.isEmpty()) return std::nullopt;
  QStringList partes = texto.split(QLatin1Char('.'));
  for (QString& p : partes) {
    if (p.isEmpty()) return std::nullopt;
    for (QChar c : p)
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    // Compared as digit strings, so a part of any length never overflows.
    while (p.size() > 1 && p.front() == QLatin1Char('0')) p.remove(0, 1);
  }
  return partes;
}

int CompararParte(const QString& a, const QString& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return QString::compare(a, b);
}

}  // namespace

std::optional<int> CompararVersoes(const QString& a, const QString& b) {
  const auto pa = Partes(a);
  const auto pb = Partes(b);
  if (!pa || !pb) return std::nullopt;
  const qsizetype n = std::max(pa->size(), pb->size());
  const QString zero = QStringLiteral("0");
  for (qsizetype i = 0; i < n; ++i) {
    const int c = CompararParte(i < pa->size() ? pa->at(i) : zero, i < pb->size() ? pb->at(i) : zero);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  return 0;
}

bool VersaoMaisNova(const QString& a, const QString& b) {
  const auto c = CompararVersoes(a, b);
  return c && *c > 0;
}
