// The record grid's layout and painting. Only the grid paints: every cell,
// the current record's too, is drawn into a panel-sized image through
// OnPaintPanel and copied to its place, so any number of cells costs one
// image and no child window.

#include "ui/main/grid/record_grid.h"

#include <QPaintEvent>
#include <QPalette>
#include <algorithm>

#include "core/message_pump.h"
#include "core/program_flags.h"

namespace ui {

using platform::db::DataChange;
using platform::db::Table;

TDBCtrlGrid::TDBCtrlGrid(QWidget* parent) : QWidget(parent), link_([this](DataChange change) { DataChanged(change); }) {
  color_ = palette().color(QPalette::Window);
  selectedColor_ = color_;
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel is painted: no background erase
  LayoutGrid();
}

TDBCtrlGrid::~TDBCtrlGrid() {
  if (holdsUILock_) core::UnlockUI();
}

// ---- geometry ------------------------------------------------------------------------------------

void TDBCtrlGrid::SetColCount(int value) {
  colCount_ = std::clamp(value, 1, 100);
  LayoutGrid();
}

void TDBCtrlGrid::SetRowCount(int value) {
  rowCount_ = std::clamp(value, 1, 100);
  LayoutGrid();
}

void TDBCtrlGrid::SetPanelWidth(int value) {
  panelWidth_ = std::clamp(value, 1, 65535);
  LayoutGrid();
}

void TDBCtrlGrid::SetPanelHeight(int value) {
  panelHeight_ = std::clamp(value, 1, 65535);
  LayoutGrid();
}

void TDBCtrlGrid::SetOrientation(TDBCtrlGridOrientation value) {
  orientation_ = value;
  LayoutGrid();
}

void TDBCtrlGrid::SetPanelBorder(TDBCtrlGridBorder value) {
  panelBorder_ = value;
  Invalidate();
}

void TDBCtrlGrid::SetColor(const QColor& value) {
  // The current record's colour follows until it is set to another one.
  if (!selColorChanged_) selectedColor_ = value;
  color_ = value;
  Invalidate();
}

void TDBCtrlGrid::SetSelectedColor(const QColor& value) {
  selectedColor_ = value;
  selColorChanged_ = value != color_;
  Invalidate();
}

void TDBCtrlGrid::LayoutGrid() {
  layingOut_ = true;
  resize(panelWidth_ * colCount_, panelHeight_ * rowCount_);
  layingOut_ = false;
  updateGeometry();
  link_.SetBufferCount(colCount_ * rowCount_);
  Invalidate();
}

void TDBCtrlGrid::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A size set from outside gives the panel size, but only while the grid
  // shows: layouts of hidden pages hand out placeholder sizes (100 x 30, or
  // no height at all), and taking those would shrink the panels for good,
  // since the grid's size hint follows its panels.
  if (layingOut_ || !isVisible()) return;
  TakePanelSizeFromBounds();
}

void TDBCtrlGrid::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The size the grid was given while hidden was not taken above; as it
  // shows, its layout has placed it for real, so its first paint already
  // has panels of that size.
  if (!layingOut_ && size() != QSize(panelWidth_ * colCount_, panelHeight_ * rowCount_)) TakePanelSizeFromBounds();
}

void TDBCtrlGrid::TakePanelSizeFromBounds() {
  panelWidth_ = std::max(1, width() / colCount_);
  panelHeight_ = std::max(1, height() / rowCount_);
  Invalidate();
}

QRect TDBCtrlGrid::CellRect(int index) const {
  const bool horizontal = orientation_ == TDBCtrlGridOrientation::goHorizontal;
  const int column = horizontal ? index / rowCount_ : index % colCount_;
  const int row = horizontal ? index % rowCount_ : index / colCount_;
  return QRect(column * panelWidth_, row * panelHeight_, panelWidth_, panelHeight_);
}

int TDBCtrlGrid::CellAt(const QPoint& point) const {
  if (point.x() < 0 || point.y() < 0) return -1;
  const int column = point.x() / panelWidth_;
  const int row = point.y() / panelHeight_;
  if (column >= colCount_ || row >= rowCount_) return -1;
  return orientation_ == TDBCtrlGridOrientation::goHorizontal ? column * rowCount_ + row : row * colCount_ + column;
}

int TDBCtrlGrid::PanelIndex() const { return link_.ActiveRecord(); }

void TDBCtrlGrid::SetActiveIndex(int value) { link_.SetActiveRecord(value); }

// ---- repainting ----------------------------------------------------------------------------------

void TDBCtrlGrid::Invalidate() {
  if (!Locked()) update();
}

void TDBCtrlGrid::FullInvalidate() {
  LayoutGrid();
  if (!Locked()) repaint();
  core::PumpAllMessages();
}

void TDBCtrlGrid::DataChanged(DataChange) { Invalidate(); }

void TDBCtrlGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (Locked() && !tempBitmap_.isNull()) {
    painter.drawImage(event->rect(), tempBitmap_, event->rect());
    return;
  }
  if (Locked()) {
    painter.fillRect(event->rect(), color_);
    return;
  }
  tempBitmap_ = PaintPage();
  painter.drawImage(event->rect(), tempBitmap_, event->rect());
}

QImage TDBCtrlGrid::PaintPage() {
  QImage page(size(), QImage::Format_RGB32);
  page.fill(color_);
  QPainter painter(&page);
  QImage panel(panelWidth_, panelHeight_, QImage::Format_RGB32);
  Table* table = link_.Active() ? link_.DataSet() : nullptr;
  const int count = PanelCount();
  const int current = PanelIndex();
  for (int i = 0; i < colCount_ * rowCount_; ++i) {
    const QRect cell = CellRect(i);
    if (i >= count) {
      panel.fill(color_);
      PaintPanel(panel, -1, false);
    } else if (i == current || link_.Empty()) {
      PaintPanel(panel, i, true);
    } else {
      // Another record's cell: its row stands in for the current one while
      // it is painted, and the cursor stays where it is.
      Table::DisplayRow row(*table, link_.RecNoOfCell(i));
      PaintPanel(panel, i, false);
    }
    painter.drawImage(cell.topLeft(), panel);
  }
  return page;
}

void TDBCtrlGrid::PaintPanel(QImage& panel, int index, bool current) {
  panel.fill(current ? selectedColor_ : color_);
  QPainter painter(&panel);
  const QRect bounds(0, 0, panelWidth_, panelHeight_);
  if (panelBorder_ == TDBCtrlGridBorder::gbRaised) {
    // A raised inner edge: light above and left, dark below and right.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(bounds.topLeft(), bounds.topRight());
    painter.drawLine(bounds.topLeft(), bounds.bottomLeft());
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(bounds.bottomLeft(), bounds.bottomRight());
    painter.drawLine(bounds.topRight(), bounds.bottomRight());
  }
  if (index < 0) return;  // a cell without record: the empty background only
  painter.setFont(font());
  painter.setBrush(color_);
  painter.setPen(palette().color(QPalette::WindowText));
  if (OnPaintPanel) {
    canvas_ = &painter;
    try {
      OnPaintPanel(this, index);
    } catch (...) {
      canvas_ = nullptr;
      throw;
    }
    canvas_ = nullptr;
  }
  if (current && ShowFocus && hasFocus()) {
    const int inset = panelBorder_ == TDBCtrlGridBorder::gbRaised ? 2 : 0;
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(bounds.adjusted(inset, inset, -inset - 1, -inset - 1));
  }
}

void TDBCtrlGrid::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  Invalidate();
}

void TDBCtrlGrid::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  Invalidate();
}

}  // namespace ui
