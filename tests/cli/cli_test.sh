#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# The morvane tool end to end: outputs, exit statuses and one-line errors.
# Usage: cli_test.sh MORVANE SAMPLES_DIR SCRATCH_DIR MAKE_CLI_FIXTURES PNG_PROBE
set -u
morvane=$1 samples=$2 scratch=$3 make_fixtures=$4 png_probe=$5
rm -rf "$scratch" && mkdir -p "$scratch/fx"
"$make_fixtures" "$scratch/fx" || exit 1
fx=$scratch/fx
failures=0 passes=0

check() {  # name, expected status, command...
  local name=$1 want=$2
  shift 2
  "$@" >"$scratch/out" 2>"$scratch/err"
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL $name: exit $got, wanted $want"; cat "$scratch/err"; failures=$((failures + 1))
  else
    passes=$((passes + 1))
  fi
}
expect_out() {  # name, pattern
  if grep -q -- "$2" "$scratch/out"; then passes=$((passes + 1)); else
    echo "FAIL $1: output lacks $2"; cat "$scratch/out"; failures=$((failures + 1)); fi
}
expect_err_line() {  # name, pattern: exactly one line on standard error, matching
  if [ "$(wc -l <"$scratch/err")" -eq 1 ] && grep -q -- "$2" "$scratch/err"; then
    passes=$((passes + 1)); else
    echo "FAIL $1: standard error is not one line with $2"; cat "$scratch/err"; failures=$((failures + 1)); fi
}

expect_same() {  # name, wanted, got
  if [ "$2" = "$3" ]; then passes=$((passes + 1)); else
    echo "FAIL $1: wanted"; echo "$2"; echo "got"; echo "$3"; failures=$((failures + 1)); fi
}
pixels() {  # file, x y ...: R,G,B,A of each pixel, one a line
  "$png_probe" "$@"
}

check "info json" 0 "$morvane" info --json "$samples/pointer.cur"
expect_out "info json" '"ResourceType": 2, "ItemsCount": 3, "IDs": \["03203201", "03203232", "04804832"\]'
expect_out "hot spots" '"HotSpotX": 16, "HotSpotY": 16'
check "info table" 0 "$morvane" info "$samples/app.ico"
expect_out "caption" '25625632 *256 *256 *32 .*256x256 ARGB color'
check "missing file" 1 "$morvane" info "$scratch/none.ico"
expect_err_line "missing file" 'no such file'
check "directory" 1 "$morvane" info "$scratch"
expect_err_line "directory" 'not a regular file'
mkfifo "$scratch/fifo"
check "fifo" 1 timeout 10 "$morvane" info "$scratch/fifo"
expect_err_line "fifo" 'not a regular file'
printf '\0\0\1\0\0\0' >"$scratch/empty.ico"
check "no images" 1 "$morvane" info "$scratch/empty.ico"
expect_err_line "no images" 'not an icon or cursor file'
check "bad usage" 2 "$morvane" info
check "unknown command" 2 "$morvane" frobnicate
check "help" 0 "$morvane" --help
expect_out "help" 'render FILE'

check "render" 0 "$morvane" render "$samples/app.ico" -o "$scratch/app.png" --value 4 --json
expect_out "render json" '"VisibleFirst": 4, "VisibleLast": 7'
[ -s "$scratch/app.png" ] && passes=$((passes + 1)) || { echo "FAIL render: no PNG"; failures=$((failures + 1)); }
check "render select" 0 "$morvane" render "$samples/app.ico" -o "$scratch/sel.png" --select 7 --json
expect_out "render select" '"VisibleFirst": 4, "VisibleLast": 7'
check "render bad option" 2 "$morvane" render "$samples/app.ico" -o "$scratch/x.png" --quality 9
check "render missing" 1 "$morvane" render "$scratch/none.ico" -o "$scratch/x.png"
expect_err_line "render missing" 'no such file'

check "props" 0 "$morvane" props --thumb-size 48 --border 0 -o "$scratch/saved.bag"
if [ "$(cat "$scratch/saved.bag")" = "$(printf 'BorderStyle=Long:0\nThumbSize=Integer:48')" ]; then
  passes=$((passes + 1)); else echo "FAIL props: $(cat "$scratch/saved.bag")"; failures=$((failures + 1)); fi
# A write that fails (no file may grow past 0 blocks) leaves the good bag as it was.
cp "$scratch/saved.bag" "$scratch/good.bag"
# Standard error goes to a pipe: a file could not grow either.
err=$(bash -c 'ulimit -f 0; trap "" XFSZ; exec "$@"' - \
  "$morvane" props --thumb-size 64 -o "$scratch/good.bag" 2>&1 >/dev/null)
status=$?
printf '%s\n' "$err" >"$scratch/err"
[ "$status" -eq 1 ] && passes=$((passes + 1)) ||
  { echo "FAIL props on a failed write: exit $status"; failures=$((failures + 1)); }
expect_err_line "props on a failed write" "cannot write $scratch/good.bag: File too large"
cmp -s "$scratch/saved.bag" "$scratch/good.bag" && passes=$((passes + 1)) ||
  { echo "FAIL props on a failed write: the bag changed"; failures=$((failures + 1)); }
[ -z "$(find "$scratch" -name 'good.bag.tmp*')" ] && passes=$((passes + 1)) ||
  { echo "FAIL props on a failed write: a temporary file is left"; failures=$((failures + 1)); }
if [ -w /dev/full ]; then
  check "props to a full device" 1 "$morvane" props --thumb-size 64 -o /dev/full
  expect_err_line "props to a full device" 'cannot write /dev/full: No space left on device'
