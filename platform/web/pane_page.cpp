#include "platform/web/pane_page.h"

#include "platform/web/navigation_rules.h"

#include <QCoreApplication>
#include <QWebEngineProfile>

namespace platform::web {

QWebEngineProfile* SharedPaneProfile() {
  // A profile without a storage name is off the record. It belongs to the
  // application object, which outlives every pane.
  static QWebEngineProfile* profile = new QWebEngineProfile(QCoreApplication::instance());
  return profile;
}

PanePage::PanePage(QObject* parent) : QWebEnginePage(SharedPaneProfile(), parent) {}

bool PanePage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  if (!IsNavigable(url)) return false;
  // Frames inside a page and the blank page are not the owner's business: the
  // owner decides about the pages the user or the program opens.
  if (!isMainFrame || IsBlankPage(url) || !AcceptMainFrame) return true;
  return AcceptMainFrame(url);
}

// A page that opens a window (target="_blank", window.open) gets none.
QWebEnginePage* PanePage::createWindow(WebWindowType) { return nullptr; }

}  // namespace platform::web
