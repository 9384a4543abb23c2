/*
 * Builds and measures path texts: it cleans generated names one component at a time, joins them
 * under a root folder and checks that the result stays there, splits paths into folder, name and
 * extension, and fits a target path to the Linux byte limits. Every length is counted in UTF-8
 * bytes, and cuts fall only between whole characters. CleanFileName passes each component to
 * CleanFileNameComponent as a disk name, and JoinUnderRoot runs CleanFileName on each of its
 * components. FitTargetPath shortens a name with cutToBytes and keeps the cover word that
 * coverWordSuffix finds.
 */
#include "core/path_text.h"

#include "core/native_names.h"
#include "core/text_helpers.h"
#include "core/user_prompts.h"
#include "core/value_helpers.h"

#include <QDir>
#include <QFileInfo>

#include <array>
#include <exception>

namespace core {

QStringList FileAssociations;

namespace {

// The cover words the album-art search recognises in picture names; a name
// cut to fit keeps the first one it holds so the picture keeps its role.
constexpr std::array<const char*, 23> kEnglishCoverWords = {
    "empty", "cover", "front", "back", "other", "label", "scans", "coverart",
    "artwork", "tray", "inside", "inlay", "disc", "small", "support", "cd",
    "booklet", "book", "photo", "insert", "rear", "sleve", "large"};
// These are searched only when no English word matched.
constexpr std::array<const char*, 13> kOtherCoverWords = {
    "boekje", "voor", "achter", "kant", "information", "vk", "v.k.",
    "ak", "a.k.", "disk", "LR", "FC", "BC"};

bool isSeparator(QChar c) { return c == u'/' || c == u'\\'; }

qsizetype utf8Length(const QString& text) { return text.toUtf8().size(); }

// The longest start of Text, in whole characters, that fits MaxBytes of UTF-8.
QString cutToBytes(const QString& text, qsizetype maxBytes) {
  if (maxBytes <= 0) return {};
  qsizetype bytes = 0;
  qsizetype i = 0;
  while (i < text.size()) {
    // A high surrogate followed by a low one is a single character of four UTF-8 bytes; a lone
    // surrogate counts as one unit. With "éé" and maxBytes 3, the first "é" takes 2 bytes and the
    // second would reach 4, so "é" is returned.
    const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() &&
                      text.at(i + 1).isLowSurrogate();
    const qsizetype units = pair ? 2 : 1;
    const qsizetype charBytes = utf8Length(text.mid(i, units));
    if (bytes + charBytes > maxBytes) break;
    bytes += charBytes;
    i += units;
  }
  return text.left(i);
}

QString stripTrailingDotsBlanksCommas(QString text) {
  while (!text.isEmpty()) {
    const QChar last = text.back();
    // Any mix is removed from the end, so "abc. ,." becomes "abc".
    if (last != u'.' && last != u' ' && last != u',') break;
    text.chop(1);
  }
  return text;
}

// The extension with its dot, as it stands in Name; empty when none.
QString extensionOf(const QString& name) {
  // Only the last dot counts: "a.tar.gz" gives ".gz", and ".hidden" gives the whole name.
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot);
}

QString coverWordSuffix(const QString& fileName) {
  QString suffix;
  for (const char* word : kEnglishCoverWords) {
    if (TextContains(QString::fromLatin1(word), fileName) > 0) {
      suffix = QStringLiteral(" - ") + QString::fromLatin1(word);
      break;
    }
  }
  // The shortest English suffix, " - cd", is 5 characters long, so this holds only when no English
  // word matched.
  if (suffix.size() < 5) {
    for (const char* word : kOtherCoverWords) {
      if (TextContains(QString::fromLatin1(word), fileName) > 0) {
        suffix += QStringLiteral(" - ") + QString::fromLatin1(word);
        break;
      }
    }
  }
  return suffix;
}

}  // namespace

// ---- generated names ------------------------------------------------------------------

