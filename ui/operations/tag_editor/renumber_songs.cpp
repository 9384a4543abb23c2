#include "ui/operations/tag_editor/renumber_songs.h"

#include <algorithm>

#include "core/templates.h"
#include "core/value_helpers.h"

namespace ui::tag_editor {

namespace {

const QString kCount = QStringLiteral("COUNT(");
// A count wider than any title needs would only build a huge string from a typo.
constexpr qsizetype kMaxCountWidth = 32;

qsizetype DigitCount(qint64 value) { return QString::number(value).size(); }

// PadTrackNumber to at least Width digits; a number longer than Width keeps
// all its digits, so track 20 of a selection of 9 songs stays 20 and does not
// lose its leading digit.
QString PadAtLeast(const QString& text, qsizetype width) {
  const qsizetype numberDigits = text.section(u'/', 0, 0).trimmed().size();
  return core::PadTrackNumber(text, static_cast<int>(std::min(std::max(width, numberDigits), kMaxCountWidth)));
}

// A number that does not fit an int reads as 0, so adding the position cannot overflow.
int WholeNumber(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

}  // namespace

QString ReplaceCount(const QString& titleTemplate, int position) {
  const qsizetype at = titleTemplate.indexOf(kCount, 0, Qt::CaseInsensitive);
  if (at < 0) return titleTemplate;
  const qsizetype open = at + kCount.size();
  const qsizetype close = titleTemplate.indexOf(u')', open);
  qint64 start = 0;
  qint64 width = 0;
  if (close >= 0) {
    const QString inside = titleTemplate.mid(open, close - open);
    const qsizetype comma = inside.indexOf(u',');
    if (comma >= 0) {
      start = WholeNumber(inside.left(comma));
      width = WholeNumber(inside.mid(comma + 1));
    }
  }
  const qsizetype replaced = (close >= 0 ? close + 1 : open) - at;
  const QString count =
      PadAtLeast(QString::number(start + qint64(position)), std::clamp<qint64>(width, 0, kMaxCountWidth));
  return QString(titleTemplate).replace(at, replaced, count);
}

void RenumberSong(const RenumberChoice& choice, int position, int selectedSongCount, core::TTAGRec& record) {
  const qsizetype width = DigitCount(selectedSongCount);
  if (choice.renumber) {
    record.track = PadAtLeast(QString::number(qint64(choice.trackIndex) + position + 1), width);
    if (record.track.size() >= 3) record.disc = record.track.left(record.track.size() - 2);
    // The total is the last number given, so no song is numbered above it
    // (a start of 05 over three songs gives 5, 6 and 7 of 7); "00" above 99.
    const qint64 last = qint64(choice.trackIndex) + std::max(selectedSongCount, position + 1);
    record.tracks = last <= 99 ? QString::number(last) : QStringLiteral("00");
  }
  if (!choice.retitle) return;
  QString title;
  if (choice.titleTemplate.contains(kCount, Qt::CaseInsensitive)) {
    title = core::ExpandSongTemplate(record, ReplaceCount(choice.titleTemplate, position));
  } else {
    core::TTAGRec shown = record;
    shown.track = PadAtLeast(record.track, width);
    title = core::ExpandSongTemplate(shown, choice.titleTemplate);
  }
  record.title = choice.properCase ? core::ProperCaseName(title) : title;
}

}  // namespace ui::tag_editor
