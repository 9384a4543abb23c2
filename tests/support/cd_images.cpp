/*
 * Builds the CD images the header declares. Sox renders raw PCM to its standard output, and
 * WriteCdImage joins the tracks into one bin. Audio is padded to whole 2352-byte sectors, data
 * tracks are made of generated MODE1 sectors, and each cue INDEX 01 is taken from a running sector
 * count. The returned CdImage keeps each track's padded bytes, length and first sector for tests
 * to compare against.
 */
#include "tests/support/cd_images.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace test_support {

namespace {

// One raw CD sector: 588 stereo 16-bit frames of 4 bytes each.
constexpr int kSector = 2352;

// Sectors as minutes:seconds:frames at 75 frames a second; for example, 4500 gives "01:00:00".
QString Msf(int sector) {
  return QString::asprintf("%02d:%02d:%02d", sector / 75 / 60, sector / 75 % 60, sector % 75);
}

// Packs two decimal digits as BCD, so 37 becomes 0x37; the value must be below 100.
int Bcd(int value) { return ((value / 10) << 4) | (value % 10); }

// A MODE1 sector: the sync pattern, the address of the sector as the disc
// counts it (lead-in included) and mode 1; its user data stays zero.
QByteArray DataSector(int sector) {
  QByteArray bytes(kSector, '\0');
  // Bytes 0 and 11 stay zero and bytes 1 to 10 become 0xFF, forming the 12-byte sync pattern.
  for (int i = 1; i <= 10; ++i) bytes[i] = char(0xFF);
  // The disc counts 150 sectors before sector 0, so the first data sector's header reads 00:02:00.
  const int address = sector + 150;
  bytes[12] = char(Bcd(address / 75 / 60));
  bytes[13] = char(Bcd(address / 75 % 60));
  bytes[14] = char(Bcd(address % 75));
  bytes[15] = 1;
  return bytes;
}

}  // namespace

QByteArray SoxTone(double seconds, double frequency, double volume) {
  QProcess sox;
  sox.start(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", "-L", "-t", "raw", "-",
                                    "synth", QString::number(seconds, 'f', 4), "sine", QString::number(frequency),
                                    "vol", QString::number(volume)});
  // Returns empty bytes when sox cannot finish within a minute or exits with an error.
  if (!sox.waitForFinished(60000) || sox.exitCode() != 0) return {};
  return sox.readAllStandardOutput();
}

QByteArray SoxSweep(double seconds, double volume) {
  QProcess sox;
  sox.start(QStringLiteral("sox"), {"-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", "-L", "-t", "raw", "-",
                                    "synth", QString::number(seconds, 'f', 4), "sine", "300-3000", "sine", "500",
                                    "vol", QString::number(volume)});
  if (!sox.waitForFinished(60000) || sox.exitCode() != 0) return {};
  return sox.readAllStandardOutput();
}

CdImage WriteCdImage(const QString& folder, const QString& name, const QList<CdImageTrack>& tracks) {
  CdImage image;
  QDir().mkpath(folder);
  image.bin = folder + u'/' + name + QStringLiteral(".bin");
  image.cue = folder + u'/' + name + QStringLiteral(".cue");
  QByteArray bin;
  QString cue = QStringLiteral("FILE \"%1.bin\" BINARY\n").arg(name);
  int sector = 0;
  for (int i = 0; i < tracks.size(); ++i) {
    const CdImageTrack& track = tracks.at(i);
    QByteArray bytes;
    if (track.audio) {
      bytes = track.pcm;
      // Pads with zeros to the next whole sector: 10000 bytes leave 592 over, so 1760 zero bytes
      // are added, giving 11760 bytes or 5 sectors.
      if (bytes.size() % kSector) bytes.append(QByteArray(kSector - bytes.size() % kSector, '\0'));
    } else {
      // Data sectors are numbered from the track's place in the bin, so their headers continue
      // from the tracks before them.
      for (int s = 0; s < track.dataSectors; ++s) bytes.append(DataSector(sector + s));
    }
    // The cue gives the track number as two digits, and INDEX 01 points at the track's first
    // sector in the bin.
    cue += QStringLiteral("  TRACK %1 %2\n    INDEX 01 %3\n")
               .arg(i + 1, 2, 10, QLatin1Char('0'))
               .arg(track.audio ? QStringLiteral("AUDIO") : QStringLiteral("MODE1/2352"), Msf(sector));
    image.padded << bytes;
    image.sectors << int(bytes.size() / kSector);
    image.starts << sector;
    sector += int(bytes.size() / kSector);
    bin += bytes;
  }
  QFile binFile(image.bin);
  if (binFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) binFile.write(bin);
  QFile cueFile(image.cue);
  if (cueFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) cueFile.write(cue.toUtf8());
  return image;
}

QString Md5Hex(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

}  // namespace test_support
