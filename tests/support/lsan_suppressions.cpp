// Linked into every test program. Fontconfig keeps its parsed configuration
// for the life of the process, which LeakSanitizer reports once widgets have
// loaded fonts; that is no leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
