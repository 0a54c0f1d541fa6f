#!/usr/bin/env bash
# The morvane tool end to end: outputs, exit statuses and one-line errors.
# Usage: cli_test.sh MORVANE SAMPLES_DIR SCRATCH_DIR
set -u
morvane=$1 samples=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch"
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

check "render" 0 "$morvane" render "$samples/app.ico" -o "$scratch/app.png" --value 7 --json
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
expect_err_line "draw index past the end" 'no image 8'
check "draw needs one of id and index" 2 "$morvane" draw "$samples/app.ico" -o "$scratch/d.png"
check "draw bad background" 2 "$morvane" draw "$samples/app.ico" --index 1 --background 12 -o "$scratch/d.png"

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

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