fi
check "render with a device as props" 1 "$morvane" render "$samples/app.ico" -o "$scratch/p.png" --props /dev/zero
expect_err_line "render with a device as props" '/dev/zero: not a regular file'
check "render with a fifo as props" 1 timeout 10 "$morvane" render "$samples/app.ico" -o "$scratch/p.png" --props "$scratch/fifo"
expect_err_line "render with a fifo as props" 'fifo: not a regular file'
check "props of defaults" 0 "$morvane" props
[ ! -s "$scratch/out" ] && passes=$((passes + 1)) || { echo "FAIL props of defaults: not empty"; failures=$((failures + 1)); }
check "render with props" 0 "$morvane" render "$samples/app.ico" -o "$scratch/p.png" --props "$scratch/saved.bag" --json
expect_out "render with props" '"ScaleWidth": 120, .*"ItemHeight": 75'
printf 'ThumbSize=Integer:lots\n' >"$scratch/bad.bag"
check "render with a bad bag" 1 "$morvane" render "$samples/app.ico" -o "$scratch/p.png" --props "$scratch/bad.bag"
expect_err_line "render with a bad bag" 'line 1: not a value of type Integer'
check "draw by index" 0 "$morvane" draw "$samples/app.ico" --index 7 --size 64x64 --quality 7 -o "$scratch/d.png"
[ -s "$scratch/d.png" ] && passes=$((passes + 1)) || { echo "FAIL draw: no PNG"; failures=$((failures + 1)); }
check "draw by id" 0 "$morvane" draw "$samples/app.ico" --id 01601604 --at 8,8 --canvas 80x80 --src 0,0,8,8 --background 336699 -o "$scratch/d.png"
check "draw unknown id" 1 "$morvane" draw "$samples/app.ico" --id 99 -o "$scratch/d.png"
expect_err_line "draw unknown id" 'no image with the ID 99'
check "draw index past the end" 1 "$morvane" draw "$samples/app.ico" --index 8 -o "$scratch/d.png"
expect_err_line "draw index past the end" "--index 8 is out of range: the file has 7 images, 1 to 7"
check "draw needs one of id and index" 2 "$morvane" draw "$samples/app.ico" -o "$scratch/d.png"
check "draw bad background" 2 "$morvane" draw "$samples/app.ico" --index 1 --background 12 -o "$scratch/d.png"
# Every command reads its options from one table: the same answers for the same faults.
for command in info extract pick render draw props script; do
  check "$command unknown option" 2 "$morvane" "$command" --frobnicate
  expect_err_line "$command unknown option" "^morvane $command: unknown option '--frobnicate' (see morvane $command --help)$"
done
for args in "extract -o" "pick x.ico --size" "render x.ico --size" "draw x.ico --at" "props -o"; do
  # shellcheck disable=SC2086
  check "$args without a value" 2 "$morvane" $args
  expect_err_line "$args without a value" "${args##* } wants a value"
done
check "a file after --" 1 "$morvane" info -- "$scratch/-x.ico"
expect_err_line "a file after --" '-x.ico: no such file'

check "typelib" 0 "$morvane" typelib
expect_out "typelib" 'coclass Morvane {'
expect_out "typelib identifiers" 'id(0x6803000e), propget\] HRESULT ItemsCount'
printf 'Filename = "%s"\n? ItemsCount\n? GetItemIndex("03203232")\n? Images("25625632").Width\nThumbSize = 48\n!bag write\n' \
  "$samples/app.ico" >"$scratch/script.txt"
check "script" 0 "$morvane" script "$scratch/script.txt"
if [ "$(cat "$scratch/out")" = "$(printf '7\n5\n256\nThumbSize=Integer:48')" ]; then
  passes=$((passes + 1)); else echo "FAIL script: $(cat "$scratch/out")"; failures=$((failures + 1)); fi
check "strict script from standard input" 1 sh -c "printf '? ThumbSize\n? Foo\n? ThumbSpace\n' | '$morvane' script --strict"
expect_out "strict script from standard input" '^60$'
expect_err_line "strict script from standard input" "line 2: unknown name 'Foo'"
check "script help" 0 "$morvane" script --help
expect_out "script help" 'Set NAME = EXPR'
check "script of a missing file" 1 "$morvane" script "$scratch/none.txt"
expect_err_line "script of a missing file" 'cannot be read'

# --- extract: alpha from the mask or the alpha channel, names from stem and ID, many files ---
check "extract" 0 "$morvane" extract "$fx/masks.ico" "$samples/pointer.cur" -o "$scratch/ex"
expect_same "extract names" "$(printf 'masks-00200232.png\nmasks-00300332.png\nmasks-00400424.png\npointer-03203201.png\npointer-03203232.png\npointer-04804832.png')" "$(ls "$scratch/ex")"
expect_same "extract is RGBA" "4x4 rgba" "$("$png_probe" "$scratch/ex/masks-00400424.png")"
# Top row: black under a set mask bit, red under a set bit (kept, transparent), green, blue; then opaque black.
expect_same "extract mask image" "$(printf '0,0,0,0\n255,0,0,0\n0,255,0,255\n0,0,255,255\n0,0,0,255')" \
  "$(pixels "$scratch/ex/masks-00400424.png" 0 0 1 0 2 0 3 0 0 1)"
