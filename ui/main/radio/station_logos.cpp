#include "ui/main/radio/station_logos.h"

#include <QFile>
#include <QPainter>
#include <algorithm>

#include "core/crc.h"
#include "core/folders.h"
#include "core/web_helpers.h"
#include "platform/image/image_codec.h"
#include "platform/net/fetch_address.h"

namespace ui {

namespace {

// Longer than any logo address a station names.
constexpr int kMaxAddressLength = 2048;

}  // namespace

bool StationLogos::IsLogoAddress(const QString& text) {
  if (text.isEmpty() || text.size() > kMaxAddressLength) return false;
  for (const QChar c : text) {
    if (!c.isPrint() || c.isSpace() || c == QChar::ReplacementCharacter) return false;
  }
  return !platform::net::FetchableAddress(text).isEmpty();
}

QString StationLogos::FileFor(const QString& address) const {
  const QString folder = core::GetTempFolder();
  if (folder.isEmpty()) return {};
  // Named by a checksum of the whole address: its last part may be "..",
  // empty, or the same for logos of different hosts. Two addresses of one
  // checksum get names of their own.
  const QString stem = folder + QStringLiteral("station-logo-") + core::CrcOfWideText(address);
  QString name = stem + QStringLiteral(".img");
  for (int n = 2; std::find(files_.cbegin(), files_.cend(), name) != files_.cend(); ++n) {
    name = stem + QStringLiteral("-%1.img").arg(n);
  }
  return name;
}

QImage StationLogos::Picture(const QString& address) {
  if (address.isEmpty() || failed_.contains(address)) return {};
  QString file = files_.value(address);
  if (file.isEmpty() || !QFile::exists(file)) {
    file = FileFor(address);
    ++busy;
    const bool fetched = !file.isEmpty() && core::DownloadToFile(address, file);
    --busy;
    if (!fetched) {
      failed_.insert(address);
      return {};
    }
    files_.insert(address, file);
  }
  // By what the bytes are: a logo's extension is often wrong.
  QImage picture = platform::image::DecodeImageFile(file, kPixelLimitMb);
  if (picture.isNull()) {
    qWarning("station logo %s is no picture", qUtf8Printable(address));
    failed_.insert(address);
  }
  return picture;
}

QByteArray StationLogos::Jpeg(const QString& address, QSize size) {
  if (size.isEmpty()) return {};
  // Many rows share one logo (the default list has two for 48 stations):
  // each size of it is decoded and resampled once.
  const QString key = QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(address);
  if (const auto made = jpegs_.constFind(key); made != jpegs_.constEnd()) return *made;
  const QImage picture = Picture(address);
  if (picture.isNull()) return {};
  // Transparent parts of a logo show the panel's usual white, not black.
  QImage opaque(picture.size(), QImage::Format_RGB32);
  opaque.fill(Qt::white);
  QPainter(&opaque).drawImage(0, 0, picture);
  const QByteArray jpeg = platform::image::EncodeJpeg(platform::image::ResampleLanczos3(opaque, size));
  if (!jpeg.isEmpty()) jpegs_.insert(key, jpeg);
  return jpeg;
}

void StationLogos::DropFiles() {
  for (const QString& file : std::as_const(files_)) QFile::remove(file);
  files_.clear();
  jpegs_.clear();
}

void StationLogos::Queue(const QString& address, QSize size) {
  if (!queuedSizes_.contains(address)) queue_ << address;
  queuedSizes_.insert(address, size);
}

std::pair<QString, QSize> StationLogos::TakeQueued() {
  if (queue_.isEmpty()) return {};
  const QString address = queue_.takeFirst();
  return {address, queuedSizes_.take(address)};
}

}  // namespace ui
