#pragma once
// The loopback image-search site of picture_server.py, with its pictures made
// by ffmpeg: photo.jpg (a 320 x 240 JPEG), wide.jpg (a 400 x 100 JPEG),
// png.jpg (a 200 x 150 PNG behind ".jpg"), anim.gif (a 160 x 120 GIF) and
// html.jpg (a web page behind ".jpg"). The server runs while the object lives.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/net/http_transfer.h"
#include "tests/support/peer_tools.h"

namespace test_support {

class PictureServer {
 public:
  PictureServer() {
    if (!folder_.isValid()) return;
    struct Picture {
      const char* name;
      const char* size;
      const char* codec;
    };
    const Picture pictures[] = {{"photo.jpg", "320x240", "mjpeg"},
                                {"wide.jpg", "400x100", "mjpeg"},
                                {"png.jpg", "200x150", "png"},
                                {"anim.gif", "160x120", "gif"}};
    for (const Picture& p : pictures) {
      const QString file = folder_.filePath(QString::fromLatin1(p.name));
      const ToolResult made =
          RunTool(QStringLiteral("ffmpeg"),
                  {"-v", "error", "-y", "-f", "lavfi", "-i", QStringLiteral("testsrc=size=%1").arg(p.size), "-frames:v",
                   "1", "-c:v", QString::fromLatin1(p.codec), "-f", "image2", "-update", "1", file});
      if (!made.started || made.exitCode != 0) return;
    }
    QFile page(folder_.filePath(QStringLiteral("html.jpg")));
    if (!page.open(QIODevice::WriteOnly)) return;
    page.write("<!DOCTYPE html><html><body>Moved, see <a href='/x'>here</a></body></html>\n");
    page.close();
    process_.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-u"), QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/ui/operations/album_art/picture_server.py"),
         folder_.path()});
    if (!process_.waitForStarted(10000)) return;
    while (!process_.canReadLine() && process_.state() == QProcess::Running) process_.waitForReadyRead(100);
    port_ = quint16(process_.readLine().trimmed().toUInt());
  }
  ~PictureServer() {
    process_.kill();
    process_.waitForFinished(5000);
  }

  quint16 port() const { return port_; }
  QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  QString picture(const QString& name) const { return base() + QStringLiteral("/img/") + name; }
  QString fixture(const QString& name) const { return folder_.filePath(name); }
  // The paths asked for so far.
  QStringList requested() const {
    const platform::net::HttpResponse r = platform::net::GetToMemory(base() + QStringLiteral("/requests"));
    return QString::fromUtf8(r.body).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

 private:
  QTemporaryDir folder_;
  QProcess process_;
  quint16 port_ = 0;
};

}  // namespace test_support
