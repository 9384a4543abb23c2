#pragma once
// Process-wide settings of the audio layer, read when a stream is opened.

namespace platform::audio {

enum ConfigOption : int {
  kConfigNetBuffer = 12,        // decoded audio kept ahead of a network stream, ms
  kConfigNetPreBuffer = 15,     // share of that buffer filled before a stream plays, percent
  kConfigNetTimeout = 11,       // connect and read timeout, ms
  kConfigNetReconnects = 16,    // reconnect attempts after a dropped connection
  kConfigUpdatePeriod = 1,      // engine refill period, ms
  kConfigBuffer = 0,            // length of the engine's ring of decoded audio, ms
};

// Sets an option (values are clamped to sane ranges); false for an unknown one.
bool SetConfig(int option, int value);
// The option's value, -1 for an unknown one.
int GetConfig(int option);

}  // namespace platform::audio
