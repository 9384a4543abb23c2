#pragma once
// "Edit album art": crops, trims the white border of, resizes and saves one
// picture file. The picture is read by its content, whatever its name says,
// and saved to a temporary file renamed over the old one.

#include <QImage>
#include <QString>

#include "platform/image/image_type.h"
#include "ui/operations/dialogs/operation_dialog.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace ui {

class TEditImage1 : public OperationDialog {
 public:
  explicit TEditImage1(QWidget* parent = nullptr);
  ~TEditImage1() override;

  // Loads FileName into the work picture, by its content whatever its name
  // says, and checks the format item of that content; false when its bytes
  // are no JPEG, PNG or BMP picture (a GIF could not be saved as one) or do
  // not decode, and LoadFailure then says why.
  bool LoadWorkBitmap();
  QString LoadFailure;

  // Why File is no picture the editor opens, by its first bytes ("" when
  // it is a JPEG, PNG or BMP; whether it decodes is LoadWorkBitmap's answer).
  static QString WhyNotEditable(const QString& file);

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

 protected:
  void EscapePressed() override;
  void EnterPressed() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildToolBar();
  // WorkBitmap becomes Picture (the old one kept in TempBitmap), shown, and
  // the picture counts as changed.
  void Change(const QImage& picture);
  // Image1 shows WorkBitmap, shrunk to fit (never enlarged).
  void ShowWork();
  void CheckFormat(platform::image::ImageType type);
  platform::image::ImageType CheckedFormat() const;
  void SaveClick();

  QMenu* formatMenu_ = nullptr;
  QActionGroup* formats_ = nullptr;
  QMenu* sizeMenu_ = nullptr;
};

}  // namespace ui