expect_same "extract alpha image" "$(printf '10,20,30,128\n255,255,255,0')" "$(pixels "$scratch/ex/masks-00200232.png" 0 0 1 0)"
expect_same "extract PNG image" "$(printf '255,0,0,255\n0,0,255,255')" "$(pixels "$scratch/ex/masks-00300332.png" 0 0 1 0)"
check "extract from standard input by ID" 0 sh -c "'$morvane' extract - --id 00200232 -o '$scratch/ex2' <'$fx/masks.ico'"
expect_same "extract from standard input by ID" "stdin-00200232.png" "$(ls "$scratch/ex2")"
check "extract by display index" 0 "$morvane" extract "$samples/app.ico" --index 7 -o "$scratch/ex3"
expect_same "extract by display index" "app-25625632.png" "$(ls "$scratch/ex3")"
# The PNG-stored image (8-bit RGBA) is written as stored; its pixels are what draw shows.
check "draw the stored PNG" 0 "$morvane" draw "$samples/app.ico" --index 7 --background none -o "$scratch/d256.png"
expect_same "extract of a stored PNG" "$(pixels "$scratch/d256.png" 128 128 100 90)" "$(pixels "$scratch/ex3/app-25625632.png" 128 128 100 90)"
printf 'not an icon\n' >"$scratch/notes.ico"
check "extract goes on past a bad file" 1 "$morvane" extract "$scratch/notes.ico" "$fx/one.cur" -o "$scratch/ex4"
expect_err_line "extract goes on past a bad file" 'notes.ico: text, not an icon or cursor file'
expect_same "extract goes on past a bad file" "one-03203201.png" "$(ls "$scratch/ex4")"
check "extract index out of range" 1 "$morvane" extract "$fx/one.cur" --index 2 -o "$scratch/ex5"
expect_err_line "extract index out of range" '--index 2 is out of range: the file has 1 image, 1 to 1'
mkdir -p "$scratch/other" && cp "$fx/one.cur" "$scratch/other/one.cur"
# Only inputs of one stem can meet: a file between them is written, and so is an input whose stem
# extends another's.
cp "$fx/one.cur" "$scratch/other/one-03203201.cur"
check "extract refuses to overwrite its own output" 1 "$morvane" extract "$fx/one.cur" "$fx/masks.ico" "$scratch/other/one-03203201.cur" "$scratch/other/one.cur" -o "$scratch/ex6"
expect_err_line "extract refuses to overwrite its own output" 'other/one.cur: image 03203201 would overwrite one-03203201.png from .*/one.cur$'
expect_same "extract refuses to overwrite its own output" "$(printf 'masks-00200232.png\nmasks-00300332.png\nmasks-00400424.png\none-03203201-03203201.png\none-03203201.png')" "$(ls "$scratch/ex6")"
# PNG data that does not decode: listed and chosen without decoding; extraction reports each
# image it cannot decode on a line of its own and writes the others, copying a stored RGBA
# stream whose chunks hold as the file stores it; draw, which loads as the control does, fails.
check "info of PNG data that does not decode" 0 "$morvane" info "$fx/broken.ico"
expect_out "info of PNG data that does not decode" '00800832 .* PNG rgb 8 '
check "pick among PNG data that does not decode" 0 "$morvane" pick "$fx/broken.ico" --size 8
expect_out "pick among PNG data that does not decode" '00800832'
check "extract of PNG data that does not decode" 1 "$morvane" extract "$fx/broken.ico" -o "$scratch/ex8"
expect_err_line "extract of PNG data that does not decode" 'broken.ico: image 00800832 holds PNG data that does not decode'
expect_same "extract of PNG data that does not decode" "$(printf 'broken-00900932.png\nbroken-01601604.png')" "$(ls "$scratch/ex8")"
if cmp -s "$scratch/ex8/broken-00900932.png" "$fx/damaged.png"; then passes=$((passes + 1)); else
  echo "FAIL extract: a stored RGBA PNG whose chunks hold is not copied as it is"; failures=$((failures + 1)); fi
check "extract of a PNG whose CRC is wrong" 1 "$morvane" extract "$fx/badcrc.ico" -o "$scratch/ex9"
expect_err_line "extract of a PNG whose CRC is wrong" 'badcrc.ico: image 00800832 holds PNG data that does not decode'
expect_same "extract of a PNG whose CRC is wrong" "badcrc-01601608.png" "$(ls "$scratch/ex9")"
check "draw of PNG data that does not decode" 1 "$morvane" draw "$fx/broken.ico" --index 1 -o "$scratch/d.png"
expect_err_line "draw of PNG data that does not decode" 'image 2 of 3 holds PNG data that does not decode'
check "extract needs a file" 2 "$morvane" extract -o "$scratch/ex7"

# --- draw onto a transparent canvas ---
check "draw transparent" 0 "$morvane" draw "$fx/masks.ico" --id 00400424 --background none -o "$scratch/t.png"
expect_same "draw transparent is RGBA" "4x4 rgba" "$("$png_probe" "$scratch/t.png")"
expect_same "draw transparent pixels" "$(printf '0,0,0,0\n0,255,0,255\n0,0,0,255')" "$(pixels "$scratch/t.png" 0 0 2 0 0 1)"
check "draw half-transparent" 0 "$morvane" draw "$fx/masks.ico" --id 00200232 --background none -o "$scratch/t2.png"
expect_same "draw half-transparent" "10,20,30,128" "$(pixels "$scratch/t2.png" 0 0)"
check "draw opaque" 0 "$morvane" draw "$fx/masks.ico" --id 00400424 --background '#336699' --quality hq-bicubic -o "$scratch/t3.png"
expect_same "draw opaque" "$(printf '4x4 rgb')" "$("$png_probe" "$scratch/t3.png")"
expect_same "draw on a #RRGGBB background" "51,102,153,255" "$(pixels "$scratch/t3.png" 0 0)"
for pair in "nearest 5" "hq-bilinear 6" "bicubic 4"; do
  set -- $pair
  "$morvane" draw "$samples/app.ico" --index 7 --size 40x40 --quality "$1" -o "$scratch/q-name.png"
  "$morvane" draw "$samples/app.ico" --index 7 --size 40x40 --quality "$2" -o "$scratch/q-number.png"
  if cmp -s "$scratch/q-name.png" "$scratch/q-number.png"; then passes=$((passes + 1)); else
    echo "FAIL draw --quality $1 is not --quality $2"; failures=$((failures + 1)); fi
