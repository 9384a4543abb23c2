#pragma once
// A loopback HTTP server for web-pane tests, on the test's own event loop:
// serves a few small pages by path and records the paths asked for.

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

namespace web_test {

class PageServer {
 public:
  PageServer();
  bool listening() const { return server_.isListening(); }
  void AddPage(const QString& path, const QByteArray& html) { pages_[path] = html; }
  QUrl Url(const QString& path) const;
  // Paths requested so far (favicon requests left out).
  const QStringList& Requested() const { return requested_; }

 private:
  void Answer(class QTcpSocket* client);

  QTcpServer server_;
  QMap<QString, QByteArray> pages_;
  QStringList requested_;
};

// A page titled Title with a body colour and links (id "link<n>") to the paths given.
QByteArray PageHtml(const QString& title, const QString& colour, const QStringList& links = {},
                    const QString& target = {});

}  // namespace web_test
