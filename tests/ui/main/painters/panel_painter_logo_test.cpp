// Station logos named by a web address: fetched after the paint from a
// loopback HTTP server, stored in the row as a JPEG of the panel picture's
// size (checked with ffprobe), and each address asked once per run, whether
// it answered, failed, was too large or is no http address at all.

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "platform/image/image_type.h"
#include "tests/ui/main/painters/panel_painter_fixture.h"
#include "ui/main/radio/station_logos.h"

namespace {

using test_support::PanelPainterTest;
using test_support::RunTool;

// Serves "/logo.png", announces more than the cap for "/huge.png", and
// answers 404 to everything else; counts the requests per path.
class LogoServer {
 public:
  explicit LogoServer(QByteArray png) : png_(std::move(png)) {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) Serve(socket);
    });
  }
  QString Url(const char* path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(path));
  }
  QHash<QByteArray, int> requests;
  // Further paths and their bytes, served as they are.
  QHash<QByteArray, QByteArray> files;

 private:
  void Serve(QTcpSocket* socket) {
    auto received = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
      if (received->contains("\r\n\r\n")) return;  // answered already
      received->append(socket->readAll());
      if (!received->contains("\r\n\r\n")) return;
      const QByteArray path = received->split(' ').value(1);
      ++requests[path];
      if (path == "/logo.png") {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(png_.size()) + "\r\n\r\n" + png_);
      } else if (path == "/huge.png") {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(4 * 1024 * 1024) + "\r\n\r\n" + png_);
      } else if (files.contains(path)) {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(files[path].size()) + "\r\n\r\n" + files[path]);
      } else {
        socket->write("HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
      }
      socket->disconnectFromHost();
    });
  }

  QTcpServer server_;
  QByteArray png_;
};

class StationLogoTest : public PanelPainterTest {
 protected:
  void SetUp() override {
    PanelPainterTest::SetUp();
    form->resize(1000, 800);
    Show();
  }
  void SetRealImage(const QString& name, const QString& address) {
    ASSERT_TRUE(stations().Locate(QStringLiteral("Name"), name));
    stations().Edit();
    stations().SetValue(QStringLiteral("RealImage"), address.toUtf8());
    stations().Post();
  }
  QByteArray StoredImage(const QString& name) {
    stations().Locate(QStringLiteral("Name"), name);
    return stations().AsBytes(QStringLiteral("RealImage"));
  }
};

