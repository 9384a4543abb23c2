/*
 * Fills eight slots with the pictures of an image search. Once the dialog has shown, a one-second
 * timer starts a page thread that fetches the result page. Its queued call then starts one worker
 * per slot, and each worker downloads into the picker's folder. Workers reach the controls only
 * through queued calls, which update the slot and count running_ down. A click records the slot
 * and its file, and done keeps "Select" from closing until that file exists. StopGoogleThreads
 * sets the shared stop flag, asks every thread to abort and destroys them; done and the destructor
 * both call it.
 */
#include "ui/operations/dialogs/album_art_picker_dialog.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "core/web_helpers.h"
#include "platform/image/image_codec.h"
#include "ui/operations/album_art/picker_folder.h"
#include "ui/operations/album_art/search_addresses.h"
#include "ui/operations/dialogs/dialog_parts.h"

namespace ui {

namespace {

// The picture and the caption beneath it are both fixed to this square, so a slot keeps its size
// whether or not it has a picture.
constexpr int kPictureSide = 170;
// The worker's pauses before its download, in steps short enough that a stop
// request is seen at once.
constexpr int kPauseMs = 100;
// With these values a pause is at most ten sleeps of 10 ms, and stopped() is checked before each
// one.
constexpr int kPauseStepMs = 10;

// Shown under a slot at build time, and again when the slot ends without a picture.
const QString kEmptyCaption = QStringLiteral("(empty)");

}  // namespace

// The tag is the slot's number from 1, handed back unchanged to OnClick and OnDblClick.
SlotImage::SlotImage(int tag, QWidget* parent) : QLabel(parent), Tag(tag) {
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::PointingHandCursor);
}

// Only left presses are reported, and only when a callback is set; the base handler still runs for
// every press.
void SlotImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && OnClick) OnClick(Tag);
  QLabel::mousePressEvent(event);
}

// The first press of a double click has already been reported as a click, so the slot is chosen
// before the double click selects.
void SlotImage::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && OnDblClick) OnDblClick(Tag);
  QLabel::mouseDoubleClickEvent(event);
}

