// An edit in the tag editor changes what it names and nothing else, as other
// programs read the files.
//
// Over the tag corpus (tests/fixtures/tag_corpus/make_tag_corpus.py: every
// format the facade writes, tagged by mutagen), each file goes the way of a
// real edit: the facade reads it, the editor shows it (FormShow), one field is
// changed in its control, the editor is read back (TakeEditorSnapshot), the
// record is built (BuildEditedTags) and written (TVELQTag::WriteTAG). What
// mutagen reads before and after (tests/fixtures/tag_corpus/tag_view.py, with
// the decoded audio's MD5) must differ exactly by that change.
//
// ORBELANTO_TAG_PROPERTY_KEEP=/tmp/corpus keeps the last corpus and its views.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <functional>
#include <map>

#include "core/folders.h"
#include "media/tags/tag_facade.h"
#include "media/tags/tag_options.h"
#include "platform/ini/ini_file.h"
#include "tests/support/peer_tools.h"
#include "tests/support/widget_application.h"
#include "ui/operations/dialogs/edit_filename_dialog.h"
#include "ui/operations/dialogs/edit_songs_dialog.h"
#include "ui/operations/dialogs/edit_songs_snapshot.h"
#include "ui/operations/dialogs/field_marks.h"
#include "ui/operations/tag_editor/edited_tags.h"
#include "ui/operations/tag_editor/rename_templates.h"

