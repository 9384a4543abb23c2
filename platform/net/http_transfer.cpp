/*
 * Runs one HTTP(S) GET through libcurl's multi interface and fills an HttpResponse. Run checks the
 * scheme and normalizes the address, then sets up an easy handle. Its header and body callbacks
 * share one Transfer record that holds the caller's options, the output target and the reason a
 * callback stopped. The loop alternates between the cancel check and curl, and afterwards ResultOf
 * turns curl's code plus that stop reason into a TransferResult. GetToMemory, GetToFile and
 * GetToSink differ only in where OnBody puts the bytes; the last two turn headersOnly and
 * stopAtStream off so the whole body arrives.
 */
#include "platform/net/http_transfer.h"

#include <curl/curl.h>

#include <QSaveFile>
#include <QUrl>
#include <memory>
#include <mutex>

#include "platform/net/fetch_address.h"

namespace platform::net {

namespace {

// Runs curl's global setup once per process, even when several threads start their first transfer
// at the same time.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Why a callback stopped the transfer (curl only says "write error").
enum class Stop { None, Headers, Cap, File };

// State for one transfer, reached by both callbacks through curl's user pointer. It lives on Run's
// stack, so it outlives every callback. At most one of file and sink is set; with neither, the
// body collects in response.body.
struct Transfer {
  const TransferOptions& options;
  HttpResponse& response;
  QSaveFile* file = nullptr;
  const BodySink* sink = nullptr;
  Stop stop = Stop::None;
  long blockStatus = 0;  // of the header block being read
};

// Audio and video types, less the playlist files that servers label as audio
// (PLS, M3U, ASX, WAX, WVX, WPL): those are short texts to be read.
bool IsStreamType(const QByteArray& type) {
  // Works on a lower-cased copy, so "Audio/X-SCPLS" is still recognised as a playlist.
  const QByteArray lower = type.trimmed().toLower();
  if (!lower.startsWith("audio/") && !lower.startsWith("video/") && !lower.startsWith("application/ogg")) return false;
  static const char* const kPlaylistMarks[] = {"scpls",    "mpegurl",  "x-ms-asf", "x-ms-wax",
                                               "x-ms-wvx", "x-ms-wpl", "asx"};
  // A substring match: "audio/x-scpls" contains "scpls" and gives false, while "audio/mpeg"
  // matches no mark and counts as a stream.
  for (const char* mark : kPlaylistMarks) {
    if (lower.contains(mark)) return false;
  }
  return true;
}

// curl calls this once per header line, including status lines and the blank line that ends each
// block. Returning anything other than length makes curl stop with CURLE_WRITE_ERROR.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t length = size * count;
  // Trimming drops the line's CR LF, so the blank separator line becomes empty.
  const QByteArray line = QByteArray(data, qsizetype(length)).trimmed();
  HttpResponse& r = t->response;
  if (line.startsWith("HTTP/") || line.startsWith("ICY ")) {
    // A new answer (after a redirect or an interim 1xx): only the last one counts.
    r.contentType.clear();
    r.icyHeaders.clear();
    // An ICY status line marks a stream by itself; later headers of the block can only set the
    // flag, never clear it.
    r.isStream = line.startsWith("ICY ");
    const QList<QByteArray> parts = line.split(' ');
    // "HTTP/1.1 302 Found" splits into three parts and gives 302; a status line without a code
    // gives 0.
    t->blockStatus = parts.size() > 1 ? parts.at(1).toLong() : 0;
    return length;
  }
  if (line.isEmpty()) {
    // The end of a header block. A final answer that is a stream, or any final
    // answer when only headers are wanted, ends the read here.
    const long s = t->blockStatus;
    // 1xx answers are interim and 3xx answers are followed by curl, so neither is final: 100 and
    // 302 give false, 200 and 404 give true.
    const bool final = s >= 200 && (s < 300 || s >= 400);
    // stopAtStream stops only on a 2xx stream, so a 404 from a stream server still has its error
    // page read. The status kept here is later replaced by curl's own code when curl reports one.
    if (final && (t->options.headersOnly || (t->options.stopAtStream && r.isStream && s < 300))) {
      r.status = s;
      t->stop = Stop::Headers;
      return 0;
    }
    return length;
  }
  const qsizetype colon = line.indexOf(':');
  // A line with no colon, or with a colon at its start, is not a name: value header and is
  // skipped.
  if (colon <= 0) return length;
  const QByteArray name = line.left(colon).trimmed().toLower();
  const QByteArray value = line.mid(colon + 1).trimmed();
  if (name == "content-type") {
    r.contentType = value;
    // A playlist type leaves isStream as it was, so it does not undo an ICY status line.
    if (IsStreamType(value)) r.isStream = true;
  } else if (name.startsWith("icy-")) {
    r.icyHeaders.append({name, value});
    r.isStream = true;
  }
  return length;
}

// curl calls this with each chunk of body bytes; returning 0 aborts with CURLE_WRITE_ERROR, and
// stop tells ResultOf why.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t length = size * count;
  HttpResponse& r = t->response;
  // The check comes before the chunk is kept, so the body never goes past maxBytes. With a cap of
  // 1048576 and 1048000 bytes held, a 1000-byte chunk gives 1049000 and stops the transfer.
  if (t->options.maxBytes > 0 && r.bytes + qint64(length) > t->options.maxBytes) {
    t->stop = Stop::Cap;
    return 0;
  }
  if (t->sink) {
    // Only a 2xx answer's body is the file; an error page's is counted, not kept.
    const bool success = t->blockStatus >= 200 && t->blockStatus < 300;
    // A sink that returns false stops the transfer in the same way as a failed file write.
    if (success && !(*t->sink)(data, qint64(length))) {
      t->stop = Stop::File;
      return 0;
    }
  } else if (t->file) {
    // A short write to the temporary file aborts the transfer.
    if (t->file->write(data, qint64(length)) != qint64(length)) {
      t->stop = Stop::File;
      return 0;
    }
  } else {
    r.body.append(data, qsizetype(length));
  }
  // Counted even when the sink skipped an error page's bytes, so the cap bounds those bodies too.
  r.bytes += qint64(length);
  return length;
}

