#!/bin/sh
# Runs the real control window in the virtual X server that xvfb-run
# started, with a stand-in deck generator that shows its run scripts only
# when the test lets it, and drives the window with xdotool: it repaints
# while the generator runs (two dumps of the window differ), refuses Clear
# meanwhile, and asks before Quit stops a running generator. Also: --help,
# --version and an unknown argument without a display, touching no file.
# Also: a failing generator's reason shows in the window.
# Usage: window_live_test.sh FRONTPANEL WIDGET_POSITIONS
set -u
frontpanel=$1
positions=$2
failures=0
pid=
top=$(mktemp -d /tmp/frontpanel-live-XXXXXX)
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$top"' EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Waits up to 20 seconds for the command to succeed.
wait_until() {
  i=0
  while [ $i -lt 200 ]; do
    "$@" && return 0
    sleep 0.1
    i=$((i + 1))
  done
  return 1
}
has_line() { grep -qxF "$1" "$top/terminal"; }
# Whether the terminal holds the line at least N times.
has_lines() { [ "$(grep -cxF "$1" "$top/terminal")" -ge "$2" ]; }
lines_of() { [ "$(wc -l <"$1" 2>/dev/null || echo 0)" -ge "$2" ]; }

# 1. The command line, without a display: answered, nothing written.
mkdir "$top/arguments"
cd "$top/arguments" || exit 1
for args in --help --version --bogus; do
  DISPLAY= QT_QPA_PLATFORM= timeout 10 "$frontpanel" $args >out.txt 2>err.txt
  status=$?
  case $args in
  --help) [ "$status" -eq 0 ] && grep -q '^Usage: frontpanel' out.txt ;;
  --version) [ "$status" -eq 0 ] && grep -q '^frontpanel (Quorvelin) ' out.txt ;;
  --bogus) [ "$status" -eq 2 ] && grep -q '^Usage: frontpanel' err.txt ;;
  esac || fail "$args: status $status, out '$(cat out.txt)', err '$(cat err.txt)'"
  [ "$(ls)" = "err.txt
out.txt" ] || fail "$args: files made: $(ls | tr '\n' ' ')"
done

# 2. The window with the stand-in generator.
mkdir "$top/probe" "$top/work"
(cd "$top/probe" && timeout 30 "$positions" pushButton_3 pushButton_5 pushButton_6 \
  radioButton) >"$top/positions" || { fail "no widget positions"; exit 1; }
position() { awk -v name="$1" '$1 == name { print $2, $3 }' "$top/positions"; }

cd "$top/work" || exit 1
# Records the energy it finds and its pid, shows three run scripts, each
# once go-N exists, and ends once go-end exists (or after a minute, should
# the test have ended without saying so).
cat >deckmaker.app <<'SCRIPT'
#!/bin/sh
echo "$$ $(cat energy.tmp)" >>calls
waited=0
wait_for() {
  while [ ! -e "$1" ] && [ $waited -lt 1200 ]; do sleep 0.05; waited=$((waited + 1)); done
}
for n in 1 2 3; do
  wait_for go-$n
  echo "/bin/mcnp5 i=000$n.i o=000$n.o"
done
wait_for go-end
SCRIPT
chmod +x deckmaker.app

timeout 120 "$frontpanel" >"$top/terminal" 2>"$top/stderr" &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quorvelin$' | head -n 1)
[ -n "$window" ] || { fail "no window"; exit 1; }
click() {
  # shellcheck disable=SC2046
  xdotool mousemove --window "$window" $(position "$1") click 1
}
shot() { xwd -id "$window" -silent >"$1" || fail "no dump $1"; }

click radioButton
click pushButton_3
wait_until lines_of calls 1 || fail "the generator did not start"
touch go-1
wait_until has_line "/bin/mcnp5 i=0001.i o=0001.o" || fail "deck 1 not on the terminal"
sleep 0.5
shot deck1.xwd
touch go-2
wait_until has_line "/bin/mcnp5 i=0002.i o=0002.o" || fail "deck 2 not on the terminal"
sleep 0.5
shot deck2.xwd
cmp -s deck1.xwd deck2.xwd && fail "the window did not repaint while the generator ran"
# Clear is refused while the generator runs: the next Generate still copies
# the energy.
click pushButton_5
touch go-3 go-end
wait_until has_line "phantom generator done!" || fail "the generator run did not end"
click pushButton_3
wait_until lines_of calls 2 || fail "the second Generate did not start the generator"
wait_until has_lines "phantom generator done!" 2 ||
  fail "the second generator run did not end"
[ "$(cut -d' ' -f2 calls | tr '\n' ' ')" = "0.661 0.661 " ] ||
  fail "Clear was not refused during the run: energies $(cut -d' ' -f2 calls | tr '\n' ' ')"

# A failed generator's own reason shows in the output area: the window
# differs from that of a generator failing without a word.
cp deckmaker.app standin
for reason in '' "deckmaker: energy.tmp: not a number: 'abc'"; do
  printf '#!/bin/sh\nprintf "%%s" "%s" >&2\nexit 1\n' "$reason" >deckmaker.app
  failed=$(($(grep -cxF 'phantom generator failed!' "$top/terminal") + 1))
  click pushButton_3
  wait_until has_lines "phantom generator failed!" "$failed" ||
    fail "no failure for reason '$reason'"
  sleep 0.5
  shot "failed-${#reason}.xwd"
done
cmp -s failed-0.xwd failed-*[1-9]*.xwd && fail "the failure reason does not show in the window"
grep -qxF "deckmaker: energy.tmp: not a number: 'abc'" "$top/stderr" ||
  fail "the failure reason did not reach the terminal"
mv standin deckmaker.app

# Quit while the generator runs: "n" keeps it running, "y" stops it and
# ends the window.
rm -f go-1 go-2 go-3 go-end
click pushButton_3
wait_until lines_of calls 3 || fail "the third Generate did not start the generator"
generator=$(sed -n 3p calls | cut -d' ' -f1)
question() { # answer
  click pushButton_6
  dialog=$(timeout 10 xdotool search --sync --onlyvisible --name '^Quorvelin$' | grep -vx "$window" | head -n 1)
  [ -n "$dialog" ] || { fail "Quit asked nothing"; return 1; }
  timeout 10 xdotool windowfocus --sync "$dialog"
  xdotool key "$1"
}
question n
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the window ended though Quit was refused"
kill -0 "$generator" 2>/dev/null || fail "the generator stopped though Quit was refused"
question y
wait_until sh -c "! kill -0 $pid 2>/dev/null" || fail "the window did not end after Quit"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "the window ended with status $status"
# Gone, or a zombie waiting for a parent that is gone too.
state=$(awk '{ print $3 }' /proc/"$generator"/stat 2>/dev/null)
[ -z "$state" ] || [ "$state" = Z ] || fail "the generator still runs after Quit (state $state)"

if [ "$failures" -ne 0 ]; then
  echo "--- terminal"; cat "$top/terminal"
  echo "--- stderr"; cat "$top/stderr"
  exit 1
fi
echo "control window while a program runs: all checks passed"
