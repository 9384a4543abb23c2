#include "platform/wma/metadata_editor.h"

#include <QFile>

#include <taglib/asffile.h>
#include <taglib/asftag.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tfilestream.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/wma/asf_empty_texts.h"
#include "platform/wma/asf_header.h"

namespace platform::wma {

namespace {

// The content-description texts, which ASF keeps apart from the other attributes.
constexpr std::array<const char*, 5> kDescriptionNames = {"Title", "Author", "Copyright", "Description", "Rating"};

enum class Derived { Duration, FileSize, Bitrate };
constexpr std::array<const char*, 3> kDerivedNames = {"Duration", "FileSize", "Bitrate"};

// Far above any real header (large pictures included), as the reader has it.
constexpr long long kMaxHeaderSize = 512ll << 20;

// The Header Object of Stream whole; empty when its size field does not fit the file.
TagLib::ByteVector ReadHeaderObject(TagLib::FileStream& stream) {
  stream.seek(16);
  const long long size = stream.readBlock(8).toLongLong(false);
  if (size < 30 || size > stream.length() || size > kMaxHeaderSize) return {};
  stream.seek(0);
  return stream.readBlock(static_cast<unsigned long>(size));
}

TagLib::String ToTagLib(const QString& text) { return TagLib::String(text.toStdString(), TagLib::String::UTF8); }
QString FromTagLib(const TagLib::String& text) { return QString::fromStdString(text.to8Bit(true)); }

// TagLib keeps a text as UTF-16 code units, one per wchar_t; so do we, as a QString.
QString UnitsOf(const TagLib::String& text) {
  const std::wstring wide = text.toWString();
  QString units(static_cast<qsizetype>(wide.size()), Qt::Uninitialized);
  for (std::size_t i = 0; i < wide.size(); ++i)
    units[static_cast<qsizetype>(i)] = QChar(static_cast<char16_t>(wide[i]));
  return units;
}
TagLib::String TagLibOfUnits(const QString& units) {
  std::wstring wide(static_cast<std::size_t>(units.size()), L'\0');
  for (qsizetype i = 0; i < units.size(); ++i) wide[static_cast<std::size_t>(i)] = units[i].unicode();
  return TagLib::String(wide);
}

AttributeType TypeOf(const TagLib::ASF::Attribute& attribute) {
  switch (attribute.type()) {
    case TagLib::ASF::Attribute::UnicodeType:
      return AttributeType::String;
    case TagLib::ASF::Attribute::BytesType:
      return AttributeType::Binary;
    case TagLib::ASF::Attribute::BoolType:
      return AttributeType::Bool;
    case TagLib::ASF::Attribute::DWordType:
      return AttributeType::DWord;
    case TagLib::ASF::Attribute::QWordType:
      return AttributeType::QWord;
    case TagLib::ASF::Attribute::WordType:
      return AttributeType::Word;
    case TagLib::ASF::Attribute::GuidType:
      return AttributeType::Guid;
  }
  return AttributeType::Binary;
}

// A value set here lists as TagLib gives it back.
AttributeValue ValueOf(const TagLib::ASF::Attribute& attribute) {
  AttributeValue value;
  value.type = TypeOf(attribute);
  switch (value.type) {
    case AttributeType::String:
      value.text = FromTagLib(attribute.toString());
      break;
    case AttributeType::Bool:
      value.text = attribute.toBool() ? QStringLiteral("1") : QStringLiteral("0");
      break;
    case AttributeType::DWord:
      value.text = QString::number(attribute.toUInt());
      break;
    case AttributeType::QWord:
      value.text = QString::number(attribute.toULongLong());
      break;
    case AttributeType::Word:
      value.text = QString::number(attribute.toUShort());
      break;
    case AttributeType::Binary:
    case AttributeType::Guid: {
      const TagLib::ByteVector bytes = attribute.toByteVector();
      value.bytes = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
      break;
    }
  }
  return value;
}

// A value read from the file lists as TagLib reads it.
AttributeValue ValueOf(const AsfStoredValue& stored) {
  AttributeValue value;
  value.type = stored.type;
  switch (stored.type) {
    case AttributeType::String:
      value.text = TextOfUnits(stored.text);
      break;
    case AttributeType::Bool:
      value.text = stored.number != 0 ? QStringLiteral("1") : QStringLiteral("0");
      break;
    case AttributeType::DWord:
    case AttributeType::QWord:
    case AttributeType::Word:
      value.text = QString::number(stored.number);
      break;
    case AttributeType::Binary:
    case AttributeType::Guid:
      value.bytes = stored.bytes;
      break;
  }
  return value;
}

// Text as an attribute of Type; a number or flag that Text is not gives a text
// attribute, so the value is kept. Binary and GUID values cannot be given as text.
bool MakeAttribute(AttributeType type, const QString& text, TagLib::ASF::Attribute& out) {
  const QString t = text.trimmed();
  bool ok = false;
  switch (type) {
    case AttributeType::String:
      out = TagLib::ASF::Attribute(ToTagLib(text));
      return true;
    case AttributeType::Binary:
    case AttributeType::Guid:
      return false;
    case AttributeType::Bool:
      if (t == u"1" || t.compare(u"true", Qt::CaseInsensitive) == 0)
        out = TagLib::ASF::Attribute(true);
      else if (t == u"0" || t.compare(u"false", Qt::CaseInsensitive) == 0)
        out = TagLib::ASF::Attribute(false);
      else
        out = TagLib::ASF::Attribute(ToTagLib(text));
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

int HomeRank(AsfHome home) {
  switch (home) {
    case AsfHome::ExtendedContent:
      return 0;
    case AsfHome::Metadata:
      return 1;
    case AsfHome::MetadataLibrary:
      return 2;
  }
  return 2;
}

}  // namespace

struct MetadataEditor::State {
  QByteArray nativeName;
  QString fileName;  // as messages show it

  // The five texts as code units (empty: not set), and which ones Flush sets.
  std::array<QString, 5> descriptions;
  std::array<bool, 5> descriptionChanged{};
  std::array<bool, 5> descriptionStored{};  // the file stores the text, maybe empty
  std::array<AttributeValue, 3> derived;
  // Whether anything differs from the file: Flush writes nothing otherwise,
  // since TagLib's save rewrites the header, the five texts always among it.
  bool edited = false;

  struct Stored {
    QString key;   // the name's code units, as TagLib keys it
    QString name;  // the name as listed
    AttributeValue value;
    int stream = 0;
    int language = 0;
    // The value's place among the file's values of Key in header order, the
    // order TagLib lists them in; -1 for a value set here, held in Fresh.
    int origin = -1;
    std::optional<TagLib::ASF::Attribute> fresh;
  };
  std::vector<Stored> stored;              // by key, then by home, then stored order
  std::map<QString, unsigned> fileCounts;  // how many values of each key the file held

  // One listed value: a description text, a derived value or a stored one.
  struct Entry {
    enum class Kind { Description, Derived, Stored } kind;
    std::size_t which = 0;
  };
  // The listing of one stream, kept until a change.
  mutable bool listedValid = false;
  mutable int listedStream = 0;
  mutable std::vector<Entry> listed;

  void load(const AsfHeader& header, std::int64_t fileSize) {
    descriptions = header.descriptions;
    descriptionStored = header.descriptionStored;
    derived[0] = {AttributeType::QWord, QString::number(qint64(header.lengthMs) * 10000), {}};
    derived[1] = {AttributeType::QWord, QString::number(qint64(fileSize)), {}};
    derived[2] = {AttributeType::DWord, QString::number(qint64(header.bitrateKbps) * 1000), {}};
    struct Ranked {
      int rank;
      Stored value;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(header.values.size());
    for (const AsfStoredValue& v : header.values) {
      Stored s;
      s.key = v.name;
      s.name = TextOfUnits(v.name);
      s.value = ValueOf(v);
      s.stream = v.stream;
      s.language = v.language;
      s.origin = static_cast<int>(fileCounts[v.name]++);
      ranked.push_back({HomeRank(v.home), std::move(s)});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
      return a.value.key != b.value.key ? a.value.key < b.value.key : a.rank < b.rank;
    });
    stored.reserve(ranked.size());
    for (Ranked& r : ranked) stored.push_back(std::move(r.value));
  }

  void changed() const { listedValid = false; }

  // The empty texts that stay stored as empty: those the file stored so, untouched.
  std::array<bool, 5> keptEmpty() const {
    std::array<bool, 5> keep{};
    for (std::size_t i = 0; i < keep.size(); ++i) keep[i] = descriptionStored[i] && !descriptionChanged[i];
    return keep;
  }

  const std::vector<Entry>& entries(int stream) const {
    if (listedValid && listedStream == stream) return listed;
    listed.clear();
    if (stream == 0) {
      for (std::size_t i = 0; i < descriptions.size(); ++i) {
        if (!descriptions[i].isEmpty()) listed.push_back({Entry::Kind::Description, i});
      }
      for (std::size_t i = 0; i < derived.size(); ++i) listed.push_back({Entry::Kind::Derived, i});
    }
    for (std::size_t i = 0; i < stored.size(); ++i) {
      if (stored[i].stream == stream) listed.push_back({Entry::Kind::Stored, i});
    }
    listedValid = true;
    listedStream = stream;
    return listed;
  }

  QString nameOf(const Entry& entry) const {
    switch (entry.kind) {
      case Entry::Kind::Description:
        return QString::fromLatin1(kDescriptionNames[entry.which]);
      case Entry::Kind::Derived:
        return QString::fromLatin1(kDerivedNames[entry.which]);
      case Entry::Kind::Stored:
        return stored[entry.which].name;
    }
    return {};
  }

  AttributeValue valueOf(const Entry& entry) const {
    switch (entry.kind) {
      case Entry::Kind::Description:
        return {AttributeType::String, TextOfUnits(descriptions[entry.which]), {}};
      case Entry::Kind::Derived:
        return derived[entry.which];
      case Entry::Kind::Stored:
        return stored[entry.which].value;
    }
    return {};
  }

  void setDescription(std::size_t which, const QString& text) {
    const QString units = UnitsOf(ToTagLib(text));
    if (units == descriptions[which]) return;
    descriptions[which] = units;
    descriptionChanged[which] = true;
    edited = true;
    changed();
  }

  // TagLib's tag, as read from the file now, given the values listed here.
  // False (the tag untouched) when the file's attributes are no longer the
  // ones read at open, which would put other values in the places of ours.
  bool applyTo(TagLib::ASF::Tag& tag) const {
    const TagLib::ASF::AttributeListMap file = tag.attributeListMap();
    if (file.size() != fileCounts.size()) return false;
    for (auto it = file.begin(); it != file.end(); ++it) {
      const auto count = fileCounts.find(UnitsOf(it->first));
      if (count == fileCounts.end() || count->second != it->second.size()) return false;
    }
    TagLib::ASF::AttributeListMap map;
    for (const Stored& s : stored) {
      const TagLib::String key = TagLibOfUnits(s.key);
      map[key].append(s.origin >= 0 ? file[key][static_cast<unsigned>(s.origin)] : *s.fresh);
    }
    tag.attributeListMap() = map;
    for (std::size_t i = 0; i < descriptions.size(); ++i) {
      if (!descriptionChanged[i]) continue;
      const TagLib::String text = TagLibOfUnits(descriptions[i]);
      switch (i) {
        case 0:
          tag.setTitle(text);
          break;
        case 1:
          tag.setArtist(text);
          break;
        case 2:
          tag.setCopyright(text);
          break;
        case 3:
          tag.setComment(text);
          break;
        case 4:
          tag.setRating(text);
          break;
      }
    }
    return true;
  }
};

MetadataEditor::MetadataEditor() = default;
MetadataEditor::~MetadataEditor() = default;

bool MetadataEditor::open(const QString& fileName) { return open(QFile::encodeName(fileName), fileName); }

bool MetadataEditor::open(const QByteArray& nativeName, const QString& fileName) {
  close();
  error_.clear();
  format_ = StreamFormat();
  try {
    return read(nativeName, fileName);
  } catch (const std::exception& e) {
    state_.reset();
    error_ = QString::fromLocal8Bit(e.what());
    return false;
  }
}

bool MetadataEditor::read(const QByteArray& nativeName, const QString& fileName) {
  AsfHeader header;
  std::int64_t fileSize = 0;
  const AsfFileStatus status = ReadAsfHeaderFile(nativeName, header, fileSize);
  if (status == AsfFileStatus::Ok || status == AsfFileStatus::Broken)
    format_ = {true, header.audioFound, header.channels, header.sampleRate};
  switch (status) {
    case AsfFileStatus::Ok:
      break;
    case AsfFileStatus::Missing:
      error_ = QStringLiteral("%1 does not exist").arg(fileName);
      return false;
    case AsfFileStatus::Unreadable:
      error_ = QStringLiteral("Unable to read %1").arg(fileName);
      return false;
    case AsfFileStatus::NotAsf:
      error_ = QStringLiteral("%1 is no ASF file").arg(fileName);
      return false;
    case AsfFileStatus::Broken:
      error_ = QStringLiteral("%1 has a broken ASF header").arg(fileName);
      return false;
  }
  // Without these two objects there is no stream to speak of.
  if (!header.hasFileProperties || !header.hasStreamProperties) {
    error_ = QStringLiteral("%1 is no ASF file").arg(fileName);
    return false;
  }
  if (header.encrypted) {
    error_ = QStringLiteral("%1 is encrypted").arg(fileName);
    return false;
  }
  state_ = std::make_unique<State>();
  state_->nativeName = nativeName;
  state_->fileName = fileName;
  state_->load(header, fileSize);
  return true;
}

bool MetadataEditor::flush(const QString& copy) {
  return flushNative(copy.isEmpty() ? QByteArray() : QFile::encodeName(copy));
}

bool MetadataEditor::flushNative(const QByteArray& nativeCopy) {
  if (!state_) return false;
  if (!state_->edited) return true;
  const QString& fileName = state_->fileName;
  try {
    const QByteArray name = nativeCopy.isEmpty() ? state_->nativeName : nativeCopy;
    // TagLib renders the new header from the old one in memory; it takes the
    // old one's place once its empty texts are out.
    TagLib::FileStream target(name.constData());
    const TagLib::ByteVector header =
        target.isOpen() && !target.readOnly() ? ReadHeaderObject(target) : TagLib::ByteVector();
    TagLib::ByteVectorStream rendered(header);
    TagLib::ASF::File file(&rendered, false);
    if (header.isEmpty() || !file.isValid() || file.tag() == nullptr || file.readOnly()) {
      error_ = QStringLiteral("Unable to write to %1").arg(fileName);
      return false;
    }
    if (!state_->applyTo(*file.tag())) {
      error_ = QStringLiteral("The attributes of %1 changed since it was read").arg(fileName);
      return false;
    }
    if (!file.save()) {
      error_ = QStringLiteral("Unable to write to %1").arg(fileName);
      return false;
    }
    const TagLib::ByteVector& bytes = *rendered.data();
    const QByteArray written =
        WithoutEmptyTexts(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())), state_->keptEmpty());
    target.insert(TagLib::ByteVector(written.constData(), static_cast<unsigned int>(written.size())), 0, header.size());
    return true;
  } catch (const std::exception& e) {
    error_ = QString::fromLocal8Bit(e.what());
    return false;
  }
}

void MetadataEditor::close() { state_.reset(); }

bool MetadataEditor::hasChanges() const { return state_ && state_->edited; }

bool MetadataEditor::isOpen() const { return state_ != nullptr; }

int MetadataEditor::attributeCount(int stream) const {
  return state_ ? static_cast<int>(state_->entries(stream).size()) : 0;
}

bool MetadataEditor::attributeByIndex(int stream, int index, QString& name, AttributeValue& value) const {
  if (!state_ || index < 0) return false;
  const auto& list = state_->entries(stream);
  if (static_cast<std::size_t>(index) >= list.size()) return false;
  name = state_->nameOf(list[index]);
  value = state_->valueOf(list[index]);
  return true;
}

QList<int> MetadataEditor::attributeIndices(int stream, const QString& name) const {
  QList<int> indices;
  if (!state_) return indices;
  const auto& list = state_->entries(stream);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (state_->nameOf(list[i]).compare(name, Qt::CaseInsensitive) == 0) indices.append(static_cast<int>(i));
  }
  return indices;
}

