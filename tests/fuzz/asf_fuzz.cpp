// libFuzzer target: a WMA file's header object through our own ASF parser.
#include "platform/wma/asf_header.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::wma::IsAsfHeader(data, size);
  platform::wma::AsfHeader header;
  if (platform::wma::ParseAsfHeader(data, size, header) == platform::wma::AsfStatus::Ok) {
    static fuzz::ScratchFile scratch(QStringLiteral(".wma"));
    const QString& path = scratch.Write(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    platform::wma::AsfHeader again;
    std::int64_t fileSize = 0;
    platform::wma::ReadAsfHeaderFile(path, again, fileSize);
  }
  return 0;
}
