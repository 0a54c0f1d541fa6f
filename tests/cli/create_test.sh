#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# morvane create end to end: its options, their errors (one line, exit 2 for bad usage, 1 for an
# input or output that cannot be used), what --json says, and outputs left as they were when a
# create fails.
# Usage: create_test.sh MORVANE SAMPLES_DIR SCRATCH_DIR
set -u
morvane=$1 samples=$2 s=$3
rm -rf "$s" && mkdir -p "$s"
failures=0

fail() { echo "FAIL $*"; failures=$((failures + 1)); }
# name, wanted status, pattern of the one line on standard error ('' for none), arguments...
check() {
  local name=$1 want=$2 pattern=$3
  shift 3
  "$morvane" create "$@" >"$s/out" 2>"$s/err"
  local got=$?
  [ "$got" -eq "$want" ] || { fail "$name: exit $got, wanted $want"; cat "$s/err"; return; }
  if [ -z "$pattern" ]; then
    [ ! -s "$s/err" ] || { fail "$name: standard error is not empty"; cat "$s/err"; }
  elif [ "$(wc -l <"$s/err")" -ne 1 ] || ! grep -q -- "$pattern" "$s/err"; then
    fail "$name: standard error is not one line with '$pattern'"; cat "$s/err"
  fi
}
field() {  # JSON of standard output, a python expression over it as j
  /usr/bin/python3 -c "import json,sys; j=json.load(open('$s/out')); print($1)"
}

"$morvane" extract "$samples/app.ico" -o "$s/png" || exit 1
png16=$s/png/app-01601604.png png256=$s/png/app-25625632.png png48=$s/png/app-04804808.png
"$morvane" create -o "$s/300.ico" --sizes 300 "$png256" 2>/dev/null &&
  "$morvane" extract "$s/300.ico" -o "$s/png" || exit 1
png300=$s/png/300-30030032.png

# Bad usage, each with its reason.
while IFS='|' read -r name pattern args; do
  # shellcheck disable=SC2086  # the arguments are words
  check "$name" 2 "$pattern" $args
done <<EOF_CASES
no input|name at least one input|-o $s/x.ico
no output|-o OUT|$png16
unknown kind|say what to make|-o $s/x.bmp $png16
size 0|--sizes wants|-o $s/x.ico --sizes 0 $png16
size not a number|--sizes wants|-o $s/x.ico --sizes 16,big $png16
depth 24|--depth wants 32, 8, 4 or 1|-o $s/x.ico --depth 24 $png16
store jpeg|--store wants|-o $s/x.ico --store jpeg $png16
unknown filter|--filter wants|-o $s/x.ico --filter lanczos $png16
hot spot of one number|--hotspot wants X,Y|-o $s/x.cur --hotspot 3 $png16
hot spot of an icon|--hotspot is for cursors|-o $s/x.ico --hotspot 1,2 $png16
rate of an icon|for animated cursors|-o $s/x.ico --rate 5 $png16
exact and sizes|--exact and --sizes|-o $s/x.ico --exact --sizes 16 $png16
PNG at 8 bpp|PNG entries are 32 bpp|-o $s/x.ico --store png --depth 8 $png16
keep and drop|--keep and --drop|-o $s/x.ico --keep a --drop b $samples/app.ico
animation without frames|made from --frames|-o $s/x.ani $png16
rates for other steps|--rates gives 2 durations for 3 steps|-o $s/x.ani --frames --rates 1,2 $png16 $png16 $png16
unknown option|unknown option '--size'|-o $s/x.ico --size 16 $png16
EOF_CASES

# Inputs and outputs that cannot be used; an output that was there stays as it was.
printf 'kept' >"$s/old.ico"
check "bitmap over 256" 1 "larger than a bitmap entry's 256 pixels" -o "$s/old.ico" --store bitmap --exact "$png300"
check "unknown ID" 1 "no input has an image with the ID 99999999" -o "$s/old.ico" --drop 99999999 "$samples/app.ico"
check "missing input" 1 "$s/none.png" -o "$s/old.ico" "$s/none.png"
check "output is an input" 1 "is an input" -o "$s/old.ico" "$s/old.ico"
check "output in no folder" 1 "cannot write $s/no/x.ico" -o "$s/no/x.ico" --exact "$png16"
[ "$(cat "$s/old.ico")" = kept ] || fail "a failed create changed its output"
[ -z "$(find "$s" -maxdepth 1 -name '.old.ico*')" ] || fail "a failed create left a temporary"

