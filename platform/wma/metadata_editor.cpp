#include "platform/wma/metadata_editor.h"

#include <QFile>

#include <taglib/asffile.h>
#include <taglib/asftag.h>

#include <array>
#include <iterator>
#include <limits>
#include <vector>

namespace platform::wma {

namespace {

// The content-description texts, which ASF keeps apart from the other attributes.
enum class Description { Title, Author, Copyright, Comment, Rating };
struct DescriptionName {
  Description field;
  const char* name;
};
constexpr std::array<DescriptionName, 5> kDescriptions = {{{Description::Title, "Title"},
                                                          {Description::Author, "Author"},
                                                          {Description::Copyright, "Copyright"},
                                                          {Description::Comment, "Description"},
                                                          {Description::Rating, "Rating"}}};

enum class Derived { Duration, FileSize, Bitrate };
constexpr std::array<const char*, 3> kDerivedNames = {"Duration", "FileSize", "Bitrate"};

TagLib::String ToTagLib(const QString& text) { return TagLib::String(text.toStdString(), TagLib::String::UTF8); }
QString FromTagLib(const TagLib::String& text) { return QString::fromStdString(text.to8Bit(true)); }

AttributeType TypeOf(const TagLib::ASF::Attribute& attribute) {
  switch (attribute.type()) {
    case TagLib::ASF::Attribute::UnicodeType: return AttributeType::String;
    case TagLib::ASF::Attribute::BytesType: return AttributeType::Binary;
    case TagLib::ASF::Attribute::BoolType: return AttributeType::Bool;
    case TagLib::ASF::Attribute::DWordType: return AttributeType::DWord;
    case TagLib::ASF::Attribute::QWordType: return AttributeType::QWord;
    case TagLib::ASF::Attribute::WordType: return AttributeType::Word;
    case TagLib::ASF::Attribute::GuidType: return AttributeType::Guid;
  }
  return AttributeType::Binary;
}

AttributeValue ValueOf(const TagLib::ASF::Attribute& attribute) {
  AttributeValue value;
  value.type = TypeOf(attribute);
  switch (value.type) {
    case AttributeType::String: value.text = FromTagLib(attribute.toString()); break;
    case AttributeType::Bool: value.text = attribute.toBool() ? QStringLiteral("1") : QStringLiteral("0"); break;
    case AttributeType::DWord: value.text = QString::number(attribute.toUInt()); break;
    case AttributeType::QWord: value.text = QString::number(attribute.toULongLong()); break;
    case AttributeType::Word: value.text = QString::number(attribute.toUShort()); break;
    case AttributeType::Binary:
    case AttributeType::Guid: {
      const TagLib::ByteVector bytes = attribute.toByteVector();
      value.bytes = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
      break;
    }
  }
  return value;
}

// Text as an attribute of Type; a number or flag that Text is not gives a text
// attribute, so the value is kept. Binary and GUID values cannot be given as text.
bool MakeAttribute(AttributeType type, const QString& text, TagLib::ASF::Attribute& out) {
  const QString t = text.trimmed();
  bool ok = false;
  switch (type) {
    case AttributeType::String: out = TagLib::ASF::Attribute(ToTagLib(text)); return true;
    case AttributeType::Binary:
    case AttributeType::Guid: return false;
    case AttributeType::Bool:
      if (t == u"1" || t.compare(u"true", Qt::CaseInsensitive) == 0) out = TagLib::ASF::Attribute(true);
      else if (t == u"0" || t.compare(u"false", Qt::CaseInsensitive) == 0) out = TagLib::ASF::Attribute(false);
      else out = TagLib::ASF::Attribute(ToTagLib(text));
      return true;
    case AttributeType::DWord: {
      const uint v = t.toUInt(&ok);
      out = ok ? TagLib::ASF::Attribute(static_cast<unsigned int>(v)) : TagLib::ASF::Attribute(ToTagLib(text));
      return true;
    }
    case AttributeType::QWord: {
      const qulonglong v = t.toULongLong(&ok);
      out = ok ? TagLib::ASF::Attribute(static_cast<unsigned long long>(v)) : TagLib::ASF::Attribute(ToTagLib(text));
      return true;
    }
    case AttributeType::Word: {
      const ushort v = t.toUShort(&ok);
      out = ok ? TagLib::ASF::Attribute(static_cast<unsigned short>(v)) : TagLib::ASF::Attribute(ToTagLib(text));
      return true;
    }
  }
  return false;
}

}  // namespace

struct MetadataEditor::State {
  std::unique_ptr<TagLib::ASF::File> file;

  // One listed value: a description text, a derived value or a stored one
  // (the Position-th value of Key's list).
  struct Entry {
    enum class Kind { Description, Derived, Stored } kind;
    int which = 0;
    TagLib::String key;
    unsigned position = 0;
  };

