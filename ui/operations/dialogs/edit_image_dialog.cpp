/*
 * Edits one picture file as album art. LoadWorkBitmap reads FileName into WorkBitmap, or returns
 * false and leaves the reason in LoadFailure. Toolbar actions produce a new image that Change puts
 * in place. ShowWork scales a copy to fit Image1, and SaveClick encodes WorkBitmap in the checked
 * format and writes the whole file. FileName must be set before LoadWorkBitmap runs, and Undo
 * reloads from that same file.
 */
#include "ui/operations/dialogs/edit_image_dialog.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/byte_stream.h"
#include "core/file_operations.h"
#include "core/native_names.h"
#include "core/user_prompts.h"
#include "platform/image/image_codec.h"
#include "ui/operations/album_art/picture_edit.h"
#include "ui/operations/album_art/whole_file_write.h"
#include "ui/operations/dialogs/dialog_parts.h"

namespace ui {

namespace {

using dialog_parts::Named;
using platform::image::ImageType;

// The quality an edited picture is saved at as a JPEG.
constexpr int kJpegQuality = 90;

// Flat, text-only and NoFocus, so clicking a tool never takes the focus that Enter and Escape rely
// on.
QToolButton* ToolButton(const char* name, const char* caption, const char* hint, QWidget* parent) {
  auto* button = Named(new QToolButton(parent), name);
  button->setText(QString::fromUtf8(caption));
  button->setToolTip(QString::fromUtf8(hint));
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// Reads the first kImageHeadBytes bytes and detects the type from them and the file size. If why
// is given, it is set for a file that cannot be read, for no picture, and for GIF, even though GIF
// is returned as its own type.
ImageType TypeOfFile(const QString& path, QString* why = nullptr) {
  core::FileStream file;
  QByteArray head(platform::image::kImageHeadBytes, Qt::Uninitialized);
  const qint64 got = file.Open(path, core::FileStream::Mode::ReadOnly) ? file.Read(head.data(), head.size()) : -1;
  if (got < 0) {
    if (why) *why = QStringLiteral("the file cannot be read: ") + file.ErrorText();
    return ImageType::None;
  }
  // The head keeps only the bytes actually read, so a short file passes just its real bytes to the
  // detector.
  head.truncate(got);
  const ImageType type = platform::image::DetectImageType(head, file.Size());
  if (why && type == ImageType::None) *why = QStringLiteral("the file holds no picture");
  if (why && type == ImageType::Gif)
    *why = QStringLiteral("the picture editor opens JPEG, PNG and BMP pictures, and this is a GIF picture");
  return type;
}

}  // namespace

TEditImage1::TEditImage1(QWidget* parent) : OperationDialog(parent, true) {
  setObjectName(QStringLiteral("TEditImage1"));
  setWindowTitle(QStringLiteral("Edit album art"));

  Image1 = Named(new QLabel(this), "Image1");
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setFrameShape(QFrame::StyledPanel);
  Image1->setFrameShadow(QFrame::Sunken);
  Image1->setMinimumSize(420, 420);
  Image1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // A click on the picture takes the focus from the buttons, so that Enter
  // and Escape reach the dialog from there.
  Image1->setFocusPolicy(Qt::ClickFocus);

  BuildToolBar();
  Save = dialog_parts::Button("Save", "Save", this);
  Cancel = dialog_parts::ResultButton("Cancel", "Cancel", this, kCancel);
  connect(Save, &QPushButton::clicked, this, [this] { SaveClick(); });

  auto* bar = new QHBoxLayout;
  bar->setSpacing(2);
  for (QToolButton* button : {Bar_Save, BAR_Undo, BAR_Compress, BAR_Whitespace}) bar->addWidget(button);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  bar->addWidget(line);
  for (QToolButton* button : {BAR_Left, BAR_Top, BAR_Bottom, BAR_Right}) bar->addWidget(button);
  bar->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(Image1, 1);
  layout->addLayout(dialog_parts::ButtonRow({}, {Save, Cancel}));
  resize(560, 580);
}

TEditImage1::~TEditImage1() = default;

void TEditImage1::BuildToolBar() {
  Bar_Save = ToolButton("Bar_Save", "Save", "Save the picture in the checked format", this);
  // The main part of the button saves; its arrow opens the format menu.
  Bar_Save->setPopupMode(QToolButton::MenuButtonPopup);
  formatMenu_ = Named(new QMenu(Bar_Save), "FormatMenu");
  // A QActionGroup is exclusive by default, so checking one format unchecks the others.
  formats_ = new QActionGroup(this);
  const std::pair<const char*, ImageType> formatItems[] = {
      {"JPEG", ImageType::Jpeg}, {"PNG", ImageType::Png}, {"BMP", ImageType::Bmp}};
  for (const auto& [caption, type] : formatItems) {
    QAction* item = formatMenu_->addAction(QString::fromLatin1(caption));
    item->setObjectName(QString::fromLatin1(caption));
    item->setCheckable(true);
    item->setData(static_cast<int>(type));
    formats_->addAction(item);
    // The button names the format it saves in.
    connect(item, &QAction::toggled, this, [this, item](bool on) {
      if (on) Bar_Save->setText(QStringLiteral("Save as ") + item->text());
    });
  }
  // JPEG is checked first, which already sets the button text to "Save as JPEG".
  formats_->actions().first()->setChecked(true);
  Bar_Save->setMenu(formatMenu_);
  connect(Bar_Save, &QToolButton::clicked, this, [this] { SaveClick(); });

  BAR_Undo = ToolButton("BAR_Undo", "Undo", "Back to the picture in the file", this);
  // Undo reloads the file, dropping every edit, not just the last. If the reload fails, the result
  // is not used and the current picture stays.
  connect(BAR_Undo, &QToolButton::clicked, this, [this] { LoadWorkBitmap(); });

  BAR_Compress = ToolButton("BAR_Compress", "Resize", "Resize to a square", this);
  BAR_Compress->setPopupMode(QToolButton::InstantPopup);
  sizeMenu_ = Named(new QMenu(BAR_Compress), "SizeMenu");
  QAction* windowSize = sizeMenu_->addAction(QStringLiteral("Set to window size"));
  connect(windowSize, &QAction::triggered, this, [this] {
    // The square's side is the smaller side of the display area: 420 x 500 gives 420.
    const QSize area = Image1->contentsRect().size();
    Change(album_art::ResizeSquare(WorkBitmap, std::min(area.width(), area.height())));
  });
  for (int side : album_art::kSquareSizes) {
    QAction* item = sizeMenu_->addAction(QStringLiteral("%1x%1").arg(side));
    connect(item, &QAction::triggered, this, [this, side] { Change(album_art::ResizeSquare(WorkBitmap, side)); });
  }
  BAR_Compress->setMenu(sizeMenu_);

  BAR_Whitespace = ToolButton("BAR_Whitespace", "Trim", "Cut the white border away", this);
  connect(BAR_Whitespace, &QToolButton::clicked, this, [this] { Change(album_art::TrimWhiteSpace(WorkBitmap)); });

  const struct {
    QToolButton** button;
    const char* name;
    const char* caption;
    const char* hint;
    album_art::CropSide side;
  } crops[] = {
      {&BAR_Left, "BAR_Left", "Left", "Remove one column on the left", album_art::CropSide::Left},
      {&BAR_Top, "BAR_Top", "Top", "Remove one row at the top", album_art::CropSide::Top},
      {&BAR_Bottom, "BAR_Bottom", "Bottom", "Remove one row at the bottom", album_art::CropSide::Bottom},
      {&BAR_Right, "BAR_Right", "Right", "Remove one column on the right", album_art::CropSide::Right},
  };
  for (const auto& crop : crops) {
    *crop.button = ToolButton(crop.name, crop.caption, crop.hint, this);
    // The side is copied so that the lambda holds a value, not a reference into the local crops
    // array.
    const album_art::CropSide side = crop.side;
    connect(*crop.button, &QToolButton::clicked, this,
            [this, side] { Change(album_art::CropOneLine(WorkBitmap, side)); });
  }
}

// An empty result means the file can be edited; otherwise it holds the reason.
QString TEditImage1::WhyNotEditable(const QString& file) {
  QString why;
  TypeOfFile(file, &why);
  return why;
}

bool TEditImage1::LoadWorkBitmap() {
  LoadFailure.clear();
  const ImageType type = TypeOfFile(FileName, &LoadFailure);
  // Any reason stops the load, including a GIF, whose type is detected but not edited.
  if (!LoadFailure.isEmpty()) return false;
  const QImage picture = platform::image::DecodeImageFile(core::EncodeFileName(FileName));
  if (picture.isNull()) {
    LoadFailure = QStringLiteral("the picture could not be read: it is damaged or too large");
    return false;
  }
  WorkBitmap = picture;
  TempBitmap = QImage();
  // The format menu follows the loaded file's type, so an unchanged choice saves in the file's own
  // format.
  CheckFormat(type);
  // With no edits, Save closes as Cancel and writes nothing.
  ImageChanged = false;
  ShowWork();
  return true;
}

void TEditImage1::Change(const QImage& picture) {
  // An edit that yields a null image changes nothing, not even ImageChanged.
  if (picture.isNull()) return;
  // TempBitmap keeps the picture as it was before this edit.
  TempBitmap = WorkBitmap;
  WorkBitmap = picture;
  ImageChanged = true;
  ShowWork();
}

void TEditImage1::ShowWork() {
  if (WorkBitmap.isNull()) {
    Image1->clear();
    return;
  }
  const QSize area = Image1->contentsRect().size();
  QImage shown = WorkBitmap;
  // The shown copy only shrinks, keeping its aspect: a 1000 x 500 picture in a 420 x 420 area is
  // shown at 420 x 210, while a smaller picture is shown at full size.
  if (shown.width() > area.width() || shown.height() > area.height())
    shown = shown.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  Image1->setPixmap(QPixmap::fromImage(shown));
}

void TEditImage1::CheckFormat(ImageType type) {
  for (QAction* item : formats_->actions())
    if (item->data().toInt() == static_cast<int>(type)) item->setChecked(true);
}

ImageType TEditImage1::CheckedFormat() const {
  const QAction* item = formats_->checkedAction();
  // If no format is checked, the picture is saved as JPEG.
  return item ? static_cast<ImageType>(item->data().toInt()) : ImageType::Jpeg;
}

void TEditImage1::SaveClick() {
  if (!ImageChanged) {
    done(kCancel);
    return;
  }
  // The old picture stays until the new one is whole on disk: a failed save
  // leaves the file as it was and the dialog open.
  QString error;
  // The picture is encoded before any check of the file, so an encoding failure is reported before
  // FileName is touched.
  const QByteArray bytes = platform::image::EncodeImage(WorkBitmap, CheckedFormat(), kJpegQuality);
  if (bytes.isEmpty())
    error = QStringLiteral("the picture could not be encoded");
  else if (core::IsReadOnlyFile(FileName))
    error = QStringLiteral("%1 is read-only").arg(FileName);
  else if (!album_art::WriteFileWhole(FileName, bytes, &error) && error.isEmpty())
    error = QStringLiteral("the file could not be written");
  if (!error.isEmpty()) {
    core::ShowPlainMessage(QStringLiteral("The picture could not be saved (%1). The file is unchanged.").arg(error));
    // The dialog stays open, so the user can pick another format or cancel.
    return;
  }
  done(kOk);
}

void TEditImage1::EscapePressed() { Cancel->click(); }
void TEditImage1::EnterPressed() { Save->click(); }

// The base filter watches the whole application, so it also sees Image1's
// resizes: the shown picture follows the control's size.
bool TEditImage1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::Resize) ShowWork();
  // The event still reaches the base filter, so its own handling is kept.
  return OperationDialog::eventFilter(watched, event);
}

}  // namespace ui
