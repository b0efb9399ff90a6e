#!/bin/sh
# Runs the real path editor in the virtual X server that xvfb-run started,
# presses keys in its window with xdotool and checks what it leaves behind.
# Usage: window_test.sh PROGRAM DATA_DIR FONT XWD_PIXELS
set -u
program=$1
data=$2
font=$3
pixels=$4
failures=0
top=$(mktemp -d /tmp/pathpicker-window-XXXXXX)
trap 'rm -rf "$top"' EXIT

. "$(dirname "$0")/window_support.sh"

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

# 2. Holding Left moves the picture (shown half turned, as deckplot's top
#    view) 3 pixels per frame to the left, the source toward the phantom's
#    left: x grows from 10; Space then records one point, on disk at once in
#    all three files.
workdir right
printf '1\n' >r.tmp
if start "move right"; then
  xdotool keydown Left
  sleep 0.5
  xdotool keyup Left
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
    # Once Left is released the picture stands still: a second Space later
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
  run_to_end 60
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
  run_to_end 60
  [ "$status" -eq 255 ] || fail "$blocked blocked: status $status"
  grep -qF "$blocked" stderr.txt || fail "$blocked blocked: no message naming it: $(cat stderr.txt)"
done

# 5. r.tmp that is no regular file (a FIFO would block a plain open) ends
#    the program at once with status 255 and a line naming r.tmp; nothing
#    of the path is touched.
for kind in fifo directory; do
  workdir "r-$kind"
  if [ $kind = fifo ]; then mkfifo r.tmp; else mkdir r.tmp; fi
  printf '2\n' >n.tmp
  run_to_end 20
  [ "$status" -eq 255 ] || fail "r.tmp a $kind: status $status"
  grep -q '^r\.tmp: ' stderr.txt || fail "r.tmp a $kind: no line naming it: $(cat stderr.txt)"
  [ -e x.tmp ] && fail "r.tmp a $kind: x.tmp was made"
  expect_file n.tmp "2
" "r.tmp a $kind"
done

# 6. What the window shows, read back from xwd dumps: the readout of the
#    point Space would record (red while refused, green once it would be
#    recorded), the ring 50 cm around the phantom moving with it, and each
#    accepted point drawn where the source stood relative to the phantom.
#    Colours from overlay_drawing.h.
refused='180 0 0'
accepted='0 110 0'
ring='90 90 90'
trail='0 70 220'
shot() { xwd -id "$window" -silent >"$1" || fail "no dump $1"; }
count() { # dump colour x0 y0 x1 y1
  # shellcheck disable=SC2086
  "$pixels" "$1" count $2 "$3" "$4" "$5" "$6"
}
# Whether a pixel of the colour lies within 2 pixels of (x, y).
near() { # dump colour x y
  [ "$(count "$1" "$2" $(($3 - 2)) $(($4 - 2)) $(($3 + 3)) $(($4 + 3)))" -gt 0 ]
}
workdir overlay
printf '1\n' >r.tmp
if start "overlay"; then
  sleep 0.5
  shot start.xwd
  [ "$(count start.xwd "$refused" 0 850 900 900)" -gt 20 ] || fail "overlay: no red readout at start"
  [ "$(count start.xwd "$accepted" 0 850 900 900)" -eq 0 ] || fail "overlay: green readout at start"
  # The phantom starts at (460, 450) of the editor's frame, shown at
  # (440, 450): its 50 cm ring passes (440, 400).
  near start.xwd "$ring" 440 400 || fail "overlay: no ring 50 cm above the phantom at start"
  # Left: x grows from 10, past the clearance within a few frames even on a
  # loaded machine.
  xdotool keydown Left
  sleep 0.5
  xdotool keyup Left
  sleep 0.2
  xdotool key space
  wait_for n.tmp 1 || fail "overlay: first point not recorded"
  xdotool keydown Up
  sleep 0.4
  xdotool keyup Up
  sleep 0.2
  xdotool key space
  wait_for n.tmp 2 || fail "overlay: second point not recorded"
  sleep 0.3
  shot moved.xwd
  x1=$(sed -n 1p x.tmp) y1=$(sed -n 1p y.tmp) x2=$(sed -n 2p x.tmp) y2=$(sed -n 2p y.tmp)
  # The phantom's centre in the editor's frame, and where it is shown.
  cx=$((450 + x2)) cy=$((450 - y2))
  sx=$((900 - cx)) sy=$((900 - cy))
  [ "$(count moved.xwd "$accepted" 0 850 900 900)" -gt 20 ] || fail "overlay: no green readout"
  [ "$(count moved.xwd "$refused" 0 850 900 900)" -eq 0 ] || fail "overlay: red readout after moving"
  near moved.xwd "$ring" "$sx" $((sy - 50)) || fail "overlay: the ring did not move with the phantom"
  # Point 1, recorded with the phantom at (450 + x1, 450 - y1), lies now at
  # (cx - x1, cy + y1) of the editor's frame, shown half turned; it no
  # longer is under the source.
  px=$((900 - cx + x1)) py=$((900 - cy - y1))
  [ "$("$pixels" moved.xwd at "$px" "$py")" = "$trail" ] ||
    fail "overlay: point 1 not drawn at ($px, $py) (x1 $x1 y1 $y1 x2 $x2 y2 $y2)"
  [ "$("$pixels" start.xwd at "$px" "$py")" = "$trail" ] &&
    fail "overlay: a point drawn before any was recorded"
  xdotool key Escape
  finish
  [ "$status" -eq 0 ] || fail "overlay: status $status"
