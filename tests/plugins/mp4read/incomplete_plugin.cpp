// A library that exports only one of the plug-in's functions, as a foreign or
// outdated build would: the binding must refuse it.
extern "C" __attribute__((visibility("default"))) void* MP4Read(const char*) { return nullptr; }
