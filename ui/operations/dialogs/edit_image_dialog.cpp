#include "ui/operations/dialogs/edit_image_dialog.h"

namespace ui {

TEditImage1::TEditImage1(QWidget* parent) : OperationDialog(parent, true) {
  setWindowTitle(QStringLiteral("Edit album art"));
}

TEditImage1::~TEditImage1() = default;

bool TEditImage1::LoadWorkBitmap() { return false; }

}  // namespace ui