fi

# 7. Ten quick taps of Left, each released at once, move ten steps of 3
#    pixels: Space then records x = 10 + 30. Backspace takes the last point
#    back from all three files.
workdir taps
printf '1\n' >r.tmp
if start "taps"; then
  xdotool key --delay 4 Left Left Left Left Left Left Left Left Left Left
  sleep 0.3
  xdotool key space
  if wait_for n.tmp 1; then
    expect_file x.tmp "40
" "ten taps"
  else
    fail "taps: n.tmp never held 1"
  fi
  xdotool key --delay 4 Left Left Left Left Left Left Left Left Left Left
  sleep 0.3
  xdotool key space
  wait_for n.tmp 2 || fail "taps: second point not recorded"
  # n.tmp is rewritten first, then x.tmp and y.tmp, each replaced whole.
  xdotool key BackSpace
  wait_for n.tmp 1 || fail "backspace: n.tmp holds '$(cat n.tmp)'"
  wait_for x.tmp 40 || fail "backspace: x.tmp holds '$(cat x.tmp)'"
  wait_for y.tmp 0 || fail "backspace: y.tmp holds '$(cat y.tmp)'"
  xdotool key Escape
  finish
  [ "$status" -eq 0 ] || fail "taps: status $status"
fi

# 8. --help, --version and an unknown argument are answered without a window
#    or a display, and touch no file.
workdir arguments
printf '2\n' >n.tmp
for args in --help --version --bogus; do
  DISPLAY= timeout 10 "$program" $args >out.txt 2>err.txt
  status=$?
  case $args in
  --help)
    [ "$status" -eq 0 ] && grep -q '^Usage: pathpicker' out.txt || fail "--help: status $status" ;;
  --version)
    [ "$status" -eq 0 ] && grep -q '^pathpicker (Quorvelin) ' out.txt || fail "--version: status $status" ;;
  --bogus)
    [ "$status" -eq 2 ] && grep -q '^Usage: pathpicker' err.txt || fail "--bogus: status $status" ;;
  esac
  [ -e x.tmp ] || [ -e y.tmp ] && fail "$args: a path file was made"
  expect_file n.tmp "2
" "$args"
done

[ "$failures" -eq 0 ] && echo "all window checks passed"
[ "$failures" -eq 0 ]
