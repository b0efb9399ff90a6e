#!/bin/sh
# Runs the real control window in the virtual X server that xvfb-run
# started, in a working directory made by the working-directory maker (so
# the real deck generator is ./deckmaker.app), and drives it with xdotool:
# two typed source positions, the MCNP stand-in as MCNP, "Discrete",
# "Generate phantom(s)", "Run MCNP", "Quit". Then checks the parameter
# files, the decks, the run scripts and the MCNP outputs.
# Usage: window_e2e_test.sh WORKDIR_MAKER WIDGET_POSITIONS MCNP_STANDIN
set -u
maker=$1
positions=$2
standin=$3
failures=0
pid=
top=$(mktemp -d /tmp/frontpanel-e2e-XXXXXX)
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$top"' EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Waits up to 60 seconds for a line of the window's terminal.
wait_for_line() {
  i=0
  while [ $i -lt 600 ]; do
    grep -qxF "$1" "$top/terminal" && return 0
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}

expect_file() { # name content (every byte, line feeds included)
  actual=$(cat "$1" 2>/dev/null; printf _)
  [ "$actual" = "$2_" ] || fail "$1 holds '$(cat "$1" 2>/dev/null)', expected '$2'"
}

work=$top/work
sh "$maker" "$work" >/dev/null || { fail "the working-directory maker failed"; exit 1; }
for f in frontpanel deckmaker.app phantom.png icon.ico; do
  [ -e "$work/$f" ] || fail "the working directory lacks $f"
done

# Where the widgets take clicks, laid out on this display by the same form.
mkdir "$top/probe"
(cd "$top/probe" && timeout 30 "$positions" textEdit textEdit_12 textEdit_13 textEdit_15 \
  radioButton pushButton_3 pushButton_4 pushButton_6) >"$top/positions" ||
  { fail "no widget positions"; exit 1; }
position() { awk -v name="$1" '$1 == name { print $2, $3 }' "$top/positions"; }

cd "$work" || exit 1
timeout 120 ./frontpanel >"$top/terminal" 2>"$top/stderr" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvelin$' | head -n 1)
[ -n "$window" ] || { fail "no window"; exit 1; }

click() {
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(position "$1") click 1
}
# Replaces the text of a field by the given lines, typed.
type_into() {
  field=$1
  shift
  click "$field"
  xdotool key ctrl+a
  first=yes
  for line in "$@"; do
    [ $first = yes ] || xdotool key Return
    xdotool type --delay 5 -- "$line"
    first=no
  done
}

type_into textEdit 2
type_into textEdit_12 -100 -140
type_into textEdit_13 0 0
type_into textEdit_15 "$standin"
click radioButton
click pushButton_3
wait_for_line "phantom generator done!" || fail "Generate did not end with 'phantom generator done!'"
click pushButton_4
wait_for_line "run done!" || fail "Run MCNP did not end with 'run done!'"
click pushButton_6
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the window ended with status $status after Quit"

# The files of the Generate: typed path, the slider's height at start.
expect_file stype.tmp 1
expect_file crdinptype.tmp 1
expect_file n.tmp 2
expect_file x.tmp "-100
-140"
expect_file y.tmp "0
0"
expect_file z.tmp -80
expect_file mcnpath.tmp "$standin"

# Two decks with their source spheres, their run scripts, their outputs.
for deck in 0001 0002; do
  [ -f $deck.i ] || fail "no deck $deck.i"
  expect_file $deck.sh "$standin i=$deck.i o=$deck.o
"
  grep -qF "run of the stand-in on deck $deck.i" $deck.o 2>/dev/null || fail "no MCNP output $deck.o for $deck.i"
done
[ -e 0003.i ] && fail "a third deck was written"
grep -qxF '1 s  -100.000     0.000   -80.000     1.000' 0001.i || fail "0001.i: no source sphere at (-100, 0, -80)"
grep -qxF '1 s  -140.000     0.000   -80.000     1.000' 0002.i || fail "0002.i: no source sphere at (-140, 0, -80)"
expect_file mcnp-runs.log "0001.o
0002.o
"

# The terminal's progress lines, in order.
order=$(grep -nxF -e 'phantom generator running...' -e 'phantom generator done!' \
  -e 'starting mcnp run...' -e 'run done!' "$top/terminal" | cut -d: -f2 | tr '\n' '|')
[ "$order" = "phantom generator running...|phantom generator done!|starting mcnp run...|run done!|" ] ||
  fail "terminal lines: $order"

if [ "$failures" -ne 0 ]; then
  echo "--- terminal"; cat "$top/terminal"
  echo "--- stderr"; cat "$top/stderr"
  exit 1
fi
echo "control window end to end: all checks passed"
