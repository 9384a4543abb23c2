#include "ui/operations/tag_editor/tag_from_filename.h"

#include <QFileInfo>
#include <QHash>
#include <optional>
#include <utility>
#include <vector>

#include "core/value_helpers.h"
#include "ui/operations/tag_editor/edited_tags.h"

namespace ui::tag_editor {

namespace {

// Field words and their one-letter codes, in the order they are replaced: a
// longer word goes before the shorter word it contains ("albumartist" before
// "artist" and "album", "tracks" before "track").
const std::vector<std::pair<QString, QChar>>& FieldWords() {
  static const std::vector<std::pair<QString, QChar>> words = {
      {QStringLiteral("albumrating"), u'0'}, {QStringLiteral("albumartist"), u'9'}, {QStringLiteral("artist"), u'1'},
      {QStringLiteral("album"), u'2'},       {QStringLiteral("title"), u'3'},       {QStringLiteral("tracks"), u't'},
      {QStringLiteral("track"), u'4'},       {QStringLiteral("genre"), u'5'},       {QStringLiteral("year"), u'6'},
      {QStringLiteral("discs"), u'd'},       {QStringLiteral("disc"), u'7'},        {QStringLiteral("comment"), u'8'},
      {QStringLiteral("group"), u'g'},       {QStringLiteral("mood"), u'm'},        {QStringLiteral("rating"), u'r'},
      {QStringLiteral("composer"), u'c'},    {QStringLiteral("performer"), u'p'},   {QStringLiteral("conductor"), u'u'},
      {QStringLiteral("released"), u'y'},
  };
  return words;
}

constexpr QChar kDrain = u'x';
const QString kEndMark = QStringLiteral("***");

// The template as a text of "%c" codes and the literal text between them.
QString CodedTemplate(const QString& pattern) {
  QString coded = pattern.toLower();
  coded.remove(u'%');
  coded.replace(kDrain, QStringLiteral("%x"));
  for (const auto& [word, code] : FieldWords()) coded.replace(word, QString(u'%') + code);
  // "DISCTRACK" is one number such as 105 (disc 1, track 5), split later.
  coded.replace(QStringLiteral("%7%4"), QStringLiteral("%4"));
  return coded;
}

struct CodePiece {
  QChar code;
  QString before;  // literal between the previous code (or the start) and this one
  QString after;   // literal up to the next code; the end mark after the last code
};

std::vector<CodePiece> SplitCodes(const QString& coded) {
  std::vector<CodePiece> pieces;
  QString literal;
  for (qsizetype i = 0; i < coded.size(); ++i) {
    if (coded[i] == u'%' && i + 1 < coded.size()) {
      if (!pieces.empty()) pieces.back().after = literal;
      pieces.push_back({coded[i + 1], literal, QString()});
      literal.clear();
      ++i;
    } else {
      literal.append(coded[i]);
    }
  }
  if (!pieces.empty()) pieces.back().after = literal.isEmpty() ? kEndMark : literal;
  return pieces;
}

// The pieces of the name each code stands for, joined per field; nothing
// when the name does not fit the template: a separator is looked for, never
// skipped by its length, so a name cut short takes no field from the wrong
// place ("TRACK - TITLE" on "Intro" gives no title "ro").
std::optional<QHash<QChar, QString>> CutName(const std::vector<CodePiece>& pieces, QString name) {
  if (pieces.empty()) return std::nullopt;
  QHash<QChar, QString> values;
  for (const CodePiece& piece : pieces) {
    // The separator before the code is where the value before it ended, or
    // the template's leading text, which the name must start with.
    if (!name.startsWith(piece.before, Qt::CaseInsensitive)) return std::nullopt;
    name = name.mid(piece.before.size()) + kEndMark;
    // An empty separator (two codes side by side) cannot tell where the value
    // ends: the code gets nothing and the next one takes the name.
    qsizetype end = 0;
    if (!piece.after.isEmpty()) {
      end = name.indexOf(piece.after, 0, Qt::CaseInsensitive);
      if (end < 0) return std::nullopt;
    }
    QString value = name.left(end);
    name.remove(0, value.size());
    value.remove(u'*');
    if (piece.code == kDrain) continue;
    auto found = values.find(piece.code);
    if (found == values.end()) {
      values.insert(piece.code, value);
    } else if (piece.code == u'6' || piece.code == u'4' || piece.code == u't') {
      found->append(value);
    } else if (piece.code == u'7' || piece.code == u'd') {
      found->prepend(value);
    } else {
      found->append(u' ').append(value);
    }
  }
  return values;
}

QString WithoutChars(QString text, const QString& chars) {
  for (QChar c : chars) text.remove(c);
  return text;
}

int IntegerOrZero(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

void CleanUp(QHash<QChar, QString>& values) {
  for (QChar code : {u'6', u'y'}) {
    if (values.contains(code)) values[code] = WithoutChars(values[code], QStringLiteral(" "));
  }
  for (QChar code : {u'7', u'd', u'4', u't'}) {
    if (values.contains(code)) values[code] = WithoutChars(values[code], QStringLiteral(" _."));
  }
  if (values.contains(u'4') && !values[u'4'].isEmpty()) {
    bool ok = false;
    qint64 track = values[u'4'].toLongLong(&ok);
    if (!ok) track = 0;
    const QString number = QString::number(track);
    if (track > 99) {
      values[u'7'] = core::DiscFromTrackNumber(number);
      values[u'4'] = core::TwoDigitNumber(number);
    } else {
      values[u'4'] = number;
    }
  }
  if (values.contains(u'9') && !core::HasValue(values[u'9'])) values[u'9'] = QStringLiteral("Various Artists");
}

QString* TextField(QChar code, core::TTAGRec& record) {
  switch (code.unicode()) {
    case u'9':
      return &record.albumartist;
    case u'1':
      return &record.artist;
    case u'2':
      return &record.album;
    case u'3':
      return &record.title;
    case u't':
      return &record.tracks;
    case u'4':
      return &record.track;
    case u'5':
      return &record.genre;
    case u'6':
      return &record.year;
    case u'd':
      return &record.discs;
    case u'7':
      return &record.disc;
    case u'8':
      return &record.comment;
    case u'g':
      return &record.group;
    case u'm':
      return &record.mood;
    case u'c':
      return &record.composer;
    case u'p':
      return &record.performer;
    case u'u':
      return &record.conductor;
    case u'y':
      return &record.released;
    default:
      return nullptr;
  }
}

}  // namespace

bool TagFromFileName(const QString& pattern, const core::TTAGRec& source, bool properCase, core::TTAGRec& record) {
  const QString name = QFileInfo(source.filename).completeBaseName();
  std::optional<QHash<QChar, QString>> cut = CutName(SplitCodes(CodedTemplate(pattern)), name);
  record = source;
  if (!cut) return false;
  QHash<QChar, QString>& values = *cut;
  CleanUp(values);
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    if (!core::HasValue(it.value())) continue;
    if (it.key() == u'0') {
      record.albumrating = IntegerOrZero(it.value());
    } else if (it.key() == u'r') {
      record.rating = IntegerOrZero(it.value());
    } else if (QString* field = TextField(it.key(), record)) {
      *field = TemplateValueText(it.value(), properCase);
    }
  }
  return true;
}

bool HasAlbumArtist(const core::TTAGRec& record) { return core::HasValue(record.albumartist); }

}  // namespace ui::tag_editor
