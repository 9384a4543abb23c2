/*
 * Tabs drawn above a stack of pages, kept in step by index: page i of pages_, the stack, the bar
 * and OnShow[i] all belong to the same page. A click on the bar goes to SetActivePageIndex, the
 * single place where the page changes. That method asks OnPageChanging, then moves active_, the
 * bar and the stack together and runs OnShow and OnChange. Painting is handed to OnDrawTab tab by
 * tab.
 */
#include "ui/main/window/page_control.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QStyleOptionTab>
#include <QVBoxLayout>

namespace ui {

// ---- TPageTabBar --------------------------------------------------------------------------------

TPageTabBar::TPageTabBar(TPageControl& owner) : QTabBar(&owner), owner_(owner) {
  setFocusPolicy(Qt::NoFocus);
  setDrawBase(false);
  setExpanding(false);
  setUsesScrollButtons(false);
}

// Only the width is replaced; the height stays what QTabBar measured for the caption.
QSize TPageTabBar::tabSizeHint(int index) const {
  QSize size = QTabBar::tabSizeHint(index);
  if (TabWidth > 0) size.setWidth(TabWidth);
  return size;
}

// The minimum is the caption-based hint, so fixed widths that overflow the bar shrink down to it
// instead of the bar scrolling.
QSize TPageTabBar::minimumTabSizeHint(int index) const { return QTabBar::tabSizeHint(index); }

void TPageTabBar::paintEvent(QPaintEvent* event) {
  if (!owner_.OnDrawTab) {
    QTabBar::paintEvent(event);
    return;
  }
  QPainter painter(this);
  // The active flag comes from the control's active_, not the bar's own current index, and nothing
  // else is drawn: OnDrawTab paints each whole tab.
  for (int i = 0; i < count(); ++i) owner_.OnDrawTab(&owner_, painter, i, tabRect(i), i == owner_.ActivePageIndex());
}

void TPageTabBar::mousePressEvent(QMouseEvent* event) {
  // The switch goes through the control, so its changing handler runs first.
  const int index = tabAt(event->position().toPoint());
  // A right click, or a click between tabs (index -1), changes nothing; accepting stops QTabBar
  // from switching on its own.
  if (event->button() == Qt::LeftButton && index >= 0) owner_.SetActivePageIndex(index);
  event->accept();
}

void TPageTabBar::mouseReleaseEvent(QMouseEvent* event) {
  // The release is not passed to QTabBar; it only goes to OnMouseUp when one is set.
  event->accept();
  if (owner_.OnMouseUp) owner_.OnMouseUp(&owner_, event);
}

// ---- TPageControl -------------------------------------------------------------------------------

TPageControl::TPageControl(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tabs_ = new TPageTabBar(*this);
  stack_ = new QStackedWidget(this);
  layout->addWidget(tabs_);
  // The stretch of 1 gives the stack all the extra height; the bar keeps its hinted height.
  layout->addWidget(stack_, 1);
}

QWidget* TPageControl::AddPage(const QString& name, const QString& caption) {
  auto* page = new QWidget(stack_);
  page->setObjectName(name);
  stack_->addWidget(page);
  tabs_->addTab(caption);
  pages_.push_back(page);
  // An empty function per page keeps OnShow's indices aligned with pages_.
  OnShow.emplace_back();
  // The first page added becomes active without OnPageChanging, OnShow or OnChange running.
  if (active_ < 0) {
    active_ = 0;
    stack_->setCurrentIndex(0);
    tabs_->setCurrentIndex(0);
  }
  return page;
}

QWidget* TPageControl::Page(int index) const {
  // Out of range gives null, so ActivePage is null while there are no pages (active_ is -1).
  return index >= 0 && index < PageCount() ? pages_[size_t(index)] : nullptr;
}

void TPageControl::SetActivePageIndex(int index) {
  // Picking the page already active runs no handler at all.
  if (index < 0 || index >= PageCount() || index == active_) return;
  bool allow = true;
  // Allow starts true; a handler that sets it false leaves every index untouched.
  if (OnPageChanging) OnPageChanging(this, index, allow);
  if (!allow) return;
  active_ = index;
  tabs_->setCurrentIndex(index);
  stack_->setCurrentIndex(index);
  // Repaints so that OnDrawTab sees the new active flag.
  tabs_->update();
  if (OnShow[size_t(index)]) OnShow[size_t(index)]();
  if (OnChange) OnChange(this);
}

void TPageControl::SetActivePage(QWidget* page) {
  for (int i = 0; i < PageCount(); ++i) {
    // A page not in this control matches nothing and changes nothing.
    if (pages_[size_t(i)] == page) SetActivePageIndex(i);
  }
}

void TPageControl::SetTabWidth(int width) {
  if (tabs_->TabWidth == width) return;
  tabs_->TabWidth = width;
  // The bar caches its tab sizes; a new icon size (the same one) makes it
  // measure them again.
  tabs_->setIconSize(tabs_->iconSize());
}

bool TPageControl::TabsVisible() const { return !tabs_->isHidden(); }

void TPageControl::SetTabsVisible(bool visible) { tabs_->setVisible(visible); }

void TPageControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // OnResize runs after the base handling, so the new size is already set.
  if (OnResize) OnResize(this);
}

}  // namespace ui
