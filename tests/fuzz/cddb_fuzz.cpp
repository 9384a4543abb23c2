// libFuzzer target: a CDDB server's answer through the line splitter, the
// status reader and the XMCD entry parser.
#include "media/cddb/cddb_lines.h"
#include "media/cddb/xmcd_entry.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const QByteArray bytes = input.Rest();
  const QStringList lines = cddb::DecodeCddbLines(bytes);
  for (const QString& line : lines.mid(0, 16)) cddb::CddbStatus(line);
  cddb::ParseXmcdEntry(lines);
  cddb::ParseXmcdEntry(cddb::SplitCddbLines(QString::fromLatin1(bytes)));
  cddb::UnescapeXmcdValue(QString::fromUtf8(bytes.left(512)));
  cddb::CutText(QString::fromUtf8(bytes.left(64)), bytes.size() % 80);
  return 0;
}
