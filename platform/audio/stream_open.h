#pragma once
// Opening decode streams: the calls the player, the burner and the converter
// use. Flags are the open flags of decode_stream.h; only kSampleFloat changes
// what comes out. Rate and Channels 0 keep the source's own.

#include "platform/audio/decode_stream.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

namespace platform::audio {

// A local file, opened only as a file. Null with ErrorGetCode() on failure.
// NativePath is the name's bytes as the operating system has them.
std::unique_ptr<DecodeStream> StreamCreateFile(const QByteArray& nativePath, unsigned flags, int rate = 0,
                                               int channels = 0);
std::unique_ptr<DecodeStream> StreamCreateFile(const QString& path, unsigned flags, int rate = 0, int channels = 0);

// A network stream over http, https or mms only. Blocks while it connects;
// Abort, when given and set, ends that wait.
std::unique_ptr<DecodeStream> StreamCreateUrl(const QString& address, unsigned flags, int rate = 0, int channels = 0,
                                              const std::atomic<bool>* abort = nullptr);

}  // namespace platform::audio
