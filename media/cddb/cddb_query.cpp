/*
 * Runs CDDB commands through the owner's Fetch function and keeps the results in public fields.
 * RunQuery serves the three query commands. It clears the last results, fetches and decodes the
 * answer, and collects match lines into AlbumStr from a 200 line or from a 210/211 list ended by
 * ".". It then reads match 0 through QueryAlbumTracks, which sends "read" with a match's first two
 * words and parses the entry into AlbumRec. Every command rewrites LastResult and LastError.
 */
#include "media/cddb/cddb_query.h"

#include <QDebug>

#include "media/cddb/cddb_info.h"
#include "media/cddb/cddb_lines.h"
#include "media/cddb/cddb_request.h"
#include "media/cddb/clipboard_hook.h"
#include "media/cddb/xmcd_entry.h"

namespace cddb {

namespace {

// Matches beyond this index are never read (the dialog lists at most 256).
constexpr int kMaxMatchIndex = 255;

constexpr int kExactMatch = 200;
constexpr int kExactMatches = 210;
constexpr int kInexactMatches = 211;
constexpr int kNoMatch = 202;
// Same code as kExactMatches; a read's entry and a match list share status 210.
constexpr int kEntryFollows = 210;

// The index of the first line that is not blank; Lines.size() when none is.
qsizetype StatusLine(const QStringList& lines) {
  qsizetype i = 0;
  while (i < lines.size() && lines[i].trimmed().isEmpty()) ++i;
  return i;
}

bool IsEndLine(const QString& line) { return line.trimmed() == QLatin1String("."); }

}  // namespace

TCDDBQuery::TCDDBQuery(TCDDBInfo* owner) : FOwner(owner) {}

bool TCDDBQuery::FetchLines(const QString& command, const QString& data, QStringList& lines) {
  lines.clear();
  if (!FOwner || !FOwner->Fetch) {
    qWarning("CDDB %s: no server to ask", qUtf8Printable(command));
    LastError = QStringLiteral("no server to ask");
    return false;
  }
  // Server and identity are read from the owner at each call, so setter changes apply to the next
  // request.
  const CddbIdentity identity{FOwner->Server(), FOwner->Email(), FOwner->ApplicationName(),
                              FOwner->ApplicationVersion()};
  const CddbFetchResult answer = FOwner->Fetch(CddbRequestUrl(identity, command, data), FOwner->ApplicationName());
  if (!answer.Succeeded()) {
    qWarning("CDDB %s: %s (HTTP status %d)", qUtf8Printable(command),
             answer.ok ? "the server refused the request" : "the transfer failed", answer.status);
    // The transfer's own error text is preferred. Otherwise the message tells a server refusal (ok
    // set, with its status) from a failed transfer.
    LastError = !answer.error.isEmpty() ? answer.error
                : answer.ok             ? QStringLiteral("the server answered %1").arg(answer.status)
                                        : QStringLiteral("the transfer failed");
    return false;
  }
  lines = DecodeCddbLines(answer.body);
  return true;
}

int TCDDBQuery::RunQuery(const QString& command, const QString& data) {
  // Cleared before fetching, so a failed query leaves no matches and no match index from the last
  // query.
  AlbumStr.clear();
  AlbumRecMatch = -1;
  LastResult = -1;
  LastError.clear();
  QStringList lines;
  if (!FetchLines(command, data, lines)) return -1;
  LogStr = lines;

  const qsizetype first = StatusLine(lines);
  // An answer with no non-blank line counts as status 500, so it takes the error branch.
  const int status = first < lines.size() ? CddbStatus(lines[first]) : 500;
  if (status == kExactMatch) {
    // Drops the status code and its blank: "200 rock 1a2b Title" leaves "rock 1a2b Title".
    const QString match = lines[first].mid(4).trimmed();
    if (!match.isEmpty()) AlbumStr << match;
  } else if (status == kExactMatches || status == kInexactMatches) {
    bool ended = false;
    // The lines up to the "." end line are matches; a list with no end line counts as cut off and
    // is discarded whole.
    for (qsizetype i = first + 1; i < lines.size(); ++i) {
      if (IsEndLine(lines[i])) {
        ended = true;
        break;
      }
      if (!lines[i].trimmed().isEmpty()) AlbumStr << lines[i].trimmed();
    }
    if (!ended) {
      qWarning("CDDB %s: the match list was cut off", qUtf8Printable(command));
      LastError = QStringLiteral("the server's list of matches was cut off");
      AlbumStr.clear();
      return -1;
    }
  } else if (status != kNoMatch) {
    qWarning("CDDB %s: server status %d", qUtf8Printable(command), status);
    LastResult = status;
    LastError = first < lines.size() ? QStringLiteral("the server answered \"%1\"").arg(lines[first].trimmed())
                                     : QStringLiteral("the server's answer was empty");
    return -1;
  }

  const int matches = static_cast<int>(AlbumStr.size());
  // QueryAlbumTracks resets LastResult and LastError, so both are set again below. A failed read
  // of match 0 still leaves the query's count as the result.
  if (matches > 0) QueryAlbumTracks(0);
  LastResult = matches;
  // The matches are the answer, whatever the read of the first gave.
  LastError.clear();
  return matches;
}

int TCDDBQuery::QueryAlbumID(const QString& aCDDB_ID) {
  FCDDB_ID = aCDDB_ID;
  return RunQuery(QStringLiteral("query"), aCDDB_ID);
}

int TCDDBQuery::QueryAlbumArtist(const QString& aCDDB_ID) {
  FCDDB_ID = aCDDB_ID;
  return RunQuery(QStringLiteral("album"), aCDDB_ID);
}

int TCDDBQuery::QueryAlbums(const QString& aCDDB_ID, const QString& aCDDB_TrackInfo) {
  FCDDB_ID = aCDDB_ID;
  FCDDB_TrackInfo = aCDDB_TrackInfo;
  return RunQuery(QStringLiteral("query"), aCDDB_ID + QLatin1Char(' ') + aCDDB_TrackInfo);
}

int TCDDBQuery::QueryAlbumTracks(int aAlbumIndex) {
  LastResult = -2;
  LastError.clear();
  // Checked before any request: negative indexes, indexes past 255 and indexes past the match list
  // return -2 and leave AlbumRec as it was.
  if (aAlbumIndex < 0 || aAlbumIndex > kMaxMatchIndex || aAlbumIndex >= AlbumStr.size()) return -2;
  // The first two words of a match line form the read request: "rock 1a2b Title" sends "read" with
  // "rock 1a2b".
  const QStringList words = AlbumStr[aAlbumIndex].split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.size() < 2) {
    qWarning("CDDB read: the match \"%s\" names no disc", qUtf8Printable(AlbumStr[aAlbumIndex]));
    return -2;
  }

