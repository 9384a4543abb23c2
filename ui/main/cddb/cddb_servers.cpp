/*
 * Builds the list of CDDB server addresses, taking each position from the override list when that
 * entry is non-blank, and from the built-in table otherwise.
 */
#include "ui/main/cddb/cddb_servers.h"

namespace ui {

namespace {

// HTTP servers speaking the CDDB protocol at "/~cddb/cddb.cgi".
constexpr const char* kBuiltInServers[kCddbServerCount] = {
    "http://gnudb.gnudb.org",
    "http://freedb.dbpoweramp.com",
    "http://gnudb.org",
    "http://www.gnudb.org",
};

QStringList& Override() {
  static QStringList servers;
  return servers;
}

}  // namespace

QStringList CddbServers() {
  QStringList servers;
  for (int i = 0; i < kCddbServerCount; ++i) {
    // value(i) is empty past the override's end, so a short override falls back per position;
    // entries beyond the fourth are ignored.
    const QString own = Override().value(i).trimmed();
    servers << (own.isEmpty() ? QString::fromLatin1(kBuiltInServers[i]) : own);
  }
  return servers;
}

void SetCddbServers(const QStringList& servers) { Override() = servers; }

}  // namespace ui
