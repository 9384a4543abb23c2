// The events of the window's five web panes. Pages open no windows and
// cannot close a pane (the pane refuses both itself); keys go to the window's
// key handler; a link to a stream or playlist plays instead of opening.
//
// The engine asks about a navigation inside its own call, where nothing may
// wait: an address that may be a stream is refused there, and a queued step
// looks at it. A page then opens after all (the pane lets that one address
// through once); a stream or playlist plays, the first of its entries that
// plays winning.

#include <QKeyEvent>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include "core/file_kinds.h"
#include "core/message_pump.h"
#include "core/messages.h"
#include "core/program_flags.h"
#include "core/stream_resolver.h"
#include "core/user_prompts.h"
#include "core/web_helpers.h"
#include "core/web_transfer.h"
#include "media/playback/bass_player.h"
#include "platform/audio/audio_errors.h"
#include "platform/net/http_transfer.h"
#include "platform/web/web_pane.h"
#include "ui/main/player/player_info.h"
#include "ui/main/window/main_form.h"
#include "ui/main/window/screen_cursor.h"
#include "ui/operations/web_links/pane_links.h"

namespace ui {

namespace {

using web_links::PaneAnswer;
using web_links::PaneLinkAction;
using web_links::PaneLinkStep;

// A look at the address's headers (a stream ends the read there).
PaneAnswer AskWhatItIs(const QString& address) {
  platform::net::TransferOptions options;
  options.headersOnly = true;
  options.stopAtStream = true;
  const platform::net::HttpResponse r = core::WebGet(address, options);
  return web_links::ClassifyPaneAnswer(r.transferred(), r.isStream, r.contentType);
}

}  // namespace

std::vector<platform::web::WebPane*> TForm1::WebPanes() const {
  return {PanelPlayWebBrowser, PanelPlaylistBrowser, PanelPlayRadioPanelBrowser, PanelRadioBrowser, PanelAlbumBrowser};
}

void TForm1::ConnectWebPanes() {
  for (platform::web::WebPane* pane : WebPanes()) {
    if (!pane) continue;
    pane->OnBeforeNavigate = [this, pane](const QUrl& url) { return BrowserBeforeNavigate2(pane, url); };
    pane->OnKeyDown = [this, pane](QKeyEvent* event) { return BrowserKeyDown(pane, event); };
  }
}

void TForm1::DisconnectWebPanes() {
  for (platform::web::WebPane* pane : WebPanes()) {
    if (!pane) continue;
    pane->OnBeforeNavigate = {};
    pane->OnKeyDown = {};
  }
}

bool TForm1::BrowserKeyDown(platform::web::WebPane* pane, QKeyEvent* event) {
  return FormKeyDown(pane, event->key(), event->modifiers());
}

bool TForm1::BrowserBeforeNavigate2(platform::web::WebPane* pane, const QUrl& url) {
  switch (web_links::DecidePaneLink(url, paneLetThrough_.value(pane))) {
    case PaneLinkStep::LetThrough:
      paneLetThrough_.remove(pane);
      return true;
    case PaneLinkStep::Navigate:
      return true;
    case PaneLinkStep::Resolve:
      break;
  }
  // One link at a time: another one followed meanwhile is dropped.
  if (!paneLinkRunning_) {
    paneLinkRunning_ = true;
    QPointer<platform::web::WebPane> target(pane);
    QTimer::singleShot(0, this, [this, target, url] {
      FollowPaneLink(target, url);
      paneLinkRunning_ = false;
    });
  }
  return false;
}

void TForm1::FollowPaneLink(QPointer<platform::web::WebPane> pane, const QUrl& url) {
  const QString address = url.toString(QUrl::FullyEncoded);
  core::AbortRequested = false;
  SetScreenCursor(Qt::WaitCursor);
  QStringList resolved;
  bool stream = false;
  bool page = false;
  if (!core::IsStreamAddress(address)) {
    const PaneAnswer answer = AskWhatItIs(address);
    page = answer == PaneAnswer::Page;
    stream = answer == PaneAnswer::Stream;
  }
  if (!page && !core::AbortRequested) core::ResolveStreamUrls(address, resolved);
  SetScreenCursor(Qt::ArrowCursor);
  if (core::AbortRequested.exchange(false)) return;

  const web_links::PaneLinkPlan plan = web_links::PlanPaneLink(address, resolved, stream);
  switch (plan.action) {
    case PaneLinkAction::ShowAddress:
      core::ShowPlainMessage(address);
      break;
    case PaneLinkAction::LetThrough:
      if (!pane) return;
      paneLetThrough_.insert(pane, url);
      pane->Go(url);
      // A visit, as the page's site counts them; nobody waits for it.
      QThreadPool::globalInstance()->start([address] { core::TouchUrl(address); });
      break;
    case PaneLinkAction::Play:
      PlayPaneLinkEntries(address, plan.entries);
      break;
  }
}

void TForm1::PlayPaneLinkEntries(const QString& address, const QStringList& entries) {
  if (!AudioPlayer || !AudioPlayInfo) return;
  StopReset();
  UpdateFooter(PageView(1, 1), 0);
  bool playing = false;
  for (const QString& entry : entries) {
    HeaderSongInfo->setText(core::GetMessageText(QStringLiteral("303")));
    HeaderSongInfoWeb->setText(core::GetMessageText(QStringLiteral("304")) + QStringLiteral(": ") + entry);
    core::ProcessPendingMessages(false);
    try {
      playing = AudioPlayer->Play(entry);
    } catch (...) {
      playing = false;
    }
    AudioPlayInfo->DirectWebURL = AudioPlayer->PlayType == media::playback::daUrl;
    if (playing) return;
  }
  // The header would still say "Playing" when nothing plays.
  const int error = AudioPlayer->LastError();
  StopReset();
  if (!entries.isEmpty() && error == platform::audio::kErrorInterrupted) return;
  const QString reason =
      entries.isEmpty() ? QStringLiteral("it has no address that can be played")
                        : QStringLiteral("%1 (error code %2)").arg(platform::audio::ErrorDescription(error)).arg(error);
  core::ShowPlainMessage(QStringLiteral("The address \"%1\" could not be played: %2.").arg(address, reason));
}

}  // namespace ui
