#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Morvane developers
# SPDX-License-Identifier: MIT
# morvane-thumbnailer as desktops run it: in a bubblewrap sandbox with no network, the input
# read-only and only the output's folder writable; hostile files end soon, with one line and no
# output, within a bound on memory.
# Usage: sandbox_test.sh THUMBNAILER MAKE_FIXTURES PNG_PROBE SAMPLES SCRATCH SANITIZED
set -u
thumbnailer=$1 make_fixtures=$2 png_probe=$3 samples=$4 scratch=$5 sanitized=$6
rm -rf "$scratch" && mkdir -p "$scratch/fx" "$scratch/out"
"$make_fixtures" "$scratch/fx" || exit 1
failures=0

fail() { echo "FAIL $*"; failures=$((failures + 1)); }

sandbox=()
if command -v bwrap >/dev/null && bwrap --ro-bind / / true 2>/dev/null; then
  # The build tree is where the program and its libraries are, read-only like /usr.
  build=$(cd "$(dirname "$thumbnailer")/../.." && pwd)
  sandbox=(bwrap --ro-bind /usr /usr --ro-bind /etc/ld.so.cache /etc/ld.so.cache
    --symlink usr/lib /lib --symlink usr/lib64 /lib64 --symlink usr/bin /bin
    --proc /proc --dev /dev --chdir / --unshare-all --die-with-parent --ro-bind "$build" "$build")
else
  echo "bubblewrap cannot make a sandbox here: the files are thumbnailed without one"
fi

# run NAME INPUT OUT_DIR_MODE: the thumbnailer at 128 pixels in the sandbox, INPUT read-only at
# /in/NAME and the output folder at /out (writable unless OUT_DIR_MODE is ro); status in $status,
# standard error in $scratch/err.
run() {
  local name=$1 input=$2 mode=${3:-rw}
  rm -rf "$scratch/out" && mkdir "$scratch/out"
  local in=$input out=$scratch/out
  local wrap=()
  if [ ${#sandbox[@]} -gt 0 ]; then
    in=/in/$name out=/out
    wrap=("${sandbox[@]}" --ro-bind "$input" "$in")
    if [ "$mode" = ro ]; then wrap+=(--ro-bind "$scratch/out" /out); else wrap+=(--bind "$scratch/out" /out); fi
  elif [ "$mode" = ro ]; then
    chmod a-w "$scratch/out"
  fi
  # A bound on address space: the reader's limits keep a load well below it. Sanitizers reserve
  # far more address space than they use, so they go without.
  local limit="ulimit -v 2000000;"
  [ "$sanitized" = ON ] && limit=
  timeout 30 bash -c "$limit exec \"\$@\"" - "${wrap[@]}" "$thumbnailer" -s 128 "file://$in" "$out/thumb.png" \
    2>"$scratch/err"
  status=$?
  chmod u+w "$scratch/out"
}

expect() {  # name, status wanted, picture wanted ("WxH rgba" or "none")
  local got_picture=none
  [ -e "$scratch/out/thumb.png" ] && got_picture=$("$png_probe" "$scratch/out/thumb.png")
  [ "$status" -eq "$2" ] || { fail "$1: exit $status, wanted $2"; cat "$scratch/err"; }
  [ "$got_picture" = "$3" ] || fail "$1: wrote $got_picture, wanted $3"
  local others
  others=$(ls -A "$scratch/out" | grep -vx thumb.png)
  [ -z "$others" ] || fail "$1: left $others behind"
  if [ "$2" -ne 0 ] && [ "$(wc -l <"$scratch/err")" -ne 1 ]; then
    fail "$1: standard error is not one line"; cat "$scratch/err"
  fi
}

run app.ico "$samples/app.ico" && expect "an icon" 0 "128x128 rgba"
run pointer.cur "$samples/pointer.cur" && expect "a cursor" 0 "96x96 rgba"
run steps.ani "$scratch/fx/steps.ani" && expect "an animated cursor: its first step's frame" 0 "120x120 rgba"
run app.ico "$samples/app.ico" ro && expect "a read-only output folder" 1 none
grep -q "cannot write" "$scratch/err" || fail "a read-only output folder: $(cat "$scratch/err")"
run bomb.ico "$scratch/fx/bomb.ico" && expect "32767 entries at a PNG inflating to 1 GiB" 0 "128x128 rgba"
run long.ico "$scratch/fx/long.ico" && expect "32767 x 1" 0 "128x1 rgba"
run budget.ico "$scratch/fx/budget.ico" && expect "surfaces over the load budget" 1 none
run huge.ico "$scratch/fx/huge.ico" && expect "32767 x 32767" 1 none
run truncated.ico "$scratch/fx/truncated.ico" && expect "a truncated file" 1 none
run favicon.ico "$scratch/fx/favicon.ico" && expect "a PNG file named .ico" 0 "128x128 rgba"
run undecodable.ico "$scratch/fx/undecodable.ico" && expect "PNG data that does not decode" 1 none
grep -q "image 01601632 holds PNG data that does not decode" "$scratch/err" ||
  fail "PNG data that does not decode: $(cat "$scratch/err")"
if [ ${#sandbox[@]} -gt 0 ]; then
  # No network: the sandbox's only device is its own loopback.
  devices=$("${sandbox[@]}" cat /proc/net/dev | tail -n +3 | cut -d: -f1 | tr -d ' ')
  [ "$devices" = lo ] || fail "the sandbox has network devices: $devices"
fi

[ "$failures" -eq 0 ] && echo "all sandbox cases passed"
[ "$failures" -eq 0 ]