  // From here on the record is the chosen match's or empty, never an earlier disc's.
  AlbumRec = TCDDBAlbum();
  AlbumRecMatch = -1;
  QStringList lines;
  if (!FetchLines(QStringLiteral("read"), words[0] + QLatin1Char(' ') + words[1], lines)) return -2;
  LogStr = lines;
  const qsizetype first = StatusLine(lines);
  const int status = first < lines.size() ? CddbStatus(lines[first]) : 500;
  if (status != kEntryFollows) {
    qWarning("CDDB read: server status %d", status);
    LastResult = status;
    LastError = first < lines.size() ? QStringLiteral("the server answered \"%1\"").arg(lines[first].trimmed())
                                     : QStringLiteral("the server's answer was empty");
    return -2;
  }
  bool ended = false;
  // Only the presence of the "." end line is checked; the whole answer, status line included, goes
  // to the parser.
  for (qsizetype i = first + 1; i < lines.size() && !ended; ++i) ended = IsEndLine(lines[i]);
  if (!ended) {
    qWarning("CDDB read: the entry was cut off");
    LastError = QStringLiteral("the server's entry was cut off");
    return -2;
  }
  ParseLines(lines, lines.join(QLatin1Char('\n')));
  // Set only after a complete parse, so AlbumRecMatch stays -1 after any failed read.
  AlbumRecMatch = aAlbumIndex;
  LastResult = AlbumRec.TrackCount;
  return AlbumRec.TrackCount;
}

void TCDDBQuery::ParseLines(const QStringList& lines, const QString& text) {
  LogStr = lines;
  CopyCddbTextToClipboard(text);
  AlbumRec = ParseXmcdEntry(lines);
}

void TCDDBQuery::XMCD_ExtractTrackList(const QString& aWEBResult) {
  // Parsed text does not come from a match, so no match index is kept.
  AlbumRecMatch = -1;
  ParseLines(SplitCddbLines(aWEBResult), aWEBResult);
}

void TCDDBQuery::XMCD_ExtractTrackList(const QByteArray& aWEBResult) {
  AlbumRecMatch = -1;
  const QStringList lines = DecodeCddbLines(aWEBResult);
  // The joined text, with LF line ends, is what reaches the clipboard hook.
  ParseLines(lines, lines.join(QLatin1Char('\n')));
}

}  // namespace cddb
