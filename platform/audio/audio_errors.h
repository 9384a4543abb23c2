#pragma once
// Error codes of the audio layer. Every call that fails sets the calling
// thread's last error, so callers can show it the way the player does
// ("... error code: N").

#include <QString>

namespace platform::audio {

enum AudioError : int {
  kErrorNone = 0,
  kErrorFileOpen = 2,      // the file cannot be opened
  kErrorDriver = 3,        // no such output driver
  kErrorHandle = 5,        // no stream, or it was freed
  kErrorFormat = 6,        // unsupported sample format
  kErrorPosition = 7,      // invalid position (past the end, unknown length)
  kErrorInit = 8,          // the output was not set up
  kErrorAddress = 11,      // an address whose protocol is not allowed
  kErrorDevice = 23,       // no such device, or it cannot be opened
  kErrorNoNetwork = 32,    // the connection failed
  kErrorTimeout = 40,      // the connection timed out
  kErrorFileFormat = 41,   // not an audio file the decoders know
  kErrorCodec = 44,        // no decoder for the audio
  kErrorEnded = 45,        // the stream has ended
  kErrorInterrupted = 46,  // the open was interrupted (Stop)
  kErrorUnknown = -1,
};

// The calling thread's last error (kErrorNone after a call that succeeded).
int ErrorGetCode();
void SetLastError(int code);
// What Code means, in a few words to show the user ("the connection failed").
QString ErrorDescription(int code);

}  // namespace platform::audio
