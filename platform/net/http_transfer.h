#pragma once
// HTTP(S) GET over libcurl, to memory or to a file.
//
// Only http and https are fetched, on redirects too (at most kMaxRedirects).
// Certificates are verified against the system's store (or a CA file given for
// tests). The proxy comes from the environment as curl reads it (http_proxy,
// https_proxy, all_proxy, no_proxy). A transfer ends when it connects too
// slowly, stalls, grows past its byte cap or is cancelled. Every call owns its
// own handle: any thread may call, and several at once.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace platform::net {

// The agent every request names.
inline constexpr char kUserAgent[] = "orbelanto 2012";

inline constexpr int kMaxRedirects = 5;
inline constexpr int kConnectTimeoutMs = 10'000;
inline constexpr int kStallTimeoutSeconds = 30;

// Byte caps by what is fetched.
inline constexpr qint64 kPageCap = 8LL << 20;
inline constexpr qint64 kPlaylistCap = 1LL << 20;
inline constexpr qint64 kFileCap = 256LL << 20;

struct TransferOptions {
  // The body may not grow past this (0: no cap).
  qint64 maxBytes = kPageCap;
  int connectTimeoutMs = kConnectTimeoutMs;
  // The transfer ends when no byte arrives for this long.
  int stallTimeoutSeconds = kStallTimeoutSeconds;
  // The whole transfer may take no longer than this (0: no limit): a site
  // that sends a byte now and then never stalls.
  int totalTimeoutSeconds = 0;
  // Polled on the transferring thread (about every 50 ms); true cancels.
  std::function<bool()> cancelled = {};
  // An answer that is a stream (an ICY status line or header, an audio or
  // video content type) ends the read at its headers: it never ends by itself.
  bool stopAtStream = false;
  // Only the status is wanted: the read ends at the final answer's headers.
  bool headersOnly = false;
  // A CA bundle to verify against instead of the system's (tests).
  QString caFile = {};
  QByteArray userAgent = kUserAgent;
};

enum class TransferResult {
  Complete,     // the whole answer arrived (whatever its status)
  HeadersOnly,  // stopped on purpose after the headers (headersOnly or a stream)
  Refused,      // not an http or https address, or redirected to another scheme
  Failed,       // could not connect, TLS refused, broken or malformed answer
  TimedOut,     // connect or stall timeout
  TooLarge,     // past the byte cap
  Cancelled,    // the cancel check said so
  FileError,    // the target file could not be written
};

struct HttpResponse {
  TransferResult result = TransferResult::Failed;
  long status = 0;         // of the final answer; 0 when none arrived
  QByteArray contentType;  // of the final answer, as sent
  QByteArray finalUrl;     // after redirects
  // The final answer's "icy-*" headers (names lower-cased), in order.
  QList<QPair<QByteArray, QByteArray>> icyHeaders;
  // The status line was "ICY <code>" or an icy- header came, or the type is audio/video.
  bool isStream = false;
  QByteArray body;   // GetToMemory only
  qint64 bytes = 0;  // body bytes received
  QString error;     // why it failed, for diagnostics

  // The whole answer arrived, or its headers when that was all that was asked.
  bool transferred() const { return result == TransferResult::Complete || result == TransferResult::HeadersOnly; }
  bool ok() const { return result == TransferResult::Complete && status >= 200 && status < 300; }
  QByteArray icyHeader(const QByteArray& lowerName) const;
};

// GET of Url into memory.
HttpResponse GetToMemory(const QString& url, const TransferOptions& options = {});

// GET of Url into FileName. The body goes to a temporary file beside the target,
// which replaces the target only after a complete 2xx answer; otherwise the
// temporary file is removed and the target left as it was.
HttpResponse GetToFile(const QString& url, const QString& fileName, const TransferOptions& options = {});

// Takes the body's bytes as they arrive; false stops the transfer (FileError).
using BodySink = std::function<bool(const char* data, qint64 count)>;

// GET of Url with the body of a 2xx answer handed to Sink, block by block, on
// the transferring thread (an error page's body is not); the caller keeps or
// drops what it wrote by ok().
HttpResponse GetToSink(const QString& url, const BodySink& sink, const TransferOptions& options = {});

const char* TransferResultName(TransferResult result);

// Why a transfer gave no usable answer, in a few words a user can act on
// ("the site answered 404", "the site did not answer in time", curl's own
// words for a failed connection); empty for a complete 2xx answer.
QString TransferFailureText(const HttpResponse& response);

}  // namespace platform::net