QString CleanFileNameComponent(const QString& name, NameText origin) {
  // Only an empty name stays empty; any other name leaves at least "_".
  if (name.isEmpty()) return {};
  QString text;
  text.reserve(name.size());
  for (const QChar c : name) {
    // The characters that stand for raw bytes in names read from the disk:
    // in a value they are text, and would become bytes of another name.
    if (origin == NameText::Value && c.unicode() >= kFirstEscapedByte && c.unicode() <= kLastEscapedByte)
      text.append(u'_');
    else if (c.unicode() >= 32)
      text.append(c);
  }
  // This is one left-to-right pass, so "#0#0#0#0" becomes "#0#0" rather than "#0".
  text.replace(QStringLiteral("#0#0"), QStringLiteral("#0"));
  for (QChar& c : text) {
    switch (c.unicode()) {
      case u'"': c = u'\''; break;
      case u'*': c = u'+'; break;
      case u'/':
      case u'\\':
      case u':': c = u'-'; break;
      case u'<': c = u'['; break;
      case u'>': c = u']'; break;
      case u'?': c = QChar(0x00BF); break;
      case u'|': c = u'^'; break;
      default: break;
    }
  }
  // Stripping comes before the length check, so "." and ".." become empty and end as "_".
  text = stripTrailingDotsBlanksCommas(text);
  // For a 300-byte "….flac", the 5-byte extension stays and the stem is cut to 250 bytes, 255 in
  // all. An extension of 255 bytes or more is dropped, and the whole name is cut instead.
  if (utf8Length(text) > kMaxNameBytes) {
    QString ext = extensionOf(text);
    if (utf8Length(ext) >= kMaxNameBytes) ext.clear();
    const QString stem = text.left(text.size() - ext.size());
    // Stripping again is needed because the cut may end on a dot or a blank.
    text = stripTrailingDotsBlanksCommas(cutToBytes(stem, kMaxNameBytes - utf8Length(ext)) + ext);
  }
  return text.isEmpty() ? QStringLiteral("_") : text;
}

QString CleanFileName(const QString& path) {
  if (path.isEmpty()) return {};
  QString result;
  if (isSeparator(path.front())) result = QStringLiteral("/");
  QString component;
  bool first = true;
  // Empty components, as from "a//b", add nothing, and first decides whether a "/" goes before the
  // next one. For example, "\a\\b\" becomes "/a/b/".
  auto flush = [&] {
    if (component.isEmpty()) return;
    if (!first) result += u'/';
    result += CleanFileNameComponent(component, NameText::DiskName);
    component.clear();
    first = false;
  };
  for (const QChar c : path) {
    if (isSeparator(c)) {
      flush();
    } else {
      component += c;
    }
  }
  flush();
  // The endsWith test keeps a bare "/" from becoming "//".
  if (isSeparator(path.back()) && !result.endsWith(u'/')) result += u'/';
  return result;
}

// Leading slashes of each cleaned component are removed, so an absolute component still lands
// under root. endsInFolder starts true, so no usable components gives the root with its "/". After
// that, the last component that adds text decides whether the result ends in "/".
QString JoinUnderRoot(const QString& root, const QStringList& components) {
  if (root.isEmpty()) return {};
  QString result = root;
  if (!result.endsWith(u'/')) result += u'/';
  const QString base = result;
  bool endsInFolder = true;
  for (const QString& component : components) {
    if (component.isEmpty()) continue;
    const QString cleaned = CleanFileName(component);
    QString relative = cleaned;
    while (relative.startsWith(u'/')) relative.remove(0, 1);
    if (relative.isEmpty()) continue;
    if (!result.endsWith(u'/')) result += u'/';
    result += relative;
    endsInFolder = relative.endsWith(u'/');
  }
  if (endsInFolder && !result.endsWith(u'/')) result += u'/';
  // Cleaned components hold no "." or "..", so this only guards against a
  // change of the rules above.
  const QString cleanRoot = QDir::cleanPath(base);
  const QString cleanResult = QDir::cleanPath(result);
  const QString rootPrefix = cleanRoot.endsWith(u'/') ? cleanRoot : cleanRoot + u'/';
  // A result outside the root gives the empty text.
  if (cleanResult != cleanRoot && !cleanResult.startsWith(rootPrefix)) return {};
  return result;
}

