/*
 * Reads a 44-byte RIFF CD-audio descriptor, from a file or from bytes, into track number, disc
 * serial, start and length, and names the track from an INI title file keyed by serial and track.
 */
#include "media/tags/headers/cda_track.h"

#include <QFile>
#include <QtEndian>

#include "core/folders.h"
#include "platform/ini/ini_file.h"

namespace media::tags {

namespace {
constexpr int kDescriptorSize = 44;
constexpr double kSectorsPerSecond = 75.0;
}  // namespace

TCDAtrack::TCDAtrack() {
  const QString windows = core::GetWindowsFolder();
  if (!windows.isEmpty()) TitleFile = windows + QStringLiteral("/cdplayer.ini");
  ResetData();
}

void TCDAtrack::ResetData() {
  FValid = false;
  FTitle = QStringLiteral("Unknown track");
  FArtist = QStringLiteral("Unknown artist");
  FAlbum = QStringLiteral("Unknown album");
  FGenre.clear();
  FYear.clear();
  FDuration = FPosition = 0;
  FTrack = 0;
  FSerial = 0;
}

bool TCDAtrack::ReadFromFile(const QString& FileName) {
  ResetData();
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return ReadFromBytes(file.read(kDescriptorSize));
}

bool TCDAtrack::ReadFromBytes(const QByteArray& bytes) {
  ResetData();
  if (bytes.size() < kDescriptorSize) return false;
  const char* d = bytes.constData();
  FTrack = qFromLittleEndian<quint16>(d + 22);
  FSerial = qFromLittleEndian<quint32>(d + 24);
  LookUpTitles();
  // The marks are checked only after the lookup: a descriptor lacking them is reset below, which
  // drops the titles, track and serial just read, yet the call still returns true because the
  // bytes were there.
  if (bytes.startsWith("RIFF") && bytes.mid(8, 8) == "CDDAfmt ") {
    FValid = true;
    // Offsets are in CD sectors, 75 per second: 4,500 sectors give 60 s.
    FPosition = qFromLittleEndian<quint32>(d + 28) / kSectorsPerSecond;
    FDuration = qFromLittleEndian<quint32>(d + 32) / kSectorsPerSecond;
  } else {
    ResetData();
  }
  return true;
}

void TCDAtrack::LookUpTitles() {
  // The serial as uppercase hex, at least two digits: 0x1A2B gives "1A2B", 5 gives "05".
  const QString section = QStringLiteral("%1").arg(FSerial, 2, 16, QLatin1Char('0')).toUpper();
  QString title = QStringLiteral("Unknown song title");
  QString artist = QStringLiteral("Unknown artist");
  QString album = QStringLiteral("Unknown album");
  if (!TitleFile.isEmpty() && QFile::exists(TitleFile)) {
    const platform::ini::IniFile ini(TitleFile);
    title = ini.ReadString(section, QString::number(FTrack), title);
    artist = ini.ReadString(section, QStringLiteral("artist"), artist);
    // The album comes from the section's "title" key; the track title from the key named by the
    // decimal track number.
    album = ini.ReadString(section, QStringLiteral("title"), album);
  }
  FTitle = title;
  FArtist = artist;
  FAlbum = album;
}

}  // namespace media::tags
