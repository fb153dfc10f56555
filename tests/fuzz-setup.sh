# Sourced by the fuzz scripts: picks the work folder and the compiler, and
# ends the calling script with success when clang or libFuzzer is missing
# (there is nothing to run then).
# The build, the corpus and any crash input go to a temporary folder
# removed at the end.
# QUILLMARK_FUZZ_BUILT names the folder of targets a build has made (the
# sanitized build's fuzz tests): the script then runs those and builds none.
work=$(mktemp -d /tmp/quillmark-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
cxx=${CXX_FUZZ:-clang++}
built=${QUILLMARK_FUZZ_BUILT:-$work}

if [ -z "${QUILLMARK_FUZZ_BUILT:-}" ]; then
  if ! command -v "$cxx" >/dev/null; then
    echo "fuzz: $cxx not found, skipped"
    exit 0
  fi
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$work/probe.cpp"
  if ! "$cxx" -fsanitize=fuzzer "$work/probe.cpp" -o "$work/probe" 2>/dev/null; then
    echo "fuzz: libFuzzer not available, skipped"
    exit 0
  fi
fi

# run_fuzz_target TARGET CORPUS [LIBFUZZER OPTIONS...]: runs a target built
# into $built for $seconds and counts it in $passed or $failed.
passed=0
failed=0
run_fuzz_target() {
  local target=$1 corpus=$2
  shift 2
  if (cd "$work" && "$built/$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -print_final_stats=0 "$@" "$corpus" > "$work/$target.log" 2>&1); then
    echo "fuzz: $target ran ${seconds}s without a finding"
    passed=$((passed + 1))
  else
    echo "fuzz: $target found a fault:"
    tail -40 "$work/$target.log"
    failed=$((failed + 1))
  fi
}
