// New, Edit and Delete radiostation. A station is found again by its
// bookmark: names need not be unique, so a name would find another station
// with the same name. The grid's view is held while the rows change and is
// released on every path.

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <exception>

#include "core/message_pump.h"
#include "core/user_prompts.h"
#include "ui/main/window/ignore_errors.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/dialogs/edit_radio_dialog.h"

namespace ui {

using platform::db::Bookmark;
using platform::db::Table;

namespace {

const QString kRealImage = QStringLiteral("RealImage");
const QString kRating = QStringLiteral("Rating");

// The nine text fields of a station row, in field order, and the editor's fields for them.
struct TextField {
  const char* field;
  QString (*read)(const Teditradio1&);
  void (*write)(Teditradio1&, const QString&);
};

const TextField kTextFields[] = {
    {"Name", [](const Teditradio1& e) { return e.ID3Name->text(); },
     [](Teditradio1& e, const QString& v) { e.ID3Name->setText(v); }},
    {"Genre", [](const Teditradio1& e) { return e.ID3Genre->currentText(); },
     [](Teditradio1& e, const QString& v) { e.ID3Genre->setCurrentText(v); }},
    {"Group", [](const Teditradio1& e) { return e.ID3Group->text(); },
     [](Teditradio1& e, const QString& v) { e.ID3Group->setText(v); }},
    {"Mood", [](const Teditradio1& e) { return e.ID3Mood->text(); },
     [](Teditradio1& e, const QString& v) { e.ID3Mood->setText(v); }},
    {"Country", [](const Teditradio1& e) { return e.ID3Country->text(); },
     [](Teditradio1& e, const QString& v) { e.ID3Country->setText(v); }},
    {"City", [](const Teditradio1& e) { return e.ID3City->text(); },
     [](Teditradio1& e, const QString& v) { e.ID3City->setText(v); }},
    {"UrlPlay", [](const Teditradio1& e) { return e.ID3PlayUrl->text(); },
     [](Teditradio1& e, const QString& v) { e.ID3PlayUrl->setText(v); }},
    {"UrlWebpage", [](const Teditradio1& e) { return e.ID3WebUrl->text(); },
     [](Teditradio1& e, const QString& v) { e.ID3WebUrl->setText(v); }},
    {"Description", [](const Teditradio1& e) { return e.ID3Description->toPlainText(); },
     [](Teditradio1& e, const QString& v) { e.ID3Description->setPlainText(v); }},
};

// The rating's entry index as stored ("0" to "5"); no entry stores no rating.
QString RatingText(const Teditradio1& editor) {
  const int index = editor.ID3Rating->currentIndex();
  return index < 0 ? QString() : QString::number(index);
}

void ShowRating(Teditradio1& editor, const QString& stored) {
  bool ok = false;
  const int rating = stored.trimmed().toInt(&ok);
  editor.ID3Rating->setCurrentIndex(ok && rating >= 0 && rating <= 5 ? rating : -1);
}

// The ten values of the editor into the row being edited or appended.
void TakeEditorValues(Table& stations, const Teditradio1& editor) {
  for (const TextField& f : kTextFields) stations.SetValue(QString::fromLatin1(f.field), f.read(editor));
  stations.SetValue(kRating, RatingText(editor));
}

// A logo address: the station panel fetches it and stores the picture in its place.
QByteArray LogoAddress(const Teditradio1& editor) { return editor.ID3ImgURL->text().trimmed().toUtf8(); }

void TellNotSaved(const QString& name, const QString& reason) {
  core::ShowPlainMessage(QStringLiteral("The station \"%1\" could not be saved: %2").arg(name, reason));
}

}  // namespace

int TForm1::ExecStationEditor(Teditradio1& editor) { return editor.exec(); }

void TForm1::MainMenuRadiosNewClick() {
  Table& stations = Data.ACRTable4;
  IgnoringErrors([&] {
    Teditradio1 editor(this);
    if (ExecStationEditor(editor) != 1) return;
    DBCtrlGrid4->LockPanel();
    Bookmark added = platform::db::kNoBookmark;
    try {
      stations.Append();
      TakeEditorValues(stations, editor);
      stations.SetValue(kRealImage, LogoAddress(editor));
      stations.Post();
      added = stations.GetBookmark();
    } catch (const std::exception& e) {
      IgnoringErrors([&] { stations.Cancel(); });
      TellNotSaved(editor.ID3Name->text(), QString::fromLocal8Bit(e.what()));
    }
    DBCtrlGrid4->ReloadPanel();
    // The new row, even when another has the same name; a row the filter
    // leaves out cannot be shown.
    if (added != platform::db::kNoBookmark && stations.GotoBookmark(added)) DBCtrlGrid4->SetOneSelectedItem();
  });
  IgnoringErrors([&] { AfterScrollRadio(true); });
  DBCtrlGrid4->UnLockPanel();
}

void TForm1::MainMenuRadiosEditClick() {
  Table& stations = Data.ACRTable4;
  Bookmark saved = platform::db::kNoBookmark;
  IgnoringErrors([&] {
    if (!stations.Active() || stations.IsEmpty()) return;
    Teditradio1 editor(this);
    DBCtrlGrid4->LockPanel();  // moves to the selection's anchor
    core::ProcessPendingMessages(true);
    const Bookmark opened = stations.GetBookmark();
    for (const TextField& f : kTextFields) f.write(editor, stations.AsString(QString::fromLatin1(f.field)));
    ShowRating(editor, stations.AsString(kRating));
    const QString openedName = editor.ID3Name->text();
    if (ExecStationEditor(editor) != 1) return;

    core::ProcessPendingMessages(true);
    if (!stations.GotoBookmark(opened)) {
      TellNotSaved(openedName, QStringLiteral("it is no longer in the station list."));
      return;
    }
    try {
      stations.Edit();
      TakeEditorValues(stations, editor);
      if (!editor.ID3ImgURL->text().isEmpty()) stations.SetValue(kRealImage, LogoAddress(editor));
      stations.Post();
      saved = opened;
    } catch (const std::exception& e) {
      IgnoringErrors([&] { stations.Cancel(); });
      TellNotSaved(openedName, QString::fromLocal8Bit(e.what()));
    }
  });
  DBCtrlGrid4->UnLockPanel();
  // A new name moves the station in the order: the selection (record
  // numbers) follows it, or it would name the station now in its old place.
  IgnoringErrors([&] {
    if (saved == platform::db::kNoBookmark || !stations.GotoBookmark(saved)) return;
    DBCtrlGrid4->DoKey(TDBCtrlGridKey::gkNull);
    DBCtrlGrid4->SetOneSelectedItem();
    AfterScrollRadio(true);
  });
}

// Only the anchor station goes, without a question.
void TForm1::MainMenuRadiosDeleteClick() {
  Table& stations = Data.ACRTable4;
  DBCtrlGrid4->LockPanel();
  SetScreenCursor(Qt::WaitCursor);
  IgnoringErrors([&] {
    if (!stations.Active() || stations.IsEmpty()) return;
    // Without an anchor the current station is the one shown as chosen.
    const int anchor = DBCtrlGrid4->SelectedItem;
    if (anchor >= 1 && anchor <= stations.RecordCount()) stations.SetRecNo(anchor);
    stations.Delete();
    AfterScrollRadio(true);
  });
  IgnoringErrors([&] { DBCtrlGrid4->ReloadPanel(); });
  SetScreenCursor(Qt::ArrowCursor);
  DBCtrlGrid4->UnLockPanel();
}

}  // namespace ui
