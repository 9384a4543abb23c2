// Linked into every test program. Fontconfig keeps its parsed configuration
// for the life of the process, which LeakSanitizer reports once widgets have
// loaded fonts; that is no leak of ours. The web engine leaves objects of its
// own tasks behind when its pages close (allocated and dropped inside its
// library, never by our code). On an X display the window system's session
// bus connection keeps a buffer of libdbus's own to the end. Under load the
// fast unwinder of a leak report can stop in the UBSan runtime, whose frames
// keep no frame pointer; unwound in full, that same allocation is one of the
// libraries' above.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libQt6WebEngineCore.so\n"
         "leak:libdbus-1.so\n"
         "leak:libubsan.so\n";
}
