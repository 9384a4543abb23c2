#pragma once
// "Select album art" as a web browser: the user clicks a picture of an image
// search, the picker downloads it into its own folder ("albumart.jpg") and
// "Select" (answer 1) takes it. With Panel1 hidden the dialog is a plain
// browser of a page.
//
// The browser's before-navigate hook runs inside the engine's navigation
// call, so it only decides: downloads run on a worker thread afterwards and
// their end arrives as a queued call on the dialog.

#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

#include "core/threads.h"
#include "ui/operations/dialogs/operation_dialog.h"

class QPushButton;
class QTemporaryDir;
class QWebEngineDownloadRequest;

namespace platform::web {
class WebPane;
}

namespace ui {

class TSelectAlbumArt1 : public OperationDialog {
 public:
  explicit TSelectAlbumArt1(QWidget* parent = nullptr);
  ~TSelectAlbumArt1() override;

  platform::web::WebPane* EmbeddedWB1 = nullptr;
  QWidget* Panel1 = nullptr;       // the button row; hidden when the dialog is a plain browser
  QPushButton* Button1 = nullptr;  // "Select" (1), enabled once the target holds a picture
  QPushButton* Button2 = nullptr;  // "Cancel" (2)
  QPushButton* Button3 = nullptr;  // "Back": the browser's history

  // The largest picture taken, by either download.
  qint64 MaxPictureBytes;

  // Opens the blank page, then Page.
  void Open(const QUrl& page);
  // The picture a click downloaded: "albumart.jpg" in the picker's own
  // folder (removed with the dialog), there only while it holds a picture.
  QString TargetFile() const;
  // A download runs (tests wait for its end).
  bool Downloading() const { return downloading_; }

  // The before-navigate hook: false cancels the navigation.
  bool EmbeddedWB1BeforeNavigate2(const QUrl& url);

  void done(int result) override;

 protected:
  void EscapePressed() override;
  void EnterPressed() override;
  void showEvent(QShowEvent* event) override;

 private:
  void StartDownload(const QString& address, bool thenShow);
  void DownloadFinished(int id, bool ok, const QString& address, bool thenShow);
  void EngineDownload(int id, const QString& address, bool thenShow);
  void EngineDownloadRequested(QWebEngineDownloadRequest* request);
  void StopDownloads();
  bool TargetHoldsPicture() const;

  std::unique_ptr<QTemporaryDir> folder_;
  QString lastHandled_;
  std::unique_ptr<core::TSimpleThread> download_;
  int downloadId_ = 0;
  bool downloading_ = false;
  // The engine's own download of a picture our download could not fetch.
  struct EngineRequest {
    int id = 0;
    QUrl url;
    bool thenShow = false;
  } engineRequest_;
  QPointer<QWebEngineDownloadRequest> engineDownload_;
  bool engineHooked_ = false;
};

}  // namespace ui
