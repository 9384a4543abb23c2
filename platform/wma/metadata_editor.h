#pragma once
// The attribute editor of ASF (WMA) files. Reading parses the file's header
// once, read-only (asf_header.h); Flush writes through TagLib's ASF support.
//
// Attributes are listed per stream and by index. Stream 0 (the file) lists,
// in this order: the content-description texts that are set ("Title",
// "Author", "Copyright", "Description", "Rating"), the read-only stream values
// the file implies ("Duration" in 100-ns units and "FileSize" as 64-bit
// numbers, "Bitrate" in bit/s as a 32-bit number), then every stored
// attribute, one entry per value, so a name with several values has several
// indices. Stored attributes are listed by name (UTF-16 code unit order); the
// values of one name in the order of the objects that hold them (Extended
// Content Description, Metadata, Metadata Library), in stored order within
// each. Indices change when an attribute is added or deleted.
//
// Names are found without regard to case. Every value reads as text: numbers
// and Booleans as decimal text ("1"/"0"), binary and GUID values as empty
// text (their bytes are kept). A modified value keeps its type: a number that
// is given a text that is no number becomes a text attribute rather than lose
// the text. Changes reach the file at Flush. Encrypted files are refused.

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace platform::wma {

enum class AttributeType { String, DWord, QWord, Word, Bool, Binary, Guid };

struct AttributeValue {
  AttributeType type = AttributeType::String;
  QString text;      // the value as text (empty for binary and GUID values)
  QByteArray bytes;  // the raw value of binary and GUID attributes
};

// The first audio stream's format, from its Stream Properties Object.
struct StreamFormat {
  bool asf = false;    // the file begins with an ASF Header Object
  bool audio = false;  // an audio stream was found
  int channels = 0;
  int sampleRate = 0;
};

class MetadataEditor {
 public:
  MetadataEditor();
  ~MetadataEditor();
  MetadataEditor(const MetadataEditor&) = delete;
  MetadataEditor& operator=(const MetadataEditor&) = delete;

  // ---- the file ------------------------------------------------------------------
  // False (and ErrorText) for a missing, unreadable, non-ASF or encrypted file,
  // and for a header whose sizes, counts or lengths do not add up.
  // A file that cannot be written opens too; Flush then fails.
  bool open(const QString& fileName);
  // The same for the file named NativeName, its bytes as the system has
  // them (a name that is no UTF-8 keeps them); messages name it ShownName.
  bool open(const QByteArray& nativeName, const QString& shownName);
  // Writes the changes made since open; false when the file could not be
  // written, and (writing nothing) when its attributes changed meanwhile.
  // Without a change (a value set to the one it had is none) nothing is
  // written and the file keeps every byte.
  // With Copy, the changes go into that file instead, a copy of the one
  // open, made to be put in its place when whole: TagLib saves in place and
  // does not tell a write that failed.
  bool flush(const QString& copy = QString());
  // The same with the copy's native name (empty: the file open).
  bool flushNative(const QByteArray& nativeCopy);
  // Whether a value was added, deleted or given another value since open.
  bool hasChanges() const;
  // Drops unflushed changes.
  void close();
  bool isOpen() const;
  QString errorText() const { return error_; }
  // What the last open read of the stream format, kept also when it refused
  // the file (protected, or a header that does not add up: then as far as
  // the header was read) and after close.
  StreamFormat streamFormat() const { return format_; }

  // ---- reading -------------------------------------------------------------------
  int attributeCount(int stream) const;
  // False for an index out of range.
  bool attributeByIndex(int stream, int index, QString& name, AttributeValue& value) const;
  // The indices of every value named Name (any case), in index order.
  QList<int> attributeIndices(int stream, const QString& name) const;

  // ---- changing ------------------------------------------------------------------
  // False for an index out of range or a read-only value.
  bool modifyAttribute(int stream, int index, const QString& text);
  // Adds a value of the given type; Index (when given) receives its index.
  bool addAttribute(int stream, const QString& name, AttributeType type, const QString& text, int* index = nullptr);
  bool deleteAttribute(int stream, int index);

 private:
  struct State;
  bool read(const QByteArray& nativeName, const QString& shownName);

  std::unique_ptr<State> state_;
  QString error_;
  StreamFormat format_;
};

}  // namespace platform::wma
