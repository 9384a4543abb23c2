#include "ui/operations/dialogs/album_art_browser_dialog.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <filesystem>

#include "core/web_transfer.h"
#include "platform/image/image_codec.h"
#include "platform/web/pane_page.h"
#include "platform/web/web_pane.h"
#include "ui/operations/album_art/browser_rules.h"
#include "ui/operations/album_art/picker_folder.h"
#include "ui/operations/dialogs/dialog_parts.h"

namespace ui {

namespace {

const QString kTargetName = QStringLiteral("albumart.jpg");
// The engine's download lands here first and replaces the target only whole.
const QString kEngineName = QStringLiteral("albumart.engine");
constexpr int kEngineAnswerMs = 5000;

std::filesystem::path NativePath(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace

TSelectAlbumArt1::TSelectAlbumArt1(QWidget* parent)
    : OperationDialog(parent, false), MaxPictureBytes(platform::image::kMaxImageFileBytes) {
  setObjectName(QStringLiteral("SelectAlbumArt1"));
  setWindowTitle(QStringLiteral("Select album art"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  resize(900, 640);
  folder_ = album_art::MakePickerFolder();
  if (!folder_) qWarning("Album art browser: no folder for the pictures");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  EmbeddedWB1 = dialog_parts::Named(new platform::web::WebPane(this), "EmbeddedWB1");
  EmbeddedWB1->OnBeforeNavigate = [this](const QUrl& url) { return EmbeddedWB1BeforeNavigate2(url); };
  // The engine keeps Escape for itself: the pane hands it over first.
  EmbeddedWB1->OnKeyDown = [this](QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    EscapePressed();
    return true;
  };
  layout->addWidget(EmbeddedWB1, 1);

  Panel1 = dialog_parts::Named(new QWidget(this), "Panel1");
  Button1 = dialog_parts::ResultButton("Button1", "Select", this, kOk);
  Button1->setEnabled(false);
  Button2 = dialog_parts::ResultButton("Button2", "Cancel", this, kCancel);
  Button3 = dialog_parts::Button("Button3", "Back", this);
  connect(Button3, &QPushButton::clicked, this, [this] { EmbeddedWB1->GoBack(); });
  QBoxLayout* row = dialog_parts::ButtonRow({Button3}, {Button1, Button2});
  row->setContentsMargins(8, 6, 8, 6);
  Panel1->setLayout(row);
  layout->addWidget(Panel1);
}

TSelectAlbumArt1::~TSelectAlbumArt1() {
  StopDownloads();
  // The browser goes before the folder its download may write to.
  delete EmbeddedWB1;
  EmbeddedWB1 = nullptr;
}

void TSelectAlbumArt1::showEvent(QShowEvent* event) {
  // Over the owner's window: 60 pixels right and below its corner, 30 pixels
  // narrower and lower than it.
  if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
    const QRect frame = owner->frameGeometry();
    resize(std::max(frame.width() - 30, 200), std::max(frame.height() - 30, 150));
    move(frame.x() + 60, frame.y() + 60);
  }
  OperationDialog::showEvent(event);
}

void TSelectAlbumArt1::EscapePressed() { done(kCancel); }

void TSelectAlbumArt1::EnterPressed() {
  if (!Panel1->isHidden() && Button1->isEnabled()) Button1->click();
}

void TSelectAlbumArt1::done(int result) {
  StopDownloads();
  OperationDialog::done(result);
}

void TSelectAlbumArt1::Open(const QUrl& page) {
  EmbeddedWB1->GoAboutBlank();
  EmbeddedWB1->Go(page);
}

QString TSelectAlbumArt1::TargetFile() const { return folder_ ? folder_->filePath(kTargetName) : QString(); }

bool TSelectAlbumArt1::TargetHoldsPicture() const {
  const QString target = TargetFile();
  return !target.isEmpty() && QFileInfo(target).size() <= MaxPictureBytes && platform::image::ImageFileDecodes(target);
}

bool TSelectAlbumArt1::EmbeddedWB1BeforeNavigate2(const QUrl& url) {
  const QString address = url.toString(QUrl::FullyEncoded);
  const album_art::NavigationDecision decision = album_art::DecideNavigation(address, lastHandled_);
  if (decision.step == album_art::NavigationStep::AlreadyHandled) return true;
  lastHandled_ = address;
  // As a plain browser nothing is picked: pictures are only shown.
  const bool picking = !Panel1->isHidden() && folder_;
  switch (decision.step) {
    case album_art::NavigationStep::RefuseStream:
      Button1->setEnabled(false);
      return false;
    case album_art::NavigationStep::DownloadPicture:
      if (picking) StartDownload(decision.pictureAddress, false);
      return true;
    case album_art::NavigationStep::FetchResultPicture:
      if (!picking) return true;
      // The result page is not wanted: its picture is fetched and then shown.
      StartDownload(decision.pictureAddress, true);
      return false;
    default:
      return true;
  }
}

void TSelectAlbumArt1::StartDownload(const QString& address, bool thenShow) {
  StopDownloads();
  const int id = ++downloadId_;
  downloading_ = true;
  Button1->setEnabled(false);
  const QString target = TargetFile();
  QFile::remove(target);
  const qint64 cap = MaxPictureBytes;
  // Started from the engine's navigation call: the transfer runs on a worker
  // and its end is a queued call, so nothing waits inside the engine.
  download_ = std::make_unique<core::TSimpleThread>(
      false,
      [this, id, address, target, cap, thenShow](void*) {
        platform::net::TransferOptions options;
        options.maxBytes = cap;
        const bool fetched = core::WebDownload(address, target, options).ok();
        const bool ok = fetched && platform::image::ImageFileDecodes(target);
        if (fetched && !ok) QFile::remove(target);
        if (core::ThreadTerminated()) return;
        QMetaObject::invokeMethod(
            this, [this, id, ok, address, thenShow] { DownloadFinished(id, ok, address, thenShow); },
            Qt::QueuedConnection);
      },
      nullptr);
}

void TSelectAlbumArt1::DownloadFinished(int id, bool ok, const QString& address, bool thenShow) {
  if (id != downloadId_) return;  // a later click took over
  if (download_) download_->wait();
  if (!ok && engineRequest_.id != id && engineRequest_.id != -id && EmbeddedWB1->View()) {
    // The site may refuse our transfer and still give the engine the picture.
    EngineDownload(id, address, thenShow);
    return;
  }
  downloading_ = false;
  engineRequest_ = {};
  Button1->setEnabled(ok && TargetHoldsPicture());
  if (thenShow) {
    // Shown without a second download: the picture is the address handled.
    lastHandled_ = QUrl(address).toString(QUrl::FullyEncoded);
    EmbeddedWB1->Go(QUrl(address));
  }
}

void TSelectAlbumArt1::EngineDownload(int id, const QString& address, bool thenShow) {
  engineRequest_ = {id, QUrl(address), thenShow};
  if (!engineHooked_) {
    engineHooked_ = true;
    // The profile is shared by every pane: only the request this dialog made is taken.
    connect(platform::web::SharedPaneProfile(), &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* request) { EngineDownloadRequested(request); });
  }
  EmbeddedWB1->View()->page()->download(QUrl(address), kEngineName);
  // An answer the engine will not save (an error status) never comes as a
  // request: after a while the download counts as failed.
  QTimer::singleShot(kEngineAnswerMs, this, [this, id, address, thenShow] {
    if (engineRequest_.id == id && !engineDownload_) {
      engineRequest_.id = -id;  // tried
      DownloadFinished(id, false, address, thenShow);
    }
  });
}

void TSelectAlbumArt1::EngineDownloadRequested(QWebEngineDownloadRequest* request) {
  // Told by the address asked for: the request's page() cannot be used here,
  // the engine's library crashes on it for a download a page was asked to make.
  if (!request || engineRequest_.id <= 0 || engineDownload_ || request->url() != engineRequest_.url)
    return;  // not ours: left unaccepted, the engine drops it
  const EngineRequest asked = engineRequest_;
  const QString part = folder_->filePath(kEngineName);
  QFile::remove(part);
  request->setDownloadDirectory(folder_->path());
  request->setDownloadFileName(kEngineName);
  engineDownload_ = request;
  const qint64 cap = MaxPictureBytes;
  connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, [request, cap] {
    if (request->receivedBytes() > cap || request->totalBytes() > cap) request->cancel();
  });
  connect(request, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, request, asked, part, cap] {
    if (!request->isFinished()) return;
    engineDownload_ = nullptr;
    bool ok = request->state() == QWebEngineDownloadRequest::DownloadCompleted && request->receivedBytes() <= cap &&
              QFileInfo(part).size() <= cap && platform::image::ImageFileDecodes(part);
    if (ok) {
      std::error_code error;
      std::filesystem::rename(NativePath(part), NativePath(TargetFile()), error);
      ok = !error;
    }
    QFile::remove(part);
    DownloadFinished(asked.id, ok, asked.url.toString(QUrl::FullyEncoded), asked.thenShow);
  });
  request->accept();
  if (request->totalBytes() > cap) request->cancel();
}

void TSelectAlbumArt1::StopDownloads() {
  ++downloadId_;  // whatever is on its way is stale now
  downloading_ = false;
  engineRequest_ = {};
  if (engineDownload_) {
    QWebEngineDownloadRequest* request = engineDownload_;
    engineDownload_ = nullptr;
    request->disconnect(this);
    request->cancel();
  }
  if (download_) {
    download_->AbortThread();
    download_.reset();
  }
}

}  // namespace ui