namespace {

using media::tags::TVELQTag;
using test_support::RunTool;
using ui::tag_editor::ApplyMode;
using ui::tag_editor::EditedTags;
using ui::tag_editor::TagStripSettings;

const QString kPython = QStringLiteral("/usr/bin/python3");
constexpr int kCorpusTimeoutMs = 10 * 60 * 1000;

QString Script(const char* name) {
  return QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/fixtures/tag_corpus/") + QString::fromLatin1(name);
}

QByteArray FileHash(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The settings the program starts with: performer, conductor and composer
// not shown; lyrics, other items and pictures removed.
TagStripSettings DefaultStrips() { return {false, false, false, true, true, true}; }

// What the tag editor is given for one song of an album, as the edit command
// gathers it: the album row holds the values its songs share, "<..>" where they differ.
ui::EditSongsInput InputFor(const QList<core::TTAGRec>& albumSongs, int last, int selectedSongs) {
  const core::TTAGRec& r = albumSongs[last];
  auto shared = [&](QString core::TTAGRec::*field) {
    QString value = albumSongs.first().*field;
    for (const core::TTAGRec& song : albumSongs) {
      if (song.*field != value) return QStringLiteral("<..>");
    }
    return value;
  };
  ui::EditSongsInput input;
  input.record = r;
  input.albumRow.album = shared(&core::TTAGRec::album);
  input.albumRow.artist = ui::tag_editor::AlbumRowArtist(albumSongs.first());
  input.albumRow.conductor = shared(&core::TTAGRec::conductor);
  input.albumRow.performer = shared(&core::TTAGRec::performer);
  input.albumRow.composer = shared(&core::TTAGRec::composer);
  input.albumRow.released = shared(&core::TTAGRec::released);
  input.albumRow.years = shared(&core::TTAGRec::year);
  input.albumRow.genre = shared(&core::TTAGRec::genre);
  input.albumRow.groups = shared(&core::TTAGRec::group);
  input.albumRow.mood = shared(&core::TTAGRec::mood);
  input.albumRow.rating = r.albumrating;
  // The counts the selection does not share show "--": the walk compares every selected song.
  const core::TTAGRec& first = albumSongs.first();
  auto count = [&](QString core::TTAGRec::*field) {
    return shared(field) == u"<..>" ? r.*field + QStringLiteral("?") : first.*field;
  };
  input.songRow = {first.artist, count(&core::TTAGRec::tracks), count(&core::TTAGRec::discs),
                   count(&core::TTAGRec::disc)};
  input.SelectedAlbumCount = 1;
  input.SelectedSongCount = selectedSongs;
  input.songsTableRowCount = 20;  // the album holds more songs than are selected
  auto& o = input.options;
  o.SHOW_Conductor = o.SHOW_Composer = o.SHOW_Performer = o.SHOW_Group = o.SHOW_Mood = o.SHOW_Archive =
      o.SHOW_Released = o.SHOW_Lyrics = o.SHOW_Art = true;
  return input;
}

void Type(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  ui::field_marks::SetModified(edit, true);
}

// One edit of the table: what the user does in the editor, and the fields
// mutagen must show changed afterwards (null: gone).
struct Edit {
  const char* kind;
  std::function<void(ui::TEditSongs1&)> act;
  QJsonObject expected;
};

std::vector<Edit> EditTable() {
  const QString genre = QStringLiteral("Jazz Fusion");
  const QString album = QStringLiteral("Ñ");
  const auto setGenre = [genre](ui::TEditSongs1& e) {
    e.ID3Genre->setEditText(genre);
    ui::field_marks::SetModified(e.ID3Genre, true);
  };
  const auto setYear = [](ui::TEditSongs1& e) { Type(e.ID3Year, QStringLiteral("2003-05-17")); };
  const auto setTrack = [](ui::TEditSongs1& e) {
    Type(e.ID3Track, QStringLiteral("7"));
    Type(e.ID3Tracks, QStringLiteral("12"));
  };
  const auto setAlbum = [album](ui::TEditSongs1& e) { Type(e.ID3Album, album); };
  const auto clearComment = [](ui::TEditSongs1& e) {
    e.ID3Comment->clear();
    ui::field_marks::SetModified(e.ID3Comment, true);
  };
  const auto setTitle = [](ui::TEditSongs1& e) { Type(e.ID3Title, QStringLiteral("Ñandú Song")); };
  const QJsonObject track{{"track", "7"}, {"tracks", "12"}};
  return {
      {"mp3-id3v23", setYear, {{"date", "2003-05-17"}}},
      {"mp3-id3v24", setGenre, {{"genre", genre}}},
      {"mp3-ape", setTrack, track},
      {"mp3-id3v1", setAlbum, {{"album", album}}},
      {"aac-id3v2", clearComment, {{"comment", QJsonValue::Null}}},
      {"flac", setTrack, track},
      {"ogg", setTitle, {{"title", "Ñandú Song"}}},
      {"wv", setAlbum, {{"album", album}}},
      {"m4a", clearComment, {{"comment", QJsonValue::Null}}},
      {"wma", setGenre, {{"genre", genre}}},
  };
}

class TagApplyPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::EnsureWidgetApplication();
    core::PluginsFolder = QFileInfo(QStringLiteral(ORBELANTO_MP4READ_PLUGIN)).absolutePath() + u'/';
    media::tags::IndexWithoutDirectory = false;
    ASSERT_TRUE(temporary_.isValid());
    settings_ = std::make_unique<platform::ini::IniFile>(temporary_.filePath(QStringLiteral("settings.ini")));
  }

  // "Clear one-line comment" as the editor reads it from the settings.
  void ClearOneLineComments(bool on) { ASSERT_TRUE(ui::tag_editor::WriteTagEditorOptions(*settings_, {true, on})); }

  QString Folder(const QString& name) {
    const QString keep = qEnvironmentVariable("ORBELANTO_TAG_PROPERTY_KEEP");
    const QString folder = (keep.isEmpty() ? temporary_.path() : keep) + u'/' + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
  }

  static QStringList MakeCorpus(const QString& folder, const QString& kinds, int count) {
    const auto made =
        RunTool(kPython, {Script("make_tag_corpus.py"), folder, QStringLiteral("1"), QString::number(count), kinds},
                kCorpusTimeoutMs);
    EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
    return made.out.split(u'\n', Qt::SkipEmptyParts);
  }

