#pragma once
// What the main window's web panes do with an address they are about to open.
//
// The engine asks inside its own navigation call, where nothing may wait, so
// the decision comes in two steps. DecidePaneLink tells from the address alone
// whether it is a page (it opens at once) or may be a stream or playlist;
// then the navigation is refused, and a queued step asks the server what the
// address is (a page opens after all, once) and reads the playlist:
// PlanPaneLink says what to do with what was found.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace ui::web_links {

enum class PaneLinkStep {
  // The address the window let through after looking at it: it opens now.
  LetThrough,
  // A web page by its address: it opens.
  Navigate,
  // It may be a stream or a playlist: refused here, looked at on a queued step.
  Resolve,
};

// Decision for Url. LetThroughOnce is the address the pane was sent to after
// its look-up (empty when none). An address may be a stream or playlist when
// it names one (core::IsStreamAddress: ".asf", ".pls", ".m3u", ".asx",
// "mms://" anywhere), when its path ends in a playlist or audio extension, or
// when it names a port (stream servers listen on ports of their own).
PaneLinkStep DecidePaneLink(const QUrl& url, const QUrl& letThroughOnce);

// What the server's answer to a look at the address's headers says.
enum class PaneAnswer {
  Page,    // a web page (text/html, XHTML) or no answer at all: the engine shows it, or its error
  Stream,  // an audio or video stream
  Other,   // anything else: a playlist may be in it
};
PaneAnswer ClassifyPaneAnswer(bool answered, bool isStream, const QByteArray& contentType);

enum class PaneLinkAction {
  // The resolver gave "xxxx": the address is shown to the user, nothing plays.
  ShowAddress,
  // The entries are played in turn until one plays.
  Play,
  // The address opens in the pane after all.
  LetThrough,
};

struct PaneLinkPlan {
  PaneLinkAction action = PaneLinkAction::LetThrough;
  // Play: the entries to try, in order, the address itself last.
  QStringList entries;
};

// Address is refused (and played) when the first entry Resolved gives
// differs from it ignoring case, when it names a stream or playlist, or when
// its server answered with a stream; an empty list counts as a first entry
// equal to Address. The entries are Resolved, then Address unless the list
// holds it already; only those beginning with "http" are tried.
PaneLinkPlan PlanPaneLink(const QString& address, const QStringList& resolved, bool answerIsStream);

}  // namespace ui::web_links
