#!/bin/bash
# Builds the form text and rtl text fuzz targets with clang and libFuzzer
# (address and undefined-behaviour sanitizers) and runs each for a while.
#   run-fuzzers.sh [SECONDS]
# SECONDS per target (default 20). Exits 0 when clang or libFuzzer is
# missing (nothing to run), 1 when a target finds a fault. The build, the
# corpus and any crash input go to a temporary folder removed at the end.
set -u
seconds=${1:-20}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
. "$root/tests/fuzz-setup.sh"

flags=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root" -I"$root/tests/classes")
rtl=("$root"/rtl/*.cpp)
# The Windows sides of the platform seams are built on Windows only.
for i in "${!rtl[@]}"; do [[ ${rtl[$i]} == *_win32.cpp ]] && unset 'rtl[i]'; done
classes=("$root"/classes/*.cpp "$root/tests/classes/TestComponents.cpp")

# Seeds: a description using every kind of value, and dates, times and
# numbers behind the settings byte and eight bytes of a date value.
mkdir -p "$work/corpus-form" "$work/corpus-rtl"
cat > "$work/corpus-form/form.txt" <<'FORM'
object Form1: TTestForm
  Caption = 'It''s'#13#10'x' + 'y'
  OnCreate = FormCreate
  object Grid1: TTestControl
    Left = -3
    Width = $40
    Visible = False
    Border = tbDouble
    Options = [toPartialKey, toWholeWord]
    Color = clBtnFace
    Font.Size = 8
    Font.Style = [fsBold]
    Source = Link1
    Items = <
      item
        Caption = #177#164
        Link = Table1
      end>
    OnClick = ControlClick
    OnItemClick = ItemClick
  end
  object Link1: TTestLink
    Target = Table1
  end
  object Table1: TTestLink
    Watched = Form1
  end
end
FORM
for text in '2026/12/15 10:11:12.345' '15.12.26 9:08 PM' '-922337203685477.5808' '$7FFFFFFFFFFFFFFF' \
            'C:\Tools\Quillmark.exe' "yyyy/mm/dd' and 'ddddd c t ampm"; do
  printf '\x03\x00\x00\x00\x00\x00\x40\xe6\x40%s' "$text" > "$work/corpus-rtl/$(echo "$text" | md5sum | cut -c1-8)"
done

for target in FormTextFuzzer RtlTextFuzzer; do
  sources=("${rtl[@]}")
  corpus="$work/corpus-rtl"
  if [ "$target" = FormTextFuzzer ]; then
    sources+=("${classes[@]}")
    corpus="$work/corpus-form"
  fi
  if [ -z "${QUILLMARK_FUZZ_BUILT:-}" ]; then
    "$cxx" "${flags[@]}" "$here/$target.cpp" "${sources[@]}" -o "$work/$target" || exit 1
  fi
  run_fuzz_target "$target" "$corpus" -max_len=4096
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
