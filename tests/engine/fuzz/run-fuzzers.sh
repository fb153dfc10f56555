#!/bin/bash
# Builds the packet reader fuzz targets with clang and libFuzzer (address and
# undefined-behaviour sanitizers), or takes those a build made (see
# tests/fuzz-setup.sh), and runs each for a while.
#   run-fuzzers.sh [SECONDS] [CDSTOOL]
# SECONDS per target (default 20); CDSTOOL makes the seed packets (default
# build/bin/cdstool when it is there). Exits 0 when clang or libFuzzer is missing (nothing to run), 1
# when a target finds a crash, a leak, a hang or a huge allocation.
set -u
seconds=${1:-20}
cdstool=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
[ -n "$cdstool" ] || cdstool="$root/build/bin/cdstool"
. "$root/tests/fuzz-setup.sh"

flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root" -I"$here")
# Built here unless a build made the targets: each source once, as many at
# a time as there are cores.
build_objects() {
  local sources=("$root"/engine/*.cpp "$root"/rtl/*.cpp "$root"/tools/PacketDump.cpp)
  # The library's own object and export stand apart from the readers.
  sources=("${sources[@]/$root\/engine\/Engine.cpp}")
  sources=("${sources[@]/$root\/engine\/EngineExport_posix.cpp}")
  # The Windows sides of the platform seams are built on Windows only.
  for i in "${!sources[@]}"; do [[ ${sources[$i]} == *_win32.cpp ]] && unset 'sources[i]'; done
  mkdir -p "$work/obj"
  objects=()
  local src obj running=0
  for src in "${sources[@]}"; do
    [ -n "$src" ] || continue
    obj="$work/obj/$(basename "$(dirname "$src")")_$(basename "$src" .cpp).o"
    objects+=("$obj")
    "$cxx" "${flags[@]/-fsanitize=fuzzer,/-fsanitize=fuzzer-no-link,}" -c "$src" -o "$obj" &
    running=$((running + 1))
    if [ "$running" -ge "$(nproc)" ]; then
      wait -n || exit 1
      running=$((running - 1))
    fi
  done
  for _ in $(seq "$running"); do wait -n || exit 1; done
}
[ -n "${QUILLMARK_FUZZ_BUILT:-}" ] || build_objects

seeds() {
  mkdir -p "$work/corpus-binary" "$work/corpus-xml"
  [ -n "$cdstool" ] && [ -x "$cdstool" ] || return 0
  "$cdstool" gen 3 "$work/corpus-binary/gen.cds"
  "$cdstool" gen 3 "$work/corpus-xml/gen.xml" --xml
  "$cdstool" gen 2 "$work/corpus-xml/gen-utf8.xml" --xml --utf8
  printf 'N:i2,S:string(5),B:boolean,"F:fixed(6,2)",D:date,T:time,TS:SQLdateTime,W:string.uni(8),M:bin.hex:Text,X:bin.hex:Binary,U:ui8\n1,ab,TRUE,-1.50,20261215,10:11:12345,20261215T10:11:12000,w,"m\n2",AAE=,18446744073709551615\n,"",,,,,,,,,\n' > "$work/all.csv"
  "$cdstool" convert "$work/all.csv" "$work/corpus-binary/all.cds"
  "$cdstool" convert "$work/all.csv" "$work/corpus-xml/all.xml" --xml
  # The malformed packets the build writes lead straight into the readers'
  # error paths.
  local malformed
  malformed="$(dirname "$cdstool")/../malformed-packets"
  if [ -d "$malformed" ]; then
    find "$malformed" -name '*.cds' -size -4k -exec cp {} "$work/corpus-binary/" \;
    find "$malformed" -name '*.xml' -size -4k -exec cp {} "$work/corpus-xml/" \;
  fi
}
seeds

for target in BinaryReaderFuzzer XmlReaderFuzzer; do
  if [ -z "${QUILLMARK_FUZZ_BUILT:-}" ]; then
    "$cxx" "${flags[@]}" "$here/$target.cpp" "${objects[@]}" -lpugixml -o "$work/$target" || exit 1
  fi
  corpus="$work/corpus-binary"
  [ "$target" = XmlReaderFuzzer ] && corpus="$work/corpus-xml"
  run_fuzz_target "$target" "$corpus" -malloc_limit_mb=256
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
