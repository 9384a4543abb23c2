#include "media/tags/id3v2/id3v2_conversions.h"

#include <QHash>

#include "media/tags/id3v2/id3v2_types.h"

namespace media::tags {

// --- Version 2.2 -----------------------------------------------------------------

namespace {
const QHash<QByteArray, QByteArray>& Version22Ids() {
  static const QHash<QByteArray, QByteArray> ids = {
      {"BUF", "RBUF"},
      {"CNT", "PCNT"},
      {"COM", "COMM"},
      {"ETC", "ETCO"},
      {"EQU", "EQUA"},
      {"GEO", "GEOB"},
      {"IPL", "IPLS"},
      {"MCI", "MCDI"},
      {"MLL", "MLLT"},
      {"PIC", "APIC"},
      {"POP", "POPM"},
      {"REV", "RVRB"},
      {"RVA", "RVAD"},
      {"SLT", "SYLT"},
      {"STC", "SYTC"},
      {"TAL", "TALB"},
      {"TBP", "TBPM"},
      {"TCM", "TCOM"},
      {"TCO", "TCON"},
      {"TCR", "TCOP"},
      {"TDA", "TDAT"},
      {"TDY", "TDLY"},
      {"TEN", "TENC"},
      {"TFT", "TFLT"},
      {"TIM", "TIME"},
      {"TKE", "TKEY"},
      {"TLA", "TLAN"},
      {"TLE", "TLEN"},
      {"TMT", "TMED"},
      {"TOA", "TOPE"},
      {"TOF", "TOFN"},
      {"TOL", "TOLY"},
      {"TOR", "TORY"},
      {"TOT", "TOAL"},
      {"TP1", "TPE1"},
      {"TP2", "TPE2"},
      {"TP3", "TPE3"},
      {"TP4", "TPE4"},
      {"TPA", "TPOS"},
      {"TPB", "TPUB"},
      {"TRC", "TSRC"},
      {"TRD", "TRDA"},
      {"TRK", "TRCK"},
      {"TSI", "TSIZ"},
      {"TSS", "TSSE"},
      {"TT1", "TIT1"},
      {"TT2", "TIT2"},
      {"TT3", "TIT3"},
      {"TXT", "TEXT"},
      {"TXX", "TXXX"},
      {"TYE", "TYER"},
      {"UFI", "UFID"},
      {"ULT", "USLT"},
      {"WAF", "WOAF"},
      {"WAR", "WOAR"},
      {"WAS", "WOAS"},
      {"WCM", "WCOM"},
      {"WCP", "WCOP"},
      {"WPB", "WPUB"},
      {"WXX", "WXXX"},
      // Not in the standard: iTunes writes these into its version 2.2 tags.
      {"TCP", "TCMP"},
      {"TS2", "TSO2"},
      {"TSA", "TSOA"},
      {"TSC", "TSOC"},
      {"TSP", "TSOP"},
      {"TST", "TSOT"},
  };
  // Left out: CRA, CRM (encrypted), LNK (holds a three-character frame ID).
  return ids;
}

// PIC names the picture by a three-letter format where APIC has a MIME type.
QByteArray PictureToApic(const QByteArray& payload) {
  if (payload.size() < 4) return {};
  const QByteArray format = payload.mid(1, 3).toUpper();
  QByteArray mime = format == "JPG"   ? "image/jpeg"
                    : format == "PNG" ? "image/png"
                    : format == "-->" ? "-->"
                                      : "image/" + format.toLower();
  return payload.left(1) + mime + '\0' + payload.mid(4);
}
}  // namespace

ConvertedFrame ConvertVersion22Frame(const QByteArray& id3, const QByteArray& payload) {
  const auto it = Version22Ids().constFind(id3);
  if (it == Version22Ids().constEnd()) return {};
  if (id3 == "PIC") {
    QByteArray apic = PictureToApic(payload);
    if (apic.isEmpty()) return {};
    return {*it, apic};
  }
  return {*it, payload};
}

// --- Frame sizes of version 4 tags -----------------------------------------------------

namespace {
// Where a frame ends: the next frame's header, padding, or the end of the tag.
bool IsFrameBoundary(core::ByteStream& stream, qint64 at, qint64 tagEnd) {
  if (at == tagEnd) return true;
  if (at > tagEnd) return false;
  QByteArray next;
  if (!stream.ReadExactAt(at, std::min<qint64>(4, tagEnd - at), next) || next.isEmpty()) return false;
  if (next[0] == '\0') return true;
  if (next.size() < 4) return false;
  for (char c : next)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}
}  // namespace

// Version 4 sizes are syncsafe, but iTunes and some other older writers put plain
// big-endian numbers there. The plain reading is taken only when it alone ends
// the frame on a boundary; a size below 128 reads the same either way.
std::uint32_t Version4FrameSize(core::ByteStream& stream, qint64 frameStart, const char* sizeBytes, qint64 tagEnd) {
  const std::uint32_t plain = BigEndian32(sizeBytes);
  if (!IsSyncsafe(sizeBytes, 4)) return plain;
  const std::uint32_t syncsafe = SyncsafeDecode(sizeBytes, 4);
  if (syncsafe == plain) return syncsafe;
  const qint64 payloadStart = frameStart + 10;
  if (IsFrameBoundary(stream, payloadStart + syncsafe, tagEnd)) return syncsafe;
  if (IsFrameBoundary(stream, payloadStart + plain, tagEnd)) return plain;
  return syncsafe;
}

// --- Lyrics written as a text frame -------------------------------------------------------

// Earlier versions of this program wrote USLT like a T frame: the encoding byte
// and the lyrics, no language and no description. A standard USLT always has a
// terminator after the description; a payload without one is read the old way.
bool IsBareTextLyrics(const QByteArray& payload) {
  if (payload.size() < 4) return payload.size() > 1;
  const TTextEncoding encoding = EncodingFromByte(static_cast<std::uint8_t>(payload[0]));
  if (TerminatorSize(encoding) == 1) return payload.indexOf('\0', 4) < 0;
  for (qsizetype i = 4; i + 1 < payload.size(); i += 2)
    if (payload[i] == '\0' && payload[i + 1] == '\0') return false;
  return true;
}

}  // namespace media::tags
