// libFuzzer target: a WMA file's header object through our own ASF parser,
// and through the mend of TagLib's empty content-description texts.
#include <cstdlib>

#include "platform/wma/asf_empty_texts.h"
#include "platform/wma/asf_header.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::wma::IsAsfHeader(data, size);
  platform::wma::AsfHeader header;
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QByteArray trimmed = platform::wma::WithoutEmptyTexts(bytes, {});
  if (platform::wma::ParseAsfHeader(data, size, header) == platform::wma::AsfStatus::Ok) {
    static fuzz::ScratchFile scratch(QStringLiteral(".wma"));
    const QString& path = scratch.Write(bytes);
    platform::wma::AsfHeader again;
    std::int64_t fileSize = 0;
    platform::wma::ReadAsfHeaderFile(path, again, fileSize);
    // A header without its empty texts reads as the same texts.
    platform::wma::AsfHeader without;
    const auto* p = reinterpret_cast<const unsigned char*>(trimmed.constData());
    if (platform::wma::ParseAsfHeader(p, std::size_t(trimmed.size()), without) != platform::wma::AsfStatus::Ok ||
        without.descriptions != header.descriptions || without.values.size() != header.values.size())
      std::abort();
  }
  return 0;
}
