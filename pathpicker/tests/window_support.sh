# Steps shared by the path editor's window tests, sourced by each after it
# sets `program` and `top` (a scratch folder) and failures=0.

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

# A connection to the virtual X server that fails for a moment on a loaded
# machine ("Failed to open X11 display") is not what these tests test: the
# program is started again until this many seconds have passed since the
# first try.
x_deadline=90

# Whether another try is due: the last one could not reach the X server and
# the deadline has not passed. `first_try` is the time of the first.
try_again() {
  grep -q 'Failed to open X11 display' stderr.txt || return 1
  [ $(($(date +%s) - first_try)) -lt $x_deadline ] || return 1
  sleep 1
}

# Runs the program to its end (within SECONDS), its standard error in
# stderr.txt; `status` is its exit status.
run_to_end() { # seconds
  first_try=$(date +%s)
  while :; do
    timeout "$1" "$program" 2>stderr.txt
    status=$?
    try_again || break
  done
}

# xdotool, tried again while the X server refuses it a connection for a
# moment ("Can't open display" on a loaded machine), for up to a minute;
# no call waits more than 90 seconds (a search for a window that never
# shows).
xdo() {
  xdo_until=$(($(date +%s) + 60))
  while :; do
    timeout 90 xdotool "$@" 2>xdo.err && return 0
    if ! grep -q "Can't open display" xdo.err || [ "$(date +%s)" -ge $xdo_until ]; then
      cat xdo.err >&2
      return 1
    fi
    sleep 0.2
  done
}

# Starts the program in the background; `pid` and `window` are set, or the
# test fails when no window shows up within 90 seconds of a start that
# reached the X server (a machine loaded many times over its cores takes
# that long).
start() {
  first_try=$(date +%s)
  while :; do
    timeout 200 "$program" 2>stderr.txt &
    pid=$!
    # Looked for in short waits, so that a program that could not reach the
    # X server is started again at once, not after the whole wait.
    window=
    waited=0
    while [ -z "$window" ] && [ $waited -lt 90 ]; do
      window=$(timeout 5 xdotool search --sync --name '^quorvelin$' 2>xdotool.txt | head -n 1)
      waited=$((waited + 5))
      grep -q 'Failed to open X11 display' stderr.txt && break
    done
    [ -z "$window" ] || break
    kill "$pid" 2>/dev/null
    wait "$pid"
    try_again || break
  done
  if [ -z "$window" ]; then
    fail "$1: no window (the program said: $(cat stderr.txt); xdotool said: $(cat xdotool.txt))"
    kill "$pid" 2>/dev/null
    return 1
  fi
  xdo windowfocus --sync "$window"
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