# The default icon sizes from the largest input; --json lists what the file holds.
check "icon from a PNG" 0 "" -o "$s/app.ico" --json "$png256" "$png16"
[ "$(field '[i["Width"] for i in j["Images"]]')" = "[256, 16, 24, 32, 48, 64, 128]" ] ||
  fail "default sizes: $(cat "$s/out")"
[ "$(field '[i["Storage"] for i in j["Images"]][:2]')" = "['png', 'bitmap']" ] || fail "auto storage"
[ "$(field 'j["Bytes"]')" = "$(stat -c %s "$s/app.ico")" ] || fail "--json Bytes is not the file's size"
[ "$(field 'sum(i["Bytes"] for i in j["Images"]) + 6 + 16 * len(j["Images"])')" = "$(stat -c %s "$s/app.ico")" ] ||
  fail "--json entries do not add up to the file"
# The 16-pixel image is the 16-pixel input as it is, not the 256 scaled down.
"$morvane" extract "$s/app.ico" --id 01601632 -o "$s/x16" >/dev/null
"$morvane" create -o "$s/same16.ico" --exact "$png16" && "$morvane" extract "$s/same16.ico" -o "$s/y16" >/dev/null
cmp -s "$s/x16/app-01601632.png" "$s/y16/same16-01601632.png" || fail "a size an input has is not that input"
# A size made with six others, on threads that draw from one input at once, is that size made alone.
"$morvane" extract "$s/app.ico" --id 04804832 -o "$s/x48" >/dev/null
"$morvane" create -o "$s/alone48.ico" --sizes 48 "$png256" && "$morvane" extract "$s/alone48.ico" -o "$s/y48" >/dev/null
cmp -s "$s/x48/app-04804832.png" "$s/y48/alone48-04804832.png" || fail "a size made with others differs from it made alone"

# Enlarging says so; palettes and dithering; a cursor keeps its hot spots, scaled.
check "enlarged" 0 "32x32 made from 16x16 .* enlarged 2 times by repeating pixels" -o "$s/big.ico" --sizes 32 "$png16"
check "8 bpp dithered" 0 "" -o "$s/p.ico" --sizes 48 --store bitmap --depth 8 --dither "$png256"
"$morvane" info --json "$s/p.ico" | grep -q '"BPP": 8' || fail "8 bpp entry"
check "cursor sizes" 0 "96x96 made from 48x48 .* enlarged 2 times" -o "$s/p.cur" --json --sizes 96 "$samples/pointer.cur"
[ "$(field '[(i["HotSpotX"], i["HotSpotY"]) for i in j["Images"]]')" = "[(4, 4)]" ] ||
  fail "a cursor's own hot spot scaled from 48 to 96: $(cat "$s/out")"
check "cursor default" 0 "" -o "$s/q.cur" --json "$samples/pointer.cur"
[ "$(field '[(i["ID"], i["HotSpotX"]) for i in j["Images"]]')" = "[('03203201', 1), ('03203232', 16), ('04804832', 2)]" ] ||
  fail "a cursor keeps its images and hot spots: $(cat "$s/out")"

# Re-packing keeps the stored entries; --keep and --drop choose them.
check "keep" 0 "" -o "$s/k.ico" --json --keep 04804808 --keep 25625632 "$samples/app.ico"
[ "$(field '[(i["ID"], i["Bytes"]) for i in j["Images"]]')" = "[('25625632', 20829), ('04804808', 3752)]" ] ||
  fail "--keep: $(cat "$s/out")"
check "drop" 0 "" -o "$s/d.ico" --json --drop 02002016 "$samples/app.ico"
[ "$(field 'len(j["Images"])')" = 6 ] || fail "--drop: $(cat "$s/out")"

# An animated cursor of frames, re-packed with its steps and retimed.
check "frames" 0 "" -o "$s/a.ani" --frames --sizes 16 --sequence 2,1,2 --rate 4 --title Wait "$png16" "$png48"
check "retimed" 0 "" -o "$s/b.ani" --json --rates 1,2,3 "$s/a.ani"
[ "$(field '[(t["Frame"], t["Jiffies"]) for t in j["Steps"]], j["Title"]')" = "[(1, 1), (0, 2), (1, 3)] Wait" ] ||
  fail "re-packed steps: $(cat "$s/out")"

[ "$failures" -eq 0 ] && echo "morvane create: every check passed"
exit $((failures > 0))
