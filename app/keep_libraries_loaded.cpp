// Built into the window front-end of the address-sanitizer build only (app/CMakeLists.txt).
//
// Mesa unloads its GL driver when the display closes. The leak checker runs after that, and a
// library that is gone has no name: what the driver keeps until exit is reported as a leak of
// "<unknown module>", which no suppression can match. Defined in the executable, this dlclose
// comes before the C library's for every library in the process, so nothing is unloaded and
// the reports name the system library they come from (tests/sanitizers/lsan.supp). The process
// ends right after; keeping a library mapped until then changes nothing else.
extern "C" int dlclose(void*) { return 0; }
