/*
 * Builds the HTTP GET address for a CDDB command. It joins the server without trailing slashes,
 * the cddb.cgi path, "cmd=cddb+" with the command and its "+"-separated data, a "hello" of user,
 * host, program name and version, and protocol level 6.
 */
#include "media/cddb/cddb_request.h"

#include <QByteArray>
#include <QStringList>
#include <QUrl>

namespace cddb {

namespace {

QString PercentEncoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Unreserved characters and escapes already made stay; all else is escaped.
QString EncodeKeepingEscapes(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  QByteArray out;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    // A "%" followed by two hex digits is kept as an escape: "%2F" stays, while "%zz" becomes
    // "%25zz".
    const bool escape = c == '%' && i + 2 < bytes.size() && IsHexDigit(bytes[i + 1]) && IsHexDigit(bytes[i + 2]);
    if (unreserved || escape) {
      out += c;
    } else {
      out += '%';
      // Each UTF-8 byte gets its own two-digit upper-case escape, so a blank becomes "%20" and a
      // two-byte character becomes two escapes.
      out += QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0').toUpper();
    }
  }
  return QString::fromLatin1(out);
}

}  // namespace

QString CddbHello(const CddbIdentity& identity) {
  const qsizetype at = identity.email.indexOf(QLatin1Char('@'));
  // Split at the first "@". Without one, the whole text is the user and the host falls back to
  // "localhost"; blank parts get their defaults.
  QString user = at < 0 ? identity.email : identity.email.left(at);
  QString host = at < 0 ? QString() : identity.email.mid(at + 1);
  user = user.trimmed();
  host = host.trimmed();
  if (user.isEmpty()) user = QStringLiteral("anonymous");
  if (host.isEmpty()) host = QStringLiteral("localhost");
  return QStringList{PercentEncoded(user), PercentEncoded(host), PercentEncoded(identity.applicationName),
                     PercentEncoded(identity.applicationVersion)}
      .join(QLatin1Char('+'));
}

QString CddbEncodeData(const QString& data) {
  // Blanks and "+" both separate words. Each word is escaped on its own, so the joining "+" signs
  // stay literal: "rock 1a2b" gives "rock+1a2b".
  QStringList pieces = QString(data).replace(QLatin1Char(' '), QLatin1Char('+')).split(QLatin1Char('+'));
  for (QString& piece : pieces) piece = EncodeKeepingEscapes(piece);
  return pieces.join(QLatin1Char('+'));
}

QString CddbRequestUrl(const CddbIdentity& identity, const QString& command, const QString& data) {
  QString server = identity.server;
  while (server.endsWith(QLatin1Char('/'))) server.chop(1);
  return server + QStringLiteral("/~cddb/cddb.cgi?cmd=cddb+") + EncodeKeepingEscapes(command) + QLatin1Char('+') +
         CddbEncodeData(data) + QStringLiteral("&hello=") + CddbHello(identity) + QStringLiteral("&proto=6");
}

}  // namespace cddb
