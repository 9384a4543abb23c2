// The header clock: the locale's own time format without the time zone
// (which the long format carries on Linux), and without seconds the short
// format, which some locales still give with seconds.

#include <QPainter>

#include "ui/main/visualisation/spectrum_panel.h"

namespace ui {

namespace {

bool IsField(QChar c) { return c.isLetter(); }

// Format with its zone fields removed and, when Seconds is false, its
// seconds and milliseconds with the separator before them; quoted text kept.
QString WithoutFields(const QString& format, bool seconds) {
  struct Piece {
    QString text;
    bool field;
    QChar letter;
  };
  std::vector<Piece> pieces;
  for (int i = 0; i < format.size();) {
    const QChar c = format[i];
    int j = i + 1;
    if (c == QLatin1Char('\'')) {
      while (j < format.size() && format[j] != QLatin1Char('\'')) ++j;
      j = std::min(j + 1, int(format.size()));
      pieces.push_back({format.mid(i, j - i), false, {}});
    } else if (IsField(c)) {
      while (j < format.size() && format[j] == c) ++j;
      pieces.push_back({format.mid(i, j - i), true, c});
    } else {
      while (j < format.size() && format[j] != QLatin1Char('\'') && !IsField(format[j])) ++j;
      pieces.push_back({format.mid(i, j - i), false, {}});
    }
    i = j;
  }
  auto dropped = [seconds](const Piece& p) {
    if (!p.field) return false;
    const QChar l = p.letter;
    if (l == QLatin1Char('t')) return true;
    return !seconds && (l == QLatin1Char('s') || l == QLatin1Char('z'));
  };
  QString out;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (!dropped(pieces[k])) continue;
    // Its separator goes with it: the one before, or after when it comes first.
    const bool before = k > 0 && !pieces[k - 1].field && !pieces[k - 1].text.startsWith(QLatin1Char('\''));
    if (before) {
      pieces[k - 1].text.clear();
    } else if (k + 1 < pieces.size() && !pieces[k + 1].field && !pieces[k + 1].text.startsWith(QLatin1Char('\''))) {
      pieces[k + 1].text.clear();
    }
    pieces[k].text.clear();
  }
  for (const Piece& p : pieces) out += p.text;
  return out.simplified();
}

}  // namespace

QString ClockText(const QTime& time, bool seconds, const QLocale& locale) {
  const QString format = locale.timeFormat(seconds ? QLocale::LongFormat : QLocale::ShortFormat);
  return locale.toString(time, WithoutFields(format, seconds));
}

void DrawClock(TSpectrumPanel& panel, const QTime& time) {
  QFont font = panel.FPanelTimeF;
  font.setPointSize(std::max(panel.FPanelTimeFSize, 1));
  font.setBold(panel.FPanelTimeFStyle & fsBold);
  font.setItalic(panel.FPanelTimeFStyle & fsItalic);
  font.setUnderline(panel.FPanelTimeFStyle & fsUnderline);
  font.setStrikeOut(panel.FPanelTimeFStyle & fsStrikeOut);
  QPainter painter(&panel.BitBuffer);
  painter.setFont(font);
  painter.setPen(panel.FPanelTimeFColor);
  const QString text = ClockText(time, panel.FPanelTimeSecs, panel.ClockLocale);
  // The point is the text's top left, as a text-out would place it.
  painter.drawText(QPoint(panel.FPanelTimeX, panel.FPanelTimeY + painter.fontMetrics().ascent()), text);
}

}  // namespace ui