  static void View(const QString& out, const QStringList& files) {
    const auto viewed = RunTool(kPython, QStringList{Script("tag_view.py"), "view", out} + files, kCorpusTimeoutMs);
    ASSERT_EQ(viewed.exitCode, 0) << viewed.err.toStdString();
  }

  // The lines of every difference from what was expected.
  static QStringList Compare(const QString& folder, const QJsonObject& expected) {
    const QString expectedPath = folder + QStringLiteral("/expected.json");
    QFile out(expectedPath);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QJsonDocument(expected).toJson());
    out.close();
    const auto compared = RunTool(kPython,
                                  {Script("tag_view.py"), "compare", folder + QStringLiteral("/before.json"),
                                   folder + QStringLiteral("/after.json"), "--expect", expectedPath},
                                  kCorpusTimeoutMs);
    EXPECT_EQ(compared.exitCode, 0) << compared.err.toStdString();
    return compared.out.split(u'\n', Qt::SkipEmptyParts);
  }

  // Reads the file as the program does, lets Act change the editor shown
  // for it, and writes what the editor then gives. False when the facade
  // refused a write.
  bool EditOneSong(const QString& path, const std::function<void(ui::TEditSongs1&)>& act,
                   const TagStripSettings& strips, EditedTags* built = nullptr) {
    TVELQTag facade;
    facade.SetTagVersions(media::tags::kDefaultTagVersions);
    facade.SetFilename(path);
    const core::TTAGRec record = facade.TAG();
    ui::TEditSongs1 editor(settings_.get());
    editor.FormShow(InputFor({record}, 0, 1));
    if (act) act(editor);
    const EditedTags out = ui::tag_editor::BuildEditedTags(ui::TakeEditorSnapshot(editor), ApplyMode::ChangedFields,
                                                           false, {}, strips, record);
    if (built) *built = out;
    if (!out.writeNeeded) return true;
    facade.SetRemovePICT(out.removePicture);
    facade.SetRemoveUnUsed(out.removeUnused);
    return facade.WriteTAG(out.New);
  }

  QTemporaryDir temporary_;
  std::unique_ptr<platform::ini::IniFile> settings_;
};

TEST_F(TagApplyPeer, OneEditChangesExactlyThatField) {
  ClearOneLineComments(false);
  const std::vector<Edit> table = EditTable();
  QStringList kinds;
  for (const Edit& edit : table) kinds << QString::fromLatin1(edit.kind);
  const QString folder = Folder(QStringLiteral("one-edit"));
  const QStringList files = MakeCorpus(folder, kinds.join(u','), 4);
  ASSERT_EQ(files.size(), 4 * qsizetype(table.size()));
  View(folder + QStringLiteral("/before.json"), files);

  QJsonObject expected;
  QStringList refused;
  for (const QString& path : files) {
    const QString name = QFileInfo(path).fileName();
    const Edit* edit = nullptr;
    for (const Edit& e : table) {
      if (name.startsWith(QString::fromLatin1(e.kind) + u'-')) edit = &e;
    }
    ASSERT_NE(edit, nullptr) << name.toStdString();
    if (!EditOneSong(path, edit->act, TagStripSettings{})) refused << name;
    expected[path] = edit->expected;
  }
  View(folder + QStringLiteral("/after.json"), files);
  const QStringList mismatches = Compare(folder, expected);
  EXPECT_TRUE(refused.isEmpty()) << "refused: " << refused.join(u", ").toStdString();
  EXPECT_TRUE(mismatches.isEmpty()) << mismatches.size() << " differences (file, field, before or expected, after):\n"
                                    << mismatches.join(u'\n').toStdString();

  // The Ogg files with two ARTIST values kept both through the title edit.
  QFile view(folder + QStringLiteral("/after.json"));
  ASSERT_TRUE(view.open(QIODevice::ReadOnly));
  const QJsonObject after = QJsonDocument::fromJson(view.readAll()).object();
  int twoArtists = 0;
  for (const QString& path : files) {
    if (path.endsWith(QStringLiteral(".ogg")) && after[path].toObject()["artist"].toArray().size() == 2) ++twoArtists;
  }
  EXPECT_GT(twoArtists, 0) << "the corpus holds no Ogg file with two ARTIST values";
}

