#include "platform/net/fetch_address.h"

#include <QRegularExpression>

namespace platform::net {

QString AddressScheme(const QString& address) {
  static const QRegularExpression schemeForm(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(.?)"));
  const QRegularExpressionMatch match = schemeForm.match(address.trimmed());
  if (!match.hasMatch()) return {};
  // Capture 2 is the one character after the colon, or empty at the end of the text.
  const QString next = match.captured(2);
  // "localhost:8000" and "radio.example.com:80/x": a host followed by its port.
  if (!next.isEmpty() && next.at(0).isDigit()) return {};
  return match.captured(1).toLower();
}

QString FetchableAddress(const QString& address) {
  const QString trimmed = address.trimmed();
  if (trimmed.isEmpty()) return {};
  const QString scheme = AddressScheme(trimmed);
  if (scheme.isEmpty()) return QStringLiteral("http://") + trimmed;
  if (scheme == u"http" || scheme == u"https") return trimmed;
  return {};
}

}  // namespace platform::net
