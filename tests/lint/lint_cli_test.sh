#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# morvane lint and morvane fix end to end: findings, exit statuses, JSON, and fix's outputs.
# Usage: lint_cli_test.sh MORVANE MAKE_LINT_FIXTURES SAMPLES_DIR README SCRATCH_DIR
set -u
morvane=$1 make_fixtures=$2 samples=$3 readme=$4 scratch=$5
rm -rf "$scratch" && mkdir -p "$scratch/fx"
"$make_fixtures" "$scratch/fx" || exit 1
fx=$scratch/fx
failures=0

check() {  # name, expected status, command...
  local name=$1 want=$2
  shift 2
  "$@" >"$scratch/out" 2>"$scratch/err"
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL $name: exit $got, wanted $want"; cat "$scratch/out" "$scratch/err"; failures=$((failures + 1))
  fi
}
expect_out() {  # name, exact line
  grep -qxF -- "$2" "$scratch/out" || { echo "FAIL $1: output lacks: $2"; cat "$scratch/out"; failures=$((failures + 1)); }
}
expect_err_line() {  # name, pattern: exactly one line on standard error, matching
  if [ "$(wc -l <"$scratch/err")" -ne 1 ] || ! grep -q -- "$2" "$scratch/err"; then
    echo "FAIL $1: standard error is not one line with $2"; cat "$scratch/err"; failures=$((failures + 1))
  fi
}
expect() {  # name, condition...
  local name=$1
  shift
  "$@" || { echo "FAIL $name"; failures=$((failures + 1)); }
}

# --- lint: a line a finding, the exit status by the most severe ---
check "clean file" 0 "$morvane" lint "$samples/palettes.ico"
expect_out "clean file" "$samples/palettes.ico: nothing found"
check "an error" 1 "$morvane" lint "$fx/ICO003.ico"
expect_out "an error" "$fx/ICO003.ico: ICO003 error entry-size: image 01601632: the directory gives 32x32, the image is 16x16"
check "a note alone" 0 "$morvane" lint "$fx/ICO011.ico"
expect_out "a note alone" "$fx/ICO011.ico: ICO011 note trailing-data: 10 bytes follow the last image's data"
check "a warning among files" 1 "$morvane" lint "$samples/palettes.ico" "$fx/ANI004.ani"
expect_out "a warning among files" "$fx/ANI004.ani: ANI004 warning header-counts: the header gives 5 frames and 5 steps, the file holds 1 and 1"
check "readers" 1 "$morvane" lint --readers "$fx/ICO003.ico" "$fx/ICO005.ico"
expect_out "readers" "  Qt refuses the file; gdk-pixbuf refuses the file"
expect_out "readers" "  no reader we test is affected"
check "json" 1 "$morvane" lint --json --readers "$fx/BMP004.ico"
expect_out "json" "{\"Filename\": \"$fx/BMP004.ico\", \"Findings\": [{\"ID\": \"BMP004\", \"Name\": \"unusual-depth\", \"Severity\": \"error\", \"Image\": \"01601616\", \"Text\": \"the bitmap is 16 bpp, not 1, 4, 8, 24 or 32\", \"Readers\": {\"icoutils\": \"refuses the file\", \"ImageMagick\": \"refuses the file\", \"Pillow\": \"shows it wrong\", \"Qt\": \"refuses the file\"}}], \"LeftOut\": 0}"
check "json of a clean file" 0 "$morvane" lint --json "$samples/palettes.ico"
expect_out "json of a clean file" "{\"Filename\": \"$samples/palettes.ico\", \"Findings\": [], \"LeftOut\": 0}"
check "a PNG named .ico" 1 "$morvane" lint "$fx/ICO001.ico"
expect_out "a PNG named .ico" "$fx/ICO001.ico: ICO001 error png-file: a PNG image named .ico, read as one image"
check "standard input" 1 "$morvane" lint - <"$fx/CUR001.cur"
expect_out "standard input" "-: CUR001 warning hot-spot-outside: image 01601632: the hot spot 20,3 lies outside the 16x16 image"
check "missing file" 1 "$morvane" lint "$scratch/none.ico"
expect_out "missing file" "$scratch/none.ico: ICO000 error unreadable: the file does not load: no such file"
check "rules" 0 "$morvane" lint --rules
while IFS=$'\t' read -r id severity name meaning readers; do
  grep -qxF "| \`$id\` | $severity | $name | $meaning | $readers |" "$readme" ||
    { echo "FAIL the README's rule table lacks $id as lint --rules gives it"; failures=$((failures + 1)); }
done <"$scratch/out"
check "no file" 2 "$morvane" lint
check "unknown option" 2 "$morvane" lint --frobnicate "$fx/ICO003.ico"

