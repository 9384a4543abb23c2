#pragma once
// A grid of equal, owner-drawn panels over a data set, one record per cell,
// with a selection of any number of records (Shift and Ctrl clicks) and a
// view lock that freezes the picture while code walks the data set.
//
// Painting contract: OnPaintPanel(grid, index) draws cell Index of the page
// on Canvas(), a QPainter on a panel-sized image whose background (Color, or
// SelectedColor for the current record) is already filled; the painter has
// the grid's font and a solid brush of Color. While it runs, the table's
// field reads and RecNo() answer for that cell's record, and the cursor does
// not move: no AfterScroll handler runs for a painted cell.
//
// Lock contract: LockPanel holds UILocked once for the lock (a second
// LockPanel adds no hold and keeps the first lock's place); every unlock
// releases it, restores the page and repaints, whatever the data set says.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/integer_list.h"
#include "ui/main/grid/record_grid_link.h"

class QMenu;

namespace ui {

enum class TDBCtrlGridOrientation { goVertical, goHorizontal };
enum class TDBCtrlGridBorder { gbNone, gbRaised };
enum class TDBCtrlGridKey {
  gkNull,
  gkEditMode,
  gkPriorTab,
  gkNextTab,
  gkLeft,
  gkRight,
  gkUp,
  gkDown,
  gkScrollUp,
  gkScrollDown,
  gkPageUp,
  gkPageDown,
  gkHome,
  gkEnd,
  gkInsert,
  gkAppend,
  gkDelete,
  gkCancel
};

class TDBCtrlGrid : public QWidget {
 public:
  explicit TDBCtrlGrid(QWidget* parent = nullptr);
  ~TDBCtrlGrid() override;

  // ---- data -------------------------------------------------------------------------------
  TDataSource* DataSource() const { return link_.DataSource(); }
  void SetDataSource(TDataSource* source) { link_.SetDataSource(source); }
  TDBCtrlGridLink& DataLink() { return link_; }

  // ---- geometry and look ------------------------------------------------------------
  int ColCount() const { return colCount_; }
  void SetColCount(int value);
  int RowCount() const { return rowCount_; }
  void SetRowCount(int value);
  int PanelWidth() const { return panelWidth_; }
  void SetPanelWidth(int value);
  int PanelHeight() const { return panelHeight_; }
  void SetPanelHeight(int value);
  TDBCtrlGridOrientation Orientation() const { return orientation_; }
  void SetOrientation(TDBCtrlGridOrientation value);
  TDBCtrlGridBorder PanelBorder() const { return panelBorder_; }
  void SetPanelBorder(TDBCtrlGridBorder value);
  QColor Color() const { return color_; }
  void SetColor(const QColor& value);
  QColor SelectedColor() const { return selectedColor_; }
  void SetSelectedColor(const QColor& value);
  bool ShowFocus = true;
  bool AllowInsert = false;  // kept for the settings; the grids never insert
  bool AllowDelete = false;  // nor delete

  // Buffer index of the current record's cell; records on the page.
  int PanelIndex() const;
  int PanelCount() const { return link_.RecordCount(); }
  // The current record moves to cell Value of the page; the page stays.
  void SetActiveIndex(int value);
  // The rectangle of cell Index.
  QRect CellRect(int index) const;
  // The cell at Point, -1 outside every cell.
  int CellAt(const QPoint& point) const;

  // The size of ColCount x RowCount panels, so layouts keep the grid whole.
  QSize sizeHint() const override { return QSize(panelWidth_ * colCount_, panelHeight_ * rowCount_); }

  // ---- painting ------------------------------------------------------------------------------
  std::function<void(TDBCtrlGrid* grid, int index)> OnPaintPanel;
  // Valid only inside OnPaintPanel.
  QPainter* Canvas() const { return canvas_; }
  // Lays out, repaints now and delivers every pending event.
  void FullInvalidate();
  // Schedules a repaint; nothing while locked.
  void Invalidate();

  // ---- selection (record numbers) ----------------------------------------------------
  bool MultiSelect = true;
  int SelectedItem = -1;  // the anchor: the record number last clicked
  core::TIntegerList& SelectedItems() { return selectedItems_; }
  const core::TIntegerList& SelectedItems() const { return selectedItems_; }
  void AddSelectedItem(int recNo);
  void SetOneSelectedItem();
  void ClearSelectedItems();
  void SetSelectedItem(int si, int mi);
  void ChangeSelectedItem(int oldItem, int newItem);
  int SelectedCount() const;

  // ---- view lock -----------------------------------------------------------------------------
  int RecordItem = -1;
  int MiddleItem = -1;  // not -1 while locked
  int ActiveItem = -1;
  bool Locked() const { return MiddleItem != -1; }
  void LockPanel();
  void UnLockPanel();
  void UnLckPanel();
  void UnLckClrPanel();
  void ClearLockPanel();
  void ReloadPanel();

  // ---- input ------------------------------------------------------------------------------------
  void DoKey(TDBCtrlGridKey key);
  QMenu* PopupMenu = nullptr;
  std::function<void(TDBCtrlGrid*)> OnClick;
  std::function<void(TDBCtrlGrid*)> OnDblClick;
  std::function<void(TDBCtrlGrid*, QMouseEvent*)> OnMouseUp;
  std::function<void(TDBCtrlGrid*, QKeyEvent*)> OnKeyDown;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // record_grid.cpp: layout and painting
  void LayoutGrid();
  // A size set from outside gives the panel size: Width div ColCount by Height div RowCount.
  void TakePanelSizeFromBounds();
  void DataChanged(platform::db::DataChange change);
  QImage PaintPage();
  void PaintPanel(QImage& panel, int index, bool current);
  // record_grid_input.cpp
  void Scroll(int distance, bool keepPage);
  void ClickCell(int cell);
  void RestorePlace();

  TDBCtrlGridLink link_;
  int colCount_ = 1;
  int rowCount_ = 3;
  int panelWidth_ = 200;
  int panelHeight_ = 72;
  TDBCtrlGridOrientation orientation_ = TDBCtrlGridOrientation::goVertical;
  TDBCtrlGridBorder panelBorder_ = TDBCtrlGridBorder::gbRaised;
  QColor color_;
  QColor selectedColor_;
  bool selColorChanged_ = false;
  core::TIntegerList selectedItems_;
  QImage tempBitmap_;  // the last full picture, shown while locked
  QPainter* canvas_ = nullptr;
  bool layingOut_ = false;
  bool clicking_ = false;
  bool holdsUILock_ = false;
  int wheelRest_ = 0;  // wheel units not yet a whole step
};

}  // namespace ui
