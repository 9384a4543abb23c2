#pragma once
// Text helpers for web pages and query strings: URL encoding and the small
// HTML cleaners the lyrics, encyclopedia and picture-search scrapers use.

#include <QString>

namespace core {

// The text's UTF-8 bytes: letters, digits and ! $ ' ( ) * - . @ _ kept, a blank
// as "+", every other byte as "%XX" (upper-case hexadecimal).
QString UrlEncode(const QString& text);
// The same routine under the name the query builders use.
QString UrlEncodeText(const QString& text);

// "<em>" and "</em>" become " - "; the entities &nbsp; &#039; &#39; &quot;
// &amp; &lt; &gt; (and the apostrophe forms without their ";") and the broken
// apostrophe "â??" are decoded. Exact case.
QString DecodeHtmlEntities(const QString& text);

// A page as HttpGetText gives it (its bytes as ANSI characters) as plain text:
// the bytes decoded as UTF-8 where they are UTF-8, double blanks made single,
// the simple line and bold tags removed, then DecodeHtmlEntities.
QString HtmlToText(const QString& html);

}  // namespace core