done
if ! cmp -s "$scratch/q-name.png" "$scratch/q-number.png" || cmp -s "$scratch/q-number.png" <(
  "$morvane" draw "$samples/app.ico" --index 7 --size 40x40 --quality nearest -o /dev/stdout); then
  echo "FAIL draw --quality: bicubic and nearest draw alike"; failures=$((failures + 1)); else passes=$((passes + 1)); fi
check "props quality by name" 0 "$morvane" props --quality medium --border none
expect_same "props quality by name" "$(printf 'BorderStyle=Long:0\nQuality=Long:1')" "$(cat "$scratch/out")"
check "draw bad quality name" 2 "$morvane" draw "$fx/masks.ico" --index 1 --quality smooth -o "$scratch/t4.png"
expect_err_line "draw bad quality name" 'hq-bilinear'
check "draw canvas past the surface limit" 2 "$morvane" draw "$fx/masks.ico" --index 1 --canvas 9000x9000 -o "$scratch/t4.png"
expect_err_line "draw canvas past the surface limit" '9000x9000 needs 309 MiB, beyond the 256 MiB'

# --- info on many files ---
check "info many files" 1 "$morvane" info "$fx/masks.ico" "$scratch/notes.ico" "$fx/one.cur"
expect_err_line "info many files" 'notes.ico: text'
expect_out "info PNG storage" '00300332 .* PNG palette 4 .* 3x3 ARGB color'
expect_out "info bitmap storage" '00400424 .* bitmap .* 4x4 True color'
expect_out "info one image" 'one.cur: cursor (resource type 2), 1 image$'
expect_out "info hot spot of a cursor" '03203201 .* bitmap *3,4 '
expect_same "info: the hot-spot column is for cursors only" 1 "$(grep -c 'hot spot' "$scratch/out")"
check "info json lines" 0 "$morvane" info --json "$fx/masks.ico" "$fx/one.cur"
expect_same "info json lines" 2 "$(grep -c '^{"Filename".*}$' "$scratch/out")"
expect_out "info json storage" '"ID": "00300332", "Index": 2, "Width": 3, "Height": 3, "BPP": 32, "Storage": "png", "PngColorType": "palette", "PngBitDepth": 4'
check "info json array" 0 "$morvane" info --json-array "$fx/masks.ico" "$fx/one.cur"
expect_same "info json array" "2 [{ }]" "$(grep -c '"Filename"' "$scratch/out") $(head -c 2 "$scratch/out") $(tail -c 3 "$scratch/out" | head -c 2)"

# --- pick: smallest covering, else largest; greater depth; width and height both ---
while read -r size scale want; do
  check "pick $size x $scale" 0 "$morvane" pick "$fx/choice.ico" --size "$size" --scale "$scale"
  expect_same "pick $size x $scale" "$want" "$(cat "$scratch/out")"
done <<'CASES'
32 1 03203232
20 1 03203232
16 1 01601632
40 1 04804804
100 1 04804804
24 1.5 04804804
16 2 03203232
CASES
check "pick why" 0 "$morvane" pick "$fx/choice.ico" --size 40 --why
# Columns as wide as their contents; index is the display index, file the place in the file.
expect_same "pick why" "$(printf '%s\n' 'target 40x40 (40 at scale 1)' \
  'rank  ID         size  bpp  index  file' \
  '   1  04804804  48x48    4      4     4  covers 40x40, chosen' \
  '   2  06403232  64x32   32      5     5  does not cover 40x40' \
  '   3  03203232  32x32   32      3     3  does not cover 40x40' \
  '   4  03203208  32x32    8      2     2  does not cover 40x40' \
  '   5  01601632  16x16   32      1     1  does not cover 40x40')" "$(cat "$scratch/out")"
check "pick json" 0 "$morvane" pick "$fx/choice.ico" --size 32 --json
expect_out "pick json" '"Target": 32, "ID": "03203232", "Index": 3, "FileIndex": 3, "Width": 32, "Height": 32, "BPP": 32}'
# pick's Index is what extract --index and draw --index take, where display and file order differ.
for size in 8 20 32 40 100; do
  "$morvane" pick "$samples/app.ico" --size "$size" --json >"$scratch/pick.json"
  index=$(sed 's/.*"Index": \([0-9]*\).*/\1/' "$scratch/pick.json")
  id=$(sed 's/.*"ID": "\([^"]*\)".*/\1/' "$scratch/pick.json")
  rm -rf "$scratch/pickx"
  "$morvane" extract "$samples/app.ico" --index "$index" -o "$scratch/pickx"
  "$morvane" draw "$samples/app.ico" --index "$index" -o "$scratch/pick-by-index.png"
  "$morvane" draw "$samples/app.ico" --id "$id" -o "$scratch/pick-by-id.png"
  if [ "$(ls "$scratch/pickx")" = "app-$id.png" ] && cmp -s "$scratch/pick-by-index.png" "$scratch/pick-by-id.png"; then
    passes=$((passes + 1)); else echo "FAIL pick --size $size: Index $index is not image $id for extract and draw"; failures=$((failures + 1)); fi