TEST_F(TagApplyPeer, SaveWithoutEditsLeavesTheBytes) {
  ClearOneLineComments(false);
  const QString folder = Folder(QStringLiteral("no-edit"));
  const QStringList files = MakeCorpus(folder, QString(), 2);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& path : files) {
    SCOPED_TRACE(path.toStdString());
    const QByteArray before = FileHash(path);
    EditedTags built;
    EXPECT_TRUE(EditOneSong(path, nullptr, TagStripSettings{}, &built));
    EXPECT_FALSE(built.writeNeeded);
    EXPECT_EQ(FileHash(path), before);
  }
}

// With the settings the program starts with, a save without edits takes
// away what they name and nothing else: composer (and performer and
// conductor, which mutagen's view does not show), lyrics, pictures, the items
// without a field of their own, one-line comments, and the album replay gain
// (the facade drops it with the other items while "Show volume" is off).
class TagApplyDefaultStrips : public TagApplyPeer, public ::testing::WithParamInterface<const char*> {};

TEST_P(TagApplyDefaultStrips, TakeOnlyTheNamedStrips) {
  ClearOneLineComments(true);
  const QString kind = QString::fromLatin1(GetParam());
  const QString folder = Folder(QStringLiteral("default-strips-") + kind);
  const QStringList files = MakeCorpus(folder, kind, 4);
  ASSERT_FALSE(files.isEmpty());
  View(folder + QStringLiteral("/before.json"), files);
  QFile beforeView(folder + QStringLiteral("/before.json"));
  ASSERT_TRUE(beforeView.open(QIODevice::ReadOnly));
  const QJsonObject before = QJsonDocument::fromJson(beforeView.readAll()).object();

  QJsonObject expected;
  QStringList refused;
  for (const QString& path : files) {
    if (!EditOneSong(path, nullptr, DefaultStrips())) refused << QFileInfo(path).fileName();
    QJsonObject gone{{"composer", QJsonValue::Null},
                     {"lyrics", QJsonValue::Null},
                     {"pictures", QJsonValue::Null},
                     {"replaygain_album_gain", QJsonValue::Null},
                     {"x:*", QJsonValue::Null}};
    // A comment of one line goes; one of several lines stays.
    const QJsonArray comment = before[path].toObject()["comment"].toArray();
    if (comment.size() == 1 && !comment.first().toString().contains(u'\n')) gone["comment"] = QJsonValue::Null;
    expected[path] = gone;
  }
  View(folder + QStringLiteral("/after.json"), files);
  const QStringList mismatches = Compare(folder, expected);
  EXPECT_TRUE(refused.isEmpty()) << "refused: " << refused.join(u", ").toStdString();
  EXPECT_TRUE(mismatches.isEmpty()) << mismatches.size() << " differences (file, field, before or expected, after):\n"
                                    << mismatches.join(u'\n').toStdString();
}

std::string KindName(const ::testing::TestParamInfo<const char*>& param) {
  return QString::fromLatin1(param.param).remove(u'-').toStdString();
}

// Every kind strips alike: pictures from ID3v2 and APEv2 tags, FLAC picture
// blocks and picture comments, Ogg picture comments, MP4 covers and WMA
// pictures; repeated values of a field (two ARTIST or GENRE values) are no
// other items and stay.
INSTANTIATE_TEST_SUITE_P(Kinds, TagApplyDefaultStrips,
                         ::testing::Values("mp3-id3v23", "mp3-id3v24", "mp3-ape", "mp3-id3v1", "aac-id3v2", "flac",
                                           "ogg", "m4a", "wma", "wv"),
                         KindName);

