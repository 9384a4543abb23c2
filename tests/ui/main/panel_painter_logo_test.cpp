// Station logos named by a web address: fetched after the paint from a
// loopback HTTP server, stored in the row as a JPEG of the panel picture's
// size (checked with ffprobe), and each address asked once per run, whether
// it answered, failed, was too large or is no http address at all.

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "platform/image/image_type.h"
#include "tests/ui/main/panel_painter_fixture.h"
#include "ui/main/logo_fetcher.h"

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
                      QByteArray::number(ui::LogoFetcher::kMaxLogoBytes + 1) + "\r\n\r\n" + png_);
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
  grid->SetColCount(2);
  grid->SetRowCount(2);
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

TEST(LogoFetcher, OnlyHttpAndHttpsAddressesWithAHost) {
  struct Case {
    const char* address;
    bool fetchable;
  };
  for (const Case& c : {Case{"http://example.org/logo.png", true}, Case{"HTTPS://example.org/a.png", true},
                        Case{"ftp://example.org/a.png", false}, Case{"file:///etc/passwd", false},
                        Case{"http:///nohost.png", false}, Case{"logo.png", false}, Case{"", false}}) {
    EXPECT_EQ(ui::LogoFetcher::Fetchable(QString::fromLatin1(c.address)), c.fetchable) << c.address;
  }
}

}  // namespace
