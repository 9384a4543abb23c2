#pragma once
// A page control: drawn tabs above a stack of pages. The page-changing
// handler runs before the switch (and may refuse it); tabs are drawn by
// OnDrawTab when set. Only a click or code changes the page: the tab bar
// takes no keyboard focus.

#include <QTabBar>
#include <QWidget>
#include <functional>
#include <vector>

class QStackedWidget;
class QVBoxLayout;

namespace ui {

class TPageControl;

class TPageTabBar : public QTabBar {
 public:
  explicit TPageTabBar(TPageControl& owner);
  int TabWidth = 0;  // 0: as wide as the caption needs

 protected:
  QSize tabSizeHint(int index) const override;
  // A set TabWidth may ask for more than the bar has: the tabs then share
  // the bar (down to their captions) instead of scrolling out of sight.
  QSize minimumTabSizeHint(int index) const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  TPageControl& owner_;
};

class TPageControl : public QWidget {
 public:
  explicit TPageControl(const QString& name, QWidget* parent = nullptr);

  // Adds a page (its object name Name) with its tab caption; returns the page.
  QWidget* AddPage(const QString& name, const QString& caption);
  int PageCount() const { return int(pages_.size()); }
  QWidget* Page(int index) const;
  int ActivePageIndex() const { return active_; }
  QWidget* ActivePage() const { return Page(active_); }
  // Runs OnPageChanging, then switches (and runs the page's OnShow and OnChange).
  void SetActivePageIndex(int index);
  void SetActivePage(QWidget* page);
  bool TabsVisible() const;
  void SetTabsVisible(bool visible);
  TPageTabBar& Tabs() { return *tabs_; }
  // Every tab Width pixels wide (0: as the caption needs), laid out again at once.
  void SetTabWidth(int width);

  // Before the switch; set Allow false to stay.
  std::function<void(TPageControl*, int newIndex, bool& allow)> OnPageChanging;
  std::function<void(TPageControl*)> OnChange;
  // Draws one tab into Rect.
  std::function<void(TPageControl*, QPainter&, int index, const QRect& rect, bool active)> OnDrawTab;
  std::function<void(TPageControl*)> OnResize;
  std::function<void(TPageControl*, QMouseEvent*)> OnMouseUp;
  // Runs when the page becomes the active one (by index).
  std::vector<std::function<void()>> OnShow;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  TPageTabBar* tabs_;
  QStackedWidget* stack_;
  std::vector<QWidget*> pages_;
  int active_ = -1;
};

}  // namespace ui