TEST_F(StationLogoTest, LogoIsFetchedAfterThePaintStoredAsAJpegAndEachAddressAskedOnce) {
  // A logo with transparency, as web sites serve them.
  LogoServer server(SolidPicture(QStringLiteral("logo.png"), "red", 64, 48, "rgba"));
  const QString ftp = server.Url("/other.png").replace(QStringLiteral("http:"), QStringLiteral("ftp:"));
  const QList<std::pair<QString, QString>> rows = {{QStringLiteral("A logo"), server.Url("/logo.png")},
                                                   {QStringLiteral("B gone"), server.Url("/missing.png")},
                                                   {QStringLiteral("C huge"), server.Url("/huge.png")},
                                                   {QStringLiteral("D ftp"), ftp}};
  for (const auto& row : rows) AddStationRow(row.first, QStringLiteral("Pop"));
  form->ShowView(4);
  ui::TDBCtrlGrid* grid = form->DBCtrlGrid4;
  FixCells(grid, 2, 2);
  QTest::qWait(20);
  // The addresses arrive while nothing paints; the first paint to see them is the grab.
  for (const auto& row : rows) {
    ASSERT_TRUE(stations().Locate(QStringLiteral("Name"), row.first));
    stations().Edit();
    stations().SetValue(QStringLiteral("RealImage"), row.second.toUtf8());
    stations().Post();
  }
  stations().First();
  Grab(grid);
  EXPECT_TRUE(server.requests.isEmpty()) << "nothing is fetched inside the paint";
  ASSERT_TRUE(WaitFor([&] {
    return platform::image::DetectImageType(StoredImage(QStringLiteral("A logo")), 1 << 20) ==
           platform::image::ImageType::Jpeg;
  }));

  // The panel picture's box: 3 in from the outline (5, 0, 392, 100), square.
  const QByteArray jpeg = StoredImage(QStringLiteral("A logo"));
  const QString file = dir.filePath(QStringLiteral("stored.jpg"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(jpeg);
  }
  const auto probe = RunTool(
      QStringLiteral("ffprobe"),
      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
       QStringLiteral("stream=codec_name,width,height"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
  EXPECT_EQ(probe.out.trimmed(), QStringLiteral("mjpeg,94,94")) << probe.err.toStdString();

  // Repaints ask no address again; the stored logo shows.
  for (int i = 0; i < 3; ++i) {
    Grab(grid);
    QTest::qWait(50);
  }
  const QImage page = Grab(grid);
  Save(page, "station_logos.png");
  EXPECT_EQ(Count(page.copy(grid->CellRect(0)), QRect(8, 3, 94, 94), Near(Qt::red, 40)), 94 * 94);
  EXPECT_EQ(server.requests.value("/logo.png"), 1);
  EXPECT_EQ(server.requests.value("/missing.png"), 1);
  EXPECT_EQ(server.requests.value("/huge.png"), 1);
  EXPECT_EQ(server.requests.value("/other.png"), 0) << "only http and https are fetched";
  // Failed fetches leave their rows as they were.
  EXPECT_EQ(StoredImage(QStringLiteral("B gone")), server.Url("/missing.png").toUtf8());
  EXPECT_EQ(StoredImage(QStringLiteral("C huge")), server.Url("/huge.png").toUtf8());
  EXPECT_EQ(StoredImage(QStringLiteral("D ftp")), ftp.toUtf8());
}

// Two logos of one file name on different paths, one a PNG behind a ".jpg"
// name: each row gets its own picture, read by what its bytes are.
TEST_F(StationLogoTest, LogosOfOneFileNameStayApartAndAreReadByTheirBytes) {
  LogoServer server(QByteArray{});
  server.files.insert("/a/logo.jpg", SolidPicture(QStringLiteral("blue.png"), "blue", 40, 40, "rgb24"));
  server.files.insert("/b/logo.jpg", SolidPicture(QStringLiteral("green.jpg"), "lime", 40, 40, "yuvj444p"));
  AddStationRow(QStringLiteral("E blue"), QStringLiteral("Pop"));
  AddStationRow(QStringLiteral("F green"), QStringLiteral("Pop"));
  form->ShowView(4);
  ui::TDBCtrlGrid* grid = form->DBCtrlGrid4;
  FixCells(grid, 2, 1);
  QTest::qWait(20);
  SetRealImage(QStringLiteral("E blue"), server.Url("/a/logo.jpg"));
  SetRealImage(QStringLiteral("F green"), server.Url("/b/logo.jpg"));
  stations().First();
  Grab(grid);
  const auto stored = [this](const char* name) { return QImage::fromData(StoredImage(QString::fromLatin1(name))); };
  ASSERT_TRUE(WaitFor([&] { return !stored("E blue").isNull() && !stored("F green").isNull(); }));
  const QImage blue = stored("E blue"), green = stored("F green");
  EXPECT_TRUE(Near(Qt::blue)(blue.pixelColor(blue.rect().center())))
      << blue.pixelColor(blue.rect().center()).name().toStdString();
  EXPECT_TRUE(Near(QColor(0, 255, 0))(green.pixelColor(green.rect().center())))
      << green.pixelColor(green.rect().center()).name().toStdString();
  EXPECT_EQ(server.requests.value("/a/logo.jpg"), 1);
  EXPECT_EQ(server.requests.value("/b/logo.jpg"), 1);
}

// What a panel fetches in place of a picture it cannot draw: an address, never
// the bytes of a broken picture or an address of another scheme.
TEST(StationLogoAddress, OnlyWebAddressesWithoutBlanksOrControlCharacters) {
  struct Case {
    QString text;
    bool address;
  };
  const QByteArray broken("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01/x.png", 18);
  for (const Case& c :
       {Case{QStringLiteral("http://example.org/logo.png"), true},
        Case{QStringLiteral("HTTPS://example.org/a.png"), true}, Case{QStringLiteral("www.example.org/a.png"), true},
        Case{QStringLiteral("ftp://example.org/a.png"), false}, Case{QStringLiteral("file:///etc/passwd"), false},
        Case{QStringLiteral("http://example.org/a b.png"), false}, Case{QString::fromUtf8(broken), false},
        Case{QString::fromLatin1(broken), false},
        Case{QStringLiteral("http://example.org/") + QString(3000, QLatin1Char('a')), false}, Case{QString(), false}}) {
    EXPECT_EQ(ui::StationLogos::IsLogoAddress(c.text), c.address) << c.text.left(60).toStdString();
  }
}

}  // namespace
