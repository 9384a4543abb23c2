// A station from its playlist to its title: the playlist's address is resolved
// to the stream's, which the player opens and whose titles it reports.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/stream_resolver.h"
#include "media/playback/bass_player.h"
#include "media/playback/stream_metadata.h"
#include "platform/audio/null_output.h"
#include "tests/media/playback/icy_server.h"
#include "tests/media/playback/playback_test_support.h"
#include "tests/support/peer_tools.h"
#include "tests/support/scripted_http_server.h"

namespace {

using namespace media::playback;
using namespace playback_test;

// Builds the chain on loopback: a 2 s 440 Hz sine is encoded to a 128 kbps MP3 by lame, an
// IcyServer serves it with ICY headers naming the station and carrying the title the test later
// waits for, and a scripted site answers every request with a one-entry PLS playlist pointing at
// that stream.
TEST(RadioStationTest, APlaylistLeadsToTheStreamAndItsTitle) {
  EnsureApplication();
  QTemporaryDir dir;
  const QString wav = dir.filePath("radio.wav"), mp3 = dir.filePath("radio.mp3");
  ASSERT_TRUE(MakeSine(wav, 2.0, 440));
  ASSERT_EQ(test_support::RunTool("lame", {"--quiet", "-b", "128", wav, mp3}).exitCode, 0);
  QFile file(mp3);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  IcyServer stream(
      {"icy-name: Loop Radio\r\ncontent-type: audio/mpeg\r\n", file.readAll(), "Loop Artist - Loop Song", 8192, 0, 1});
  ASSERT_NE(stream.port(), 0);
  const QByteArray streamUrl = "http://127.0.0.1:" + QByteArray::number(stream.port()) + "/live";
  test_support::ScriptedHttpServer site([&](const test_support::ScriptedRequest&) {
    return test_support::HttpReply(200, "audio/x-scpls",
                                   "[playlist]\r\nNumberOfEntries=1\r\nFile1=" + streamUrl + "\r\nTitle1=Loop\r\n");
  });

  QStringList urls;
  // Resolving the .pls address must yield exactly the File1 address; the Title1 line adds no entry
  // of its own.
  core::ResolveStreamUrls(QString::fromLatin1(site.base() + "/station.pls"), urls);
  ASSERT_EQ(urls, QStringList{QString::fromLatin1(streamUrl)});

  QList<WebData> received;
  // The factory hands the player a NullOutput, so decoding and metadata parsing run without any
  // sound device; both int arguments are ignored.
  TBassPlayer player([](int, int) { return std::make_unique<platform::audio::NullOutput>(false); });
  player.OnPlayerWebData = [&](int kind, const QString& text) { received.append({kind, text}); };
  ASSERT_TRUE(player.Play(urls.first()));
  EXPECT_TRUE(WaitUntil([&] { return received.contains(WebData{kWebStreamTitle, "Loop Artist - Loop Song"}); }, 10000));
  // The station name comes from the response headers, which arrive before any audio, so once the
  // title has been seen this needs no wait of its own.
  EXPECT_TRUE(received.contains(WebData{kWebStationName, "Loop Radio"}));
  player.Stop();
}

}  // namespace
