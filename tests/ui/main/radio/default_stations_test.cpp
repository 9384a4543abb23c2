// The default station list an empty station file gets at start-up, read back
// by the sqlite3 program, with its logos from a loopback server: stored as
// 60 x 60 JPEG pictures (checked with ffprobe), each address fetched once, and
// without an answer kept as addresses that the station panels fetch later.

#include "ui/main/radio/default_stations.h"

#include <QFile>
#include <atomic>

#include "tests/platform/image/image_peers.h"
#include "tests/support/scripted_http_server.h"
#include "tests/ui/main/window/form_startup.h"
#include "ui/main/databases/databases.h"

namespace {

using test_support::FormStartupTest;
using test_support::RunTool;
using test_support::ScriptedHttpServer;
using test_support::ScriptedRequest;

constexpr char kDiLogo[] = "/images/broadcasts/1542_4.jpeg";
constexpr char kSkyLogo[] = "/images/broadcasts/1951_4.png";

// The 48 stations: name, the slug of their stream and page addresses, and
// the description where it is not the rule's.
struct Expected {
  const char* name;
  const char* slug;
  const char* description = nullptr;
};
const Expected kStations[] = {
    {"DI FM Radio Future synthpop", "futuresynthpop", "DI FM future synthpop"},
    {"DI FM Radio Classic techno", "classictechno", "DI FM classic techno"},
    {"DI FM Radio Soulful house", "soulfulhouse"},
    {"DI FM Radio Drum and bass", "drumandbass"},
    {"DI FM Radio Tribal house", "tribalhouse"},
    {"DI FM Radio Vocal trance", "vocaltrance"},
    {"DI FM Radio Progressive", "progressive"},
    {"DI FM Radio Exposurenyc", "exposurenyc"},
    {"DI FM Radio Funky house", "funkyhouse"},
    {"DI FM Radio Electro house", "electro"},
    {"DI FM Radio Eurodance", "eurodance"},
    {"DI FM Radio Harddance", "harddance"},
    {"DI FM Radio Hardstyle", "hardstyle"},
    {"DI FM Radio Chillout", "chillout"},
    {"DI FM Radio Hardcore", "hardcore"},
    {"DI FM Radio DJ-Mixes", "djmixes"},
    {"DI FM Radio Ambient", "ambient"},
    {"DI FM Radio Minimal", "minimal"},
    {"DI FM Radio Goa-psy", "goapsy"},
    {"DI FM Radio Breaks", "breaks"},
    {"DI FM Radio Gabber", "gabber"},
    {"DI FM Radio Lounge", "lounge"},
    {"DI FM Radio Techno", "techno"},
    {"DI FM Radio Trance", "trance"},
    {"DI FM Radio House", "house"},
    {"Sky Radio Uptempo smoothjazz", "uptemposmoothjazz"},
    {"Sky Radio Datempolounge", "datempolounge"},
    {"Sky Radio Classic rock", "classicrock"},
    {"Sky Radio Roots reggae", "rootsreggae"},
    {"Sky Radio Classic rap", "classicrap"},
    {"Sky Radio Smooth jazz", "smoothjazz"},
    {"Sky Radio Bossa nova", "bossanova"},
    {"Sky Radio Indie rock", "indierock"},
    {"Sky Radio Piano jazz", "pianojazz"},
    {"Sky Radio Urban jamz", "urbanjamz"},
    {"Sky Radio Solo piano", "solopiano"},
    {"Sky Radio Classical", "classical"},
    {"Sky Radio Altrock", "altrock"},
    {"Sky Radio Country", "country"},
    {"Sky Radio Tophits", "tophits"},
    {"Sky Radio New age", "newage"},
    {"Sky Radio The80s", "the80s"},
    {"Sky Radio The70s", "hit70s"},
    {"Sky Radio Guitar", "guitar"},
    {"Sky Radio Oldies", "oldies"},
    {"Sky Radio Salsa", "salsa"},
    {"Sky Radio World", "world"},
    {"Sky Radio Jazz", "jazz"},
};

class DefaultStationsTest : public FormStartupTest {
 protected:
  void SetUp() override {
    FormStartupTest::SetUp();
    jpeg_ = Picture(QStringLiteral("di.jpg"), "red", 120, 90, "yuvj444p");
    png_ = Picture(QStringLiteral("sky.png"), "blue", 50, 80, "rgba");
    server = std::make_unique<ScriptedHttpServer>([this](const ScriptedRequest& request) {
      if (!up) return test_support::HttpReply(503, "text/plain", "down");
      if (request.target == kDiLogo) return test_support::HttpReply(200, "image/jpeg", jpeg_);
      if (request.target == kSkyLogo) return test_support::HttpReply(200, "image/png", png_);
      return test_support::HttpReply(404, "text/plain", "no");
    });
    ASSERT_NE(server->port(), 0);
    ui::SetDefaultStationLogoHost(QString::fromLatin1(server->base()));
  }

