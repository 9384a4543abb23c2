/*
 * Fetches one picker slot's picture. The slot's address comes from the result page, then the
 * picture is downloaded into "<folder><base>.part". At most the byte cap is read back, and the
 * image type is detected and decoded at the slot's size. Only then is the part file renamed to the
 * base plus its content's extension. Every failure removes the part file and returns a SlotPicture
 * whose only field set is why. A stop request returns an empty SlotPicture with no reason at all.
 */
#include "ui/operations/album_art/slot_fetch.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <filesystem>

#include "core/web_transfer.h"
#include "platform/image/image_codec.h"
#include "platform/image/scaled_pictures.h"
#include "platform/net/fetch_address.h"
#include "ui/operations/album_art/result_page.h"

namespace ui::album_art {

namespace {

void RemoveQuietly(const QString& file) {
  if (!file.isEmpty()) QFile::remove(file);
}

}  // namespace

QString SlotPictureAddress(const QString& page, int index) {
  if (index < 0) return {};
  // Entry k belongs to result k, so only Index + 1 links are read: index 2 reads three and returns
  // the third.
  const QStringList addresses = ResultPictureAddresses(page, index + 1);
  if (index >= addresses.size()) return {};
  QString address = addresses.at(index);
  // Pages may give the picture's address encoded as a query value.
  if (!address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
      !address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
    address = QUrl::fromPercentEncoding(address.toUtf8());
  return address;
}

SlotPicture FetchSlotPicture(const SlotRequest& request, const std::function<void(int)>& progress,
                             const std::function<bool()>& stopped) {
  // A result with only Why set: no file, image or size.
  const auto failed = [](const QString& why) {
    SlotPicture none;
    none.why = why;
    return none;
  };
  const QString link = SlotPictureAddress(request.page, request.index);
  if (link.isEmpty()) return failed(QStringLiteral("the search gave no picture for this place"));
  const QString address = platform::net::FetchableAddress(link);
  if (address.isEmpty()) return failed(QStringLiteral("the link is no web address"));
  // A stop gives an empty result with no reason, unlike a failure.
  if (stopped()) return {};
  progress(50);
  // The address names no trustworthy extension: the file gets the one of its content.
  const QString part = request.folder + request.base + QStringLiteral(".part");
  platform::net::TransferOptions options;
  options.maxBytes = request.maxBytes;
  options.totalTimeoutSeconds = request.wholeSeconds;
  QElapsedTimer clock;
  clock.start();
  const platform::net::HttpResponse response = core::WebDownload(address, part, options);
  // Even a successful download is thrown away when a stop came during it.
  if (!response.ok() || stopped()) {
    RemoveQuietly(part);
    if (response.result == platform::net::TransferResult::TooLarge)
      return failed(QStringLiteral("the picture is over %1 MB").arg(request.maxBytes >> 20));
    // A timeout is blamed on the whole-download limit only when that limit is set and its time has
    // fully passed; otherwise the transfer layer's own text is used.
    if (response.result == platform::net::TransferResult::TimedOut && request.wholeSeconds > 0 &&
        clock.elapsed() >= 1000LL * request.wholeSeconds)
      return failed(QStringLiteral("the picture did not come within %1 s").arg(request.wholeSeconds));
    return failed(platform::net::TransferFailureText(response));
  }
  progress(75);
  QFile file(part);
  QByteArray bytes;
  // A file larger than the cap is not read, so bytes stay empty.
  if (file.open(QIODevice::ReadOnly) && file.size() <= request.maxBytes) bytes = file.readAll();
  file.close();
  const platform::image::ImageType type = platform::image::DetectImageType(bytes.left(64), bytes.size());
  // Made to the slot's size by the image layer, as every picture shown
  // small: palette and one-bit pictures keep their colours.
  QSize own;
  QString refusal;
  const QImage image = type == platform::image::ImageType::None
                           ? QImage()
                           : platform::image::DecodeImageToShow(
                                 bytes, request.slotSize, platform::image::kDefaultAllocationLimitMb, &own, &refusal);
  if (image.isNull() || stopped()) {
    RemoveQuietly(part);
    // The reasons are checked in this order: the decoder's own refusal, a known type that would
    // not decode, content that looks like a web page, then nothing recognisable.
    if (!refusal.isEmpty()) return failed(refusal);
    if (type != platform::image::ImageType::None) return failed(QStringLiteral("the picture could not be read"));
    if (response.contentType.toLower().contains("html") || bytes.trimmed().startsWith('<'))
      return failed(QStringLiteral("the link gave a web page, not a picture"));
    return failed(QStringLiteral("the link gave no picture"));
  }
  SlotPicture picture;
  picture.file = request.folder + request.base + platform::image::ImageTypeExtension(type);
  std::error_code error;
  // The error_code form reports a failed rename instead of throwing, so the part file can still be
  // removed.
  std::filesystem::rename(QFile::encodeName(part).toStdString(), QFile::encodeName(picture.file).toStdString(), error);
  if (error) {
    RemoveQuietly(part);
    return failed(QStringLiteral("the picture could not be stored: %1").arg(QString::fromStdString(error.message())));
  }
  picture.size = own;
  picture.bytes = bytes.size();
  // An empty slot size keeps the decoded image as it is; otherwise it is scaled again for showing.
  picture.shown = request.slotSize.isEmpty() ? image : platform::image::ScaleForShowing(image, request.slotSize);
  return picture;
}

QString SlotCaption(const SlotPicture& picture) {
  // Kilobytes are whole numbers: 5000 bytes show "4kb".
  return QStringLiteral("( %1kb   h:%2 w:%3 )")
      .arg(picture.bytes / 1024)
      .arg(picture.size.height())
      .arg(picture.size.width());
}

}  // namespace ui::album_art
