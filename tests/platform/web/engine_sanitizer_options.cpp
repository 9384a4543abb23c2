// The web engine's own library frees some objects through a base type of a
// different size, which AddressSanitizer reports as soon as a page is
// destroyed. That is inside the engine and no fault of ours, so this one check
// is off for the web-pane tests only.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
