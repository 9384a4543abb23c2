#pragma once
// Status checks, downloads and pages as text. Addresses are http or https; a
// scheme-less one is taken as http; any other scheme is refused (false, "xxxx").
// On the main thread the window keeps painting while a transfer runs; see
// core/web_transfer.h for where transfers run and what stops them.

#include <QString>

namespace core {

// The address answers with status 200, 302 or 401 (only its headers are read).
bool UrlIsReachable(const QString& url);

// Downloads Url to FileName: the folder is made and an old FileName removed
// first; the file stands there afterwards only when the whole answer arrived
// with a 2xx status (files are capped at 256 MiB). In a scheme-less address
// every "\" becomes "/".
bool DownloadToFile(const QString& url, const QString& fileName);

// The page's bytes as ANSI characters (Windows-1252, one character a byte;
// HtmlToText turns them back). True when the address answered 200, 302 or 401;
// Text is then the body, or "xxxx" when the body is empty or "-". On failure
// Text is "xxxx" and the result false. Pages are capped at 8 MiB; an answer that
// is an audio stream ends the read (true, "xxxx").
bool HttpGetText(const QString& url, QString& text);
// The same; on failure Why (when given) says why in a few words.
bool HttpGetText(const QString& url, QString& text, QString* why);

// A visit: the page fetched and dropped.
void TouchUrl(const QString& url);

// The system's connected state; true when it cannot be told.
bool IsInternetConnected();

}  // namespace core
