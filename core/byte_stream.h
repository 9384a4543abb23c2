#pragma once
// The one door through which tag readers and writers reach file bytes. Parsers
// take a ByteStream, so tests can feed them memory or a stream that fails at
// any chosen point.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace core {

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
  bool WriteAt(qint64 position, const QByteArray& bytes);
};

// A file on disk. Opening for writing fails on a read-only file: the file's
// permissions are never changed behind the user's back.
class FileStream final : public ByteStream {
 public:
  enum class Mode { ReadOnly, ReadWrite };
  FileStream() = default;
  bool Open(const QString& fileName, Mode mode);
  void Close();

  qint64 Size() const override;
  bool Seek(qint64 position) override;
  qint64 Position() const override;
  qint64 Read(char* data, qint64 count) override;
  bool Write(const char* data, qint64 count) override;
  bool Truncate(qint64 size) override;
  bool Flush() override;
  QString ErrorText() const override { return error_; }

 private:
  bool Fail(const QString& what);
  QFile file_;
  QString error_;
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