// Maps curl's final code to a result. A write error is split by the reason the callbacks recorded,
// and with no recorded reason it counts as Failed.
TransferResult ResultOf(CURLcode code, Stop stop) {
  switch (code) {
    case CURLE_OK:
      return TransferResult::Complete;
    case CURLE_WRITE_ERROR:
      switch (stop) {
        case Stop::Headers:
          return TransferResult::HeadersOnly;
        case Stop::Cap:
          return TransferResult::TooLarge;
        case Stop::File:
          return TransferResult::FileError;
        case Stop::None:
          return TransferResult::Failed;
      }
      return TransferResult::Failed;
    // A redirect to a scheme outside CURLOPT_REDIR_PROTOCOLS_STR also ends with this code, so it
    // reads as Refused.
    case CURLE_UNSUPPORTED_PROTOCOL:
      return TransferResult::Refused;
    case CURLE_OPERATION_TIMEDOUT:
      return TransferResult::TimedOut;
    // curl's own cap, hit when the announced length is larger than maxBytes.
    case CURLE_FILESIZE_EXCEEDED:
      return TransferResult::TooLarge;
    default:
      return TransferResult::Failed;
  }
}

// These deleters let unique_ptr free curl's objects on every return path of Run.
struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiDeleter {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// File or Sink is given, or neither for memory. Options must outlive the call, because Transfer
// keeps a reference to it.
HttpResponse Run(const QString& address, const TransferOptions& options, QSaveFile* file,
                 const BodySink* sink = nullptr) {
  HttpResponse response;
  const QString scheme = AddressScheme(address);
  if (scheme != u"http" && scheme != u"https") {
    response.result = TransferResult::Refused;
    response.error = QStringLiteral("only http and https addresses are fetched");
    return response;
  }
  // Tolerant parsing turns blanks and other characters curl would refuse into
  // their percent forms, and the host into its ASCII form.
  const QUrl url(address.trimmed(), QUrl::TolerantMode);
  // Returns with result still Failed, its default value.
  if (!url.isValid() || url.host().isEmpty()) {
    response.error = QStringLiteral("malformed address");
    return response;
  }
  const QByteArray encoded = url.toEncoded();
  GlobalInit();
  // Declared first: curl reads the list until the handle is gone.
  std::unique_ptr<curl_slist, SlistDeleter> icyAlias(curl_slist_append(nullptr, "ICY 200 OK"));
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!easy || !multi) {
    response.error = QStringLiteral("cannot start a transfer");
    return response;
  }
  Transfer transfer{options, response, file, sink};
  // curl writes its message here on failure. It starts zeroed, so an empty first byte means no
  // message came.
  char errorText[CURL_ERROR_SIZE] = {};
  const QByteArray caFile = options.caFile.toLocal8Bit();
  CURL* h = easy.get();
  curl_easy_setopt(h, CURLOPT_URL, encoded.constData());
  // Keeps curl from using signals for its timeouts, which matters when transfers run on several
  // threads.
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  // Limits the first request and every redirect to http and https, the same rule that was checked
  // above.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // SHOUTcast servers answer "ICY 200 OK", which curl takes as an HTTP/1.0 200 only by alias.
  curl_easy_setopt(h, CURLOPT_HTTP200ALIASES, icyAlias.get());
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, long(kMaxRedirects));
  curl_easy_setopt(h, CURLOPT_USERAGENT, options.userAgent.constData());
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
  // Less than 1 byte per second for stallTimeoutSeconds ends the transfer as timed out.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(options.stallTimeoutSeconds));
  if (options.totalTimeoutSeconds > 0) curl_easy_setopt(h, CURLOPT_TIMEOUT, long(options.totalTimeoutSeconds));
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
  // Requires a valid certificate chain and a certificate that names the host.
  curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.isEmpty()) curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
  if (options.maxBytes > 0) curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
  curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);

  // The multi interface lets the cancel check run while curl waits on the socket.
  curl_multi_add_handle(multi.get(), h);
  bool cancelled = false;
  CURLcode code = CURLE_OK;
  int running = 1;
  // Each pass checks for a cancel, lets curl do the work it can without blocking, and then waits
  // up to 50 ms for the socket. That wait bounds how long a cancel can take to be seen.
  for (;;) {
    if (options.cancelled && options.cancelled()) {
      cancelled = true;
      break;
    }
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
      // Any error of the multi handle is treated as a failed transfer.
      code = CURLE_FAILED_INIT;
      break;
    }
    if (!running) break;
    curl_multi_poll(multi.get(), nullptr, 0, 50, nullptr);
  }
  // The transfer's own result arrives as a DONE message; after a cancel it is not read, and code
  // keeps its value.
  if (!cancelled && code == CURLE_OK) {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == h) code = message->data.result;
    }
  }
  long status = 0;
  // curl's code for the last answer replaces the one OnHeader kept, but only when curl has one.
  if (curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status > 0) response.status = status;
  char* effective = nullptr;
  if (curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective) {
    response.finalUrl = effective;
  }
  // The easy handle has to leave the multi handle before the unique_ptrs clean both up.
  curl_multi_remove_handle(multi.get(), h);

  if (cancelled) {
    response.result = TransferResult::Cancelled;
    response.error = QStringLiteral("cancelled");
  } else {
    response.result = ResultOf(code, transfer.stop);
    // A stop made by a callback gets no error text, because the result already says why.
    if (code != CURLE_OK && transfer.stop == Stop::None) {
      // curl's detailed message is preferred over the generic text for the code.
      response.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
    }
  }
  return response;
}

}  // namespace