// The slots are named from 1 ("Panel1" to "Panel8") and laid out four to a row.
TSelectAlbumarts1::TSelectAlbumarts1(QWidget* parent) : OperationDialog(parent, true) {
  setObjectName(QStringLiteral("SelectAlbumarts1"));
  setWindowTitle(QStringLiteral("Select album art"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->setSpacing(6);
  for (int i = 0; i < kSlots; ++i) {
    const QByteArray k = QByteArray::number(i + 1);
    auto* panel = dialog_parts::Named(new QFrame(this), ("Panel" + k).constData());
    panel->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(3);
    pGoogle[i] = dialog_parts::Named(new QProgressBar(panel), ("pGoogle" + k).constData());
    pGoogle[i]->setRange(0, 100);
    pGoogle[i]->setTextVisible(false);
    pGoogle[i]->setFixedHeight(8);
    pGoogle[i]->hide();
    // The picture lies over the panel's caption: once it is hidden, "no image" shows.
    auto* cell = new QGridLayout;
    // A click on the caption is a click on the slot: a slot without a picture says why.
    auto* caption = dialog_parts::Named(new SlotImage(i + 1, panel), ("Caption" + k).constData());
    // Plain text, so a download's error text shows as it is under "no image".
    caption->setTextFormat(Qt::PlainText);
    caption->OnClick = [this](int tag) { ImgGoogleClick(tag); };
    caption->OnDblClick = [this](int tag) { ImgGoogleDblClick(tag); };
    caption->setWordWrap(true);
    caption->setFixedSize(kPictureSide, kPictureSide);
    Caption[i] = caption;
    ImgGoogle[i] = dialog_parts::Named(new SlotImage(i + 1, panel), ("ImgGoogle" + k).constData());
    ImgGoogle[i]->setFixedSize(kPictureSide, kPictureSide);
    ImgGoogle[i]->OnClick = [this](int tag) { ImgGoogleClick(tag); };
    ImgGoogle[i]->OnDblClick = [this](int tag) { ImgGoogleDblClick(tag); };
    // The caption and the picture share cell (0,0). The picture is added second and lies on top,
    // so hiding it uncovers the caption.
    cell->addWidget(caption, 0, 0);
    cell->addWidget(ImgGoogle[i], 0, 0);
    lGoogle[i] = dialog_parts::Named(new QLabel(kEmptyCaption, panel), ("lGoogle" + k).constData());
    lGoogle[i]->setTextFormat(Qt::PlainText);
    lGoogle[i]->setAlignment(Qt::AlignCenter);
    lGoogle[i]->setToolTip(QStringLiteral("Click to open link!"));
    column->addWidget(pGoogle[i]);
    column->addLayout(cell);
    column->addWidget(lGoogle[i]);
    // Row i / 4 and column i % 4: for example index 5 goes to row 1, column 1, the second slot of
    // the second row.
    grid->addWidget(panel, i / 4, i % 4);

    // The record points at the same controls, and only the main thread touches them; the worker
    // reads only record.request.
    ThreadRecord& record = records_[size_t(i)];
    record.pGoogle = pGoogle[i];
    record.iGoogle = ImgGoogle[i];
    record.lGoogle = lGoogle[i];
    record.Index = i;
  }
  layout->addLayout(grid);
  StatusLabel = dialog_parts::PlainLabel("StatusLabel", QString(), this);
  StatusLabel->setWordWrap(true);
  // Its room is kept, so the dialog's fixed size holds a line of it.
  StatusLabel->setMinimumHeight(StatusLabel->fontMetrics().lineSpacing() * 2);
  layout->addWidget(StatusLabel);
  Button1 = dialog_parts::ResultButton("Button1", "Select", this, kOk);
  Button2 = dialog_parts::ResultButton("Button2", "Cancel", this, kCancel);
  Button3 = dialog_parts::ResultButton("Button3", "More", this, kMoreResult);
  layout->addLayout(dialog_parts::ButtonRow({Button3}, {Button1, Button2}));
  // Fixed to the full layout's hint only after every widget has been added.
  setFixedSize(sizeHint());

  // Single shot: showEvent starts it again only while the search has not started.
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { StartGoogleThreads(); });
}

TSelectAlbumarts1::~TSelectAlbumarts1() {
  // The workers go before the records and the folder they write to, and
  // before the dialog whose queued calls they post.
  StopGoogleThreads();
}

// Ends with '/', and is empty before StartGoogleThreads made the folder or when making it failed.
QString TSelectAlbumarts1::Folder() const { return folder_ ? folder_->path() + QLatin1Char('/') : QString(); }

int TSelectAlbumarts1::RunningWorkers() const { return running_; }

void TSelectAlbumarts1::showEvent(QShowEvent* event) {
  OperationDialog::showEvent(event);
  // The shown code never clears started_, so a dialog searches at most once, however often it is
  // shown.
  if (!started_) Timer1->start();
}

void TSelectAlbumarts1::EscapePressed() { Button2->click(); }
void TSelectAlbumarts1::EnterPressed() { Button1->click(); }

void TSelectAlbumarts1::Say(const QString& text) { StatusLabel->setText(text); }

void TSelectAlbumarts1::done(int result) {
  // "Select" closes only on a picture.
  if (result == kOk && ChosenImageFile.isEmpty()) {
    // When "Select" is refused, the text depends on the state. No slot clicked gives "Click a
    // picture first". A clicked slot that failed repeats its why. A slot still waiting says it has
    // not arrived.
    const QString why = chosenSlot_ > 0 ? records_[size_t(chosenSlot_ - 1)].why : QString();
    if (chosenSlot_ == 0)
      Say(QStringLiteral("Click a picture first."));
    else if (!why.isEmpty())
      Say(QStringLiteral("Result %1 has no picture: %2.").arg(chosenSlot_).arg(why));
    else
      Say(QStringLiteral("Result %1 has not arrived yet.").arg(chosenSlot_));
    return;
  }
  // Stopped so that closing within the first second never starts a search; every result other than
  // a refused "Select" closes.
  Timer1->stop();
  StopGoogleThreads();
  OperationDialog::done(result);
}

void TSelectAlbumarts1::StartGoogleThreads() {
  if (started_) return;
  // Set before the early returns, so a search that could not start is not tried again; the status
  // line says why.
  started_ = true;
  TerminateThreads = false;
  if (SearchAlbum.isEmpty()) {
    Say(QStringLiteral("Nothing was searched: there is no name to search for."));
    return;
  }
  if (!core::IsInternetConnected()) {
    Say(QStringLiteral("Nothing was searched: this computer is not connected to a network."));
    return;
  }
  folder_ = album_art::MakePickerFolder();
  if (!folder_) {
    qWarning("Album art search: no folder for the pictures");
    Say(QStringLiteral("Nothing was searched: no folder for the pictures could be made."));
    return;
  }
  const QString address = album_art::ResultPageUrl(SearchArtist, SearchAlbum).toString(QUrl::FullyEncoded);
  // The page is fetched off the main thread too: the window keeps its input,
  // and closing the dialog ends the fetch.
  running_ = 1;
  pageThread_ = std::make_unique<core::TSimpleThread>(
      true,
      [this, address](void*) {
        QString text, why;
        // On a failed fetch the text is dropped, and pageWhy_ carries the reason StartWorkers
        // tests.
        if (!core::HttpGetText(address, text, &why)) text.clear();
        page_ = text;
        pageWhy_ = why;
        // Nothing is posted once a stop was asked, so no workers start after StopGoogleThreads.
        if (!TerminateThreads && !core::ThreadTerminated())
          QMetaObject::invokeMethod(
              this, [this] { StartWorkers(page_, pageWhy_); }, Qt::QueuedConnection);
      },
      nullptr);
  pageThread_->Resume();
}

void TSelectAlbumarts1::StartWorkers(const QString& page, const QString& why) {
  if (TerminateThreads) return;
  // The call was posted at the end of the thread's function, so this wait is short. It makes the
  // thread finish before the workers start.
  if (pageThread_) pageThread_->wait();
  // A non-empty why skips the workers: all eight slots get the same reason and running_ drops to
  // 0.
  if (!why.isEmpty()) {
    // No page, no links: every slot says so without a worker.
    Say(QStringLiteral("The image search could not be reached: %1.").arg(why));
    album_art::SlotPicture none;
    none.why = QStringLiteral("the search could not be reached");
    for (int i = 0; i < kSlots; ++i) ShowSlot(i, none);
    running_ = 0;
    return;
  }
  running_ = kSlots;  // the page's fetch has ended
  // Every request is filled before any thread exists, so a worker never reads a request that is
  // still being written. base is the bar's name, such as "pGoogle3".
  for (int i = 0; i < kSlots; ++i) {
    ThreadRecord& record = records_[size_t(i)];
    record.FGoogle.clear();
    record.request.page = page;
    record.request.index = record.Index;
    record.request.folder = Folder();
    record.request.base = record.pGoogle->objectName();
    record.request.slotSize = record.iGoogle->size();
    record.request.maxBytes = platform::image::kMaxImageFileBytes;
  }
  for (int i = 0; i < kSlots; ++i) {
    // The pointer stays valid because records_ is an array member that lives as long as the
    // threads, which are destroyed first.
    ThreadRecord* record = &records_[size_t(i)];
    threads_[size_t(i)] = std::make_unique<core::TSimpleThread>(
        true, [this, record](void*) { ImgGoogleThread(*record); }, nullptr);
  }
  // Resumed only after all eight are stored, so StopGoogleThreads finds each one.
  for (auto& thread : threads_) thread->Resume();
}

void TSelectAlbumarts1::ImgGoogleThread(ThreadRecord& record) {
  const int slot = record.Index;
  // True once either the dialog asked every worker to stop or this thread was aborted on its own.
  const auto stopped = [this] { return TerminateThreads.load() || core::ThreadTerminated(); };
  const auto progress = [this, slot](int percent) {
    QMetaObject::invokeMethod(
        this, [this, slot, percent] { ShowProgress(slot, percent); }, Qt::QueuedConnection);
  };
  // Captures stopped by reference, so each step sees a stop asked mid-pause.
  const auto pause = [&] {
    for (int waited = 0; waited < kPauseMs && !stopped(); waited += kPauseStepMs) QThread::msleep(kPauseStepMs);
  };
  progress(0);
  pause();
  if (!stopped()) {
    progress(25);
    pause();
    album_art::SlotPicture picture;
    // An exception ends only this slot, which then shows "no image" with the exception's text.
    try {
      picture = album_art::FetchSlotPicture(record.request, progress, stopped);
    } catch (const std::exception& e) {
      picture = {};  // this slot only: it shows "no image"
      picture.why = QString::fromUtf8(e.what());
    } catch (...) {
      picture = {};
      picture.why = QStringLiteral("the download failed");
    }
    // A stopped worker posts nothing; StopGoogleThreads sets running_ to 0 in its place.
    if (!stopped()) {
      // The slot counts as running until its picture has landed.
      QMetaObject::invokeMethod(
          this,
          [this, slot, picture = std::move(picture)] {
            ShowSlot(slot, picture);
            --running_;
          },
          Qt::QueuedConnection);
    }
  }
}

void TSelectAlbumarts1::StopGoogleThreads() {
  TerminateThreads = true;
  // Every one is asked first, so the waits overlap.
  if (pageThread_) pageThread_->AbortThread();
  for (auto& thread : threads_)
    if (thread) thread->AbortThread();
  // Destroying the threads comes only after every abort request has been sent.
  pageThread_.reset();
  for (auto& thread : threads_) thread.reset();
  // Zeroed because a stopped slot never posts the call that would count it down.
  running_ = 0;
}

void TSelectAlbumarts1::ShowProgress(int slot, int percent) {
  // The slot here is the index from 0, unlike the tags, which count from 1.
  QProgressBar* bar = records_[size_t(slot)].pGoogle;
  bar->setValue(percent);
  bar->show();
}

void TSelectAlbumarts1::ShowSlot(int slot, const album_art::SlotPicture& picture) {
  ThreadRecord& record = records_[size_t(slot)];
  // A slot counts as filled only with both a file name and a decoded image; anything else gets a
  // why, which defaults to "the download failed".
  if (!picture.file.isEmpty() && !picture.shown.isNull()) {
    record.iGoogle->setPixmap(QPixmap::fromImage(picture.shown));
    record.iGoogle->show();
    record.lGoogle->setText(album_art::SlotCaption(picture));
    record.pGoogle->setValue(100);
    record.FGoogle = picture.file;
    record.why.clear();
  } else {
    record.FGoogle.clear();
    record.why = picture.why.isEmpty() ? QStringLiteral("the download failed") : picture.why;
    record.iGoogle->clear();
    record.iGoogle->hide();
    // The caption lies under the hidden picture, so the reason shows in the picture's place.
    Caption[size_t(slot)]->setText(QStringLiteral("no image\n\n") + record.why);
    record.lGoogle->setText(kEmptyCaption);
  }
  // A slot clicked while it waited: its picture counts once it lands.
  if (chosenSlot_ == slot + 1) ChosenImageFile = record.FGoogle;
  record.pGoogle->hide();
  record.pGoogle->reset();
}

void TSelectAlbumarts1::ImgGoogleClick(int tag) {
  // Tags outside 1 to 8 are ignored. A slot still waiting has an empty file and an empty why, so
  // the status line clears.
  if (tag < 1 || tag > kSlots) return;
  chosenSlot_ = tag;
  ChosenImageFile = records_[size_t(tag - 1)].FGoogle;
  const QString why = records_[size_t(tag - 1)].why;
  Say(ChosenImageFile.isEmpty() && !why.isEmpty() ? QStringLiteral("Result %1 has no picture: %2.").arg(tag).arg(why)
                                                  : QString());
}

void TSelectAlbumarts1::ImgGoogleDblClick(int tag) {
  ImgGoogleClick(tag);
  // Selects through the button, so the same check in done applies.
  Button1->click();
}

}  // namespace ui