  QByteArray Picture(const QString& name, const char* colour, int width, int height, const char* pixelFormat) {
    return image_test::SolidPicture(dir.filePath(name), colour, width, height, pixelFormat);
  }

  // The station file, read by sqlite3 once the window is gone (it holds the
  // file for itself). Its indexes sort by a collation of the program's own,
  // which sqlite3 does not know: the queries read the table without them.
  QString RadioFile() const { return ui::Databases::RadioFileName(); }
  int Requests(const char* path) const {
    int n = 0;
    for (const ScriptedRequest& r : server->requests()) n += r.target == path ? 1 : 0;
    return n;
  }
  // "codec,width,height" of the picture stored in row RowId, as ffprobe reads it.
  QString ProbeStoredLogo(int rowId) {
    const QString file = dir.filePath(QStringLiteral("logo%1.jpg").arg(rowId));
    Sqlite(RadioFile(), QStringLiteral("SELECT writefile('%1', RealImage) FROM Radio NOT INDEXED WHERE rowid = %2")
                            .arg(file)
                            .arg(rowId));
    const auto probe = RunTool(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
         QStringLiteral("stream=codec_name,width,height"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
    return probe.out.trimmed();
  }
  QStringList RealImageStarts() {
    return Sqlite(RadioFile(),
                  QStringLiteral("SELECT hex(substr(RealImage, 1, 3)) FROM Radio NOT INDEXED ORDER BY rowid"))
        .split(QLatin1Char('\n'));
  }

  std::atomic<bool> up{true};
  std::unique_ptr<ScriptedHttpServer> server;

 private:
  QByteArray jpeg_, png_;
};

TEST_F(DefaultStationsTest, AnEmptyStationFileGetsTheListInOrderWithItsLogosFetchedOnce) {
  StartOn(MakeLibrary(QStringLiteral("music")));
  form.reset();  // the window holds the station file for itself
  const QString rows =
      Sqlite(RadioFile(), QStringLiteral("SELECT Name, Genre, \"Group\", Mood, Country, City, UrlPlay, "
                                         "UrlWebpage, Description, Rating FROM Radio NOT INDEXED ORDER BY rowid"));
  const QStringList lines = rows.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 48) << rows.toStdString();
  for (int i = 0; i < 48; ++i) {
    const Expected& e = kStations[i];
    const QString name = QString::fromLatin1(e.name);
    const bool di = name.startsWith(QLatin1String("DI FM Radio "));
    const QString genre = name.mid(di ? 12 : 10);
    const QStringList f = lines[i].split(QLatin1Char('|'));
    ASSERT_EQ(f.size(), 10) << lines[i].toStdString();
    EXPECT_EQ(f[0], name);
    EXPECT_EQ(f[1], genre);
    EXPECT_EQ(f.mid(2, 4), (QStringList{"Favorites", "Pop", "United States", "New York City"})) << e.name;
    const QString slug = QString::fromLatin1(e.slug);
    EXPECT_TRUE(f[6].startsWith(QLatin1String("http"))) << f[6].toStdString();
    EXPECT_TRUE(f[6].endsWith(QStringLiteral("/mp3/") + slug + QStringLiteral(".pls"))) << f[6].toStdString();
    EXPECT_TRUE(f[7].endsWith(QLatin1Char('/') + slug + QLatin1Char('/'))) << f[7].toStdString();
    EXPECT_NE(QUrl(f[7]).host(), QUrl(f[6]).host()) << "stream and web page on the network's own hosts";
    const QString description = e.description ? QString::fromLatin1(e.description)
                                : di          ? QStringLiteral("DI FM ") + genre
                                              : name;
    EXPECT_EQ(f[8], description);
    EXPECT_EQ(f[9], QStringLiteral("5"));
  }

  // Every row holds a picture, 60 x 60, whether the logo came as JPEG or as PNG.
  for (const QString& start : RealImageStarts()) EXPECT_EQ(start, QStringLiteral("FFD8FF"));
  EXPECT_EQ(ProbeStoredLogo(1), QStringLiteral("mjpeg,60,60"));
  EXPECT_EQ(ProbeStoredLogo(48), QStringLiteral("mjpeg,60,60"));
  // The rows share two logos: each was fetched once, and no copy is left behind.
  EXPECT_EQ(Requests(kDiLogo), 1);
  EXPECT_EQ(Requests(kSkyLogo), 1);
  EXPECT_EQ(server->requests().size(), 2);
  EXPECT_TRUE(QDir(core::GetTempFolder()).entryList(QDir::Files).filter(QStringLiteral("logo")).isEmpty());

  // The list is written into an empty file only.
  StartOn(MakeLibrary(QStringLiteral("music2")));
  form.reset();
  EXPECT_EQ(Sqlite(RadioFile(), QStringLiteral("SELECT count(*) FROM Radio NOT INDEXED")), QStringLiteral("48"));
  EXPECT_EQ(server->requests().size(), 2);
}

TEST_F(DefaultStationsTest, WithoutAnAnswerTheRowsKeepTheirLogoAddressesForThePanelsToFetchLater) {
  up = false;
  StartOn(MakeLibrary(QStringLiteral("music")));
  form.reset();
  const QString diAddress = QString::fromLatin1(server->base()) + QLatin1String(kDiLogo);
  const QString skyAddress = QString::fromLatin1(server->base()) + QLatin1String(kSkyLogo);
  EXPECT_EQ(Sqlite(RadioFile(), QStringLiteral("SELECT count(*) FROM Radio NOT INDEXED")), QStringLiteral("48"));
  EXPECT_EQ(Sqlite(RadioFile(),
                   QStringLiteral("SELECT DISTINCT CAST(RealImage AS TEXT) FROM Radio NOT INDEXED ORDER BY rowid")),
            diAddress + QLatin1Char('\n') + skyAddress);
  // A dead address is asked once, not again for every row naming it.
  EXPECT_EQ(Requests(kDiLogo), 1);
  EXPECT_EQ(Requests(kSkyLogo), 1);

  // At the next start the server answers: the station panels fetch the logo
  // they show and every row naming it takes the picture.
  up = true;
  StartOn(MakeLibrary(QStringLiteral("music2")));
  form->resize(1000, 800);
  ASSERT_TRUE(ShowAndWaitForStartUp());
  form->ShowView(4);
  form->DBCtrlGrid4->FullInvalidate();
  // Walked through as by the user: each page of panels asks for the logos it shows.
  const auto pictures = [this] {
    platform::db::Table& stations = form->Data.ACRTable4;
    int n = 0;
    for (int recNo = 1; recNo <= stations.RecordCount(); ++recNo) {
      stations.SetRecNo(recNo);
      n += stations.AsBytes(QStringLiteral("RealImage")).startsWith("\xFF\xD8") ? 1 : 0;
    }
    return n;
  };
  ASSERT_TRUE(WaitFor([&] { return pictures() == 48; }));
  QTest::qWait(200);
  form->Data.ACRTable4.First();
  QTest::qWait(100);
  Grab(QStringLiteral("default_stations.png"), form->DBCtrlGrid4);
  EXPECT_EQ(Requests(kDiLogo), 2) << "fetched once for all its rows";
  EXPECT_EQ(Requests(kSkyLogo), 2) << "fetched once for all its rows";
  form.reset();
  EXPECT_EQ(Sqlite(RadioFile(), QStringLiteral("SELECT count(*) FROM Radio NOT INDEXED WHERE "
                                               "hex(substr(RealImage, 1, 2)) = 'FFD8'")),
            QStringLiteral("48"));
}

}  // namespace
