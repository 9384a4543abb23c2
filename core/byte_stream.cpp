#include "core/byte_stream.h"

#include <QFileInfo>
#include <cstring>

namespace core {

bool ByteStream::ReadExactAt(qint64 position, qint64 count, QByteArray& out) {
  if (position < 0 || count < 0 || position > Size() || count > Size() - position) return false;
  if (!Seek(position)) return false;
  QByteArray buffer(count, Qt::Uninitialized);
  qint64 done = 0;
  while (done < count) {
    const qint64 n = Read(buffer.data() + done, count - done);
    if (n <= 0) return false;
    done += n;
  }
  out = std::move(buffer);
  return true;
}

bool ByteStream::WriteAt(qint64 position, const QByteArray& bytes) {
  return Seek(position) && Write(bytes.constData(), bytes.size());
}

bool FileStream::Fail(const QString& what) {
  error_ = QStringLiteral("%1 %2: %3").arg(what, file_.fileName(), file_.errorString());
  return false;
}

bool FileStream::Open(const QString& fileName, Mode mode) {
  Close();
  error_.clear();
  file_.setFileName(fileName);
  if (mode == Mode::ReadWrite) {
    const QFileInfo info(fileName);
    // A tag writer must never create a file that was not there.
    if (!info.exists()) {
      error_ = QStringLiteral("%1 does not exist").arg(fileName);
      return false;
    }
    // A file without any write bit is read-only even for root, who could open it anyway
    // (WriteUser is left out: it says what the current user may do, and root may do all).
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (!info.isWritable() || !(info.permissions() & writeBits)) {
      error_ = QStringLiteral("%1 is read-only").arg(fileName);
      return false;
    }
  }
  const auto flags = mode == Mode::ReadOnly ? QIODevice::ReadOnly : QIODevice::ReadWrite;
  if (!file_.open(flags)) return Fail(QStringLiteral("Cannot open"));
  return true;
}

void FileStream::Close() {
  if (file_.isOpen()) file_.close();
}

qint64 FileStream::Size() const { return file_.size(); }
bool FileStream::Seek(qint64 position) { return file_.seek(position) || Fail(QStringLiteral("Cannot seek in")); }
qint64 FileStream::Position() const { return file_.pos(); }

qint64 FileStream::Read(char* data, qint64 count) {
  const qint64 n = file_.read(data, count);
  if (n < 0) Fail(QStringLiteral("Cannot read"));
  return n;
}

bool FileStream::Write(const char* data, qint64 count) {
  qint64 done = 0;
  while (done < count) {
    const qint64 n = file_.write(data + done, count - done);
    if (n <= 0) return Fail(QStringLiteral("Cannot write"));
    done += n;
  }
  return true;
}

bool FileStream::Truncate(qint64 size) { return file_.resize(size) || Fail(QStringLiteral("Cannot resize")); }
bool FileStream::Flush() { return file_.flush() || Fail(QStringLiteral("Cannot write")); }

bool MemoryStream::Seek(qint64 position) {
  if (position < 0) return false;
  position_ = position;
  return true;
}

qint64 MemoryStream::Read(char* data, qint64 count) {
  if (position_ >= data_.size() || count <= 0) return 0;
  const qint64 n = std::min(count, data_.size() - position_);
  std::memcpy(data, data_.constData() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

bool MemoryStream::Write(const char* data, qint64 count) {
  if (position_ > data_.size()) data_.resize(position_, '\0');
  const qint64 overlap = std::min(count, data_.size() - position_);
  std::memcpy(data_.data() + position_, data, static_cast<size_t>(overlap));
  data_.append(data + overlap, count - overlap);
  position_ += count;
  return true;
}

bool MemoryStream::Truncate(qint64 size) {
  if (size < 0) return false;
  data_.resize(size, '\0');
  return true;
}

}  // namespace core
