/*
 * Writes a music file's embedded picture into the temp folder under a name based on the program's
 * base name.
 */
#include "core/folders.h"
#include "ui/main/window/main_form.h"
#include "ui/operations/album_art/embedded_picture_file.h"

namespace ui {

QString TForm1::GetImageFromFile(const QString& fileName) {
  const QString temp = core::GetTempFolder();
  if (temp.isEmpty()) return {};
  return album_art::WriteEmbeddedPictureFile(fileName, temp + core::ExeBaseName);
}

}  // namespace ui
