#pragma once
// "Select album art": the first eight pictures of a web image search, each
// fetched by a worker thread of its own into the picker's own folder. A click
// on a picture chooses it, a double click chooses it and selects; "More"
// (answer 8) asks for the wider search in the browser picker.
//
// The workers never touch a control: every update is a queued call on the
// dialog, and closing the dialog stops them (their transfers end) and waits
// for them, so no update arrives after it is gone.
//
// Nothing fails silently: a slot without a picture says why under "no
// image", a line under the slots says why nothing was searched or the
// search could not be reached, and "Select" without a picture chosen keeps
// the dialog open and says so.

#include <QLabel>
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "core/threads.h"
#include "ui/operations/album_art/slot_fetch.h"
#include "ui/operations/dialogs/operation_dialog.h"

class QProgressBar;
class QPushButton;
class QTemporaryDir;
class QTimer;

namespace ui {

// A slot's picture: reports clicks to the dialog.
class SlotImage : public QLabel {
 public:
  SlotImage(int tag, QWidget* parent);
  int Tag;
  std::function<void(int tag)> OnClick;
  std::function<void(int tag)> OnDblClick;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class TSelectAlbumarts1 : public OperationDialog {
 public:
  static constexpr int kSlots = 8;
  static constexpr int kMoreResult = 8;

  explicit TSelectAlbumarts1(QWidget* parent = nullptr);
  ~TSelectAlbumarts1() override;

  // The search words: the album (for stations the name) and the artist (the
  // country). Nothing is searched while SearchAlbum is empty.
  QString SearchAlbum;
  QString SearchArtist;
  // The picture file of the slot clicked last (in the picker's own folder,
  // removed with it: a caller that keeps it moves it out first).
  QString ChosenImageFile;

  // Per slot: the progress bar (hidden when idle), the picture and its label.
  std::array<QProgressBar*, kSlots> pGoogle{};
  std::array<SlotImage*, kSlots> ImgGoogle{};
  std::array<QLabel*, kSlots> lGoogle{};
  // Per slot: what shows under the picture's place ("no image" and why).
  std::array<QLabel*, kSlots> Caption{};
  // Why nothing was searched, or the search could not be reached, or
  // "Select" found no picture; hidden while all is well.
  QLabel* StatusLabel = nullptr;
  QPushButton* Button1 = nullptr;  // "Select" (1)
  QPushButton* Button2 = nullptr;  // "Cancel" (2)
  QPushButton* Button3 = nullptr;  // "More" (8)
  // Starts the search one second after the dialog is shown.
  QTimer* Timer1 = nullptr;

  // The result page's fetch and the eight workers. Runs once per showing.
  void StartGoogleThreads();
  // Asks every worker to stop and waits for them; their transfers end at once.
  void StopGoogleThreads();
  // The picker's own folder ("" when none could be made).
  QString Folder() const;
  // How many slots still wait for their picture (the page's fetch counts
  // as one); 0 before the search and once every result has landed.
  int RunningWorkers() const;

  void done(int result) override;

 protected:
  void EscapePressed() override;
  void EnterPressed() override;
  void showEvent(QShowEvent* event) override;

 private:
  struct ThreadRecord {
    QProgressBar* pGoogle = nullptr;  // the controls: main thread only
    SlotImage* iGoogle = nullptr;
    QLabel* lGoogle = nullptr;
    QString FGoogle;  // the downloaded picture
    QString why;      // why the slot holds no picture (empty while it has one or waits)
    int Index = 0;
    album_art::SlotRequest request;  // what the worker reads (set before it starts)
  };

  void StartWorkers(const QString& page, const QString& why);
  void Say(const QString& text);
  void ImgGoogleThread(ThreadRecord& record);
  void ShowProgress(int slot, int percent);
  void ShowSlot(int slot, const album_art::SlotPicture& picture);
  void ImgGoogleClick(int tag);
  void ImgGoogleDblClick(int tag);

  std::array<ThreadRecord, kSlots> records_;
  std::array<std::unique_ptr<core::TSimpleThread>, kSlots> threads_;
  std::unique_ptr<core::TSimpleThread> pageThread_;
  QString page_;        // written by the page thread before it posts
  QString pageWhy_;     // why the page did not come (the same)
  int chosenSlot_ = 0;  // the slot clicked last, from 1; 0: none
  std::atomic<bool> TerminateThreads{false};
  int running_ = 0;  // main thread only
  bool started_ = false;
  std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace ui
