#pragma once
// A web pane of the main window or of a dialog: shows one web page, with the
// history of the pages it showed.
//
// The web engine is heavy, so the pane makes its view (and the engine with
// it) only when it is first sent to a page: a window with several panes
// starts fast, and a run that never browses never starts the engine. Until
// then, and whenever the engine may not run (see engine_environment.h), the
// pane paints a plain background; in the second case with the reason on it.
//
// Only web pages (http, https) and the blank page are opened (see
// navigation_rules.h). Pages cannot open new windows or close the pane.
//
// Keys pressed in a page go first to OnKeyDown, then to the page; the keys
// the page does not use go on to the pane's parent, so the window's own keys
// keep working while a page has the focus. The engine keeps some keys for
// itself (Escape): an owner that needs those takes them in OnKeyDown.

#include "platform/web/engine_environment.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QKeyEvent;
class QWebEngineView;

namespace platform::web {

class PanePage;

class WebPane : public QWidget {
 public:
  explicit WebPane(QWidget* parent = nullptr);
  // For tests: decide about starting the engine from Env instead of from this process.
  WebPane(const EngineEnvironment& env, QWidget* parent);
  ~WebPane() override;

  // Opens Url: false when it is refused at once (not a web page, or the engine
  // may not run here). An empty address shows the blank page. The page loads
  // afterwards; OnBeforeNavigate may still cancel it, and OnLoadFinished tells
  // when it is done.
  bool Go(const QUrl& url);
  // Address as typed or stored ("www.example.org" is taken as http).
  bool Go(const QString& address);
  // Shows the blank page; before the first page that is what the pane shows already.
  void GoAboutBlank();
  void GoBack();
  void GoForward();
  bool CanGoBack() const;
  bool CanGoForward() const;
  // The address of the page shown; empty before the first page.
  QUrl CurrentUrl() const;

  // Asked before the pane's main page goes to an address (from Go, a link, a
  // redirect, back or forward), never for the blank page; false cancels it
  // and the pane stays where it was. May call Go: that runs once the hook returned.
  std::function<bool(const QUrl&)> OnBeforeNavigate;
  // A page finished loading (Ok false: it failed or was cancelled).
  std::function<void(bool ok)> OnLoadFinished;
  // A key pressed while the page has the focus, before the page sees it;
  // true when the owner used it, so that the page does not get it.
  std::function<bool(QKeyEvent* event)> OnKeyDown;

  // Why this pane never starts the engine; empty when it may.
  const QString& Refusal() const { return refusal_; }
  // The engine's view; nullptr until the first page.
  QWebEngineView* View() const { return view_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool EnsureView();
  bool AcceptNavigation(const QUrl& url);

  QString refusal_;
  QWebEngineView* view_ = nullptr;
  PanePage* page_ = nullptr;
  bool inHook_ = false;
};

}  // namespace platform::web
