#!/bin/sh
# Runs the real path editor in the virtual X server that xvfb-run started,
# presses keys in its window with xdotool and checks what it leaves behind.
# Usage: window_test.sh PROGRAM DATA_DIR FONT
set -u
program=$1
data=$2
font=$3
failures=0
top=$(mktemp -d /tmp/pathpicker-window-XXXXXX)
trap 'rm -rf "$top"' EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A fresh working directory holding the pictures and the font, left as the
# current directory.
workdir() {
  dir="$top/$1"
  mkdir -p "$dir"
  for f in pic2.png source.png pos.png; do
    ln -s "$data/$f" "$dir/$f"
  done
  ln -s "$font" "$dir/OpenSans-Regular.ttf"
  cd "$dir" || exit 1
}

# Starts the program in the background; `pid` and `window` are set, or the
# test fails when no window shows up within 20 seconds.
start() {
  timeout 60 "$program" 2>stderr.txt &
  pid=$!
  window=$(timeout 20 xdotool search --sync --name '^quorvelin$' | head -n 1)
  if [ -z "$window" ]; then
    fail "$1: no window"
    kill "$pid" 2>/dev/null
    return 1
  fi
  timeout 10 xdotool windowfocus --sync "$window"
}

# Waits for the program to end; `status` is its exit status.
finish() {
  wait "$pid"
  status=$?
}

# Waits up to 10 seconds for FILE to hold TEXT (one line, line feed added).
wait_for() {
  expected=$(printf '%s\n_' "$2")
  i=0
  while [ $i -lt 100 ]; do
    [ "$(cat "$1" 2>/dev/null; printf _)" = "$expected" ] && return 0
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}

expect_file() { # name content description
  actual=$(cat "$1"; printf _)
  [ "$actual" = "$2_" ] || fail "$3: $1 holds '$(cat "$1")'"
}

# 1. Space at the start position records nothing; the stale path of an
#    earlier run is emptied and its count set to 0; without r.tmp the radius
#    is 0 and a note names r.tmp; Escape ends the program with status 0.
workdir start
printf -- '-100\n-140\n' >x.tmp
printf '0\n0\n' >y.tmp
printf '2\n' >n.tmp
if start "space at start"; then
  xdotool key space
  sleep 0.5
  xdotool key Escape
  finish
  [ "$status" -eq 0 ] || fail "space at start: status $status"
  expect_file x.tmp "" "space at start"
  expect_file y.tmp "" "space at start"
  expect_file n.tmp "0
" "space at start"
  grep -q 'r\.tmp' stderr.txt || fail "space at start: no note naming r.tmp"
fi

# 2. Holding Right moves the picture 3 pixels per frame from x = 10; Space
#    then records one point, on disk at once in all three files.
workdir right
printf '1\n' >r.tmp
if start "move right"; then
  xdotool keydown Right
  sleep 0.5
  xdotool keyup Right
  sleep 0.2
  xdotool key space
  if wait_for n.tmp 1; then
    x=$(cat x.tmp)
    case $x in
    '' | *[!0-9]*) fail "move right: x.tmp holds '$x'" ;;
    *)
      [ "$x" -gt 22 ] && [ "$x" -le 450 ] && [ $(((x - 10) % 3)) -eq 0 ] ||
        fail "move right: x = $x is not 10 plus a multiple of 3 past the clearance"
      [ "$(wc -l <x.tmp)" -eq 1 ] || fail "move right: x.tmp has more than one line"
      ;;
    esac
    expect_file y.tmp "0
" "move right"
    # Once Right is released the picture stands still: a second Space later
    # records the same point again.
    sleep 0.5
    xdotool key space
    if wait_for n.tmp 2; then
      expect_file x.tmp "$x
$x
" "move right, second press"
    else
      fail "move right: second Space did not record (n.tmp '$(cat n.tmp)')"
    fi
  else
    fail "move right: n.tmp never held 1 (x.tmp '$(cat x.tmp)', n.tmp '$(cat n.tmp)')"
  fi
  xdotool key Escape
  finish
  [ "$status" -eq 0 ] || fail "move right: status $status"
  [ -s stderr.txt ] && grep -v 'vertical sync' stderr.txt && fail "move right: unexpected messages"
fi

# 3. A picture or the font that cannot be loaded ends the program with
#    status 255 and its message, before any path file is touched.
while IFS='|' read -r missing message; do
  workdir "missing-$missing"
  rm -f "$missing"
  printf '2\n' >n.tmp
  timeout 60 "$program" 2>stderr.txt
  status=$?
  [ "$status" -eq 255 ] || fail "missing $missing: status $status"
  grep -qxF "$message" stderr.txt || fail "missing $missing: no line '$message' in: $(cat stderr.txt)"
  [ -e x.tmp ] && fail "missing $missing: x.tmp was made"
  expect_file n.tmp "2
" "missing $missing"
done <<TABLE
pic2.png|Error while loading phantom texture
source.png|Error while loading source texture
pos.png|Error while loading position texture
OpenSans-Regular.ttf|error font
TABLE

# 4. x.tmp or y.tmp that cannot be opened: status 255 and a message naming it.
for blocked in x.tmp y.tmp; do
  workdir "blocked-$blocked"
  mkdir "$blocked"
  timeout 60 "$program" 2>stderr.txt
  status=$?
  [ "$status" -eq 255 ] || fail "$blocked blocked: status $status"
  grep -qF "$blocked" stderr.txt || fail "$blocked blocked: no message naming it: $(cat stderr.txt)"
done

[ "$failures" -eq 0 ] && echo "all window checks passed"
[ "$failures" -eq 0 ]
