// Loads like the application library but has no entry, as a library of another version would.
extern "C" int brimvale_fixture_unrelated() { return 0; }
