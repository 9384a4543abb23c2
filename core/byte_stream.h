#pragma once
// The one door through which tag readers and writers reach file bytes. Parsers
// take a ByteStream, so tests can feed them memory or a stream that fails at
// any chosen point.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

namespace core {

struct FindData;

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  virtual qint64 Size() const = 0;
  virtual bool Seek(qint64 position) = 0;
  virtual qint64 Position() const = 0;
  // Up to Count bytes from the current position; -1 on a read error.
  virtual qint64 Read(char* data, qint64 count) = 0;
  virtual bool Write(const char* data, qint64 count) = 0;
  // Cuts (or extends) the stream to Size bytes.
  virtual bool Truncate(qint64 size) = 0;
  virtual bool Flush() { return true; }
  // What the last failing call found wrong, for the message shown to the user.
  virtual QString ErrorText() const { return {}; }

  // Exactly Count bytes at Position, or false (and Out untouched) when the
  // stream cannot give them all.
  bool ReadExactAt(qint64 position, qint64 count, QByteArray& out);
  // The same into Count bytes at Out, for small probes that need no array.
  virtual bool ReadExactAt(qint64 position, qint64 count, char* out);
  bool WriteAt(qint64 position, const QByteArray& bytes);
};

// A file on disk, read and written with positioned calls on one descriptor.
// Opening for writing fails on a read-only file: the file's permissions are
// never changed behind the user's back. The size is taken once at opening and
// kept up to date by this stream's own writes.
class FileStream final : public ByteStream {
 public:
  enum class Mode { ReadOnly, ReadWrite };
  FileStream() = default;
  ~FileStream() override;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  // Regular files only: a folder or a device is refused. With Described, a
  // successful open also tells what DescribeOpenFile tells of the file, from
  // the one look at the open descriptor.
  bool Open(const QString& fileName, Mode mode, FindData* described = nullptr);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const QString& FileName() const { return fileName_; }

  qint64 Size() const override { return size_; }
  bool Seek(qint64 position) override;
  qint64 Position() const override { return position_; }
  qint64 Read(char* data, qint64 count) override;
  // A probe that lies inside a window kept is copied from it at once.
  using ByteStream::ReadExactAt;
  bool ReadExactAt(qint64 position, qint64 count, char* out) override;
  bool Write(const char* data, qint64 count) override;
  bool Truncate(qint64 size) override;
  QString ErrorText() const override { return error_; }

 private:
  // Tag readers probe the head and the tail of a file many times over; a
  // read-only stream answers small reads from a few cached windows. A window
  // starts at the page the read starts in and reaches at least one page past
  // it; near the end of the file it is the file's last kTailWindow bytes, where
  // the tags at the end are found. Every byte a window holds is copied out of
  // the kernel once, so the windows stay as small as the reads allow.
  static constexpr qint64 kPage = 4 * 1024;
  static constexpr qint64 kWindowCapacity = 16 * 1024;
  static constexpr qint64 kTailWindow = 2 * 1024;
  static constexpr int kBlockCount = 4;
  struct Block {
    qint64 start = -1;
    qint64 length = 0;
    std::uint64_t lastUse = 0;
    std::unique_ptr<char[]> bytes;  // kWindowCapacity bytes
  };

  bool Fail(const QString& what, int error);
  // Reads Count bytes at Position straight from the file; fewer at its end.
  qint64 ReadDirect(char* data, qint64 count, qint64 position);
  // The window holding Position, or nullptr.
  const Block* CachedBlock(qint64 position);
  // A window loaded for Count bytes at Position, or nullptr on a read error.
  const Block* LoadBlock(qint64 position, qint64 count);
  qint64 ReadCached(char* data, qint64 count);

  int fd_ = -1;
  Mode mode_ = Mode::ReadOnly;
  qint64 size_ = 0;
  qint64 position_ = 0;
  QString fileName_;
  QString error_;
  std::array<Block, kBlockCount> blocks_;
  std::uint64_t useClock_ = 0;
};

// Bytes in memory; Data() shows what a writer left.
class MemoryStream : public ByteStream {
 public:
  explicit MemoryStream(QByteArray data = {}) : data_(std::move(data)) {}
  const QByteArray& Data() const { return data_; }

  qint64 Size() const override { return data_.size(); }
  bool Seek(qint64 position) override;
  qint64 Position() const override { return position_; }
  qint64 Read(char* data, qint64 count) override;
  bool Write(const char* data, qint64 count) override;
  bool Truncate(qint64 size) override;

 private:
  QByteArray data_;
  qint64 position_ = 0;
};

}  // namespace core