// Each strip alone takes only its own part, over every kind at once: "Remove
// album art" only the pictures; "Remove other tags" the items without a field
// and the fields the settings do not show (the facade's own settings show
// none: composer and album replay gain go), but neither pictures nor repeated
// values, lyrics nor comments.
TEST_F(TagApplyPeer, EachStripAloneTakesOnlyItsPart) {
  ClearOneLineComments(false);
  struct Strip {
    const char* name;
    TagStripSettings settings;
    QJsonObject gone;
  };
  const Strip strips[] = {
      {"art", {true, true, true, false, false, true}, {{"pictures", QJsonValue::Null}}},
      {"other",
       {true, true, true, false, true, false},
       {{"composer", QJsonValue::Null}, {"replaygain_album_gain", QJsonValue::Null}, {"x:*", QJsonValue::Null}}},
  };
  for (const Strip& strip : strips) {
    SCOPED_TRACE(strip.name);
    const QString folder = Folder(QStringLiteral("strip-") + QString::fromLatin1(strip.name));
    const QStringList files = MakeCorpus(folder, QString(), 3);
    ASSERT_FALSE(files.isEmpty());
    View(folder + QStringLiteral("/before.json"), files);
    QJsonObject expected;
    QStringList refused;
    for (const QString& path : files) {
      if (!EditOneSong(path, nullptr, strip.settings)) refused << QFileInfo(path).fileName();
      expected[path] = strip.gone;
    }
    View(folder + QStringLiteral("/after.json"), files);
    const QStringList mismatches = Compare(folder, expected);
    EXPECT_TRUE(refused.isEmpty()) << "refused: " << refused.join(u", ").toStdString();
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.size() << " differences (file, field, before or expected, after):\n"
                                      << mismatches.join(u'\n').toStdString();
  }
}

