#pragma once
// A loopback ICY (SHOUTcast-style) server for stream tests: one client at a
// time on 127.0.0.1, the body sent with meta-data blocks every MetaInt bytes,
// then the connection closed (the end of the stream).

#include <QByteArray>
#include <QThread>

#include <atomic>

namespace playback_test {

class IcyServer : public QThread {
 public:
  struct Script {
    QByteArray headers;     // lines after the status line, each ending "\r\n"
    QByteArray body;        // the audio bytes
    QByteArray title;       // sent in every meta-data block
    int metaInt = 8192;
    int delayMs = 0;        // a slow start: wait before answering
    int clients = 0;        // stop listening after this many (0: never)
  };
  explicit IcyServer(Script script);
  ~IcyServer() override;
  // The port once the server listens (0 when it could not).
  quint16 port();
  // The last request's header block.
  QByteArray request() const;

 protected:
  void run() override;

 private:
  Script script_;
  std::atomic<quint16> port_{0};
  std::atomic<bool> listening_{false};
  std::atomic<bool> quit_{false};
  mutable std::atomic<bool> requestReady_{false};
  QByteArray request_;
};

}  // namespace playback_test
