#pragma once
// Small helpers shared by the libFuzzer targets: the input taken apart into
// the values a target needs, and a temporary file to hand to readers that
// open files by name.
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace fuzz {

// The fuzzer's bytes, consumed from the front.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)) {}
  bool Empty() const { return pos_ >= bytes_.size(); }
  std::uint8_t Byte() { return Empty() ? 0 : static_cast<std::uint8_t>(bytes_[pos_++]); }
  // The bytes up to the next Separator (or the end), the separator dropped.
  QByteArray Piece(char separator = '\0') {
    const qsizetype end = bytes_.indexOf(separator, pos_);
    const QByteArray piece = bytes_.mid(pos_, end < 0 ? -1 : end - pos_);
    pos_ = end < 0 ? bytes_.size() : end + 1;
    return piece;
  }
  QByteArray Rest() {
    const QByteArray rest = bytes_.mid(pos_);
    pos_ = bytes_.size();
    return rest;
  }

 private:
  QByteArray bytes_;
  qsizetype pos_ = 0;
};

// A file of this process in /dev/shm (else the temporary folder), rewritten
// for every input; removed at exit.
class ScratchFile {
 public:
  explicit ScratchFile(const QString& suffix) {
    const QString folder = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    path_ = QStringLiteral("%1/orbelanto-fuzz-%2%3").arg(folder).arg(::getpid()).arg(suffix);
  }
  ~ScratchFile() { QFile::remove(path_); }
  const QString& Write(const QByteArray& bytes) {
    QFile file(path_);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
    return path_;
  }
  const QString& Path() const { return path_; }

 private:
  QString path_;
};

}  // namespace fuzz
