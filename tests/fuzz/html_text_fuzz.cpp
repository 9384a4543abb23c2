// libFuzzer target: web page text through the HTML text helpers and the
// XML entity decoder of the playlists.
#include "core/html_text.h"
#include "core/playlist_formats.h"
#include "tests/fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const QByteArray bytes = input.Rest();
  const QString text = QString::fromUtf8(bytes);
  core::HtmlToText(text);
  core::DecodeHtmlEntities(text);
  core::DecodeXmlEntities(text);
  core::UrlEncode(text);
  core::UrlEncodeText(QString::fromLatin1(bytes));
  return 0;
}