  TagLib::ASF::Tag* tag() const { return file->tag(); }

  TagLib::String description(Description field) const {
    switch (field) {
      case Description::Title: return tag()->title();
      case Description::Author: return tag()->artist();
      case Description::Copyright: return tag()->copyright();
      case Description::Comment: return tag()->comment();
      case Description::Rating: return tag()->rating();
    }
    return {};
  }

  void setDescription(Description field, const TagLib::String& text) {
    switch (field) {
      case Description::Title: tag()->setTitle(text); break;
      case Description::Author: tag()->setArtist(text); break;
      case Description::Copyright: tag()->setCopyright(text); break;
      case Description::Comment: tag()->setComment(text); break;
      case Description::Rating: tag()->setRating(text); break;
    }
  }

  std::vector<Entry> entries(int stream) const {
    std::vector<Entry> list;
    if (stream == 0) {
      for (std::size_t i = 0; i < kDescriptions.size(); ++i) {
        if (!description(kDescriptions[i].field).isEmpty())
          list.push_back({Entry::Kind::Description, static_cast<int>(i), {}, 0});
      }
      for (std::size_t i = 0; i < kDerivedNames.size(); ++i)
        list.push_back({Entry::Kind::Derived, static_cast<int>(i), {}, 0});
    }
    const TagLib::ASF::AttributeListMap& map = tag()->attributeListMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
      for (unsigned i = 0; i < it->second.size(); ++i) {
        if (it->second[i].stream() == stream) list.push_back({Entry::Kind::Stored, 0, it->first, i});
      }
    }
    return list;
  }

  QString nameOf(const Entry& entry) const {
    switch (entry.kind) {
      case Entry::Kind::Description: return QString::fromLatin1(kDescriptions[entry.which].name);
      case Entry::Kind::Derived: return QString::fromLatin1(kDerivedNames[entry.which]);
      case Entry::Kind::Stored: return FromTagLib(entry.key);
    }
    return {};
  }

  AttributeValue valueOf(const Entry& entry) const {
    AttributeValue value;
    switch (entry.kind) {
      case Entry::Kind::Description:
        value.text = FromTagLib(description(kDescriptions[entry.which].field));
        break;
      case Entry::Kind::Derived: {
        const TagLib::ASF::Properties* properties = file->audioProperties();
        switch (static_cast<Derived>(entry.which)) {
          case Derived::Duration:
            value.type = AttributeType::QWord;
            value.text = QString::number(properties ? qint64(properties->lengthInMilliseconds()) * 10000 : 0);
            break;
          case Derived::FileSize:
            value.type = AttributeType::QWord;
            value.text = QString::number(qint64(file->length()));
            break;
          case Derived::Bitrate:
            value.type = AttributeType::DWord;
            value.text = QString::number(properties ? qint64(properties->bitrate()) * 1000 : 0);
            break;
        }
        break;
      }
      case Entry::Kind::Stored:
        value = ValueOf(tag()->attributeListMap()[entry.key][entry.position]);
        break;
    }
    return value;
  }
};

MetadataEditor::MetadataEditor() = default;
MetadataEditor::~MetadataEditor() = default;

bool MetadataEditor::open(const QString& fileName) {
  close();
  error_.clear();
  try {
    const QByteArray name = QFile::encodeName(fileName);
    if (!QFile::exists(fileName)) {
      error_ = QStringLiteral("%1 does not exist").arg(fileName);
      return false;
    }
    auto file = std::make_unique<TagLib::ASF::File>(name.constData(), true, TagLib::AudioProperties::Average);
    if (!file->isValid() || file->tag() == nullptr) {
      error_ = QStringLiteral("%1 is no ASF file").arg(fileName);
      return false;
    }
    if (file->audioProperties() != nullptr && file->audioProperties()->isEncrypted()) {
      error_ = QStringLiteral("%1 is encrypted").arg(fileName);
      return false;
    }
    // TagLib 1.13 lists the values of a name with the first stored value
    // moved to the end ("A B C" reads as "B C A") and writes them in list
    // order, so every save would reorder them. Moving the last one back to the
    // front keeps the file's order, and index 0 is the first stored value.
    TagLib::ASF::AttributeListMap& map = file->tag()->attributeListMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
      if (it->second.size() < 2) continue;
      TagLib::ASF::AttributeList values = it->second;
      const TagLib::ASF::Attribute first = values.back();
      values.erase(std::prev(values.end()));
      values.prepend(first);
      it->second = values;
    }
    state_ = std::make_unique<State>();
    state_->file = std::move(file);
    return true;
  } catch (const std::exception& e) {
    error_ = QString::fromLocal8Bit(e.what());
    return false;
  }
}

