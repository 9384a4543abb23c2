// The album songs view's picture pane: its pop-up menu (rename, delete, edit
// and paste pictures, browse for one) and the strip of the album's picture
// files. After each action that changed a file, the pane lists the pictures
// again and the thumbnail is made anew from the first.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

#include "core/file_operations.h"
#include "core/message_pump.h"
#include "core/native_names.h"
#include "core/path_text.h"
#include "core/user_prompts.h"
#include "core/widgets/window_helpers.h"
#include "platform/image/image_codec.h"
#include "ui/main/album_art/picture_placing.h"
#include "ui/main/window/ignore_errors.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/album_art/picture_targets.h"
#include "ui/operations/dialogs/edit_image_dialog.h"

namespace ui {

using album_art::PictureRole;

namespace {

// Left clicks on a widget that would otherwise pass them to its parent.
class ClickFilter : public QObject {
 public:
  // The filter is parented to the watched widget, so it is deleted along with that widget.
  ClickFilter(QObject* parent, std::function<void()> click) : QObject(parent), click_(std::move(click)) {}

 protected:
  // Left presses and releases are both consumed, so the parent never sees them, and the callback
  // runs only on release. Any other button returns false and passes through, so a right click
  // still reaches the context menu.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
    if (event->type() == QEvent::MouseButtonRelease) click_();
    return true;
  }

 private:
  std::function<void()> click_;
};

void Tell(const QString& file, const QString& why) {
  core::ShowPlainMessage(core::ShownFileName(file) + QStringLiteral(": ") + why + u'.');
}

}  // namespace

// Builds the picture pane's menu and connects its panes. The ImagePopup* pointers used by every
// handler below are set here, so this must run before any of them.
void TForm1::ConnectAlbumArt() {
  QMenu* menu = PanelAlbumArtPopupMenu = new QMenu(this);
  menu->setObjectName(QStringLiteral("PanelAlbumArtPopupMenu"));
  ImagePopupRename = menu->addMenu(QStringLiteral("Rename file to"));
  ImagePopupRename->setObjectName(QStringLiteral("ImagePopupRename"));
  ImagePopupRename->menuAction()->setObjectName(QStringLiteral("ImagePopupRename"));
  // Rename items are numbered from 1. Each one carries its PictureRole as int data, which the
  // popup and click handlers read back.
  int number = 0;
  for (PictureRole role : album_art::kPictureRoles) {
    QAction* item = ImagePopupRename->addAction(QStringLiteral("Filename") + album_art::PictureRoleSuffix(role));
    item->setObjectName(QStringLiteral("ImagePopupRename%1").arg(++number));
    item->setData(int(role));
    connect(item, &QAction::triggered, this, [this, item] { ImagePopupRenameClick(item); });
    ImagePopupRenameItems.push_back(item);
  }
  const auto add = [&](QAction*& item, const char* name, const char* caption, auto handler) {
    item = menu->addAction(QString::fromLatin1(caption));
    item->setObjectName(QString::fromLatin1(name));
    connect(item, &QAction::triggered, this, handler);
  };
  add(ImagePopupDelete, "ImagePopupDelete", "Delete image", [this] { ImagePopupDeleteClick(); });
  add(ImagePopupEdit, "ImagePopupEdit", "Edit image", [this] { ImagePopupEditClick(); });
  menu->addSeparator();
  add(ImagePopupPaste, "ImagePopupPaste", "Paste from clipboard", [this] { ImagePopupPasteClick(); });
  add(ImagePopupBrowse, "ImagePopupBrowse", "Browse albumart", [this] { MainMenuAlbumBrowseClick(); });
  // Captions and visibility are worked out again each time the menu is about to open, from the
  // current selection.
  connect(menu, &QMenu::aboutToShow, this, [this] { PanelAlbumArtPopupMenuPopup(); });

  // Both the picture and its strip open the same menu at the clicked point, mapped to screen
  // coordinates.
  for (QWidget* pane : {static_cast<QWidget*>(PanelAlbumImage), static_cast<QWidget*>(PanelAlbumImageListbox)}) {
    pane->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pane, &QWidget::customContextMenuRequested, this,
            [this, pane](const QPoint& at) { PanelAlbumArtPopupMenu->popup(pane->mapToGlobal(at)); });
  }
  PanelAlbumImage->installEventFilter(new ClickFilter(PanelAlbumImage, [this] { PanelAlbumImageClick(); }));
  connect(PanelAlbumImageListbox, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { PanelAlbumImageListboxClick(PanelAlbumImageListbox->row(item)); });
  // A left press on the information panel opens the same browse as the menu item.
  PanelAlbumInformation->OnMouseDown = [this](TPanel*, QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) MainMenuAlbumBrowseClick();
  };

  connect(MainMenuSongsAlbumArt, &QAction::triggered, this, [this] { MainMenuAlbumBrowseClick(); });
}

