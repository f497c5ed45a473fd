// The sanitizers' settings, built into every program of the sanitizer build, so that each process
// runs with them however it is started: by CTest, by a test that launches the program, or by hand.
// Settings given in the environment still take precedence.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1";
}

// System libraries that keep memory until exit by design; none of this project's code.
extern "C" const char* __lsan_default_options() {
    return "suppressions=" PELLANDOR_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}
