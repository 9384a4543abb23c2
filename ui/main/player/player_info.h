#pragma once
// What plays now: the station or song shown in the header, the queue row
// playing, the header bars' pictures, and the handlers of the player's
// events.
//
// Threads: everything here belongs to the main thread except OnPlayNext,
// which the engine thread calls when a song runs out. It touches no table
// and no widget: it plays the next row the main thread prepared (file and
// position, under a mutex) and posts what started, or the stop, back to the
// main thread, which then moves the queue cursor and prepares the next row
// anew. Whoever changes the queue calls RefreshPreparedNext.

#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/tag_record.h"

namespace media::playback {
class TBassPlayer;
}

namespace ui {

class TForm1;
class TLabel;

class TPlayerInfo {
 public:
  // Binds the player's events (when the form has a player).
  explicit TPlayerInfo(TForm1& form);
  // Unbinds them; the playlist name is dropped without asking.
  ~TPlayerInfo();
  TPlayerInfo(const TPlayerInfo&) = delete;
  TPlayerInfo& operator=(const TPlayerInfo&) = delete;

  core::TURLRec URLTag;  // the station playing or chosen last
  core::TTAGRec TAGTag;  // the tags of the song playing
  bool UpdateBusy = false;
  bool DirectWebURL = false;
  bool ScrollSongInfo = false;
  bool PlaylistChanged = false;
  QString AlbumArtFilename;
  // The picture of AlbumArtFilename, decoded once when the song starts: the
  // queue page's header draws it without reading the file again.
  QImage AlbumArtPicture;
  // The header lines scroll (stands for the lines' own scrolling until they have it).
  bool LinesScrolling = false;
  bool DrawPlayControlBusy = false;

  // The header bars' pictures (CreateBitmaps fills them).
  QImage BufferTimeMap;
  QImage BufferInfo1Map;
  QImage BufferInfo2Map;
  QImage BufferVolumeMap1;    // volume marker
  QImage BufferVolumeMap2;    // volume bar column
  QImage BufferPositionMap1;  // progress marker
  QImage BufferPositionMap2;  // progress bar column
  // Cuts the bar pictures from a header gradient of Header's size; the time
  // label's background takes TimeLabel's size.
  void BuildBuffers(const QSize& header, const QSize& timeLabel);

  // The "position" of the queue row playing, -1 for none. Setting it prepares
  // the row that follows for the engine thread. When the song playing was
  // deleted from the queue it is the position of the row before it (0 for
  // none), so the row after it plays next.
  int PlaylistIndex() const { return playlistIndex_; }
  void SetPlaylistIndex(int position);

  // The playlist file the queue came from or was saved to. Setting it asks
  // "009" first when the queue changed, and Yes saves the queue as it is.
  QString Playlist() const { return playlistFilename_; }
  void SetPlaylist(const QString& fileName);
  // "009" alone, when the queue changed: Yes saves the queue as it is; either
  // answer clears the changed mark.
  void AskSaveChangedQueue();

  // The row after the playing one, read again from the queue table (main
  // thread). Every change of the queue or of the row playing calls it.
  void RefreshPreparedNext();

  // ---- the player's events ----------------------------------------------------------------
  void OnPlayBeforeLoad();
  void OnPlayBeforeStart();
  void OnPlayPause();
  void OnPlayNext(media::playback::TBassPlayer* sender);  // engine thread
  void OnPlayEnd();
  void OnPlayUpdateStatus();

  // The header lines scroll (true) or stand still.
  void SetLinesScrolling(bool scrolling);
  // The line's alignment from the header setting when its text fits, else left.
  static void AlignSongLine(TLabel* line);
  // A station name or title as one plain line: control characters become blanks.
  static QString PlainLine(const QString& text);

  // A stop waits for the output to play what it still holds; a new song cancels it.
  void StopOnceDrained();
  // The end was held back while the interface was locked and is still due.
  bool EndDeferred() const { return endDeferred_; }

 private:
  struct PreparedRow {
    enum Kind { Nothing, ToFirst, Stop, Play } kind = Nothing;
    QString file;
    int position = -1;
  };

  void Started(int position, const QString& file);
  void FollowPlayingRow();
  void AtQueueStart();
  void StopOnceDrainedFrom(std::uint64_t generation);
  bool EndHeldBack() const;
  void RunEnd();
  void RetryDeferredEnd();
  void ShowAlbumArt(const QString& file);
  void Post(std::function<void()> work);

  TForm1& form_;
  int playlistIndex_ = -1;
  QString playlistFilename_;
  std::mutex preparedMutex_;
  PreparedRow prepared_;
  // Counts song starts and ends: a posted stop of an older song does nothing.
  std::atomic<std::uint64_t> generation_{0};
  bool endDeferred_ = false;
  std::unique_ptr<QObject> mainThread_;  // posted work runs through it and is dropped with it
};

}  // namespace ui
