// The queue page's lyrics panel: a read-only text box in the queue grid's
// place, shown by "Show song lyrics" and put away by "Show playlist".

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextOption>
#include <QVBoxLayout>

#include "ui/main/window/main_form.h"

namespace ui {

void TForm1::CreateLyricsPanel() {
  PanelLyrics = new TPanel(QStringLiteral("PanelLyrics"), PanelPlaylistTracks);
  auto* column = new QVBoxLayout(PanelLyrics);
  column->setContentsMargins(4, 4, 4, 4);
  PlaylistLyrics = new QPlainTextEdit(PanelLyrics);
  PlaylistLyrics->setObjectName(QStringLiteral("PlaylistLyrics"));
  PlaylistLyrics->setReadOnly(true);
  PlaylistLyrics->setFrameShape(QFrame::NoFrame);
  QTextOption centred = PlaylistLyrics->document()->defaultTextOption();
  centred.setAlignment(Qt::AlignHCenter);
  PlaylistLyrics->document()->setDefaultTextOption(centred);
  // Long lines wrap at the panel's width.
  PlaylistLyrics->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  PlaylistLyrics->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  column->addWidget(PlaylistLyrics);
  // As wide as the queue grid it stands in for.
  PanelLyrics->setMinimumWidth(DBCtrlGrid3->PanelWidth());
  if (auto* songs = qobject_cast<QBoxLayout*>(PanelPlaylistTracks->layout())) songs->addWidget(PanelLyrics, 1);
  PanelLyrics->hide();
}

void TForm1::ShowPlaylistLyrics(const QString& text) {
  PlaylistLyrics->setPlainText(text);
  PlaylistLyrics->moveCursor(QTextCursor::Start);
  PanelPlaylistPanelSongs->raise();
  DBCtrlGrid3->hide();
  PanelLyrics->show();
  // Over the queue pane's picture, which the grid otherwise covers.
  PanelLyrics->raise();
}

void TForm1::HidePlaylistLyrics() {
  PanelLyrics->hide();
  DBCtrlGrid3->show();
}

}  // namespace ui
