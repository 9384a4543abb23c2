#include "platform/audio/audio_errors.h"

namespace platform::audio {

namespace {
thread_local int lastError = kErrorNone;
}

int ErrorGetCode() { return lastError; }
void SetLastError(int code) { lastError = code; }

}  // namespace platform::audio
