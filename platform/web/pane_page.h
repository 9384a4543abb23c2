#pragma once
// The page inside a web pane: it opens only the addresses of navigation_rules.h,
// lets the pane's owner refuse a navigation of the main frame before it
// starts, and refuses every new window a page asks for.

#include <QWebEnginePage>

#include <functional>

class QWebEngineProfile;

namespace platform::web {

// One profile for every pane of the process, off the record (nothing of the
// pages is kept on disk), made on first use.
QWebEngineProfile* SharedPaneProfile();

class PanePage : public QWebEnginePage {
 public:
  explicit PanePage(QObject* parent);

  // Asked for each navigation of the main frame to an allowed address other
  // than the blank page; false cancels it.
  std::function<bool(const QUrl&)> AcceptMainFrame;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
};

}  // namespace platform::web
