#pragma once
// Versions of the maker's services ("1.2", "1.0.10", "2.1.100"): compared
// part by part as whole numbers of any size, a missing part counting as 0,
// so "1.10" is newer than "1.9" and "1.2" equals "1.2.0".
#include <QString>
#include <optional>

// Negative when `a` is older than `b`, 0 when equal, positive when newer;
// empty when either text is empty or holds a part that is not a whole number
// (an unknown version is never taken as older or newer).
std::optional<int> CompararVersoes(const QString& a, const QString& b);
// True only when both are readable and `a` is newer than `b`.
bool VersaoMaisNova(const QString& a, const QString& b);
