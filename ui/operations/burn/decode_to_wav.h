#pragma once
// A song decoded into a 16-bit PCM WAV file at its own rate and channels,
// for a burn of a file the burner does not take as it is. Every write is
// checked: a file that cannot be written whole (a full disk) is removed and
// the reason returned, so a cut song is never burnt as if it were whole.

#include <QString>

#include <functional>

namespace ui::burn {

struct DecodeResult {
  bool ok = false;
  QString error;  // why not, when not
};

// AfterBlock runs after each block of up to 10,000 bytes (the dialog pumps
// its messages there). WavFile is replaced when it exists.
DecodeResult DecodeToWav(const QString& wavFile, const QString& sourceFile,
                         const std::function<void()>& afterBlock = {});

}  // namespace ui::burn
