#include "platform/db/collation.h"

#include <sqlite3.h>

#include <QList>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>

namespace platform::db {

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

// UTF-8 bytes as UTF-16 in Out, decoded as QString::fromUtf8 decodes them
// (bad bytes replaced), without a heap allocation for texts of tag length.
// A byte-order mark at the start is dropped, as fromUtf8 drops it, unless the
// bytes are the rest of a text (KeepBom), where it is a character like any.
QStringView DecodeUtf8(const char* text, int length, bool keepBom, QVarLengthArray<QChar, 256>& out) {
  QStringDecoder decoder(QStringDecoder::Utf8,
                         keepBom ? QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom
                                 : QStringDecoder::Flag::Stateless);
  out.resize(decoder.requiredSpace(length));
  const QChar* end = decoder.appendToBuffer(out.data(), QByteArrayView(text, length));
  return QStringView(out.data(), end - out.data());
}

int CollationCallback(void*, int aLength, const void* a, int bLength, const void* b) {
  return CompareNoCaseUtf8(static_cast<const char*>(a), aLength, static_cast<const char*>(b), bLength);
}

QString TextArgument(sqlite3_value* value) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  return QString::fromUtf8(text, sqlite3_value_bytes(value));
}

void LikeCallback(sqlite3_context* context, int argc, sqlite3_value** argv) {
  if (argc < 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const bool exact = argc > 2 && sqlite3_value_int(argv[2]) != 0;
  sqlite3_result_int(context, LikeMatch(TextArgument(argv[0]), TextArgument(argv[1]), exact) ? 1 : 0);
}

}  // namespace

int CompareNoCase(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive); }

int CompareNoCaseUtf8(const char* a, int aLength, const char* b, int bLength) {
  // Most tags are ASCII: the bytes are folded and compared as long as both
  // texts are ASCII. An ASCII byte is one UTF-16 unit whose folding is its
  // lower case, so this orders exactly as the Unicode comparison of the whole
  // texts; from the first byte that is not ASCII, the rest of each text is
  // compared in Unicode (no character can span the boundary).
  const int n = std::min(aLength, bLength);
  int i = 0;
  for (; i < n; ++i) {
    const auto ua = static_cast<unsigned char>(a[i]);
    const auto ub = static_cast<unsigned char>(b[i]);
    if ((ua | ub) >= 0x80) break;
    const char ca = AsciiLower(char(ua));
    const char cb = AsciiLower(char(ub));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // One text is a start of the other: the longer sorts after, unless the
  // other is empty and the longer is not ASCII (a lone byte-order mark
  // decodes to nothing).
  if (i == n && (i > 0 || aLength == bLength || static_cast<unsigned char>((aLength > 0 ? a : b)[0]) < 0x80))
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
  QVarLengthArray<QChar, 256> bufferA, bufferB;
  const int r =
      CompareNoCase(DecodeUtf8(a + i, aLength - i, i > 0, bufferA), DecodeUtf8(b + i, bLength - i, i > 0, bufferB));
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool LikeMatch(const QString& pattern, const QString& value, bool exact) {
  const QList<uint> p = (exact ? pattern : pattern.toCaseFolded()).toUcs4();
  const QList<uint> v = (exact ? value : value.toCaseFolded()).toUcs4();
  // Greedy match with one back-track point per "%": linear in practice.
  qsizetype pi = 0, vi = 0, starP = -1, starV = 0;
  while (vi < v.size()) {
    if (pi < p.size() && p[pi] == '%') {
      starP = pi++;
      starV = vi;
      continue;
    }
    if (pi < p.size()) {
      uint want = p[pi];
      qsizetype step = 1;
      bool any = false;
      if (want == '\\' && pi + 1 < p.size()) {
        want = p[pi + 1];
        step = 2;
      } else if (want == '_') {
        any = true;
      }
      if (any || want == v[vi]) {
        pi += step;
        ++vi;
        continue;
      }
    }
    if (starP < 0) return false;
    pi = starP + 1;
    vi = ++starV;
  }
  while (pi < p.size() && p[pi] == '%') ++pi;
  return pi == p.size();
}

QString EscapeLikePattern(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
    out += c;
  }
  return out;
}

void RegisterTextFunctions(sqlite3* db) {
  sqlite3_create_collation_v2(db, kNoCaseCollation, SQLITE_UTF8, nullptr, CollationCallback, nullptr);
  for (int argc : {2, 3}) {
    sqlite3_create_function_v2(db, kLikeFunction, argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, LikeCallback,
                               nullptr, nullptr, nullptr);
  }
}

}  // namespace platform::db
