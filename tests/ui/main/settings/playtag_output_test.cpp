// The player settings over real sound servers: a private PulseAudio daemon
// with a second null sink (pactl), and a private JACK server on its dummy
// driver. The sinks' monitors are recorded by parec, JACK's ports listed by
// jack_lsp and recorded by jack_rec; the settings file is read back by
// python3's configparser.

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>

#include "tests/support/pulse_daemon.h"
#include "tests/ui/main/player/player_form.h"
#include "ui/main/settings/settings_values.h"

namespace {

using media::playback::daPlaying;
using test_support::PlayerFormTest;
using test_support::PulseDaemon;
using test_support::RunTool;
using ui::SettingsValues;

// Power of Hz in 16-bit stereo samples at Rate (left channel), Goertzel.
double PowerAt(const QByteArray& pcm, double hz, int rate = 44100) {
  const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
  const qsizetype frames = pcm.size() / 4;
  const double k = 2 * std::cos(2 * M_PI * hz / rate);
  double a = 0, b = 0;
  for (qsizetype i = 0; i < frames; ++i) {
    const double c = s[2 * i] / 32768.0 + k * a - b;
    b = a;
    a = c;
  }
  return (a * a + b * b - k * a * b) / double(std::max<qsizetype>(frames, 1));
}

class PlayTagOutputTest : public PlayerFormTest {
 protected:
  SettingsValues& values() { return SettingsValues::Instance(); }
  void UserSets(const QString& control, int value) {
    values().SetInteger(control, value);
    values().MarkEdited(control);
    form->ApplyPlayTagSettings();
  }
  QString StoredWith(const char* key) {
    const auto read = RunTool(QStringLiteral("/usr/bin/python3"),
                              {"-c",
                               "import configparser,sys\nc=configparser.ConfigParser(interpolation=None)\n"
                               "c.optionxform=str\nc.read(sys.argv[1])\nprint(c['PlayTag'][sys.argv[2]])",
                               SettingsFile(), QString::fromLatin1(key)});
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    return read.out.trimmed();
  }
  // A second start on the same folders, the window of the first one closed without saving.
  void StartAgain() {
    answer = core::kResultNo;
    form.reset();
    messages.clear();
    ui::SettingsValues::Instance().Reset();
    StartOn(LibraryPath(QStringLiteral("music")));
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get(), 30000));
  }
};

