/*
 * Keeps the audio layer's options in one static table, each with a range and a default, clamping
 * what is set and answering -1 for an id not in the table.
 */
#include "platform/audio/audio_config.h"

#include <algorithm>
#include <atomic>

namespace platform::audio {

namespace {

struct Option {
  int id;
  int low;
  int high;
  // Atomic so a thread opening a stream reads a value another thread set, without a lock.
  std::atomic<int> value;
};

Option options[] = {
    {kConfigNetBuffer, 1000, 60000, 5000},
    {kConfigNetPreBuffer, 0, 100, 50},
    {kConfigNetTimeout, 500, 60000, 5000},
    {kConfigNetReconnects, 0, 100, 3},
    {kConfigUpdatePeriod, 5, 500, 20},
    {kConfigBuffer, 100, 5000, 500},
};

Option* find(int id) {
  for (Option& o : options) {
    if (o.id == id) return &o;
  }
  return nullptr;
}

}  // namespace

bool SetConfig(int option, int value) {
  Option* o = find(option);
  if (!o) return false;
  // Out-of-range values are clamped, not refused: a pre-buffer of 150 is stored as 100.
  o->value = std::clamp(value, o->low, o->high);
  return true;
}

int GetConfig(int option) {
  Option* o = find(option);
  return o ? o->value.load() : -1;
}

}  // namespace platform::audio