bool MetadataEditor::modifyAttribute(int stream, int index, const QString& text) {
  if (!state_ || index < 0) return false;
  const auto& list = state_->entries(stream);
  if (static_cast<std::size_t>(index) >= list.size()) return false;
  const State::Entry entry = list[index];
  switch (entry.kind) {
    case State::Entry::Kind::Derived:
      return false;
    case State::Entry::Kind::Description:
      state_->setDescription(entry.which, text);
      return true;
    case State::Entry::Kind::Stored: {
      State::Stored& old = state_->stored[entry.which];
      TagLib::ASF::Attribute changed;
      if (!MakeAttribute(old.value.type, text, changed)) return false;
      changed.setStream(old.stream);
      changed.setLanguage(old.language);
      const AttributeValue value = ValueOf(changed);
      // The same value keeps the one stored, as it was stored.
      if (value.type == old.value.type && value.text == old.value.text && value.bytes == old.value.bytes) return true;
      old.value = value;
      old.fresh = changed;
      old.origin = -1;
      state_->edited = true;
      state_->changed();
      return true;
    }
  }
  return false;
}

bool MetadataEditor::addAttribute(int stream, const QString& name, AttributeType type, const QString& text,
                                  int* index) {
  if (!state_ || name.isEmpty()) return false;
  if (stream == 0) {
    for (std::size_t i = 0; i < kDescriptionNames.size(); ++i) {
      if (name.compare(QLatin1String(kDescriptionNames[i]), Qt::CaseInsensitive) != 0) continue;
      // The content description holds one value per text.
      if (!state_->descriptions[i].isEmpty() || type != AttributeType::String || text.isEmpty()) return false;
      state_->setDescription(i, text);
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
  // A second value joins the values already stored under that name (in any
  // case), after the last of them; a new name takes its place by name.
  std::vector<State::Stored>& stored = state_->stored;
  auto same = std::find_if(stored.begin(), stored.end(),
                           [&name](const State::Stored& s) { return s.name.compare(name, Qt::CaseInsensitive) == 0; });
  State::Stored value;
  value.key = same != stored.end() ? same->key : UnitsOf(ToTagLib(name));
  value.name = TextOfUnits(value.key);
  value.value = ValueOf(attribute);
  value.stream = stream;
  value.fresh = attribute;
  auto at = std::upper_bound(stored.begin(), stored.end(), value.key,
                             [](const QString& key, const State::Stored& s) { return key < s.key; });
  const QString listedName = value.name;
  stored.insert(at, std::move(value));
  state_->edited = true;
  state_->changed();
  if (index != nullptr) {
    const QList<int> indices = attributeIndices(stream, listedName);
    *index = indices.isEmpty() ? -1 : indices.last();
  }
  return true;
}

bool MetadataEditor::deleteAttribute(int stream, int index) {
  if (!state_ || index < 0) return false;
  const auto& list = state_->entries(stream);
  if (static_cast<std::size_t>(index) >= list.size()) return false;
  const State::Entry entry = list[index];
  switch (entry.kind) {
    case State::Entry::Kind::Derived:
      return false;
    case State::Entry::Kind::Description:
      state_->setDescription(entry.which, QString());
      return true;
    case State::Entry::Kind::Stored:
      state_->stored.erase(state_->stored.begin() + static_cast<std::ptrdiff_t>(entry.which));
      state_->edited = true;
      state_->changed();
      return true;
  }
  return false;
}

}  // namespace platform::wma
