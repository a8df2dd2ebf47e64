// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/digest/digest.h"

#include <QByteArray>
#include <QCryptographicHash>

// Hashes the whole view in one call, NUL bytes included, because the length comes from the view
// itself.
std::string Sha256Hex(std::string_view data) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(QByteArrayView(data.data(), static_cast<qsizetype>(data.size())));
  return hash.result().toHex().toStdString();
}
