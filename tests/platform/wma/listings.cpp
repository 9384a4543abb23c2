/*
 * Lists every ASF attribute of a WMA file as one text line, in two ways that can be compared line
 * for line: once through TagLib and once through the editor. TagLibListing makes TagLib's order
 * match the editor's before it lists anything. Stream 0 also gets the description texts and three
 * stream values that TagLib keeps apart from its attribute map. Both listings format their values
 * through Line, so equal values give equal lines.
 */
#include "tests/platform/wma/listings.h"

#include <QCryptographicHash>
#include <QFile>

#include <taglib/asffile.h>
#include <taglib/asftag.h>

#include <iterator>

#include "platform/wma/metadata_editor.h"

namespace wma_tests {

namespace {

// to8Bit(true) asks TagLib for UTF-8, which fromStdString then reads as UTF-8.
QString FromTagLib(const TagLib::String& text) { return QString::fromStdString(text.to8Bit(true)); }

int TypeOf(const TagLib::ASF::Attribute& attribute) {
  // The editor's AttributeType order: String, DWord, QWord, Word, Bool, Binary, Guid.
  switch (attribute.type()) {
    case TagLib::ASF::Attribute::UnicodeType:
      return 0;
    case TagLib::ASF::Attribute::DWordType:
      return 1;
    case TagLib::ASF::Attribute::QWordType:
      return 2;
    case TagLib::ASF::Attribute::WordType:
      return 3;
    case TagLib::ASF::Attribute::BoolType:
      return 4;
    case TagLib::ASF::Attribute::BytesType:
      return 5;
    case TagLib::ASF::Attribute::GuidType:
      return 6;
  }
  // Reached only for a type outside the cases above, which is then listed like Binary.
  return 5;
}

// Bytes of at most 100 are shown in full hex, so {0x01, 0x02} becomes "0102" and no bytes leave
// the last field empty. Longer values become e.g. "4096 bytes, sha1 <40 hex digits>". The
// two-argument arg fills %5 and %6 in one call.
QString Line(int stream, int index, const QString& name, int type, const QString& text, const QByteArray& bytes) {
  // Large values by their digest, so that a difference stays readable.
  const QByteArray shown = bytes.size() > 100 ? QByteArray::number(bytes.size()) + " bytes, sha1 " +
                                                    QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()
                                              : bytes.toHex();
  return QStringLiteral("%1|%2|%3|%4|%5|%6")
      .arg(stream)
      .arg(index)
      .arg(name)
      .arg(type)
      .arg(text, QString::fromLatin1(shown));
}

}  // namespace

QStringList TagLibListing(const QString& path, int maxStream) {
  const QByteArray name = QFile::encodeName(path);
  // Passing true reads the audio properties, which the encryption check and the stream values
  // below need.
  TagLib::ASF::File file(name.constData(), true, TagLib::AudioProperties::Average);
  // A file TagLib cannot read, one without a tag, and an encrypted one all give the single line
  // "error".
  if (!file.isValid() || file.tag() == nullptr ||
      (file.audioProperties() != nullptr && file.audioProperties()->isEncrypted()))
    return {QStringLiteral("error")};
  TagLib::ASF::Tag* tag = file.tag();
  // TagLib lists the values of a name with the first one read moved to the
  // end; the editor moved it back.
  TagLib::ASF::AttributeListMap& map = tag->attributeListMap();
  for (auto it = map.begin(); it != map.end(); ++it) {
    // A name with only one value has nothing to reorder.
    if (it->second.size() < 2) continue;
    TagLib::ASF::AttributeList values = it->second;
    // Example: a list Pop, Jazz, Rock becomes Rock, Pop, Jazz once its last value is moved to the
    // front.
    const TagLib::ASF::Attribute first = values.back();
    values.erase(std::prev(values.end()));
    values.prepend(first);
    it->second = values;
  }
  QStringList lines;
  for (int stream = 0; stream <= maxStream; ++stream) {
    // One counter per stream, shared by the description texts, the stream values and the
    // attributes, so indices run on without gaps.
    int index = 0;
    if (stream == 0) {
      const TagLib::String texts[] = {tag->title(), tag->artist(), tag->copyright(), tag->comment(), tag->rating()};
      const char* names[] = {"Title", "Author", "Copyright", "Description", "Rating"};
      for (int i = 0; i < 5; ++i) {
        // Empty description texts are left out and take no index. All of them are listed as type
        // 0, String.
        if (!texts[i].isEmpty()) lines << Line(0, index++, names[i], 0, FromTagLib(texts[i]), {});
      }
      const TagLib::ASF::Properties* p = file.audioProperties();
      // Milliseconds times 10000 gives 100-ns units, e.g. 2000 ms → 20000000, listed as type 2,
      // QWord. Without audio properties the value is 0.
      lines << Line(0, index++, "Duration", 2, QString::number(p ? qint64(p->lengthInMilliseconds()) * 10000 : 0), {});
      lines << Line(0, index++, "FileSize", 2, QString::number(qint64(file.length())), {});
      // TagLib's bitrate is in kbit/s; 128 becomes 128000, listed as type 1, DWord.
      lines << Line(0, index++, "Bitrate", 1, QString::number(p ? qint64(p->bitrate()) * 1000 : 0), {});
    }
    // The whole map is walked again for each stream, keeping only the values stored for that
    // stream. Values of streams above maxStream are never listed.
    for (auto it = map.begin(); it != map.end(); ++it) {
      for (const TagLib::ASF::Attribute& a : it->second) {
        if (a.stream() != stream) continue;
        QString text;
        QByteArray bytes;
        switch (a.type()) {
          case TagLib::ASF::Attribute::UnicodeType:
            text = FromTagLib(a.toString());
            break;
          case TagLib::ASF::Attribute::BoolType:
            text = a.toBool() ? "1" : "0";
            break;
          case TagLib::ASF::Attribute::DWordType:
            text = QString::number(a.toUInt());
            break;
          case TagLib::ASF::Attribute::QWordType:
            text = QString::number(a.toULongLong());
            break;
          case TagLib::ASF::Attribute::WordType:
            text = QString::number(a.toUShort());
            break;
          case TagLib::ASF::Attribute::BytesType:
          case TagLib::ASF::Attribute::GuidType: {
            const TagLib::ByteVector v = a.toByteVector();
            bytes = QByteArray(v.data(), static_cast<qsizetype>(v.size()));
            break;
          }
        }
        // The index keeps counting on from the stream values, so stream 0's first attribute
        // follows Bitrate.
        lines << Line(stream, index++, FromTagLib(it->first), TypeOf(a), text, bytes);
      }
    }
  }
  return lines;
}

QStringList EditorListing(const QString& path, int maxStream) {
  platform::wma::MetadataEditor editor;
  if (!editor.open(path)) return {QStringLiteral("error")};
  QStringList lines;
  for (int stream = 0; stream <= maxStream; ++stream) {
    // The editor numbers values per stream itself, so its own index i is used directly.
    for (int i = 0; i < editor.attributeCount(stream); ++i) {
      QString name;
      platform::wma::AttributeValue value;
      // A failed lookup adds a "missing" line and then still lists the empty name and default
      // value, so the mismatch shows up in the comparison.
      if (!editor.attributeByIndex(stream, i, name, value)) lines << QStringLiteral("missing %1").arg(i);
      lines << Line(stream, i, name, static_cast<int>(value.type), value.text, value.bytes);
    }
  }
  return lines;
}

}  // namespace wma_tests
