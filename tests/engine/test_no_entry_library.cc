// A loadable library that lacks the application entry.
extern "C" __attribute__((visibility("default"))) int test_no_entry_marker() { return 1; }
