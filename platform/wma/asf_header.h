#pragma once
// A read-only parser of the ASF Header Object: the content description, the
// stored attributes (Extended Content Description, Metadata and Metadata
// Library objects) and the stream values, from one read of the header.
//
// The header is outside input: every size, count and length is checked
// against the object that holds it, and a header that does not add up is
// refused as a whole rather than read in part.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/wma/metadata_editor.h"

namespace platform::wma {

// Where a stored value sits in the header.
enum class AsfHome { ExtendedContent, Metadata, MetadataLibrary };

struct AsfStoredValue {
  AsfHome home = AsfHome::ExtendedContent;
  QString name;               // UTF-16 code units up to the first NUL
  std::uint16_t rawType = 0;  // the type as stored (0..6 are known)
  AttributeType type = AttributeType::Binary;
  std::uint64_t number = 0;  // Word, DWord, QWord and Bool values
  QString text;              // Unicode values: code units up to the first NUL
  QByteArray bytes;          // Binary, GUID and unknown values
  int stream = 0;
  int language = 0;
};

struct AsfHeader {
  // Title, Author, Copyright, Description, Rating: code units up to the first NUL.
  std::array<QString, 5> descriptions;
  // Which of them the file stores, an empty one (a lone terminator) too.
  std::array<bool, 5> descriptionStored{};
  bool hasFileProperties = false;
  bool hasStreamProperties = false;
  bool encrypted = false;
  // The play time less the preroll in ms, rounded as TagLib rounds it.
  int lengthMs = 0;
  // The average bit rate in kbit/s of the last stream properties object.
  int bitrateKbps = 0;
  // The first audio stream's format.
  bool audioFound = false;
  int channels = 0;
  int sampleRate = 0;
  // Every stored value in header order.
  std::vector<AsfStoredValue> values;
};

enum class AsfStatus { Ok, NotAsf, Broken };

// True when Data begins with the Header Object's GUID.
bool IsAsfHeader(const unsigned char* data, std::size_t size);

// Parses the Header Object Data[0, Size), which must be the whole object as
// its size field gives it. Out holds what was read up to a failure.
AsfStatus ParseAsfHeader(const unsigned char* data, std::size_t size, AsfHeader& out);

// Where the Content Description Object stands in the Header Object
// Data[0, Size): its offset and its size. False when the header has none
// before a failure or does not begin as a header.
bool FindContentDescription(const unsigned char* data, std::size_t size, std::size_t& at, std::size_t& objectSize);

enum class AsfFileStatus { Ok, Missing, Unreadable, NotAsf, Broken };

// Reads the Header Object of the file named NativeName (its bytes as the
// system has them) whole, read-only, and parses it. FileSize receives the
// size of the file.
AsfFileStatus ReadAsfHeaderFile(const QByteArray& nativeName, AsfHeader& out, std::int64_t& fileSize);
// The same for a name of valid UTF-8.
AsfFileStatus ReadAsfHeaderFile(const QString& fileName, AsfHeader& out, std::int64_t& fileSize);

// The text TagLib gives for UTF-16 code units: the units themselves, or an
// empty text when they are no valid UTF-16 (an unpaired surrogate).
QString TextOfUnits(const QString& units);

}  // namespace platform::wma
