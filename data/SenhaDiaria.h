#pragma once
// The support user's daily password and the MD5 text it is made from.
#include <QByteArray>
#include <QString>

#include "boleto/BolData.h"

// The MD5 digest of the bytes as 32 upper-case hexadecimal characters.
QString MD5Hex(const QByteArray& bytes);

// The daily code of the support user "VELTRA" for `dia`: MD5Hex of the secret
// followed by the day as "yyyymmdd", then its first five and last five
// characters (10 characters). The secret comes from the settings; the code
// is computed on each check and never stored.
QString SenhaDiaria(const QString& segredo, bol::TDate dia = bol::Today());
