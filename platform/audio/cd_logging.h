#pragma once
// libcdio and its paranoia library print their warnings on stderr by
// default; the program reports failures itself.

namespace platform::audio {

// libcdio's messages below errors go nowhere, errors go to qWarning. Once per process.
void QuietCdioLog();

}  // namespace platform::audio