done
check "pick needs a size" 2 "$morvane" pick "$fx/choice.ico"

# --- help for each command, the version ---
for command in info extract pick render draw props script typelib; do
  check "$command --help" 0 "$morvane" "$command" --help
  expect_out "$command --help" "usage: morvane $command"
  check "help $command" 0 "$morvane" help "$command"
  expect_out "help $command" "usage: morvane $command"
done
check "help of an unknown command" 2 "$morvane" help frobnicate
check "version" 0 "$morvane" --version
expect_out "version" '^morvane [0-9]*\.[0-9]*\.[0-9]*$'

# --- what a file is when it is no icon or cursor file ---
printf '\211PNG\r\n\032\n\0\0\0\rIHDR\0\0\0\020\0\0\0\020\010\006\0\0\0' >"$scratch/favicon.ico"
printf 'BM\066\0\0\0\0\0\0\0' >"$scratch/picture.ico"
printf 'RIFF\0\1\0\0ACONanih' >"$scratch/busy.ani"
printf 'GIF89a\1\0\1\0' >"$scratch/anim.ico"
printf '\377\330\377\340\0\020JFIF' >"$scratch/photo.ico"
: >"$scratch/nothing.ico"
while IFS='|' read -r file want; do
  check "kind of $file" 1 "$morvane" info "$scratch/$file"
  expect_err_line "kind of $file" "$file: $want"
done <<'CASES'
favicon.ico|a PNG image, not an icon or cursor file
picture.ico|a BMP image, not an icon or cursor file
busy.ani|a broken animated cursor: it has no 'anih' header chunk
anim.ico|a GIF image, not an icon or cursor file
photo.ico|a JPEG image, not an icon or cursor file
notes.ico|text, not an icon or cursor file
nothing.ico|an empty file
CASES
check "truncated" 1 "$morvane" info "$fx/seven.ico"
expect_err_line "truncated" 'seven.ico: truncated: image 2 of 7 needs 1024 bytes more'
# A whole PNG named .ico is read by the tools as an icon of its one image; the control refuses it.
cp "$fx/green.png" "$scratch/green.ico"
check "info of a PNG named .ico" 0 "$morvane" info "$scratch/green.ico"
expect_out "info of a PNG named .ico" '^  a PNG image named .ico, read as one image$'
expect_out "info of a PNG named .ico" '03203232 *32 *32 *32 *PNG rgba 8'
check "extract of a PNG named .ico" 0 "$morvane" extract "$scratch/green.ico" -o "$scratch/green"
expect_same "extract of a PNG named .ico" "0,255,0,128" "$(pixels "$scratch/green/green-03203232.png" 31 31)"
cp "$fx/green.png" "$scratch/green.png"
check "a PNG named .png" 1 "$morvane" info "$scratch/green.png"
expect_err_line "a PNG named .png" 'a PNG image, not an icon or cursor file'
check "render of a PNG named .ico" 1 "$morvane" render "$scratch/green.ico" -o "$scratch/x.png"
expect_err_line "render of a PNG named .ico" 'a PNG image, not an icon or cursor file'
check "render of a PNG" 1 "$morvane" render "$scratch/favicon.ico" -o "$scratch/x.png"
expect_err_line "render of a PNG" 'a PNG image, not an icon or cursor file'

# --- values out of range name the range ---
while IFS='|' read -r status want args; do
  # shellcheck disable=SC2086
  check "range: $args" "$status" "$morvane" render "$samples/app.ico" -o "$scratch/x.png" $args
  expect_err_line "range: $args" "$want"
done <<'CASES'
1|--select 99 is out of range: the file has 7 images, 1 to 7|--select 99
1|--value 9 is past the end: the scroll bar goes from 0 to 4|--value 9
2|--thumb-size wants a number from 22 to 200, not '0'|--thumb-size 0
2|--thumb-border wants one of thin-raised-light.0, .*bump.7, not '9'|--thumb-border 9
2|--size 9000x9000 needs 309 MiB, beyond the 256 MiB one surface may take|--size 9000x9000
2|--back-color wants #RRGGBB, RRGGBB or a CSS colour name, the control's own 0x00BBGGRR or a system colour|--back-color 0x12345678
2|--back-color transparent: the control paints its background, it has no transparent one|--back-color transparent
2|--back-color wants .*, not 'reddish'|--back-color reddish
CASES
check "value 0 when nothing scrolls" 0 "$morvane" render "$fx/one.cur" -o "$scratch/x.png" --value 0
check "value when nothing scrolls" 1 "$morvane" render "$fx/one.cur" -o "$scratch/x.png" --value 1
expect_err_line "value when nothing scrolls" '--value 1: nothing to scroll, the list fits and the scroll bar is hidden'
printf 'Enabled=Boolean:False\n' >"$scratch/disabled.bag"
check "value of a disabled control" 1 "$morvane" render "$samples/app.ico" -o "$scratch/x.png" --props "$scratch/disabled.bag" --value 1
expect_err_line "value of a disabled control" 'the control is disabled'
check "fallback font" 0 "$morvane" render "$samples/app.ico" -o "$scratch/x.png" --font "No Such Face 42"
expect_err_line "fallback font" "no font 'No Such Face 42' on this system, drawing with DejaVu Sans"

