#pragma once
// What the browser picker does with each address its browser is about to
// open. The decision is pure; the dialog acts on it after the engine's
// navigation call has returned (downloads run on a queued step, never inside
// the call).

#include <QString>

namespace ui::album_art {

enum class NavigationStep {
  // The address is the last one handled: the engine reports it again; nothing to do.
  AlreadyHandled,
  // A stream or playlist address: "Select" is disabled and the navigation refused.
  RefuseStream,
  // A picture address: "Select" is enabled, the picture is downloaded to the
  // picker's target and the browser goes on to show it.
  DownloadPicture,
  // A result link of the image search: the navigation is refused, the picture
  // it points at is downloaded to the target (emptied first), and the browser
  // is sent to the picture; "Select" is enabled when the target then holds a picture.
  FetchResultPicture,
  // Anything else: the browser goes on; nothing changes.
  Proceed,
};

struct NavigationDecision {
  NavigationStep step = NavigationStep::Proceed;
  // The picture to download (DownloadPicture, FetchResultPicture): always an
  // http or https address.
  QString pictureAddress;
};

// The decision for Address, given the last address handled. A picture is an
// address containing ".jpg" (ignoring case) or whose path ends in a picture
// extension; a result link is IsResultLink's, its picture the text after
// "imgurl=" up to the next "&" (percent-decoded when it arrives encoded). A
// picture that is not http or https is never downloaded: the address is then
// handled as any other page. Result links are told before pictures: their
// query names the picture's ".jpg" too, and the picker must fetch the picture,
// not the result page. The caller keeps Address as the last one handled.
NavigationDecision DecideNavigation(const QString& address, const QString& lastHandled);

}  // namespace ui::album_art