// What Monitor (a PulseAudio source) hears for Ms, recorded by parec.
class Recording {
 public:
  Recording(const QProcessEnvironment& env, const QString& monitor) {
    parec_.setProcessEnvironment(env);
    parec_.start("parec", {"-d", monitor, "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                           "--latency-msec=50"});
  }
  QByteArray Stop() {
    parec_.terminate();
    parec_.waitForFinished(5000);
    return parec_.readAllStandardOutput();
  }

 private:
  QProcess parec_;
};

TEST_F(PlayTagOutputTest, ASecondPulseSinkIsPickedWhilePlayingAndMissedAtTheNextStart) {
  QTemporaryDir runtime;
  PulseDaemon daemon(runtime.path());
  if (!daemon.started()) GTEST_SKIP() << "PulseAudio could not start: " << daemon.why().toStdString();
  // Two sinks of our own (the daemon's stand-in sink goes once there is
  // another), the first of them the server's default.
  QProcess pactl;
  pactl.setProcessEnvironment(daemon.environment());
  QString module;
  for (const char* name : {"first", "second"}) {
    pactl.start("pactl", {"load-module", "module-null-sink", QStringLiteral("sink_name=%1").arg(name),
                          QStringLiteral("sink_properties=device.description=%1").arg(name)});
    ASSERT_TRUE(pactl.waitForFinished(10000));
    module = QString::fromLocal8Bit(pactl.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(module.isEmpty()) << pactl.readAllStandardError().toStdString();
  }
  pactl.start("pactl", {"set-default-sink", "first"});
  ASSERT_TRUE(pactl.waitForFinished(10000));

  StartWith({}, {{30.0}});  // the real drivers
  const QString devices = QStringLiteral("SettingsPlayTagPlayerDevices");
  const QStringList items = values().Items(devices);
  ASSERT_EQ(items.size(), 3) << items.join(u", ").toStdString();
  EXPECT_EQ(items[0], u"Default sound device");
  EXPECT_EQ(items[1], u"first");
  EXPECT_EQ(items[2], u"second");
  EXPECT_EQ(values().ItemIndex(devices), 0);

  ASSERT_TRUE(player().Play(songFiles[0]));  // 440 Hz
  ASSERT_TRUE(WaitFor([this] { return player().Position() > 500; }));
  const std::int64_t before = player().Position();
  UserSets(devices, 2);
  EXPECT_EQ(player().Status, daPlaying);
  EXPECT_GE(player().Position(), before - 100) << "the song started again";
  // A sink the server had suspended takes a moment to start.
  ASSERT_TRUE(WaitFor([&] { return player().Position() > before + 200; }, 5000)) << "the song does not go on";
  const std::int64_t moving = player().Position();
  Recording second(daemon.environment(), QStringLiteral("second.monitor"));
  Recording first(daemon.environment(), QStringLiteral("@DEFAULT_MONITOR@"));
  QTest::qWait(2000);
  const QByteArray heard = second.Stop(), other = first.Stop();
  ASSERT_GT(heard.size(), 44100);
  EXPECT_GT(PowerAt(heard, 440), 0.01) << "the second sink does not hear the song";
  EXPECT_LT(PowerAt(other, 440), PowerAt(heard, 440) / 100) << "the default sink still hears it";
  EXPECT_GT(player().Position(), moving + 1500) << "the song does not go on";

  // The second rate: the server is handed 48000 Hz.
  UserSets(QStringLiteral("SettingsPlayTagPlayerSamplerate"), 1);
  QProcess inputs;
  inputs.setProcessEnvironment(daemon.environment());
  inputs.start("pactl", {"list", "sink-inputs"});
  ASSERT_TRUE(inputs.waitForFinished(10000));
  EXPECT_TRUE(QString::fromLocal8Bit(inputs.readAllStandardOutput()).contains(u"48000Hz"));
  EXPECT_EQ(player().Status, daPlaying);
  form->SavePlayTagSettings();
  EXPECT_EQ(StoredWith("SettingsPlayTagPlayerDevices"), u"2");
  player().Stop();

  // The sink goes; the next start says so once and plays on the default sink.
  pactl.start("pactl", {"unload-module", module});
  ASSERT_TRUE(pactl.waitForFinished(10000));
  ASSERT_NO_FATAL_FAILURE(StartAgain());
  EXPECT_TRUE(WaitFor([this] { return !messages.isEmpty(); }, 3000));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(u"sound device")) << messages[0].toStdString();
  EXPECT_EQ(values().ItemIndex(devices), 0);
  EXPECT_EQ(player().DeviceIndex(), -1);
  ASSERT_TRUE(player().Play(songFiles[0]));
  ASSERT_TRUE(WaitFor([this] { return player().Position() > 200; }, 5000));
  Recording fallback(daemon.environment(), QStringLiteral("@DEFAULT_MONITOR@"));
  QTest::qWait(1500);
  EXPECT_GT(PowerAt(fallback.Stop(), 440), 0.01) << "the default sink does not play";
  player().Stop();
  form->SavePlayTagSettings();
  EXPECT_EQ(StoredWith("SettingsPlayTagPlayerDevices"), u"2") << "the wanted device was forgotten";
}

// A PulseAudio server that takes connections and never answers (stopped)
// holds each of libpulse's calls for its own 30 s: the player's questions
// give up after 2 s and the player plays on unheard.
TEST_F(PlayTagOutputTest, AServerThatNeverAnswersIsGivenUpOn) {
  QTemporaryDir runtime;
  PulseDaemon daemon(runtime.path());
  if (!daemon.started()) GTEST_SKIP() << "PulseAudio could not start: " << daemon.why().toStdString();
  const QString pidFile = runtime.path() + QStringLiteral("/pulse/pid");
  QFile pid(pidFile);
  ASSERT_TRUE(pid.open(QIODevice::ReadOnly)) << "no pid file";
  const QString server = QString::fromLatin1(pid.readAll()).trimmed();
  ASSERT_EQ(RunTool(QStringLiteral("kill"), {"-STOP", server}).exitCode, 0);
  QElapsedTimer started;
  started.start();
  StartWith({}, {{1.0}});
  const qint64 took = started.elapsed();
  RunTool(QStringLiteral("kill"), {"-CONT", server});
  // The start asks the server twice (devices, output): far below two of libpulse's 30 s.
  EXPECT_LT(took, 20000) << "the start waited for the server";
  EXPECT_EQ(values().Items(QStringLiteral("SettingsPlayTagPlayerDevices")), QStringList{"Default sound device"});
  EXPECT_TRUE(player().Play(songFiles[0]));
  player().Stop();
}

// A private JACK server (jackd -n <name> -d dummy): the "Asio" item plays on
// it, our ports reach the server's playback ports, the song is recorded off
// them; once the server is gone the next start plays on driver 0 and the
// wanted driver stays stored.
TEST_F(PlayTagOutputTest, JackPlaysWhileItsServerRunsAndIsMissedOnceItIsGone) {
  const QString name = QStringLiteral("orbelanto-test-%1").arg(QCoreApplication::applicationPid());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("JACK_DEFAULT_SERVER", name);
  env.insert("JACK_NO_AUDIO_RESERVATION", "1");
  QProcess jackd;
  jackd.setProcessEnvironment(env);
  jackd.start("jackd", {"-n", name, "-d", "dummy", "-r", "44100", "-p", "1024"});
  if (!jackd.waitForStarted(5000)) GTEST_SKIP() << "jackd does not start";
  qputenv("JACK_DEFAULT_SERVER", name.toUtf8());
  auto lsp = [&](const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start("jack_lsp", args);
    p.waitForFinished(5000);
    return p.exitCode() == 0 ? QString::fromLocal8Bit(p.readAllStandardOutput()) : QString();
  };
  if (!WaitFor([&] { return lsp({}).contains(u"system:playback_1"); }, 5000)) {
    jackd.kill();
    jackd.waitForFinished();
    qunsetenv("JACK_DEFAULT_SERVER");
    GTEST_SKIP() << "jackd does not answer: " << jackd.readAllStandardError().toStdString();
  }

  StartWith({}, {{30.0}});
  const QString driver = QStringLiteral("SettingsPlayTagPlayerSelectDriver");
  const int asio = int(values().Items(driver).indexOf(QStringLiteral("Asio")));
  ASSERT_GE(asio, 1) << values().Items(driver).join(u", ").toStdString();
  ASSERT_TRUE(player().Play(songFiles[0]));  // 440 Hz
  UserSets(driver, asio);
  EXPECT_EQ(player().PreferedDriver(), 2);
  EXPECT_EQ(player().Status, daPlaying);
  const QString connections = lsp({"-c"});
  EXPECT_TRUE(connections.contains(QRegularExpression(QStringLiteral("Orbelanto:out_left\\s+system:playback_1"))))
      << connections.toStdString();
  EXPECT_TRUE(connections.contains(QRegularExpression(QStringLiteral("Orbelanto:out_right\\s+system:playback_2"))))
      << connections.toStdString();
  const QString recorded = dir.filePath(QStringLiteral("jack.wav"));
  QProcess rec;
  rec.setProcessEnvironment(env);
  rec.start("jack_rec", {"-f", recorded, "-d", "2", "-b", "16", "Orbelanto:out_left", "Orbelanto:out_right"});
  ASSERT_TRUE(rec.waitForFinished(15000));
  const QByteArray pcm = playback_test::WavData(recorded);
  ASSERT_GT(pcm.size(), 44100) << rec.readAllStandardError().toStdString();
  EXPECT_GT(PowerAt(pcm, 440), 0.01) << "the JACK ports carry no song";
  const auto stat = RunTool(QStringLiteral("sox"), {recorded, "-n", "stat"});
  EXPECT_TRUE(stat.err.contains(u"RMS     amplitude")) << stat.err.toStdString();
  form->SavePlayTagSettings();
  EXPECT_EQ(StoredWith("SettingsPlayTagPlayerSelectDriver"), u"2");
  player().Stop();

  jackd.terminate();
  jackd.waitForFinished(10000);
  ASSERT_NO_FATAL_FAILURE(StartAgain());
  qunsetenv("JACK_DEFAULT_SERVER");
  EXPECT_EQ(player().PreferedDriver(), 0);
  EXPECT_EQ(values().ItemText(driver), u"DirectX");
  EXPECT_TRUE(WaitFor([this] { return !messages.isEmpty(); }, 3000));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(u"Asio")) << messages[0].toStdString();
  form->SavePlayTagSettings();
  EXPECT_EQ(StoredWith("SettingsPlayTagPlayerSelectDriver"), u"2") << "the wanted driver was forgotten";
}

}  // namespace
