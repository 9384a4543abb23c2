/*
 * Decides what a web pane does with an address in two passes. DecidePaneLink runs inside the
 * engine's navigation call and looks only at the address. ClassifyPaneAnswer reads the server's
 * header answer on the later queued step. PlanPaneLink then turns the resolver's entries into a
 * plan to show, play or let through.
 */
#include "ui/operations/web_links/pane_links.h"

#include "core/file_kinds.h"

namespace ui::web_links {

namespace {

// The playlist kinds the stream resolver reads, by their extensions.
bool NamesPlaylistOrAudio(const QUrl& url) {
  static const QStringList kPlaylists = {".pls", ".m3u", ".m3u8", ".asx", ".wax", ".wvx", ".wpl", ".mru"};
  const QString path = url.path();
  for (const QString& ext : kPlaylists) {
    if (path.endsWith(ext, Qt::CaseInsensitive)) return true;
  }
  return core::IsAudioFile(path);
}

}  // namespace

PaneLinkStep DecidePaneLink(const QUrl& url, const QUrl& letThroughOnce) {
  // This test comes first because the queued step sends the pane back to an address the rules
  // below would refuse again; an empty LetThroughOnce matches nothing.
  if (!letThroughOnce.isEmpty() && url == letThroughOnce) return PaneLinkStep::LetThrough;
  if (core::IsStreamAddress(url.toString(QUrl::FullyEncoded)) || NamesPlaylistOrAudio(url) || url.port() != -1)
    return PaneLinkStep::Resolve;
  return PaneLinkStep::Navigate;
}

PaneAnswer ClassifyPaneAnswer(bool answered, bool isStream, const QByteArray& contentType) {
  if (!answered) return PaneAnswer::Page;
  if (isStream) return PaneAnswer::Stream;
  // A header such as " Text/HTML; charset=utf-8" is trimmed, lowered and matched by prefix, so it
  // still counts as a page.
  const QByteArray type = contentType.trimmed().toLower();
  if (type.startsWith("text/html") || type.startsWith("application/xhtml+xml")) return PaneAnswer::Page;
  return PaneAnswer::Other;
}

PaneLinkPlan PlanPaneLink(const QString& address, const QStringList& resolved, bool answerIsStream) {
  const QString first = resolved.isEmpty() ? address : resolved.first();
  if (first.compare(QLatin1String("xxxx"), Qt::CaseInsensitive) == 0) return {PaneLinkAction::ShowAddress, {}};
  const bool refused =
      first.compare(address, Qt::CaseInsensitive) != 0 || core::IsStreamAddress(address) || answerIsStream;
  if (!refused) return {PaneLinkAction::LetThrough, {}};
  QStringList entries;
  // Address is added only when the list lacks it ignoring case, so it comes last and once; the
  // "http" test below is case-sensitive.
  QStringList all = resolved;
  if (!all.contains(address, Qt::CaseInsensitive)) all.append(address);
  for (const QString& entry : all) {
    if (entry.startsWith(QLatin1String("http"))) entries.append(entry);
  }
  return {PaneLinkAction::Play, entries};
}

}  // namespace ui::web_links
