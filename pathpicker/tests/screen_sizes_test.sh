#!/bin/sh
# The same keys record the same positions whatever the screen: run under
# virtual X servers of different sizes, ten taps of Up and Space record
# x = 10, y = -30 (the start at x = 10, y = 0 and three units per tap in the
# picture's 900 units), and Right taps move x by three units each.
# Usage: screen_sizes_test.sh PROGRAM DATA_DIR FONT SCREEN (its name in messages)
set -u
program=$1
data=$2
font=$3
screen=$4
failures=0
top=$(mktemp -d /tmp/pathpicker-screens-XXXXXX)
trap 'rm -rf "$top"' EXIT

. "$(dirname "$0")/window_support.sh"

workdir "screen-$screen"
if start "screen $screen"; then
  i=0
  while [ $i -lt 10 ]; do
    xdotool key Up
    i=$((i + 1))
  done
  # Each tap moves one step in the frame that sees it; Space is read after
  # them in the same order.
  xdotool key space
  wait_for n.tmp 1 || fail "screen $screen: n.tmp holds '$(cat n.tmp 2>/dev/null)'"
  expect_file x.tmp "10
" "screen $screen"
  expect_file y.tmp "-30
" "screen $screen"
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool key Right
  done
  xdotool key space
  wait_for n.tmp 2 || fail "screen $screen: second point not recorded"
  expect_file x.tmp "10
-20
" "screen $screen, second point"
  xdotool key Escape
  finish
  [ "$status" -eq 0 ] || fail "screen $screen: status $status"
fi

[ "$failures" -eq 0 ] && echo "the positions do not depend on the screen ($screen)"
[ "$failures" -eq 0 ]
