// The pickers of the settings pages: the colour dialog (sColorDialog1), the
// font-and-colour dialog (FontDialog1) and the picture picker of the header
// player buttons (OpenPictureDialog1).

#include <QFile>

#include "core/folders.h"
#include "core/program_flags.h"
#include "core/user_prompts.h"
#include "core/widgets/key_state.h"
#include "platform/image/image_codec.h"
#include "ui/main/window/colour_constants.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/dialogs/font_colour_dialog.h"
#include "ui/operations/dialogs/picker_variables.h"
#include "ui/operations/dialogs/select_file_dialog.h"

namespace ui {

bool TForm1::ExecColourDialog(QColor& colour) { return ExecColourPicker(this, colour); }

bool TForm1::ExecFontDialog(platform::ini::IniFont& font) {
  QFont shown(font.name);
  shown.setFamilies({font.name, QStringLiteral("DejaVu Sans")});
  shown.setPointSize(std::max(1, font.size));
  shown.setBold(font.bold);
  shown.setItalic(font.italic);
  shown.setUnderline(font.underline);
  shown.setStrikeOut(font.strikeOut);
  const QColor colour = ToQColor(font.color, palette().color(QPalette::WindowText));
  TFontColourDialog dialog(this);
  dialog.SetChoice(shown, colour);
  if (dialog.exec() != 1) return false;
  const QFont chosen = dialog.ChosenFont();
  font.name = chosen.family();
  font.size = chosen.pointSize();
  font.bold = chosen.bold();
  font.italic = chosen.italic();
  font.underline = chosen.underline();
  font.strikeOut = chosen.strikeOut();
  // A colour left alone keeps its name ("clWindowText" stays a system colour).
  if (dialog.ChosenColour() != colour) font.color = FromQColor(dialog.ChosenColour());
  return true;
}

QString TForm1::ExecPictureDialog() {
  SelectFileName.clear();
  if (SelectFileFolder.isEmpty()) SelectFileFolder = core::DataFolder;
  SelectFileExt = QStringLiteral(".png");
  TSelectfile1 dialog(this);
  if (dialog.exec() != 1) return {};
  return SelectFileName;
}

namespace {

// The picture in File as a 32 x 32 opaque header picture; null when the file
// is no PNG picture (by its bytes, whatever its name says) or cannot be read.
QImage HeaderPictureFromFile(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly) || in.size() > platform::image::kMaxImageFileBytes) return {};
  const QByteArray bytes = in.readAll();
  if (platform::image::DetectImageType(bytes.left(64), bytes.size()) != platform::image::ImageType::Png) return {};
  QImage picture = platform::image::DecodeImage(bytes);
  if (picture.isNull()) return {};
  if (picture.size() != QSize(32, 32)) picture = platform::image::ResampleLanczos3(picture, QSize(32, 32));
  // The alpha channel is ignored: the colours stand as they are.
  return picture.isNull() ? QImage() : picture.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32);
}

}  // namespace

void TForm1::SettingsFormToolbutton1Click(TSpeedButton* button) {
  if (!button || button->Tag < 1 || button->Tag > kHeaderPictureCount) return;
  // Ctrl must be down when the pick ends, as it was when the user clicked.
  const bool hover = core::KeyIsDown(Qt::Key_Control);
  const QString file = ExecPictureDialog();
  if (file.isEmpty()) return;  // cancelled: nothing is pending for the next save
  const QImage picture = HeaderPictureFromFile(file);
  if (picture.isNull()) {
    core::ShowPlainMessage(QStringLiteral("%1 is not a PNG picture.").arg(file));
    return;
  }
  TImageList& list = hover ? ImageList2 : ImageList1;
  if (!list.Replace(button->Tag - 1, picture)) return;
  HeaderPictureBuffer = picture;
  core::SettingsChanged = true;
  RefreshButtonGlyphs();
  for (TSpeedButton* b : SettingsFormToolbuttons)
    if (b->OnMouseLeave) b->OnMouseLeave(b);
}

}  // namespace ui
