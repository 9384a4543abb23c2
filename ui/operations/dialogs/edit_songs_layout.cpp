// The rows of the editor's "Main TAGs" page. Which rows appear follows the
// shown-field options and the view; hidden rows leave no gap.
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <algorithm>
#include <vector>

#include "ui/operations/dialogs/edit_songs_dialog.h"

namespace ui {

namespace {

constexpr int kMargin = 6;
constexpr int kLabelWidth = 78;
constexpr int kFieldLeft = kMargin + kLabelWidth + 6;
constexpr int kRowPitch = 25;
constexpr int kFieldHeight = 22;
constexpr int kAlbumShrink = 230;  // the album field leaves this much to the right-hand column
constexpr int kYearShare = 74;     // genre and year share the album width less this
constexpr int kRightLabelWidth = 58;
constexpr int kMinCommentHeight = 60;

void Place(QWidget* widget, int x, int y, int width) {
  widget->setGeometry(x, y, std::max(width, 10), kFieldHeight);
  widget->show();
}

// One item of the right-hand column: a label and one or two boxes.
struct RightItem {
  QLabel* label;
  QWidget* first;
  QWidget* second;
};

}  // namespace

void TEditSongs1::LayoutMainPage() {
  if (laying_out_) return;
  laying_out_ = true;
  const media::tags::TVersionTag& show = input_.options;
  const bool songRows = !input_.albumGridView;
  const int width = MainPage->width();
  const int albumWidth = std::max(120, width - kAlbumShrink);
  const int rightLabel = kFieldLeft + albumWidth;
  const int rightBox = rightLabel + kRightLabelWidth + 3;
  const int rightWidth = std::max(40, width - kMargin - rightBox);

  // Left rows in order; a row whose option is off is hidden and takes no place.
  struct LeftRow {
    QLabel* label;
    QWidget* field;
    bool shown;
  };
  const LeftRow left[] = {
      {AlbumLabel, ID3Album, true},
      {AlbumArtistLabel, ID3AlbumArtist, VariousArtists},
      {ArtistLabel, ID3Artist, true},
      {TitleLabel, ID3Title, songRows},
      {GenreLabel, ID3Genre, true},
      {PerformerLabel, ID3Performer, show.SHOW_Performer},
      {ConductorLabel, ID3Conductor, show.SHOW_Conductor},
      {ComposerLabel, ID3Composer, show.SHOW_Composer},
  };
  int rows = 0;
  for (const LeftRow& row : left) {
    if (!row.shown) {
      row.label->hide();
      row.field->hide();
      continue;
    }
    const int y = kMargin + rows * kRowPitch;
    row.label->setGeometry(kMargin, y, kLabelWidth, kFieldHeight);
    row.label->show();
    if (row.field == ID3Genre) {
      const int genreWidth = (albumWidth - kYearShare) / 2;
      Place(ID3Genre, kFieldLeft, y, genreWidth);
      YearLabel->setGeometry(kFieldLeft + genreWidth, y, kYearShare - 4, kFieldHeight);
      YearLabel->show();
      Place(ID3Year, kFieldLeft + genreWidth + kYearShare, y, albumWidth - genreWidth - kYearShare);
    } else {
      Place(row.field, kFieldLeft, y, albumWidth);
    }
    ++rows;
  }

  // The right-hand column: disc and album rating beside the first rows, then
  // the song's track and rating; released, group and mood take the free
  // places left there before they add rows of their own.
  std::vector<RightItem> right{{DiscLabel, ID3Disc, ID3Discs}, {AlbumratingLabel, ID3Albumrating, nullptr}};
  if (songRows) {
    right.push_back({TrackLabel, ID3Track, ID3Tracks});
    right.push_back({RatingLabel, ID3Rating, nullptr});
  } else {
    for (QWidget* hidden :
         {static_cast<QWidget*>(TrackLabel), static_cast<QWidget*>(ID3Track), static_cast<QWidget*>(ID3Tracks),
          static_cast<QWidget*>(RatingLabel), static_cast<QWidget*>(ID3Rating)})
      hidden->hide();
  }
  const std::pair<RightItem, bool> optional[] = {{{ReleasedLabel, ID3Released, nullptr}, show.SHOW_Released},
                                                 {{GroupLabel, ID3Group, nullptr}, show.SHOW_Group},
                                                 {{MoodLabel, ID3Mood, nullptr}, show.SHOW_Mood}};
  for (const auto& [item, shown] : optional) {
    if (shown) {
      right.push_back(item);
    } else {
      item.label->hide();
      item.first->hide();
    }
  }
  for (size_t i = 0; i < right.size(); ++i) {
    const RightItem& item = right[i];
    const int y = kMargin + static_cast<int>(i) * kRowPitch;
    item.label->setGeometry(rightLabel, y, kRightLabelWidth, kFieldHeight);
    item.label->show();
    if (item.second) {
      const int half = (rightWidth - 4) / 2;
      Place(item.first, rightBox, y, half);
      Place(item.second, rightBox + half + 4, y, rightWidth - half - 4);
    } else {
      Place(item.first, rightBox, y, rightWidth);
    }
  }
  rows = std::max(rows, static_cast<int>(right.size()));

  // The check boxes share one row, packed from the left.
  const std::pair<QCheckBox*, bool> boxes[] = {
      {ID3HasArchive, show.SHOW_Archive}, {ID3HasArt, show.SHOW_Art}, {ID3Haslyrics, show.SHOW_Lyrics}};
  int boxLeft = kFieldLeft;
  for (const auto& [box, shown] : boxes) {
    if (!shown) {
      box->hide();
      continue;
    }
    const int boxWidth = box->sizeHint().width() + 12;
    box->setGeometry(boxLeft, kMargin + rows * kRowPitch, boxWidth, kFieldHeight);
    box->show();
    boxLeft += boxWidth;
  }
  if (boxLeft != kFieldLeft) ++rows;

  // The comment fills the rest of the page below the last used row.
  const int commentTop = kMargin + rows * kRowPitch;
  CommentLabel->setGeometry(kMargin, commentTop + 2, kLabelWidth, kFieldHeight);
  CommentLabel->show();
  ID3Comment->setGeometry(kFieldLeft, commentTop, width - kMargin - kFieldLeft,
                          std::max(kMinCommentHeight, MainPage->height() - commentTop - kMargin));
  ID3Comment->show();
  // The form never gets so low that the comment loses its few lines.
  const int chrome = height() - MainPage->height();
  setMinimumHeight(std::max(0, chrome) + commentTop + kMinCommentHeight + kMargin);
  laying_out_ = false;
  UpdateCommentScrollBar();
}

void TEditSongs1::UpdateCommentScrollBar() {
  const int lines = ID3Comment->document()->lineCount();
  const int fit = ID3Comment->viewport()->height() / std::max(1, QFontMetrics(ID3Comment->font()).lineSpacing()) + 1;
  const bool scroll = lines >= 2 && lines > fit;
  ID3Comment->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

}  // namespace ui
