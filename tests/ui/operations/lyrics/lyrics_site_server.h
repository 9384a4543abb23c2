#pragma once
// The loopback lyrics sites (tests/fixtures/lyrics/lyrics_sites.py) for a
// test: started on a port of its own, pointed at by the lyrics sites' hosts
// (the second site under the name "localhost", so hits are told apart by
// host), answering from a config the test rewrites between steps.

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "ui/operations/lyrics/lyrics_sites.h"

namespace test_support {

class LyricsSiteServer {
 public:
  LyricsSiteServer() {
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(ORBELANTO_SOURCE_DIR "/tests/fixtures/lyrics/lyrics_sites.py"), dir_.path()});
    if (!process_.waitForStarted(10000)) return;
    while (!process_.canReadLine() && process_.state() == QProcess::Running) process_.waitForReadyRead(100);
    port_ = quint16(process_.readLine().trimmed().toUInt());
    ui::LyricsSites s;
    s.site1 = Site1();
    s.site1SearchPage = QStringLiteral("/search.php");
    s.site2Host = QStringLiteral("localhost:%1").arg(port_);
    s.site2Scheme = QStringLiteral("http");
    s.searchService = Site1();
    s.siteSearchPage = QStringLiteral("/custom");
    s.cx = QStringLiteral("acct");
    s.encyclopediaSearch = Site1() + QStringLiteral("/search");
    ui::SetLyricsSites(s);
  }
  ~LyricsSiteServer() {
    ui::ResetLyricsSites();
    process_.kill();
    process_.waitForFinished(5000);
  }
  LyricsSiteServer(const LyricsSiteServer&) = delete;
  LyricsSiteServer& operator=(const LyricsSiteServer&) = delete;

  quint16 port() const { return port_; }
  QString Site1() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
  QString Site2() const { return QStringLiteral("http://localhost:%1").arg(port_); }

  // Site 1's hits (song, artist; their pages at /display/<n>/song.html) and
  // site 2's (caption as the service marks it up; pages at /lyrics/<n>.html).
  QJsonObject config;
  void AddSite1Hit(const QString& song, const QString& artist) {
    QJsonArray hits = config[QStringLiteral("site1")].toArray();
    hits.append(QJsonObject{
        {"path", QStringLiteral("/display/a%1/song.html").arg(hits.size() + 1)}, {"song", song}, {"artist", artist}});
    config[QStringLiteral("site1")] = hits;
  }
  void AddSite2Hit(const QString& caption) {
    QJsonArray hits = config[QStringLiteral("site2")].toArray();
    hits.append(
        QJsonObject{{"url", Site2() + QStringLiteral("/lyrics/%1.html").arg(hits.size() + 1)}, {"caption", caption}});
    config[QStringLiteral("site2")] = hits;
  }
  // A song page at Path (site 1 or 2's layout) in Charset; Marker false leaves the lyrics marker out.
  void AddPage(const QString& path, int site, const QString& lyrics, const QString& charset = QStringLiteral("utf-8"),
               bool marker = true) {
    QJsonObject pages = config[QStringLiteral("pages")].toObject();
    pages[path] = QJsonObject{{"site", site}, {"lyrics", lyrics}, {"charset", charset}, {"marker", marker}};
    config[QStringLiteral("pages")] = pages;
  }
  void Stall(const QString& path) {
    QJsonArray paths = config[QStringLiteral("stall")].toArray();
    paths.append(path);
    config[QStringLiteral("stall")] = paths;
  }
  // The config as the server reads it at the next request.
  bool Write() const {
    QFile file(dir_.filePath(QStringLiteral("config.json.tmp")));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QJsonDocument(config).toJson());
    file.close();
    QFile::remove(dir_.filePath(QStringLiteral("config.json")));
    return QFile::rename(file.fileName(), dir_.filePath(QStringLiteral("config.json")));
  }
  void Clear() {
    config = {};
    Write();
    QFile::remove(dir_.filePath(QStringLiteral("requests.log")));
  }
  // The request targets so far, in order.
  QStringList Requests() const {
    QFile file(dir_.filePath(QStringLiteral("requests.log")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

 private:
  QTemporaryDir dir_;
  QProcess process_;
  quint16 port_ = 0;
};

}  // namespace test_support
