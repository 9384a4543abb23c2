/*
 * A pane that makes its web view only when first needed. Go and the other navigation calls go
 * through EnsureView, which builds the view and a PanePage on first use unless a refusal was fixed
 * at construction. PanePage hands main-frame navigations back to AcceptNavigation, which asks
 * OnBeforeNavigate and sets inHook_ so that calls to Go from the hook are deferred. An event
 * filter follows the engine's input widgets so that key presses reach OnKeyDown.
 */
#include "platform/web/web_pane.h"

#include "platform/web/navigation_rules.h"
#include "platform/web/pane_page.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineView>

namespace platform::web {

WebPane::WebPane(QWidget* parent) : WebPane(CurrentEngineEnvironment(), parent) {}

// The refusal is fixed here for the pane's whole life; later changes to the environment are not
// seen.
WebPane::WebPane(const EngineEnvironment& env, QWidget* parent) : QWidget(parent), refusal_(EngineRefusal(env)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  setAutoFillBackground(false);
}

WebPane::~WebPane() {
  // The page goes before its view, and both before the shared profile.
  delete view_;
}

bool WebPane::EnsureView() {
  if (view_) return true;
  // A refused pane never makes a view, so every later call finds view_ null and does nothing.
  if (!refusal_.isEmpty()) {
    WarnEngineRefusedOnce(refusal_);
    return false;
  }
  view_ = new QWebEngineView(this);
  // The widget that takes the page's input is made and replaced by the engine
  // as pages come and go; each one is watched as it is added.
  view_->installEventFilter(this);
  // The page is parented to the view, so deleting the view deletes the page too.
  page_ = new PanePage(view_);
  page_->AcceptMainFrame = [this](const QUrl& url) { return AcceptNavigation(url); };
  QObject::connect(page_, &QWebEnginePage::loadFinished, this, [this](bool ok) {
    if (OnLoadFinished) OnLoadFinished(ok);
  });
  view_->setPage(page_);
  layout()->addWidget(view_);
  setFocusProxy(view_);
  view_->show();
  return true;
}

bool WebPane::AcceptNavigation(const QUrl& url) {
  if (!OnBeforeNavigate) return true;
  inHook_ = true;
  const bool accept = OnBeforeNavigate(url);
  inHook_ = false;
  return accept;
}

bool WebPane::Go(const QUrl& url) {
  if (url.isEmpty()) {
    if (!refusal_.isEmpty()) return false;
    // Before the first page there is no view, so GoAboutBlank does nothing and the plain
    // background stands in for the blank page.
    GoAboutBlank();
    return true;
  }
  if (!IsNavigable(url)) return false;
  if (inHook_) {
    // The engine is asking the hook about another navigation right now; start
    // this one after it.
    QTimer::singleShot(0, this, [this, url] { Go(url); });
    return true;
  }
  if (!EnsureView()) return false;
  page_->load(url);
  return true;
}

bool WebPane::Go(const QString& address) {
  const QString trimmed = address.trimmed();
  return Go(trimmed.isEmpty() ? QUrl() : QUrl::fromUserInput(trimmed));
}

void WebPane::GoAboutBlank() {
  if (!view_) return;
  if (inHook_) {
    QTimer::singleShot(0, this, [this] { GoAboutBlank(); });
    return;
  }
  page_->load(QUrl(QStringLiteral("about:blank")));
}

void WebPane::GoBack() {
  if (view_) page_->triggerAction(QWebEnginePage::Back);
}

void WebPane::GoForward() {
  if (view_) page_->triggerAction(QWebEnginePage::Forward);
}

bool WebPane::CanGoBack() const { return view_ && page_->history()->canGoBack(); }

bool WebPane::CanGoForward() const { return view_ && page_->history()->canGoForward(); }

QUrl WebPane::CurrentUrl() const { return view_ ? page_->url() : QUrl(); }

bool WebPane::eventFilter(QObject* watched, QEvent* event) {
  // Events of the view itself are only used to watch new child widgets, and they always pass on.
  if (watched == view_) {
    if (event->type() == QEvent::ChildAdded) {
      QObject* child = static_cast<QChildEvent*>(event)->child();
      if (child->isWidgetType()) child->installEventFilter(this);
    }
    return false;
  }
  // On a child widget, a key for which OnKeyDown returns true is consumed; otherwise it goes on to
  // the page.
  if (event->type() == QEvent::KeyPress && OnKeyDown) return OnKeyDown(static_cast<QKeyEvent*>(event));
  return false;
}

void WebPane::paintEvent(QPaintEvent*) {
  // Once the view exists it covers the pane, so nothing is painted here.
  if (view_) return;
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  if (refusal_.isEmpty()) return;
  painter.setPen(palette().color(QPalette::PlaceholderText));
  // An 8-pixel margin, with the reason cut to one line so that it never wraps.
  const QRect area = rect().adjusted(8, 8, -8, -8);
  painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(refusal_, Qt::ElideRight, area.width()));
}

}  // namespace platform::web