# --- fix: the output in the plain form, the input untouched ---
cp "$fx/ICO003.ico" "$scratch/in.ico"
check "fix" 0 "$morvane" fix "$scratch/in.ico" -o "$scratch/out.ico"
expect_out "fix" "  fixed ICO003 error entry-size: image 01601632: the directory gives 32x32, the image is 16x16"
expect "fix keeps its input" cmp -s "$scratch/in.ico" "$fx/ICO003.ico"
check "lint after fix" 0 "$morvane" lint "$scratch/out.ico"
check "fix changes" 0 "$morvane" fix "$samples/app.ico" -o "$scratch/app.ico"
expect_out "fix changes" "  changed image 02002016: 16 bpp written as 32 bpp"
check "fix of alpha" 0 "$morvane" fix "$fx/BMP007.ico" -o "$scratch/alpha.ico"
expect_out "fix of alpha" "  changed image 01601632: alpha taken from its mask"
check "fix of zero delays" 0 "$morvane" fix "$fx/ANI002.ani" -o "$scratch/delays.ani"
expect_out "fix of zero delays" "  changed step 2: 0 jiffies written as 10"
check "fix leaves what it cannot mend" 1 "$morvane" fix "$fx/ICO010.ico" -o "$scratch/large.ico"
expect_out "fix leaves what it cannot mend" "  left  ICO010 warning over-256: image 30030032: the image is 300x300, larger than the 256 x 256 a directory gives"
check "fix in place" 0 "$morvane" fix --in-place "$scratch/in.ico"
check "lint after fix in place" 0 "$morvane" lint "$scratch/in.ico"
expect "fix in place leaves no temporary" test "$(ls -A "$scratch" | grep -c 'in\.ico')" -eq 1
cp "$fx/ICO003.ico" "$scratch/same.ico"
check "fix onto its input" 2 "$morvane" fix "$scratch/same.ico" -o "$scratch/./same.ico"
expect "fix onto its input keeps it" cmp -s "$scratch/same.ico" "$fx/ICO003.ico"
check "fix with both outputs" 2 "$morvane" fix "$scratch/same.ico" -o "$scratch/x.ico" --in-place
check "fix with no output" 2 "$morvane" fix "$scratch/same.ico"
check "fix of two files" 2 "$morvane" fix "$scratch/same.ico" "$fx/ICO004.ico" -o "$scratch/x.ico"
check "fix of a file that does not load" 1 "$morvane" fix "$fx/ICO000.ico" -o "$scratch/never.ico"
expect_err_line "fix of a file that does not load" "ICO000.ico: not an icon or cursor file"
expect "fix of a file that does not load writes nothing" test ! -e "$scratch/never.ico"
mkdir "$scratch/folder"
mkdir "$scratch/cases" && "$make_fixtures" --fix-cases "$scratch/cases"
check "fix of a palette the writer does not keep" 0 "$morvane" fix "$scratch/cases/red-and-blue.ico" -o "$scratch/mono.ico"
expect_out "fix of a palette the writer does not keep" "  changed image 01601601: 1 bpp written as 32 bpp, which keeps its pixels"
"$morvane" extract "$scratch/cases/red-and-blue.ico" -o "$scratch/mono-before" >/dev/null
"$morvane" extract "$scratch/mono.ico" -o "$scratch/mono-after" >/dev/null
expect "fix of a palette the writer does not keep keeps its pixels" \
  cmp -s "$scratch/mono-before/red-and-blue-01601601.png" "$scratch/mono-after/mono-01601632.png"
check "fix of inverting pixels" 1 "$morvane" fix "$scratch/cases/inverting.cur" -o "$scratch/never.cur"
expect_err_line "fix of inverting pixels" "image 01601604 has pixels that invert what lies below"
expect "fix of inverting pixels writes nothing" test ! -e "$scratch/never.cur"
check "fix onto a folder" 1 "$morvane" fix "$fx/ICO003.ico" -o "$scratch/folder"
expect_err_line "fix onto a folder" "cannot write"
echo keep >"$scratch/target"
ln -s "$scratch/target" "$scratch/link.ico"
check "fix onto a link" 0 "$morvane" fix "$fx/ICO003.ico" -o "$scratch/link.ico"
expect "fix onto a link replaces the link" test ! -L "$scratch/link.ico"
expect "fix onto a link leaves its target" test "$(cat "$scratch/target")" = keep

# --- XCursor files: lint by the XCR rules, fix through the XCursor writer ---
check "xcursor lint" 1 "$morvane" lint "$fx/XCR003"
expect_out "xcursor lint" "$fx/XCR003: XCR003 warning hot-spot-edge: image 00800832: the hot spot 8,2 lies past the last pixel of the 8x8 image"
check "xcursor fix of a hot spot" 0 "$morvane" fix "$fx/XCR003" -o "$scratch/edge"
expect_out "xcursor fix of a hot spot" "  fixed XCR003 warning hot-spot-edge: image 00800832: the hot spot 8,2 lies past the last pixel of the 8x8 image"
expect_out "xcursor fix of a hot spot" "  changed an image of 8x8: hot spot 8,2 written as 7,2"
expect "xcursor fix writes an XCursor file" test "$(head -c 4 "$scratch/edge")" = Xcur
check "lint after xcursor fix" 0 "$morvane" lint "$scratch/edge"
# The fixture is the writer's file and 10 bytes: fix gives back the writer's file.
check "xcursor fix of trailing bytes" 0 "$morvane" fix "$fx/XCR008" -o "$scratch/trailing"
expect "xcursor fix keeps everything else" cmp -s <(head -c -10 "$fx/XCR008") "$scratch/trailing"
check "xcursor fix keeps delays" 1 "$morvane" fix "$fx/XCR004" -o "$scratch/delays"
expect_out "xcursor fix keeps delays" "  left  XCR004 warning zero-frame-delay: image 00800832-2: the image shows for 0 ms in the animation of nominal size 8"

if [ "$failures" -ne 0 ]; then echo "$failures failures"; exit 1; fi
echo "lint and fix end to end: all passed"
