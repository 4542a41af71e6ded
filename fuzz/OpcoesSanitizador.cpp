// The address sanitizer's options for every fuzzer. Its quarantine holds
// freed blocks back for a while so that a use after free is caught; at its
// default (256 MB of freed blocks, several times that with their red zones
// and shadow) the targets that allocate on every input, the Qt-side ones
// above all (a JSON tree of QStrings per postal-code reply, a file's buffers
// per settings file, an XML reader per catalogue packet), grew from 50 MB to
// more than 700 MB in a minute and a half, all of it memory already freed: a
// plain replay of a hundred thousand inputs stays at 17 MB. Bounded, and
// with freed pages given back, a fuzzer runs for hours at a steady size; a
// use after free is still caught while its block is among the last 16 MB
// freed.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options() {
  return "quarantine_size_mb=16:allocator_release_to_os_interval_ms=500";
}
