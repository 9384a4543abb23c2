// Radio streams from a loopback ICY server: station name, bit rate and
// titles reach the main thread as posted web data, the end of the stream
// asks once for the next song, and a stream cannot be seeked.

#include "media/playback/bass_player.h"
#include "media/playback/stream_metadata.h"
#include "platform/audio/null_output.h"
#include "tests/media/playback/icy_server.h"
#include "tests/media/playback/playback_test_support.h"
#include "tests/support/peer_tools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using namespace media::playback;
using namespace playback_test;

// Encodes a sine of Seconds with lame at 128 kbit/s and returns the MP3's bytes, or empty when
// sox, lame or the read fails. Each call writes radio.wav and radio.mp3, so a second call in the
// same directory replaces them.
QByteArray Mp3Body(const QTemporaryDir& dir, double seconds) {
  const QString wav = dir.filePath("radio.wav"), mp3 = dir.filePath("radio.mp3");
  if (!MakeSine(wav, seconds, 440)) return {};
  if (test_support::RunTool("lame", {"--quiet", "-b", "128", wav, mp3}).exitCode != 0) return {};
  QFile f(mp3);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds every web data item the player reports and the thread that reported last.
struct Received {
  QList<WebData> data;
  QThread* thread = nullptr;
};

// The callbacks capture Received and NextCalls by reference, so both must outlive the returned
// player.
std::unique_ptr<TBassPlayer> MakePlayer(Received& received, std::atomic<int>& nextCalls) {
  auto player = std::make_unique<TBassPlayer>(
      [](int, int) { return std::make_unique<platform::audio::NullOutput>(false); });
  player->OnPlayerWebData = [&received](int kind, const QString& text) {
    received.data.append({kind, text});
    received.thread = QThread::currentThread();
  };
  player->OnPlayNext = [&nextCalls](TBassPlayer*) { ++nextCalls; };
  return player;
}

TEST(IcyStreamTest, StationTitleAndEndOfStream) {
  EnsureApplication();
  QTemporaryDir dir;
  const QByteArray body = Mp3Body(dir, 3.0);
  ASSERT_FALSE(body.isEmpty());
  // The title holds a ';' and a '&', and the expected title is the whole string. With one client,
  // the server refuses later connections.
  IcyServer server({"icy-name: Test Radio\r\nicy-br: 128\r\ncontent-type: audio/mpeg\r\n", body,
                    "Earth; Wind & Fire - September", 8192, 0, 1});
  // Zero would mean the server could not listen.
  ASSERT_NE(server.port(), 0);

  Received received;
  std::atomic<int> nextCalls{0};
  auto player = MakePlayer(received, nextCalls);
  // The port is read again here. port() returns at once now that the server listens.
  ASSERT_TRUE(player->Play(QStringLiteral("http://127.0.0.1:%1/stream").arg(server.port())));
  EXPECT_EQ(player->PlayType, daUrl);
  EXPECT_EQ(player->Duration, 0u);
  // The request header must ask the server for ICY meta-data.
  EXPECT_TRUE(server.request().contains("Icy-MetaData: 1")) << server.request().toStdString();

  const WebData title{kWebStreamTitle, "Earth; Wind & Fire - September"};
  // WaitUntil delivers events while it polls, so web data posted to the main thread can arrive
  // here.
  EXPECT_TRUE(WaitUntil([&] { return received.data.contains(title); }, 10000));
  EXPECT_TRUE(received.data.contains(WebData{kWebStationName, "Test Radio"}));
  EXPECT_TRUE(received.data.contains(WebData{kWebBitRate, "128kbps"}));
  // Every item came on the application's thread, not on the engine's.
  EXPECT_EQ(received.thread, QCoreApplication::instance()->thread());

  player->SetPosition(1000);  // nothing to seek in a stream
  EXPECT_EQ(player->Status, daPlaying);

  // The 3 s body has been played and the server has closed the connection.
  EXPECT_TRUE(WaitUntil([&] { return player->OutputDrained(); }, 15000));
  // This gives a second end report time to show up before the count is checked.
  QThread::msleep(100);
  EXPECT_EQ(nextCalls, 1) << "the end of a stream is reported once";
  player->Stop();
  EXPECT_EQ(player->Status, daStopped);
}

TEST(IcyStreamTest, SlowStartAndDeadStation) {
  EnsureApplication();
  QTemporaryDir dir;
  const QByteArray body = Mp3Body(dir, 1.0);
  ASSERT_FALSE(body.isEmpty());
  Received received;
  std::atomic<int> nextCalls{0};
  auto player = MakePlayer(received, nextCalls);
  quint16 port = 0;
  {
    // The server waits 1.5 s before answering, so Play meets a slow start. The first meta-data
    // block, with the title, follows 4096 bytes of audio. Clients 0 keeps the server listening
    // until it goes out of scope.
    IcyServer server({"icy-name: Slow\r\n", body, "Late", 4096, 1500, 0});
    port = server.port();
    ASSERT_NE(port, 0);
    EXPECT_TRUE(player->Play(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
    EXPECT_TRUE(WaitUntil([&] { return received.data.contains(WebData{kWebStreamTitle, "Late"}); }, 10000));
    // The player stops before the block ends. The server's destructor then quits and waits for its
    // thread.
    player->Stop();
  }
  // Nobody listens on the port any more: refused quickly, without a message.
  QElapsedTimer timer;
  timer.start();
  // The server is gone, so the connection to its port is refused. Play fails well within the 5 s
  // limit and leaves the player stopped.
  EXPECT_FALSE(player->Play(QStringLiteral("http://127.0.0.1:%1/").arg(port)));
  EXPECT_LT(timer.elapsed(), 5000);
  EXPECT_EQ(player->Status, daStopped);
}

}  // namespace
