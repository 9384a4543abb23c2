// libFuzzer target: the INI store over any file: every section and key read
// in every typed way, then a key written; the keys the write did not touch
// must read as before, and the written one as written.
#include "platform/ini/ini_file.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchFile scratch(QStringLiteral(".ini"));
  fuzz::Input input(data, size);
  const QByteArray value = input.Piece();
  const QString path = scratch.Write(input.Rest());
  struct Seen {
    QString section, key;
    std::optional<QString> value;
  };
  QList<Seen> seen;
  {
    platform::ini::IniFile ini(path);
    for (const QString& section : ini.ReadSections().mid(0, 32)) {
      for (const QString& key : ini.ReadSection(section).mid(0, 32)) {
        seen.append({section, key, ini.ReadValue(section, key)});
        ini.ReadInteger(section, key, 7);
        ini.ReadColor(section, key, QStringLiteral("clRed"));
        platform::ini::IniFont font;
        ini.ReadFont(section, key, font);
        ini.ReadStream(section, key);
      }
    }
    // A value from the input, with any bytes at all, must read back exactly.
    const QString written = QString::fromUtf8(value);
    if (!ini.WriteString(QStringLiteral("Fuzz Section"), QStringLiteral("Fuzz Key"), written)) return 0;
    platform::ini::IniFile again(path);
    if (again.ReadValue(QStringLiteral("fuzz section"), QStringLiteral("FUZZ KEY")) != written) __builtin_trap();
    for (const Seen& s : seen) {
      const bool touched = s.section.compare(QStringLiteral("Fuzz Section"), Qt::CaseInsensitive) == 0 &&
                           s.key.compare(QStringLiteral("Fuzz Key"), Qt::CaseInsensitive) == 0;
      if (!touched && again.ReadValue(s.section, s.key) != s.value) __builtin_trap();
    }
  }
  return 0;
}
