/*
 * Puts text into URL query form and strips the simple HTML the scrapers meet. UrlEncode works byte
 * by byte on the UTF-8 form, and HtmlToText decodes, collapses blanks and removes tags before
 * DecodeHtmlEntities runs.
 */
#include "core/html_text.h"

#include "core/ansi_codec.h"
#include "core/value_helpers.h"

namespace core {

QString UrlEncode(const QString& text) {
  static const char kHex[] = "0123456789ABCDEF";
  QString out;
  for (const char c : text.toUtf8()) {
    const auto byte = static_cast<unsigned char>(c);
    const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                      QByteArrayView("!$'()*-.@_").contains(c);
    if (kept) {
      out += QChar(byte);
    } else if (byte == ' ') {
      out += u'+';
    } else {
      out += u'%';
      // Example: "é" is the UTF-8 bytes 0xC3 0xA9; 0xC3 >> 4 is 12 and 0xC3 & 15 is 3, giving
      // "%C3", then "%A9".
      out += QChar(kHex[byte >> 4]);
      out += QChar(kHex[byte & 15]);
    }
  }
  return out;
}

QString UrlEncodeText(const QString& text) { return UrlEncode(text); }

QString DecodeHtmlEntities(const QString& text) {
  // The forms with their ";" go first: decoding "&#039" first would leave the
  // ";" of "&#039;" standing behind the apostrophe.
  static const std::pair<const char16_t*, const char16_t*> kReplacements[] = {
      {u"<em>", u" - "}, {u"</em>", u" - "}, {u"&nbsp;", u" "}, {u"&#039;", u"'"},
      {u"&#039", u"'"},  {u"&quot;", u"\""}, {u"&#39;", u"'"},  {u"&#39", u"'"},
      {u"&amp;", u"&"},  {u"&lt;", u"<"},    {u"&gt;", u">"},   {u"\u00e2??", u"'"},
  };
  QString out = text;
  // Replacements run in table order over the whole text, so "&amp;lt;" first becomes "&lt;" and
  // the later entry turns it into "<".
  for (const auto& [from, to] : kReplacements) out.replace(QString::fromUtf16(from), QString::fromUtf16(to));
  return out;
}

QString HtmlToText(const QString& html) {
  QString out = DecodeTagText(TextToAnsi(html));
  // One pass halves each run of blanks only once: four blanks become two, not one.
  out.replace(QStringLiteral("  "), QStringLiteral(" "));
  out.replace(QStringLiteral("';"), QStringLiteral("'"));
  static const char16_t* const kTags[] = {u"<br />", u"<br/>", u"<b />", u"<br>", u"<b/>",
                                          u"</p>",   u"</b>",  u"<p>",   u"<b>"};
  for (const char16_t* tag : kTags) out.remove(QString::fromUtf16(tag));
  return DecodeHtmlEntities(out);
}

}  // namespace core
