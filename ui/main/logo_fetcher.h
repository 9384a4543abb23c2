#pragma once
// Fetches station logos named by a web address: each address at most once
// per run, only over http and https, at most kMaxLogoBytes, into a temporary
// file of its own that is gone once the picture is decoded. Painters ask from
// inside a paint; the fetch starts after it, so a paint never waits on the
// network and a dead address is not asked again at every paint.
//
// Small on purpose: a shared web fetch will take its place.

#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace ui {

class LogoFetcher : public QObject {
 public:
  static constexpr qint64 kMaxLogoBytes = 4 * 1024 * 1024;
  static constexpr int kMaxRedirects = 5;
  static constexpr int kTimeoutMs = 20000;

  explicit LogoFetcher(QObject* parent = nullptr);
  ~LogoFetcher() override;

  // True when Address may be fetched: an http or https address with a host.
  static bool Fetchable(const QString& address);
  // Starts fetching Address once the current event is done; false when it was
  // asked for before in this run (fetched, failed or still running) or cannot
  // be fetched.
  bool Request(const QString& address);
  bool Asked(const QString& address) const { return asked_.contains(address); }
  // Fetches still running (or about to start).
  int Running() const { return running_; }

  // Each fetch ends here once, on the main thread: the decoded picture, or a
  // null image when the fetch or the decode failed.
  std::function<void(const QString& address, const QImage& picture)> OnFetched;

 private:
  void Start(const QString& address);
  void Finish(const QString& address, const QImage& picture);

  QNetworkAccessManager* manager_ = nullptr;
  QSet<QString> asked_;
  int running_ = 0;
};

}  // namespace ui