// The reader shows numbers two digits wide ("7" as "07", "1/2" as disc "01"
// of "02") and an ID3v2.3 genre reference by its name ("(17)" as "Rock"): an
// edit of another field leaves those items as the file stores them
// (tests/fixtures/tag_corpus/stored_numbers.py), as mutagen reads them
// untouched, without any normalising.
TEST_F(TagApplyPeer, ItemsNobodyEditedKeepTheirStoredText) {
  ClearOneLineComments(false);
  const QString folder = Folder(QStringLiteral("stored-numbers"));
  const auto made = RunTool(kPython, {Script("stored_numbers.py"), QStringLiteral("make"), folder}, kCorpusTimeoutMs);
  ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
  const QStringList files = made.out.split(u'\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(files.isEmpty());
  const auto view = [&](const QString& name) {
    const QString out = folder + u'/' + name;
    const auto viewed = RunTool(kPython, QStringList{Script("stored_numbers.py"), QStringLiteral("view"), out} + files,
                                kCorpusTimeoutMs);
    EXPECT_EQ(viewed.exitCode, 0) << viewed.err.toStdString();
    QFile file(out);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QJsonDocument::fromJson(file.readAll()).object();
  };
  const QJsonObject before = view(QStringLiteral("before.json"));

  const QString genre = QStringLiteral("Jazz Fusion");
  const auto setGenre = [genre](ui::TEditSongs1& e) {
    e.ID3Genre->setEditText(genre);
    ui::field_marks::SetModified(e.ID3Genre, true);
  };
  const auto setTitle = [](ui::TEditSongs1& e) { Type(e.ID3Title, QStringLiteral("New Song")); };
  // File name (without extension) -> the edit and the one item it changes.
  struct Case {
    const char* name;
    std::function<void(ui::TEditSongs1&)> act;
    const char* key;
    QString value;
  };
  const Case cases[] = {
      {"mp3-id3v23", setGenre, "TCON", genre},
      {"mp3-id3v24", setGenre, "TCON", genre},
      {"mp3-id3v23-genre-reference", setTitle, "TIT2", QStringLiteral("New Song")},
      {"flac", setGenre, "GENRE", genre},
      {"flac-pair", setGenre, "GENRE", genre},
      {"ogg", setGenre, "GENRE", genre},
      {"ogg-pair", setGenre, "GENRE", genre},
      {"wv", setGenre, "GENRE", genre},
      {"wma", setGenre, "WM/GENRE", genre},
  };
  QMap<QString, QJsonObject> expected;
  for (const QString& path : files) {
    const QString name = QFileInfo(path).completeBaseName();
    const Case* found = nullptr;
    for (const Case& c : cases) {
      if (name == QLatin1String(c.name)) found = &c;
    }
    ASSERT_NE(found, nullptr) << name.toStdString();
    EXPECT_TRUE(EditOneSong(path, found->act, TagStripSettings{})) << name.toStdString();
    QJsonObject items = before[path].toObject();
    items[QLatin1String(found->key)] = QJsonArray{found->value};
    expected[path] = items;
  }
  const QJsonObject after = view(QStringLiteral("after.json"));
  for (const QString& path : files) {
    EXPECT_EQ(QJsonDocument(after[path].toObject()).toJson().toStdString(),
              QJsonDocument(expected[path]).toJson().toStdString())
        << path.toStdString();
  }
}

TEST_F(TagApplyPeer, RenumberingKeepsEachSongsOwnValues) {
  ClearOneLineComments(false);
  const QString folder = Folder(QStringLiteral("renumber"));
  const QStringList files = MakeCorpus(folder, QStringLiteral("flac-rated"), 3);
  ASSERT_EQ(files.size(), 3);
  View(folder + QStringLiteral("/before.json"), files);

  QList<core::TTAGRec> songs;
  for (const QString& path : files) {
    TVELQTag reader;
    reader.SetTagVersions(media::tags::kDefaultTagVersions);
    reader.SetFilename(path);
    songs.append(reader.TAG());
  }
  // The file-name operation: the hidden editor filled from the selection,
  // then the file-name dialog's "Renumber songs" from "01".
  ui::TEditSongs1 editor(settings_.get());
  const ui::EditSongsInput input = InputFor(songs, 2, 3);
  for (const core::TTAGRec& song : songs) {
    if (song.artist.compare(input.albumRow.artist, Qt::CaseInsensitive) != 0) editor.VariousArtists = true;
  }
  editor.FormShow(input);
  ui::TEditFilename1 dialog(settings_.get(), songs.first());
  dialog.RadioButton1->setChecked(true);
  editor.FormShow(input);
  const ui::tag_editor::EditorSnapshot snapshot = ui::TakeEditorSnapshot(editor);

  QJsonObject expected;
  for (int i = 0; i < files.size(); ++i) {
    TVELQTag facade;
    facade.SetTagVersions(media::tags::kDefaultTagVersions);
    facade.SetFilename(files[i]);
    const EditedTags out = ui::tag_editor::BuildEditedTags(snapshot, ApplyMode::Fill, true,
                                                           ui::TakeFileNameChoice(dialog, i, 3), {}, facade.TAG());
    ASSERT_TRUE(out.writeNeeded);
    EXPECT_TRUE(facade.WriteTAG(out.New)) << files[i].toStdString();
    expected[files[i]] = QJsonObject{{"track", QString::number(i + 1)}, {"tracks", "3"}};
  }
  View(folder + QStringLiteral("/after.json"), files);
  const QStringList mismatches = Compare(folder, expected);
  EXPECT_TRUE(mismatches.isEmpty()) << mismatches.size() << " differences (file, field, before or expected, after):\n"
                                    << mismatches.join(u'\n').toStdString();
}

}  // namespace
