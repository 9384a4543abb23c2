// The four header bands above the album songs, a station's page, the
// playing station and the play queue. Each is drawn into a picture of its
// box first and copied in one step, so it does not flicker; a failure
// anywhere leaves the header undrawn for that paint.
//
// The album and station headers follow a row the user chose elsewhere (the
// current song's album, the station grid's anchor). Moving their table is
// left for after the paint; meanwhile they show the row that is current.

#include <QPainter>
#include <QPalette>

#include "core/picture_files.h"
#include "core/templates.h"
#include "media/playback/bass_player.h"
#include "ui/main/painters/panel_painter_rows.h"
#include "ui/main/window/main_form.h"

namespace ui {

using namespace panel;

namespace {

void DrawStoredPicture(QPainter& canvas, const Box& picture, const platform::db::Table& table, const char* field) {
  if (HasRows(table)) DrawPicture(canvas, picture, table.AsBytes(QString::fromLatin1(field)));
}

}  // namespace

void TForm1::PaintTopPanel(TPaintBox* box, QPainter& canvas, TopLook look, const PictureDraw& picture,
                           const QString& rating) {
  if (box->width() <= 0 || box->height() <= 0) return;
  QImage bitmap(box->size(), QImage::Format_RGB32);
  bitmap.fill(MainSettingsTab->palette().color(QPalette::Window));
  try {
    QPainter painter(&bitmap);
    DrawPanel(painter, look.panel, TopOutline(look, box->size()), picture, rating);
  } catch (const std::exception&) {
    return;
  }
  // The strip's buttons above the header are drawn over it by the same
  // repaint: asking for another paint from here would never end.
  canvas.drawImage(0, 0, bitmap);
}

void TForm1::PanelAlbumAlbumPaintPaint(TPaintBox* box, QPainter& canvas) {
  const platform::db::Table& albums = Data.ACRTable1;
  const platform::db::Table& songs = Data.ACRTable2;
  try {
    if (HasRows(albums) && HasRows(songs) &&
        songs.AsString(QStringLiteral("albumindex"))
                .compare(albums.AsString(QStringLiteral("albumindex")), Qt::CaseInsensitive) != 0) {
      QueueAlbumHeaderLocate();
    }
    TopLook look = ReadTopLook(TopTemplates::Album);
    for (DetailLine& line : look.panel.lines) {
      line.text = HasRows(albums) ? core::ExpandAlbumTemplate(Fields(albums), line.pattern) : QString();
    }
    PaintTopPanel(
        box, canvas, look, [&](QPainter& c, const Box& picture) { DrawStoredPicture(c, picture, albums, "image"); },
        HasRows(albums) ? albums.AsString(QStringLiteral("rating")) : QString());
  } catch (const std::exception&) {
  }
}

void TForm1::PanelRadioRadioPaintPaint(TPaintBox* box, QPainter& canvas) {
  const platform::db::Table& stations = Data.ACRTable4;
  try {
    const int anchor = DBCtrlGrid4->SelectedItem;
    if (HasRows(stations) && anchor > 0 && anchor != stations.RecNo()) QueueStationHeaderSeek();
    TopLook look = ReadTopLook(TopTemplates::Station);
    for (DetailLine& line : look.panel.lines) {
      line.text = HasRows(stations) ? core::ExpandRadioTemplate(Fields(stations), line.pattern) : QString();
    }
    PaintTopPanel(
        box, canvas, look,
        [&](QPainter& c, const Box& picture) { DrawStoredPicture(c, picture, stations, "RealImage"); },
        HasRows(stations) ? stations.AsString(QStringLiteral("Rating")) : QString());
  } catch (const std::exception&) {
  }
}

void TForm1::PanelPlayRadioPanelPaintPaint(TPaintBox* box, QPainter& canvas) {
  try {
    const bool stopped = PlayerStopped();
    const core::TURLRec station = stopped ? core::TURLRec() : PlayingStation();
    TopLook look = ReadTopLook(TopTemplates::Station);
    for (DetailLine& line : look.panel.lines) {
      line.text = stopped ? QString() : core::ExpandStationTemplate(station, line.pattern);
    }
    PaintTopPanel(
        box, canvas, look,
        [&](QPainter& c, const Box& picture) {
          if (!stopped) DrawPicture(c, picture, station.albumart);
        },
        station.rating);
  } catch (const std::exception&) {
  }
}

void TForm1::PanelPlaylistAlbumPaintPaint(TPaintBox* box, QPainter& canvas) {
  if (CurrentView() != 1) return;
  try {
    const bool stopped = PlayerStopped();
    const core::TTAGRec song = PlayingSong();
    TopLook look = ReadTopLook(TopTemplates::Queue);
    for (DetailLine& line : look.panel.lines) {
      line.text = stopped ? QString() : core::ExpandSongTemplate(song, line.pattern);
    }
    PaintTopPanel(
        box, canvas, look,
        [&](QPainter& c, const Box& picture) {
          if (!stopped) DrawPicture(c, picture, PlayingSongPicture());
        },
        stopped ? QString() : QString::number(song.songrating));
  } catch (const std::exception&) {
  }
}

}  // namespace ui