# --- colours: one syntax for every colour option, besides the control's own forms ---
while IFS='|' read -r color want; do
  check "back colour $color" 0 "$morvane" render "$fx/one.cur" -o "$scratch/c.png" --back-color "$color" --quality high
  expect_same "back colour $color" "$want" "$(pixels "$scratch/c.png" 5 295)"
  check "draw background $color" 0 "$morvane" draw "$fx/one.cur" --index 1 --canvas 40x40 --at 8,8 --background "$color" -o "$scratch/c.png"
  expect_same "draw background $color" "$want" "$(pixels "$scratch/c.png" 0 0)"
done <<'CASES'
#FF0000|255,0,0,255
FF0000|255,0,0,255
#336699|51,102,153,255
336699|51,102,153,255
red|255,0,0,255
SteelBlue|70,130,180,255
rebeccapurple|102,51,153,255
CASES
while IFS='|' read -r color want; do
  check "back colour $color" 0 "$morvane" render "$fx/one.cur" -o "$scratch/c.png" --back-color "$color" --quality high
  expect_same "back colour $color" "$want" "$(pixels "$scratch/c.png" 5 295)"
done <<'CASES'
0x000000FF|255,0,0,255
0xFF0000|0,0,255,255
0x80000005|255,255,255,255
-2147483633|240,240,240,255
CASES
for color in transparent none NONE; do
  check "draw background $color" 0 "$morvane" draw "$fx/one.cur" --index 1 --canvas 40x40 --at 8,8 --background "$color" -o "$scratch/c.png"
  expect_same "draw background $color" "0,0,0,0" "$(pixels "$scratch/c.png" 0 0)"
done
for color in '#12' 'FF00' 'FF00000' '#red' 'reddish' '0x0000FF'; do
  check "draw background $color" 2 "$morvane" draw "$fx/one.cur" --index 1 --background "$color" -o "$scratch/c.png"
  expect_err_line "draw background $color" "--background wants #RRGGBB, RRGGBB or a CSS colour name, or transparent (none), not '$color'"
done

# --- the scroll bar in render's picture: thumb placed by Value, greyed when disabled ---
# app.ico at 120x300: the bar is x 103..119; arrows of 17; thumb 114 pixels over a 266-pixel track.
check "render scroll bar at the top" 0 "$morvane" render "$samples/app.ico" -o "$scratch/s0.png"
expect_same "thumb at the top" "$(printf '240,240,240,255\n200,200,200,255\n0,0,0,255')" "$(pixels "$scratch/s0.png" 111 40 111 250 111 8)"
check "render scroll bar at the end" 0 "$morvane" render "$samples/app.ico" -o "$scratch/s4.png" --value 4
expect_same "thumb at the end" "$(printf '200,200,200,255\n240,240,240,255')" "$(pixels "$scratch/s4.png" 111 40 111 250)"
check "render disabled" 0 "$morvane" render "$samples/app.ico" -o "$scratch/sd.png" --props "$scratch/disabled.bag"
expect_same "disabled: no thumb, grey arrows" "$(printf '200,200,200,255\n200,200,200,255\n109,109,109,255')" "$(pixels "$scratch/sd.png" 111 40 111 250 111 8)"
check "render without scroll bar" 0 "$morvane" render "$samples/app.ico" -o "$scratch/sn.png" --no-scrollbar
expect_same "no scroll bar" "$(printf '171,171,171,255\n171,171,171,255')" "$(pixels "$scratch/sn.png" 111 40 111 8)"

# --- script: a Filename that does not load is an error; an image prints as its ID ---
printf 'Filename = "%s"\n? Images(1)\n? Thumbnails(1)\nFilename = "%s"\n? ItemsCount\n' \
  "$samples/app.ico" "$scratch/favicon.ico" >"$scratch/load.txt"
check "script Filename of a PNG" 0 "$morvane" script "$scratch/load.txt"
expect_same "script Filename of a PNG" "$(printf '03203232\n01601604\n0')" "$(cat "$scratch/out")"
expect_err_line "script Filename of a PNG" "line 4: .*favicon.ico: a PNG image, not an icon or cursor file"
check "strict script stops at a Filename that does not load" 1 "$morvane" script --strict "$scratch/load.txt"

# Images of one size and depth: every one listed, drawn and shown, and no message.
check "shared size and depth" 0 "$morvane" info --json "$samples/palettes.ico"
expect_out "shared size and depth" '"IDs": \["01601608", "01601608-2", "01601608-3", "03203232"\]'
expect_out "shared size and depth records" '"ID": "01601608-2".*"ID": "01601608-3"'
[ ! -s "$scratch/err" ] && passes=$((passes + 1)) || { echo "FAIL shared size and depth: $(cat "$scratch/err")"; failures=$((failures + 1)); }
for id in 01601608 01601608-2 01601608-3; do
  check "draw $id" 0 "$morvane" draw "$samples/palettes.ico" --id "$id" -o "$scratch/$id.png"
done
check "draw by index 2" 0 "$morvane" draw "$samples/palettes.ico" --index 2 -o "$scratch/index2.png"
if cmp -s "$scratch/01601608-2.png" "$scratch/index2.png" && ! cmp -s "$scratch/01601608.png" "$scratch/01601608-2.png" &&
  ! cmp -s "$scratch/01601608-2.png" "$scratch/01601608-3.png"; then passes=$((passes + 1)); else
  echo "FAIL draw: images that share a size and depth do not each draw their own picture"; failures=$((failures + 1)); fi
