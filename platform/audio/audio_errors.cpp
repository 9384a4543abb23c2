/*
 * Keeps one error code per thread and turns codes into short texts to show the user.
 */
#include "platform/audio/audio_errors.h"

namespace platform::audio {

namespace {
// thread_local, so a failing call on one thread never overwrites the code another thread is about
// to read.
thread_local int lastError = kErrorNone;
}

int ErrorGetCode() { return lastError; }
// Sets only the calling thread's code.
void SetLastError(int code) { lastError = code; }

QString ErrorDescription(int code) {
  switch (code) {
    case kErrorNone:
      return QStringLiteral("no error");
    case kErrorFileOpen:
      return QStringLiteral("the file cannot be opened");
    case kErrorDriver:
      return QStringLiteral("there is no such output driver");
    case kErrorHandle:
      return QStringLiteral("there is no stream");
    case kErrorFormat:
      return QStringLiteral("its sample format is not supported");
    case kErrorPosition:
      return QStringLiteral("the position is not valid");
    case kErrorInit:
      return QStringLiteral("the sound output is not set up");
    case kErrorAddress:
      return QStringLiteral("the address is not one that can be played (http, https or mms)");
    case kErrorDevice:
      return QStringLiteral("the sound device cannot be opened");
    case kErrorNoNetwork:
      return QStringLiteral("the connection failed");
    case kErrorTimeout:
      return QStringLiteral("the connection timed out");
    case kErrorFileFormat:
      return QStringLiteral("it is not audio the player knows");
    case kErrorCodec:
      return QStringLiteral("there is no decoder for its audio");
    case kErrorEnded:
      return QStringLiteral("the stream has ended");
    case kErrorInterrupted:
      return QStringLiteral("the opening was interrupted");
    // kErrorUnknown and any code not listed above, such as 1 or 4, end up here.
    default:
      return QStringLiteral("an unknown error");
  }
}

}  // namespace platform::audio
