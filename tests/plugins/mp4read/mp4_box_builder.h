#pragma once
// Hand-made MP4 files for the plug-in's tests: boxes put together byte by
// byte, so that each test shows the very layout (or fault) it is about.

#include <QByteArray>

#include <cstdint>
#include <initializer_list>

namespace mp4_boxes {

QByteArray U16(std::uint16_t v);
QByteArray U32(std::uint32_t v);
QByteArray U64(std::uint64_t v);

// A box: 32-bit size, type, contents; a full box puts version and flags first.
QByteArray Box(const char* type, const QByteArray& contents = {});
QByteArray FullBox(const char* type, std::uint8_t version, const QByteArray& contents = {});
// A box whose size field says Size, whatever its contents.
QByteArray BoxSized(std::uint32_t size, const char* type, const QByteArray& contents = {});
// A box with a 64-bit size.
QByteArray LargeBox(const char* type, const QByteArray& contents);
QByteArray Join(std::initializer_list<QByteArray> parts);

// ---- the stream ----------------------------------------------------------------------
// An "mp4a" sample entry with an "esds" of AAC-LC whose decoder configuration
// says ConfigChannels.
QByteArray Mp4a(std::uint16_t entryChannels, std::uint32_t sampleRate, std::uint32_t averageBitRate,
                int configChannels = 2);
QByteArray Stsd(const QByteArray& entry);
QByteArray Mdhd(std::uint32_t timeScale, std::uint64_t duration, std::uint8_t version = 0);
QByteArray Mvhd(std::uint32_t timeScale, std::uint32_t duration);
QByteArray Hdlr(const char* handler);
QByteArray Trak(const QByteArray& entry, std::uint32_t timeScale = 44100, std::uint64_t duration = 88200,
                const char* handler = "soun", std::uint8_t mdhdVersion = 0);

// ---- the items -----------------------------------------------------------------------
QByteArray Data(const QByteArray& payload, std::uint32_t type = 1);
QByteArray Item(const char* type, std::initializer_list<QByteArray> data);
QByteArray FreeForm(const QByteArray& owner, const QByteArray& name, std::initializer_list<QByteArray> data);
// "udta/meta/ilst" with Items; FullMeta false leaves out the meta box's version and flags.
QByteArray Udta(const QByteArray& items, bool fullMeta = true);

// ftyp, then the movie (before the media data unless MovieLast), then "mdat".
QByteArray Movie(const QByteArray& moovContents, const QByteArray& mdat = QByteArray(1000, '\0'),
                 bool movieLast = false);
// A whole file: one sound track, the items, and media data.
QByteArray File(const QByteArray& items, const QByteArray& entry = Mp4a(2, 44100, 96000));

}  // namespace mp4_boxes