// ---- the menu ------------------------------------------------------------------------------------

QString TForm1::SelectedAlbumPicture() const {
  // A strip that does not exist yet, or has no current item, gives an empty name, which hides
  // Delete, Edit and Rename.
  const QListWidgetItem* item = PanelAlbumImageListbox ? PanelAlbumImageListbox->currentItem() : nullptr;
  return item ? item->text() : QString();
}

void TForm1::PanelAlbumArtPopupMenuPopup() {
  const QString selected = SelectedAlbumPicture();
  const bool any = !selected.isEmpty();
  ImagePopupDelete->setVisible(any);
  ImagePopupEdit->setVisible(any);
  // Rename is offered only for a selected file whose clean name IsDerivedPictureName rejects.
  const bool renamable = any && !album_art::IsDerivedPictureName(core::ExtractCleanName(selected));
  ImagePopupRename->menuAction()->setVisible(renamable);
  if (!renamable) return;
  QString album;
  IgnoringErrors([&] {
    // The album name stays empty when the album table is closed or not on a row.
    if (Data.ACRTable1.Active() && Data.ACRTable1.RecNo() > 0) album = Data.ACRTable1.AsString(QStringLiteral("album"));
  });
  const QString extension = core::ExtractLowerExt(selected);
  for (QAction* item : ImagePopupRenameItems) {
    const auto role = PictureRole(item->data().toInt());
    // Each caption shows the name that role would give this album's picture, keeping the selected
    // file's extension.
    item->setText(album_art::MenuCaption(album_art::PictureFileName(album, role, extension)));
  }
}

void TForm1::AfterAlbumPictureAction() {
  AfterScrollDatabase(true);
  // The strip is read after AfterScrollDatabase refilled it; an empty strip leaves the stored
  // thumbnail unchanged.
  const QString first = PanelAlbumImageListbox->count() > 0 ? PanelAlbumImageListbox->item(0)->text() : QString();
  if (!first.isEmpty()) LoadImageToDatabase(first, true);
}

void TForm1::ImagePopupRenameClick(QAction* item) {
  const QString file = SelectedAlbumPicture();
  if (file.isEmpty() || !item) return;
  QString album;
  // Without the album name no rename is tried, and nothing is reported.
  if (!IgnoringErrors([&] { album = Data.ACRTable1.AsString(QStringLiteral("album")); })) return;
  const album_art::PlaceResult renamed = album_art::RenamePicture(file, album, PictureRole(item->data().toInt()));
  if (!renamed.ok) {
    Tell(file, renamed.why);
    return;
  }
  AfterAlbumPictureAction();
}

void TForm1::ImagePopupDeleteClick() {
  const QString file = SelectedAlbumPicture();
  if (file.isEmpty()) return;
  QString why;
  // The picture goes to the Trash rather than being deleted; a refusal is shown with RecyclePath's
  // reason.
  if (!core::RecyclePath(file, &why)) {
    Tell(file, QStringLiteral("the picture could not go to the Trash: ") + why);
    return;
  }
  AfterAlbumPictureAction();
}