// ---- parts of a path ---------------------------------------------------------------------

QString ExtractCleanPath(const QString& path) {
  // "/music/a.mp3" gives "/music/", and "a.mp3" gives "".
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash < 0 ? QString() : path.left(slash + 1);
}

// Without a "/", the index becomes 0 and the whole text is the name.
QString ExtractCleanName(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString ExtractLastFolderName(const QString& path) {
  QString folder = ExtractCleanPath(path);
  if (folder.endsWith(u'/')) folder.chop(1);
  return folder.mid(folder.lastIndexOf(u'/') + 1);
}

QString ExtractLowerExt(const QString& path) {
  return extensionOf(ExtractCleanName(path)).toLower();
}

QString AddTrailingDelimiter(const QString& path) {
  if (path.isEmpty()) return {};
  QString result = path;
  if (!result.endsWith(u'/')) result += u'/';
  while (result.contains(QStringLiteral("//"))) result.replace(QStringLiteral("//"), QStringLiteral("/"));
  return result;
}

QString StripTrailingDelimiter(const QString& path) {
  // The size test keeps the root "/" as it is.
  if (path.size() > 1 && path.endsWith(u'/')) return path.left(path.size() - 1);
  return path;
}

// ---- other texts ------------------------------------------------------------------------------

QString ReplaceText(const QString& text, const QString& oldText, const QString& newText,
                    bool caseSensitive) {
  if (oldText.isEmpty()) return text;
  QString result = text;
  return result.replace(oldText, newText, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

QString FitTargetPath(const QString& folder, const QString& fileName, const QString& album,
                      const QString& artist) {
  Q_UNUSED(album);
  Q_UNUSED(artist);
  const QString path = folder + fileName;
  try {
    const qsizetype folderBytes = utf8Length(folder);
    // A name and path within both limits come back unchanged.
    if (utf8Length(fileName) <= kMaxNameBytes && folderBytes + utf8Length(fileName) <= kMaxPathBytes)
      return path;
    if (folderBytes > kMaxPathBytes && !QFileInfo(folder).isDir())
      DoConfirm(QStringLiteral("100"), kConfirmOk);

    QString ext = extensionOf(fileName);
    if (utf8Length(ext) >= kMaxNameBytes) ext.clear();
    const QString stem = fileName.left(fileName.size() - ext.size());
    const QString suffix = coverWordSuffix(fileName);
    // The name gets at most 255 bytes, and less when the folder leaves less room. With a 4000-byte
    // folder, nameRoom is 95; with " - front" (8 bytes) and ".jpg" (4 bytes), the stem keeps 83
    // bytes. A stemRoom of 0 or less keeps no stem at all.
    const qsizetype nameRoom = std::min<qsizetype>(kMaxNameBytes, kMaxPathBytes - folderBytes);
    const qsizetype stemRoom = nameRoom - utf8Length(suffix) - utf8Length(ext);
    // Trailing blanks are trimmed, so the stem does not run into the " - " of the suffix.
    const QString kept = TrimRight(cutToBytes(stem, stemRoom));
    DoConfirm(QStringLiteral("101"), kConfirmOk);
    return folder + kept + suffix + ext;
  } catch (const std::exception&) {
    return path;
  }
}

void ParseListSetting(QStringList& list, const QString& text, QChar separator) {
  if (text.isEmpty() || text == QStringLiteral("-")) return;
  list.clear();
  for (const QString& item : text.split(separator)) {
    // Items are trimmed and lower-cased, and empty ones are skipped, so "JPG,,png " gives "jpg"
    // and "png".
    const QString value = Trim(item).toLower();
    if (!value.isEmpty()) list.append(value);
  }
}

}  // namespace core
