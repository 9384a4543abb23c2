#pragma once
// Station logos named by a web address, made into the JPEG a station row
// stores. Each address is downloaded at most once per run: the file stays in
// the temp folder for further rows naming it, and an address that failed (no
// answer, an incomplete answer, no picture) is not asked again. Downloads run
// on the main thread while the window keeps painting, so a paint may ask for
// a logo while one is being fetched: asks are queued, never fetched at once.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <utility>

namespace ui {

class StationLogos {
 public:
  // Decoded logo pixels above this are refused (a logo is small).
  static constexpr int kPixelLimitMb = 64;

  StationLogos() = default;
  StationLogos(const StationLogos&) = delete;
  StationLogos& operator=(const StationLogos&) = delete;
  ~StationLogos() { DropFiles(); }

  // Text stored in place of a logo that may be fetched as its address: an
  // http or https address (or one without a scheme), with no blanks or
  // control characters. A broken picture's bytes are no address.
  static bool IsLogoAddress(const QString& text);

  // The logo at Address resampled to Size, transparent parts white, as a JPEG;
  // empty when it cannot be had (now or earlier in this run).
  QByteArray Jpeg(const QString& address, QSize size);
  bool Failed(const QString& address) const { return failed_.contains(address); }
  // Deletes the downloaded copies and the logos made; a later ask downloads again.
  void DropFiles();

  // The painters' asks, each address once with the latest size, in order.
  void Queue(const QString& address, QSize size);
  bool HasQueued() const { return !queue_.isEmpty(); }
  std::pair<QString, QSize> TakeQueued();

  // Above 0 while a logo is fetched (and while the default list is written),
  // so a queued step that comes up meanwhile leaves its work for later.
  int busy = 0;
  // The queued step is armed.
  bool stepArmed = false;

 private:
  QImage Picture(const QString& address);
  QString FileFor(const QString& address) const;

  QSet<QString> failed_;
  QHash<QString, QString> files_;     // address -> its downloaded copy
  QHash<QString, QByteArray> jpegs_;  // "WxH address" -> the logo made at that size
  QList<QString> queue_;
  QHash<QString, QSize> queuedSizes_;
};

}  // namespace ui