bool TForm1::ExecPictureEditor(const QString& file) {
  TEditImage1 editor(this);
  editor.FileName = file;
  // A picture the editor cannot load is reported and counts as not saved.
  if (!editor.LoadWorkBitmap()) {
    Tell(file, editor.LoadFailure);
    return false;
  }
  // Only a dialog result of 1 counts as saved and triggers the refresh.
  return editor.exec() == 1;
}

void TForm1::ImagePopupEditClick() {
  const QString file = SelectedAlbumPicture();
  if (file.isEmpty()) return;
  // Said before anything freezes: the editor opens only what it can save again.
  if (const QString why = TEditImage1::WhyNotEditable(file); !why.isEmpty()) {
    Tell(file, why);
    return;
  }
  // The update lock is released only by the call that took it, so a lock held by an outer caller
  // stays in place.
  const bool locked = core::LockWindowUpdateNested(MainAlbumTab);
  bool saved = false;
  IgnoringErrors([&] { saved = ExecPictureEditor(file); });
  if (saved) IgnoringErrors([&] { AfterAlbumPictureAction(); });
  if (locked) core::LockWindowUpdateNested(nullptr);
  // Events queued while the editor and the lock were active are handled once the pane is unlocked.
  core::ProcessPendingMessages(false);
}

void TForm1::ImagePopupPasteClick() {
  QImage picture;
  if (const QMimeData* mime = QApplication::clipboard()->mimeData(); mime && mime->hasImage())
    picture = qvariant_cast<QImage>(mime->imageData());
  // Text, files or nothing: the user hears why nothing was pasted.
  if (picture.isNull()) {
    core::ShowPlainMessage(QStringLiteral("The clipboard holds no picture."));
    return;
  }
  // The current pixmap is kept so the pane can show it again if saving fails.
  const QPixmap before = PanelAlbumImage->pixmap();
  // The pasted picture shows at once, before it is saved.
  PanelAlbumImage->setPixmap(QPixmap::fromImage(picture));
  QString folder, album;
  if (!IgnoringErrors([&] {
        folder = Data.ACRTable1.AsString(QStringLiteral("directory"));
        album = Data.ACRTable1.AsString(QStringLiteral("album"));
      }))
    return;
  // A key given while the picture is placed takes effect afterwards: the
  // wait cursor shows, but the paste discards nothing.
  album_art::PlaceResult saved;
  core::RunKeepingInput([&] {
    SetScreenCursor(Qt::WaitCursor);
    saved = album_art::SavePastedPicture(folder, album, picture);
    // The pane is cleared first. On success AfterAlbumPictureAction then fills it from the
    // folder's first picture.
    PanelAlbumImage->clear();
    if (saved.ok) AfterAlbumPictureAction();
    // Not saved: the pane shows again what the folder holds.
    if (!saved.ok) PanelAlbumImage->setPixmap(before);
    SetScreenCursor(Qt::ArrowCursor);
  });
  // The failure names the target file when SavePastedPicture chose one, otherwise the album
  // folder.
  if (!saved.ok) Tell(saved.target.isEmpty() ? folder : saved.target, saved.why);
}

// ---- the picture and its strip ---------------------------------------------------------------------

void TForm1::PanelAlbumImageClick() {
  // A click toggles the strip; raise keeps it above the picture it overlaps.
  const bool show = PanelAlbumImageListbox->isHidden();
  PanelAlbumImageListbox->setVisible(show);
  if (show) PanelAlbumImageListbox->raise();
  PanelAlbumResize();
}

// Choosing a row closes the strip and shows that file. A file that does not decode clears the pane
// and opens the browse for a picture instead.
void TForm1::PanelAlbumImageListboxClick(int row) {
  QListWidgetItem* item = PanelAlbumImageListbox->item(row);
  if (!item) return;
  PanelAlbumImageListbox->setCurrentRow(row);
  PanelAlbumImageListbox->hide();
  PanelAlbumResize();
  const QImage picture = platform::image::DecodeImageFile(core::EncodeFileName(item->text()));
  if (picture.isNull()) {
    PanelAlbumImage->clear();
    MainMenuAlbumBrowseClick();
    return;
  }
  PanelAlbumImage->setPixmap(QPixmap::fromImage(picture));
}

}  // namespace ui