check "render shared size and depth" 0 "$morvane" render "$samples/palettes.ico" -o "$scratch/pal.png" --size 120x400 --json
expect_out "render shared size and depth" '"ID": "01601608-3"'
[ ! -s "$scratch/err" ] && passes=$((passes + 1)) || { echo "FAIL render shared: $(cat "$scratch/err")"; failures=$((failures + 1)); }
check "render value with nothing to scroll" 1 "$morvane" render "$samples/palettes.ico" -o "$scratch/pal.png" --size 120x400 --value 2
expect_err_line "render value with nothing to scroll" 'nothing to scroll'

# Animated cursors: every frame's images in frame order, the animation in info, every frame
# extracted and shown.
check "info of an animated cursor" 0 "$morvane" info "$fx/busy.ani"
expect_out "info animated header" 'busy.ani: animated cursor (resource type 2), 3 images$'
expect_out "info animated frames" '^  animation: 3 frames, 4 steps$'
expect_out "info animated title" '^  title: Busy$'
expect_out "info animated artist" '^  artist: Morvane tests$'
expect_same "info animated steps" "$(printf '%s\n' \
  '  step  frame  jiffies   ms  images' \
  '     1      1       10  167  03203232' \
  '     2      2       20  333  03203232-2' \
  '     3      3       30  500  03203232-3' \
  '     4      2       40  667  03203232-2')" "$(sed -n '/^  step/,$p' "$scratch/out")"
expect_out "info animated PNG frame" '03203232-2 .* PNG rgba 8 *5,6 '
expect_out "info animated hot spot" '03203232-3 .* bitmap *7,8 '
check "info json of an animated cursor" 0 sh -c "'$morvane' info --json - <'$fx/busy.ani'"
expect_out "info json animated IDs" '"IDs": \["03203232", "03203232-2", "03203232-3"\]'
expect_out "info json animated storage" '"ID": "03203232-2", "Index": 2, "Width": 32, "Height": 32, "BPP": 32, "Storage": "png"'
expect_out "info json animation" '"Animation": {"Frames": \[{"ResourceType": 2, "IDs": \["03203232"\]}, {"ResourceType": 2, "IDs": \["03203232-2"\]}, {"ResourceType": 2, "IDs": \["03203232-3"\]}\], "Steps": \[{"Frame": 0, "Jiffies": 10, "Milliseconds": 166.66666666666666}, {"Frame": 1, "Jiffies": 20, "Milliseconds": 333.3333333333333}, {"Frame": 2, "Jiffies": 30, "Milliseconds": 500}, {"Frame": 1, "Jiffies": 40, "Milliseconds": 666.6666666666666}\], "DroppedSteps": 0, "Title": "Busy", "Artist": "Morvane tests"}}$'
check "extract an animated cursor" 0 "$morvane" extract "$fx/busy.ani" -o "$scratch/exani"
expect_same "extract every frame" "$(printf 'busy-03203232-2.png\nbusy-03203232-3.png\nbusy-03203232.png')" "$(LC_ALL=C ls "$scratch/exani")"
expect_same "extract frame pixels" "$(printf '255,0,0,255\n0,255,0,128\n0,0,255,255')" \
  "$(pixels "$scratch/exani/busy-03203232.png" 0 0; pixels "$scratch/exani/busy-03203232-2.png" 0 0; pixels "$scratch/exani/busy-03203232-3.png" 0 0)"
if cmp -s "$scratch/exani/busy-03203232-2.png" "$fx/green.png"; then passes=$((passes + 1)); else
  echo "FAIL extract: a frame's stored RGBA PNG is not copied as it is"; failures=$((failures + 1)); fi
check "render an animated cursor" 0 "$morvane" render "$fx/busy.ani" -o "$scratch/busy.png" --size 120x400 --json
expect_out "render every frame" '"ID": "03203232",.*"ID": "03203232-2",.*"ID": "03203232-3",'
expect_same "render every frame's pixels" "$(printf '255,0,0,255\n0,0,255,255')" "$(pixels "$scratch/busy.png" 40 40 40 214)"

# --- info's text: titles kept on their line, columns as wide as their contents ---
check "info of a title with a line break" 0 "$morvane" info "$fx/titles.ani"
expect_out "title with CR LF" '^  title: Line one\\r\\nLine two$'
expect_out "artist of UTF-8 and Latin-1" '^  artist: Café été\\x01$'
check "info json of a mixed title" 0 "$morvane" info --json "$fx/titles.ani"
expect_out "info json of a mixed title" '"Title": "Line one\\r\\nLine two", "Artist": "Café été\\u0001"'
check "info of many images" 0 "$morvane" info "$fx/many.ico"
expect_same "info rows of many images" "$(printf '%s\n' \
  '    #  ID            width  height  bpp  storage  size  caption' \
  '    1  00800801          8       8    1  bitmap    112  8x8 Monochrome' \
  '  100  00800801-80       8       8    1  bitmap    112  8x8 Monochrome' \
  '  121  01601632         16      16   32  bitmap   1128  16x16 ARGB color')" \
  "$(sed -n '2p;3p;102p;123p' "$scratch/out")"
[ -z "$(grep ' $' "$scratch/out")" ] && passes=$((passes + 1)) || { echo "FAIL info: a line ends in a space"; failures=$((failures + 1)); }
check "info of a 16-bpp image" 0 "$morvane" info "$samples/app.ico"
expect_out "16-bpp row" '^  2  02002016     20      20   16  bitmap        920  20x20$'
check "info of a 16-bpp image" 0 "$morvane" info --json "$samples/app.ico"
expect_out "16-bpp caption is the size and a space" '"ID": "02002016", .*"Text": "20x20 "'

