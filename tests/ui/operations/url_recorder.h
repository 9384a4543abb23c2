#pragma once
// Stands in for the desktop: records the addresses QDesktopServices opens.

#include <QList>
#include <QObject>
#include <QUrl>

namespace test_support {

class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  QList<QUrl> opened;

 public slots:
  void Open(const QUrl& url) { opened.append(url); }
};

}  // namespace test_support
