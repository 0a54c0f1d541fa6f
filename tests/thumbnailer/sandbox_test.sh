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

# Without the sandbox the output folder is made read-only with chmod, which does not stop root.
# Root runs the thumbnailer in a mount namespace of its own where the folder is a read-only bind
# mount; where root may not mount, as the user nobody; where neither works the case is skipped.
read_only=(env)
if [ ${#sandbox[@]} -eq 0 ] && [ "$(id -u)" -eq 0 ]; then
  mkdir -p "$scratch/probe" && chmod a-w "$scratch/probe"
  bind_read_only='mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" "$0" && exec "$@"'
  as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  if unshare --mount -- sh -c "$bind_read_only" "$scratch/probe" sh -c '! touch "$0/x"' \
      "$scratch/probe" 2>/dev/null; then
    read_only=(unshare --mount -- sh -c "$bind_read_only" "$scratch/out")
  elif "${as_nobody[@]}" sh -c '! touch "$0/x" && test -x "$1" && test -r "$2"' "$scratch/probe" \
      "$thumbnailer" "$samples/app.ico" 2>/dev/null; then
    read_only=("${as_nobody[@]}")
  else
    read_only=()
  fi
fi

# run NAME INPUT OUT_DIR_MODE SIZE: the thumbnailer at SIZE (default 128) pixels in the sandbox, INPUT read-only at
# /in/NAME and the output folder at /out (writable unless OUT_DIR_MODE is ro); status in $status,
# standard error in $scratch/err.
run() {
  local name=$1 input=$2 mode=${3:-rw} size=${4:-128}
  rm -rf "$scratch/out" && mkdir "$scratch/out"
  local in=$input out=$scratch/out
  local wrap=()
  if [ ${#sandbox[@]} -gt 0 ]; then
    in=/in/$name out=/out
    wrap=("${sandbox[@]}" --ro-bind "$input" "$in")
    if [ "$mode" = ro ]; then wrap+=(--ro-bind "$scratch/out" /out); else wrap+=(--bind "$scratch/out" /out); fi
  elif [ "$mode" = ro ]; then
    chmod a-w "$scratch/out"
    wrap=("${read_only[@]}")
  fi
  # A bound on address space: the reader's limits keep a load well below it. Sanitizers reserve
  # far more address space than they use, so they go without.
  local limit="ulimit -v 2000000;"
  [ "$sanitized" = ON ] && limit=
  timeout 30 bash -c "$limit exec \"\$@\"" - "${wrap[@]}" "$thumbnailer" -s "$size" "file://$in" "$out/thumb.png" \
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
if [ ${#read_only[@]} -gt 0 ]; then
  run app.ico "$samples/app.ico" ro && expect "a read-only output folder" 1 none
  grep -q "cannot write" "$scratch/err" || fail "a read-only output folder: $(cat "$scratch/err")"
else
  echo "SKIPPED a read-only output folder: no sandbox, and root here can neither mount nor become nobody"
fi
run bomb.ico "$scratch/fx/bomb.ico" && expect "32767 entries at a PNG inflating to 1 GiB" 0 "128x128 rgba"
run long.ico "$scratch/fx/long.ico" && expect "32767 x 1" 0 "128x1 rgba"
run budget.ico "$scratch/fx/budget.ico" && expect "surfaces over the load budget" 1 none
run huge.ico "$scratch/fx/huge.ico" && expect "32767 x 32767" 1 none
# A thumbnail is at most 1024 pixels, made from an image of at most 2048 x 2048.
run app.ico "$samples/app.ico" rw 4096 && expect "at most 1024 pixels" 0 "1024x1024 rgba"
run large.ico "$scratch/fx/large.ico" && expect "an 8192 x 8192 PNG" 1 none
grep -q "every image has more than the 2048 x 2048 pixels" "$scratch/err" || fail "an 8192 x 8192 PNG: $(cat "$scratch/err")"
run large-and-small.ico "$scratch/fx/large-and-small.ico" rw 1024 && expect "the image within the budget" 0 "1024x1024 rgba"
run truncated.ico "$scratch/fx/truncated.ico" && expect "a truncated file" 1 none
run favicon.ico "$scratch/fx/favicon.ico" && expect "a PNG file named .ico" 0 "128x128 rgba"
run undecodable.ico "$scratch/fx/undecodable.ico" && expect "PNG data that does not decode" 1 none
grep -q "image 01601632 holds PNG data that does not decode" "$scratch/err" ||
  fail "PNG data that does not decode: $(cat "$scratch/err")"
# A stored PNG that already is the thumbnail (its size, 8-bit RGBA, not interlaced, its CRCs
# right) is copied byte for byte; any other is decoded and encoded.
while read -r stem size wanted_status wanted_picture copied; do
  run "$stem.ico" "$scratch/fx/$stem.ico" rw "$size" &&
    expect "$stem.ico at $size" "$wanted_status" "${wanted_picture/_/ }"
  is_copy=no
  cmp -s "$scratch/out/thumb.png" "$scratch/fx/$stem.png" && is_copy=yes
  [ "$is_copy" = "$copied" ] || fail "$stem.ico at $size: a copy of the stored stream: $is_copy, wanted $copied"
done <<'CASES'
stored 64 0 64x64_rgba yes
stored 100 0 64x64_rgba yes
stored 128 0 128x128_rgba no
stored 48 0 48x48_rgba no
stored-rgb 64 0 64x64_rgba no
stored-interlaced 64 0 64x64_rgba no
stored-bad-crc 64 1 none no
CASES
if [ ${#sandbox[@]} -gt 0 ]; then
  # No network: the sandbox's only device is its own loopback.
  devices=$("${sandbox[@]}" cat /proc/net/dev | tail -n +3 | cut -d: -f1 | tr -d ' ')
  [ "$devices" = lo ] || fail "the sandbox has network devices: $devices"
fi

# The output is replaced atomically, never written through a link; an empty file the service
# made is filled in place, as the service reads it back through its own descriptor; a failed
# write says why in one line and leaves a good thumbnail and no temporary.
w=$scratch/write
rm -rf "$w" && mkdir -p "$w/outside"
echo precious >"$w/outside/victim"
ln -s "$w/outside/victim" "$w/thumb.png"
"$thumbnailer" -s 128 "$samples/app.ico" "$w/thumb.png" 2>"$scratch/err" || fail "a planted link: $(cat "$scratch/err")"
[ "$(cat "$w/outside/victim")" = precious ] && [ ! -L "$w/thumb.png" ] || fail "a planted link at the output is written through"
cp "$w/thumb.png" "$w/good.png"
: >"$w/made.png"
: >"$w/made-limited.png"
exec 4<"$w/made.png"
"$thumbnailer" -s 128 "$samples/app.ico" "$w/made.png" 2>"$scratch/err" || fail "in place: $(cat "$scratch/err")"
[ "$("$png_probe" /dev/fd/4)" = "128x128 rgba" ] || fail "an empty output is not filled in place"
exec 4<&-
for output in thumb.png made-limited.png; do
  bash -c 'ulimit -f 1; exec "$@"' - "$thumbnailer" -s 256 "$samples/app.ico" "$w/$output" 2>"$scratch/err"
  status=$?
  [ "$status" -eq 1 ] && [ "$(cat "$scratch/err")" = "morvane-thumbnailer: cannot write $w/$output: File too large" ] ||
    fail "past ulimit -f into $output: exit $status, $(cat "$scratch/err")"
done
cmp -s "$w/thumb.png" "$w/good.png" || fail "past ulimit -f: the good thumbnail is not kept"
[ ! -s "$w/made-limited.png" ] || fail "past ulimit -f: an empty output is left cut, not empty"
[ "$(ls -A "$w" | tr '\n' ' ')" = "good.png made-limited.png made.png outside thumb.png " ] || fail "litter: $(ls -A "$w")"

[ "$failures" -eq 0 ] && echo "all sandbox cases passed"
[ "$failures" -eq 0 ]
