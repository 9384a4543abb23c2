#pragma once
// A loopback HTTP server whose answers a test scripts: each request (one per
// connection, one connection at a time, on 127.0.0.1) is handed to a handler
// that returns the raw bytes to send, and how the connection then behaves:
// closed, kept silent (a stall), or fed the body again and again (an endless
// stream).

#include <QByteArray>
#include <QList>
#include <QThread>
#include <atomic>
#include <functional>
#include <mutex>

namespace test_support {

struct ScriptedRequest {
  QByteArray method;
  QByteArray target;                                // as sent: a path, or an absolute address through a proxy
  QByteArray headers;                               // the whole header block
  QByteArray header(const QByteArray& name) const;  // first value, name ignoring case
};

struct ScriptedReply {
  QByteArray head;  // status line and headers, without the closing blank line
  QByteArray body;
  bool endless = false;  // send Body again and again until the client leaves
  bool stall = false;    // after Body, keep the connection open and silent until the server stops
};

// "HTTP/1.1 <Status> X", Content-Type, Content-Length of Body, Connection: close, plus Extra lines.
ScriptedReply HttpReply(int status, const QByteArray& type, const QByteArray& body,
                        const QList<QByteArray>& extra = {});

class ScriptedHttpServer : public QThread {
 public:
  using Handler = std::function<ScriptedReply(const ScriptedRequest&)>;
  explicit ScriptedHttpServer(Handler handler);
  ~ScriptedHttpServer() override;

  quint16 port();
  QByteArray base();  // "http://127.0.0.1:<port>"
  QList<ScriptedRequest> requests() const;

 protected:
  void run() override;

 private:
  Handler handler_;
  std::atomic<quint16> port_{0};
  std::atomic<bool> listening_{false};
  std::atomic<bool> quit_{false};
  mutable std::mutex mutex_;
  QList<ScriptedRequest> requests_;
};

}  // namespace test_support
