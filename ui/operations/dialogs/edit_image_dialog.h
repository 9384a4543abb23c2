#pragma once
// "Edit album art": crops, trims the white border of, resizes and saves one
// picture file. The picture is read by its content, whatever its name says,
// and saved to a temporary file renamed over the old one.

#include <QImage>
#include <QString>

#include "ui/operations/dialogs/operation_dialog.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace ui {

class TEditImage1 : public OperationDialog {
 public:
  explicit TEditImage1(QWidget* parent = nullptr);
  ~TEditImage1() override;

  // Loads FileName into the work picture; false when its bytes are no picture.
  bool LoadWorkBitmap();

  bool ImageChanged = false;
  QImage TempBitmap;  // the picture before the last change
  QImage WorkBitmap;  // the picture as edited
  QString FileName;   // the file being edited

  QLabel* Image1 = nullptr;
  QToolButton* Bar_Save = nullptr;  // the format menu: "JPEG", "PNG", "BMP"
  QToolButton* BAR_Undo = nullptr;
  QToolButton* BAR_Compress = nullptr;  // the size menu
  QToolButton* BAR_Whitespace = nullptr;
  QToolButton* BAR_Left = nullptr;
  QToolButton* BAR_Top = nullptr;
  QToolButton* BAR_Bottom = nullptr;
  QToolButton* BAR_Right = nullptr;
  QPushButton* Save = nullptr;
  QPushButton* Cancel = nullptr;
};

}  // namespace ui