bool MetadataEditor::flush() {
  if (!state_) return false;
  try {
    if (state_->file->readOnly() || !state_->file->save()) {
      error_ = QStringLiteral("Unable to write to %1").arg(QFile::decodeName(state_->file->name()));
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    error_ = QString::fromLocal8Bit(e.what());
    return false;
  }
}

void MetadataEditor::close() { state_.reset(); }

bool MetadataEditor::isOpen() const { return state_ != nullptr; }

int MetadataEditor::attributeCount(int stream) const {
  return state_ ? static_cast<int>(state_->entries(stream).size()) : 0;
}

bool MetadataEditor::attributeByIndex(int stream, int index, QString& name, AttributeValue& value) const {
  if (!state_ || index < 0) return false;
  const auto list = state_->entries(stream);
  if (static_cast<std::size_t>(index) >= list.size()) return false;
  name = state_->nameOf(list[index]);
  value = state_->valueOf(list[index]);
  return true;
}

QList<int> MetadataEditor::attributeIndices(int stream, const QString& name) const {
  QList<int> indices;
  if (!state_) return indices;
  const auto list = state_->entries(stream);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (state_->nameOf(list[i]).compare(name, Qt::CaseInsensitive) == 0) indices.append(static_cast<int>(i));
  }
  return indices;
}

bool MetadataEditor::modifyAttribute(int stream, int index, const QString& text) {
  if (!state_ || index < 0) return false;
  const auto list = state_->entries(stream);
  if (static_cast<std::size_t>(index) >= list.size()) return false;
  const State::Entry& entry = list[index];
  switch (entry.kind) {
    case State::Entry::Kind::Derived: return false;
    case State::Entry::Kind::Description:
      state_->setDescription(kDescriptions[entry.which].field, ToTagLib(text));
      return true;
    case State::Entry::Kind::Stored: {
      TagLib::ASF::AttributeList values = state_->tag()->attribute(entry.key);
      const TagLib::ASF::Attribute& old = values[entry.position];
      TagLib::ASF::Attribute changed;
      if (!MakeAttribute(TypeOf(old), text, changed)) return false;
      changed.setStream(old.stream());
      changed.setLanguage(old.language());
      values[entry.position] = changed;
      state_->tag()->setAttribute(entry.key, values);
      return true;
    }
  }
  return false;
}

bool MetadataEditor::addAttribute(int stream, const QString& name, AttributeType type, const QString& text,
                                  int* index) {
  if (!state_ || name.isEmpty()) return false;
  if (stream == 0) {
    for (const DescriptionName& d : kDescriptions) {
      if (name.compare(QLatin1String(d.name), Qt::CaseInsensitive) != 0) continue;
      // The content description holds one value per text.
      if (!state_->description(d.field).isEmpty() || type != AttributeType::String || text.isEmpty()) return false;
      state_->setDescription(d.field, ToTagLib(text));
      if (index != nullptr) *index = attributeIndices(stream, name).value(0, -1);
      return true;
    }
    for (const char* derived : kDerivedNames) {
      if (name.compare(QLatin1String(derived), Qt::CaseInsensitive) == 0) return false;
    }
  }
  TagLib::ASF::Attribute attribute;
  if (!MakeAttribute(type, text, attribute)) return false;
  attribute.setStream(stream);
  // A second value joins the values already stored under that name (in any case).
  TagLib::String key = ToTagLib(name);
  const TagLib::ASF::AttributeListMap& map = state_->tag()->attributeListMap();
  for (auto it = map.begin(); it != map.end(); ++it) {
    if (FromTagLib(it->first).compare(name, Qt::CaseInsensitive) == 0) {
      key = it->first;
      break;
    }
  }
  state_->tag()->addAttribute(key, attribute);
  if (index != nullptr) {
    const QList<int> indices = attributeIndices(stream, FromTagLib(key));
    *index = indices.isEmpty() ? -1 : indices.last();
  }
  return true;
}

bool MetadataEditor::deleteAttribute(int stream, int index) {
  if (!state_ || index < 0) return false;
  const auto list = state_->entries(stream);
  if (static_cast<std::size_t>(index) >= list.size()) return false;
  const State::Entry& entry = list[index];
  switch (entry.kind) {
    case State::Entry::Kind::Derived: return false;
    case State::Entry::Kind::Description:
      state_->setDescription(kDescriptions[entry.which].field, TagLib::String());
      return true;
    case State::Entry::Kind::Stored: {
      TagLib::ASF::AttributeList values = state_->tag()->attribute(entry.key);
      values.erase(std::next(values.begin(), entry.position));
      if (values.isEmpty()) state_->tag()->removeItem(entry.key);
      else state_->tag()->setAttribute(entry.key, values);
      return true;
    }
  }
  return false;
}

}  // namespace platform::wma
