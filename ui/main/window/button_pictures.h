#pragma once
// The pictures of the header's player buttons and of the view buttons in the
// headers' strips. The program draws its own built-in set; the look settings
// may replace single pictures of the header lists (a picture of the
// language file), so each list is the one place a button's picture comes
// from. A button's Tag is the index of its picture.

#include <QImage>
#include <vector>

namespace ui {

// Indices of the header pictures (ImageList1, ImageList2).
enum HeaderPictureIndex : int {
  kPictureMenu = 0,
  kPicturePrev = 1,
  kPictureStop = 2,   // the stop button while a song is paused: a press stops
  kPicturePause = 3,  // the stop button otherwise: a press pauses
  kPicturePlay = 4,
  kPictureNext = 5,
  kPictureClose = 6,
  kHeaderPictureCount = 7,
};

// Indices of the view pictures (ImageList3, ImageList4).
enum ViewPictureIndex : int {
  kViewSongs = 0,       // the album's songs
  kViewAlbumWiki = 1,   // the album's web page
  kViewArtistWiki = 2,  // the artist's web page
  kViewLyrics = 3,      // the song's lyrics
  kViewMenu = 4,        // the header's menu
  kViewWebPage = 5,     // the station's web page
  kViewPictureCount = 6,
};

// A list of equally sized pictures, as the buttons' picture lists are.
class TImageList {
 public:
  TImageList() = default;
  TImageList(int width, int height) : width_(width), height_(height) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Count() const { return int(images_.size()); }
  // Picture Index; a null image outside the list.
  QImage Picture(int index) const;
  void Add(const QImage& image);
  // Picture Index takes Image's place, scaled to the list's size when it has
  // another (false: no such index, or a null image; the old one stays).
  bool Replace(int index, const QImage& image);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<QImage> images_;
};

// The built-in pictures: 32 x 32 header pictures, 24 x 24 view pictures, each
// on a transparent ground; Hover gives the state under the mouse.
TImageList BuiltInHeaderPictures(bool hover);
TImageList BuiltInViewPictures(bool hover);

}  // namespace ui