# --- info --json of a file name that is not UTF-8: escaped, and read back byte for byte ---
# A stray byte, UTF-8 (kept) and an overlong form of / (not UTF-8).
odd=$(printf 'n\377me-\303\251-\300\257.cur')
cp "$fx/one.cur" "$scratch/$odd"
check "info json of a name that is not UTF-8" 0 "$morvane" info --json "$scratch/$odd"
expect_out "name that is not UTF-8" 'n\\udcffme-é-\\udcc0\\udcaf.cur"'
if python3 -c '
import json, sys
name = json.loads(open(sys.argv[1]).read())["Filename"]
sys.exit(0 if name.encode("utf-8", "surrogateescape") == sys.argv[2].encode("utf-8", "surrogateescape") else 1)
' "$scratch/out" "$scratch/$odd"; then passes=$((passes + 1)); else
  echo "FAIL info json: the name does not read back as the file's"; failures=$((failures + 1)); fi

# --- outputs: replaced atomically, never through a link, whole or not at all ---
mkdir -p "$scratch/shared" "$scratch/outside"
echo precious >"$scratch/outside/victim"
for name in one-03203201.png list.png drawn.png saved.bag; do
  ln -s "$scratch/outside/victim" "$scratch/shared/$name"
done
check "extract over a planted link" 0 "$morvane" extract "$fx/one.cur" -o "$scratch/shared"
check "render over a planted link" 0 "$morvane" render "$fx/one.cur" -o "$scratch/shared/list.png"
check "draw over a planted link" 0 "$morvane" draw "$fx/one.cur" --index 1 -o "$scratch/shared/drawn.png"
check "props over a planted link" 0 "$morvane" props --thumb-size 32 -o "$scratch/shared/saved.bag"
expect_same "a planted link's file is untouched" "precious victim" "$(cat "$scratch/outside/victim") $(ls "$scratch/outside")"
expect_same "planted links are replaced by the outputs" "32x32 rgba 120x300 rgb 32x32 rgb ThumbSize=Integer:32" \
  "$("$png_probe" "$scratch/shared/one-03203201.png") $("$png_probe" "$scratch/shared/list.png") $("$png_probe" "$scratch/shared/drawn.png") $(cat "$scratch/shared/saved.bag")"
# Past a file-size limit each writer says why in one line and leaves the old file and no litter.
mkdir -p "$scratch/limit"
while IFS='|' read -r what output args; do
  echo old >"$scratch/limit/$output"
  eval "set -- $args"
  check "$what past ulimit -f" 1 bash -c 'ulimit -f 1; exec "$@"' - "$morvane" "$@"
  expect_err_line "$what past ulimit -f" "cannot write $scratch/limit/$output: File too large"
  expect_same "$what past ulimit -f leaves the old file" "old $output" "$(cat "$scratch/limit/$output") $(ls -A "$scratch/limit")"
  rm -f "$scratch/limit/$output"
done <<CASES
extract|copies-03203232.png|extract "$fx/copies.ico" --index 1 -o "$scratch/limit"
extract of a decoded image|app-25625632.png|extract "$samples/app.ico" --index 7 -o "$scratch/limit"
render|list.png|render "$samples/app.ico" -o "$scratch/limit/list.png"
draw|big.png|draw "$samples/app.ico" --index 7 --background none -o "$scratch/limit/big.png"
CASES
# A full disk: the same, on a small tmpfs of a mount namespace of its own where one can be made.
if unshare -m true 2>/dev/null; then
  full=$(unshare -m bash -c 'mount -t tmpfs -o size=64k morvane-test "$1" && echo old >"$1/copies-03203232.png" &&
    "$2" extract "$3" --index 1 -o "$1" 2>&1; echo "status $? $(cat "$1/copies-03203232.png") $(ls -A "$1")"' \
    - "$scratch/limit" "$morvane" "$fx/copies.ico")
  expect_same "extract onto a full disk" "morvane extract: $fx/copies.ico: cannot write $scratch/limit/copies-03203232.png: No space left on device
status 1 old copies-03203232.png" "$full"
fi
# One stream shared by 24 entries writes at most 4 times the file's size, at once.
check "extract of a shared stream" 1 timeout 10 "$morvane" extract "$fx/copies.ico" -o "$scratch/copies"
written=$(cat "$scratch/copies"/* | wc -c)
[ "$written" -le $((4 * $(wc -c <"$fx/copies.ico"))) ] && [ "$written" -gt 0 ] && passes=$((passes + 1)) ||
  { echo "FAIL extract of a shared stream wrote $written bytes"; failures=$((failures + 1)); }
expect_err_line "extract of a shared stream" 'copies.ico: image 03203232-.* not written: copying their stored PNG would write more than 4 times'
# Standard input that does not start an icon or cursor file is refused after its first bytes,
# not read to its end; procfs files are not regular files.
mkfifo "$scratch/stdin"
{ yes | head -c 64; sleep 6; } >"$scratch/stdin" 2>/dev/null &
check "yes | info - is refused from its first bytes" 1 timeout 3 "$morvane" info - <"$scratch/stdin"
expect_err_line "yes | info - is refused from its first bytes" '^morvane info: -: text, not an icon or cursor file'
check "procfs" 1 "$morvane" info /proc/self/environ
expect_err_line "procfs" 'environ: not a regular file'

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
