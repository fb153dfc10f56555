# Sourced by the fuzz scripts: picks the work folder and the compiler, and
# ends the calling script with success when clang or libFuzzer is missing
# (there is nothing to run then).
# QUILLMARK_FUZZ_DIR keeps the build, the corpus and any crash input; by
# default they go to a temporary folder removed at the end.
if [ -n "${QUILLMARK_FUZZ_DIR:-}" ]; then
  work=$QUILLMARK_FUZZ_DIR
  mkdir -p "$work"
else
  work=$(mktemp -d /tmp/quillmark-fuzz.XXXXXX)
  trap 'rm -rf "$work"' EXIT
fi
cxx=${CXX_FUZZ:-clang++}

if ! command -v "$cxx" >/dev/null; then
  echo "fuzz: $cxx not found, skipped"
  exit 0
fi
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$work/probe.cpp"
if ! "$cxx" -fsanitize=fuzzer "$work/probe.cpp" -o "$work/probe" 2>/dev/null; then
  echo "fuzz: libFuzzer not available, skipped"
  exit 0
fi
