#pragma once
// "Get song lyrics": both lyrics sites searched for a song while the dialog
// opens, the matching pages listed, and the lyrics of the page the user picks
// shown in a read-only box. The caller reads the box's text and the result:
// "Save" (1), "Select" (3) or "Cancel" (2).
//
// The song comes from the caller (LyricsSong), so the dialog needs nothing
// of the main window. While it searches or fetches a page the wait cursor
// shows and the dialog takes no clicks or keys; Escape then stops the
// transfer (core::AbortRequested) and the dialog shows what it found so far.
// Otherwise Escape presses "Select".
//
// A line above the lyrics box says why the list or the box stayed empty: no
// site could be reached (with the last reason), no hit matched, or the
// picked page could not be fetched or held no lyrics.

#include <QString>

#include "ui/operations/dialogs/operation_dialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace ui {

// The song looked for, and which hits are listed.
struct LyricsSong {
  QString artist;
  QString title;
  // False: no site is asked (a view without a song); the list stays empty.
  bool search = true;
  // True: every hit is listed; else those whose caption names the artist or
  // the title, ignoring case.
  bool listAll = false;
};

// Where the three buttons stand (right-aligned, 81 pixels apart).
enum class LyricsButtons {
  // Cancel, Select, Save.
  All,
  // "Remove lyrics": Cancel left of Select, which stands in Save's place.
  NoSave,
  // The tag editor's: "&Close" in Save's place, Cancel over Select left of it.
  Editor,
};

class TSongsLyrics1 : public OperationDialog {
 public:
  static constexpr int kSave = 1;
  static constexpr int kCancelResult = 2;
  static constexpr int kSelect = 3;

  explicit TSongsLyrics1(QWidget* parent = nullptr);
  ~TSongsLyrics1() override;

  QTreeWidget* cxTreeList1 = nullptr;  // caption; the hidden second column holds the address
  QLabel* StatusLabel = nullptr;       // why nothing shows (hidden while all is well)
  QPlainTextEdit* cxMemo1 = nullptr;   // the lyrics of the hit picked
  QWidget* Panel1 = nullptr;           // the bottom panel
  QPushButton* Button1 = nullptr;      // "Save" (1)
  QPushButton* Button2 = nullptr;      // "Select" (3)
  QPushButton* Button3 = nullptr;      // "Cancel" (2)

  // 0 opened for the current view, 1 for the song or station playing, 2 by the tag editor.
  int Tag = 0;
  LyricsSong Song;
  // What a click on the list's header puts into the lyrics box.
  QString StoredLyrics;

  void SetButtons(LyricsButtons layout);

  // Searches both sites and lists the hits; runs by itself once the dialog
  // is first shown, and only once.
  void FormShow();
  bool Searched() const { return searched_; }
  // The lyrics of Item's page into the box.
  void PickHit(QTreeWidgetItem* item);
  // The box's text: what the caller takes.
  QString LyricsText() const;

  // A search or a page fetch is running.
  bool Working() const { return working_; }

 protected:
  void EscapePressed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BeginWork();
  void EndWork();
  void PlaceButtons();
  void Say(const QString& text);

  LyricsButtons layout_ = LyricsButtons::All;
  bool searched_ = false;
  bool working_ = false;
};

}  // namespace ui
