#include "core/single_instance.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>

#include "core/program_block.h"

namespace core {

namespace {

// A Unix socket path has room for 107 bytes; beyond that the bare name is
// used, which Qt puts in the temporary folder (still private to the user).
constexpr qsizetype kMaxSocketPathBytes = 100;
// A word is short; anything longer from the socket is cut off, never kept growing.
constexpr qsizetype kMaxWordBytes = 256;

QString runtimeFolder() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }

// Reads the words (one a line) of one connection and hands each to the callback.
void serveConnection(QLocalSocket* socket, const std::function<void(const QString&)>& onWord) {
  auto buffer = std::make_shared<QByteArray>();
  auto deliver = [onWord](const QByteArray& line) {
    const QString word = QString::fromUtf8(line).trimmed();
    if (!word.isEmpty() && onWord) onWord(word);
  };
  QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, deliver] {
    buffer->append(socket->readAll());
    qsizetype end;
    while ((end = buffer->indexOf('\n')) >= 0) {
      const QByteArray line = buffer->left(end);
      buffer->remove(0, end + 1);
      deliver(line);
    }
    if (buffer->size() > kMaxWordBytes) buffer->truncate(kMaxWordBytes);
  });
  QObject::connect(socket, &QLocalSocket::disconnected, socket, [socket, buffer, deliver] {
    buffer->append(socket->readAll());
    if (!buffer->isEmpty()) deliver(buffer->left(kMaxWordBytes));
    buffer->clear();
    socket->deleteLater();
  });
}

}  // namespace

struct SingleInstance::Data {
  QString lockFileName;
  QString serverName;
  std::unique_ptr<QLockFile> lock;
  std::unique_ptr<QLocalServer> server;
  std::function<void(const QString&)> onWord;
};

SingleInstance::SingleInstance(const QString& programFolder) : d_(std::make_unique<Data>()) {
  const QString base = QStringLiteral("orbelanto-") + InstanceName(programFolder);
  const QString folder = runtimeFolder();
  if (!folder.isEmpty()) d_->lockFileName = folder + u'/' + base + QStringLiteral(".lock");
  const QString socketPath = folder + u'/' + base + QStringLiteral(".socket");
  d_->serverName =
      (!folder.isEmpty() && QFile::encodeName(socketPath).size() <= kMaxSocketPathBytes) ? socketPath : base;
}

SingleInstance::~SingleInstance() {
  if (d_->server) {
    d_->server->close();
    d_->server.reset();
  }
  if (d_->lock) d_->lock->unlock();
}

QString SingleInstance::LockFileName() const { return d_->lockFileName; }
QString SingleInstance::ServerName() const { return d_->serverName; }

SingleInstance::Role SingleInstance::Claim(std::function<void(const QString&)> onWord) {
  if (d_->lockFileName.isEmpty()) return Role::Unavailable;
  d_->lock = std::make_unique<QLockFile>(d_->lockFileName);
  // Only a dead holder makes a lock stale, never its age: a run lasts for hours.
  d_->lock->setStaleLockTime(0);
  bool locked = d_->lock->tryLock(0);
  if (!locked && d_->lock->error() == QLockFile::LockFailedError) {
    d_->lock->removeStaleLockFile();
    locked = d_->lock->tryLock(0);
  }
  if (!locked) {
    const bool heldByOther = d_->lock->error() == QLockFile::LockFailedError;
    if (!heldByOther) qWarning("Single instance: cannot create the lock file %s", qPrintable(d_->lockFileName));
    d_->lock.reset();
    return heldByOther ? Role::Second : Role::Unavailable;
  }

  d_->onWord = std::move(onWord);
  d_->server = std::make_unique<QLocalServer>();
  d_->server->setSocketOptions(QLocalServer::UserAccessOption);
  // We hold the lock, so a socket of that name is a dead instance's leftover.
  QLocalServer::removeServer(d_->serverName);
  if (!d_->server->listen(d_->serverName)) {
    qWarning("Single instance: cannot listen on %s: %s", qPrintable(d_->serverName),
             qPrintable(d_->server->errorString()));
    return Role::First;
  }
  QLocalServer* server = d_->server.get();
  QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
    while (QLocalSocket* socket = server->nextPendingConnection()) serveConnection(socket, d_->onWord);
  });
  return Role::First;
}

bool SingleInstance::SendToFirst(const QString& word, int timeoutMs) const {
  const QDeadlineTimer deadline(std::max(timeoutMs, 0));
  QLocalSocket socket;
  for (;;) {
    socket.connectToServer(d_->serverName);
    if (socket.waitForConnected(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)))) break;
    socket.abort();
    if (deadline.hasExpired()) return false;
    // The first instance may not listen yet.
    QThread::msleep(static_cast<unsigned long>(std::min<qint64>(50, deadline.remainingTime())));
  }
  socket.write(word.toUtf8() + '\n');
  const int rest = static_cast<int>(std::max<qint64>(deadline.remainingTime(), 100));
  const bool sent = socket.waitForBytesWritten(rest) || socket.bytesToWrite() == 0;
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(rest);
  return sent;
}

}  // namespace core
