// The header player buttons' pictures kept outside the program: sections
// "HeaderButtons" (normal) and "HeaderHooverButtons" (under the mouse), one
// whole 32-bit bitmap file a key, hexadecimal. They live in the language
// file in use, or in the settings file while no language file is.

#include <QPainter>

#include "core/user_prompts.h"
#include "platform/image/image_codec.h"
#include "platform/image/image_type.h"
#include "ui/main/window/main_form.h"

namespace ui {

namespace {

// The key of each picture index.
const char* const kPictureKeys[kHeaderPictureCount] = {"MenuButton", "PrevButton", "StopButton", "PauzeButton",
                                                       "PlayButton", "NextButton", "CloseButton"};

struct PictureSection {
  const char* name;
  TImageList TForm1::*list;
};
const PictureSection kSections[] = {{"HeaderButtons", &TForm1::ImageList1}, {"HeaderHooverButtons", &TForm1::ImageList2}};

// A stored picture: null when the value is missing, empty, not hexadecimal,
// no bitmap file (by its bytes) or one too large to decode.
QImage StoredPicture(const platform::ini::IniFile& store, const QString& section, const QString& key) {
  const std::optional<QString> value = store.ReadValue(section, key);
  if (!value || value->isEmpty()) return {};
  const std::optional<QByteArray> bytes = platform::ini::HexToBytes(*value);
  if (!bytes || platform::image::DetectImageType(bytes->left(64), bytes->size()) != platform::image::ImageType::Bmp) {
    qWarning("the header picture %s/%s is no bitmap; the built-in one stays", qPrintable(section), qPrintable(key));
    return {};
  }
  const QImage picture = platform::image::DecodeImage(*bytes);
  if (picture.isNull()) {
    qWarning("the header picture %s/%s does not decode; the built-in one stays", qPrintable(section), qPrintable(key));
    return {};
  }
  // Its alpha channel is ignored.
  return picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

platform::ini::IniFile& TForm1::HeaderPictureStore() {
  return LMDIniCtrl2.FileName().isEmpty() ? LMDIniCtrl1 : LMDIniCtrl2;
}

void TForm1::LoadHeaderButtonPictures() {
  const platform::ini::IniFile& store = HeaderPictureStore();
  for (const PictureSection& section : kSections) {
    const QString name = QString::fromLatin1(section.name);
    if (!store.SectionExists(name)) continue;
    for (int i = 0; i < kHeaderPictureCount; ++i) {
      const QImage picture = StoredPicture(store, name, QString::fromLatin1(kPictureKeys[i]));
      if (!picture.isNull()) (this->*section.list).Replace(i, picture);  // another size is scaled
    }
  }
  // The settings page's toolbar shows them too.
  for (TSpeedButton* b : SettingsFormToolbuttons)
    if (b->OnMouseLeave) b->OnMouseLeave(b);
}

void TForm1::SaveHeaderButtonPictures() {
  if (!HeaderPictureBuffer) return;
  // Each picture is drawn on the ground of the last one picked, so a built-in
  // picture's transparent ground becomes that colour.
  const QColor ground = HeaderPictureBuffer->pixelColor(0, 0);
  platform::ini::IniFile& store = HeaderPictureStore();
  QString failure;
  for (const PictureSection& section : kSections) {
    QList<QPair<QString, QString>> values;
    for (int i = 0; i < kHeaderPictureCount; ++i) {
      QImage buffer(32, 32, QImage::Format_RGB32);
      buffer.fill(ground);
      {
        QPainter p(&buffer);
        p.drawImage(0, 0, (this->*section.list).Picture(i));
      }
      values.append({QString::fromLatin1(kPictureKeys[i]),
                     platform::ini::BytesToHex(platform::image::EncodeBmp32Opaque(buffer))});
    }
    const platform::ini::WriteResult result = store.WriteValues(QString::fromLatin1(section.name), values);
    if (!result && failure.isEmpty()) failure = result.error;
  }
  RefreshButtonGlyphs();
  if (!failure.isEmpty()) {
    // The rest of the settings are saved all the same; the pictures stay
    // pending for the next save.
    qWarning("the header pictures were not saved: %s", qPrintable(failure));
    core::ShowPlainMessage(failure);
    return;
  }
  HeaderPictureBuffer.reset();
}

}  // namespace ui