// A linear search of names stored lower-cased, so LowerName must be lower-cased too, as in
// "icy-name".
QByteArray HttpResponse::icyHeader(const QByteArray& lowerName) const {
  for (const auto& [name, value] : icyHeaders) {
    if (name == lowerName) return value;
  }
  return {};
}

HttpResponse GetToMemory(const QString& url, const TransferOptions& options) { return Run(url, options, nullptr); }

HttpResponse GetToFile(const QString& url, const QString& fileName, const TransferOptions& options) {
  // Turned off so that the whole body is always read into the file.
  TransferOptions fileOptions = options;
  fileOptions.headersOnly = false;
  fileOptions.stopAtStream = false;
  QSaveFile file(fileName);
  // The body goes to a temporary file beside the target; only commit() renames
  // it over the target, so a partial download never stands under its name.
  if (!file.open(QIODevice::WriteOnly)) {
    HttpResponse response;
    response.result = TransferResult::FileError;
    response.error = file.errorString();
    return response;
  }
  HttpResponse response = Run(url, fileOptions, &file);
  // Only a complete 2xx answer is committed; cancelWriting throws away the temporary file,
  // including an error page's body written to it.
  if (response.ok()) {
    if (!file.commit()) {
      response.result = TransferResult::FileError;
      response.error = file.errorString();
    }
  } else {
    file.cancelWriting();
  }
  return response;
}

HttpResponse GetToSink(const QString& url, const BodySink& sink, const TransferOptions& options) {
  // As in GetToFile, the sink always gets the whole body.
  TransferOptions sinkOptions = options;
  sinkOptions.headersOnly = false;
  sinkOptions.stopAtStream = false;
  return Run(url, sinkOptions, nullptr, &sink);
}

// Short fixed names for logs; "?" is returned only for a value outside the enum.
const char* TransferResultName(TransferResult result) {
  switch (result) {
    case TransferResult::Complete:
      return "complete";
    case TransferResult::HeadersOnly:
      return "headers only";
    case TransferResult::Refused:
      return "refused";
    case TransferResult::Failed:
      return "failed";
    case TransferResult::TimedOut:
      return "timed out";
    case TransferResult::TooLarge:
      return "too large";
    case TransferResult::Cancelled:
      return "cancelled";
    case TransferResult::FileError:
      return "file error";
  }
  return "?";
}

// A Complete answer with a non-2xx status reads, for example, "the site answered 404".
QString TransferFailureText(const HttpResponse& r) {
  switch (r.result) {
    case TransferResult::Complete:
      if (r.ok()) return {};
      return QStringLiteral("the site answered %1").arg(r.status);
    case TransferResult::HeadersOnly:
      // A headers-only read of a 2xx answer counts as usable, so it gives empty text.
      return r.status >= 200 && r.status < 300 ? QString() : QStringLiteral("the site answered %1").arg(r.status);
    case TransferResult::Cancelled:
      return QStringLiteral("stopped");
    case TransferResult::TooLarge:
      return QStringLiteral("the answer was too large");
    case TransferResult::TimedOut:
      return QStringLiteral("the site did not answer in time");
    case TransferResult::FileError:
      return QStringLiteral("the download could not be written: %1").arg(r.error);
    case TransferResult::Refused:
    case TransferResult::Failed:
      break;
  }
  // Refused and Failed give the recorded error, or a generic line when none was recorded.
  return r.error.isEmpty() ? QStringLiteral("the site could not be reached") : r.error;
}

}  // namespace platform::net
