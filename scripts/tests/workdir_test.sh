#!/bin/sh
# The working-directory maker, as built and as installed:
# - in the build tree (bin/quorvelin-workdir, and the older name at the
#   top), it links every program and data file of the build tree;
# - installed with cmake --install into a temporary prefix, the programs,
#   man pages, data and desktop entry are there, and the installed maker
#   links from the prefix, also when started through a link elsewhere;
# - with pieces of the installation missing, it names each one, exits 1 and
#   leaves the directory unmade.
# Usage: workdir_test.sh BUILD_DIR "PROGRAM:NAME..." "DATA_FILE..."
set -u
build=$(cd "$1" && pwd)
programs=$2
data_files=$3
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

top=$(mktemp -d /tmp/quorvelin-workdir-XXXXXX)
trap 'rm -rf "$top"' EXIT

# check_workdir MAKER DIR BIN DATA: runs MAKER on DIR (which holds x.tmp
# already) and checks every link points into BIN or DATA and resolves.
check_workdir() {
  mkdir -p "$2"
  printf 12 >"$2/x.tmp"
  if ! "$1" "$2" >"$top/out" 2>"$top/err"; then
    fail "$1 $2 failed: $(cat "$top/err")"
    return
  fi
  grep -q "^working directory ready: $2\$" "$top/out" || fail "$1 said: $(cat "$top/out")"
  for pair in $programs; do
    link=$2/${pair#*:}
    [ "$(readlink "$link")" = "$3/${pair%%:*}" ] || fail "$link points to '$(readlink "$link")'"
    [ -x "$link" ] || fail "$link does not resolve"
  done
  for file in $data_files; do
    [ "$(readlink "$2/$file")" = "$4/$file" ] || fail "$2/$file points to '$(readlink "$2/$file")'"
    [ -e "$2/$file" ] || fail "$2/$file does not resolve"
  done
  [ "$(cat "$2/x.tmp")" = 12 ] || fail "x.tmp was changed"
}

check_workdir "$build/bin/quorvelin-workdir" "$top/built" "$build/bin" "$build/share/quorvelin"
check_workdir "$build/quorvelin-workdir" "$top/built-old-name" "$build/bin" "$build/share/quorvelin"

prefix=$top/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$top/install.log" 2>&1; then
  cat "$top/install.log"
  echo "FAIL: cmake --install failed"
  exit 1
fi
for pair in $programs; do
  [ -x "$prefix/bin/${pair%%:*}" ] || fail "bin/${pair%%:*} is not installed"
done
[ -f "$prefix/share/man/man1/quorvelin-workdir.1" ] || fail "no man page of quorvelin-workdir"
case " $programs " in
*" frontpanel:"*)
  entry=$prefix/share/applications/quorvelin.desktop
  if [ -f "$entry" ]; then
    grep -qxF "Icon=$prefix/share/quorvelin/icon.ico" "$entry" || fail "desktop entry icon: $(grep Icon= "$entry")"
    grep -qF "Exec=sh -c \"$prefix/bin/quorvelin-workdir ~/quorvelin && cd ~/quorvelin && exec ./frontpanel\"" "$entry" ||
      fail "desktop entry command: $(grep Exec= "$entry")"
  else
    fail "no desktop entry"
  fi
  ;;
esac
if grep -qF "$build" "$prefix/bin/quorvelin-workdir"; then
  fail "the installed quorvelin-workdir names the build tree"
fi

check_workdir "$prefix/bin/quorvelin-workdir" "$top/installed" "$prefix/bin" "$prefix/share/quorvelin"
mkdir "$top/elsewhere"
ln -s "$prefix/bin/quorvelin-workdir" "$top/elsewhere/quorvelin-workdir"
check_workdir "$top/elsewhere/quorvelin-workdir" "$top/through-link" "$prefix/bin" "$prefix/share/quorvelin"

# Two pieces gone: a program and a data file.
first_program=$(echo "$programs" | awk '{ split($1, p, ":"); print p[1] }')
first_data=$(echo "$data_files" | awk '{ print $1 }')
rm "$prefix/bin/$first_program"
[ -z "$first_data" ] || rm "$prefix/share/quorvelin/$first_data"
"$prefix/bin/quorvelin-workdir" "$top/incomplete" >"$top/out" 2>"$top/err"
status=$?
[ "$status" -eq 1 ] || fail "with pieces missing the status is $status"
grep -qxF "quorvelin-workdir: missing: $prefix/bin/$first_program" "$top/err" ||
  fail "the missing $first_program is not named: $(cat "$top/err")"
if [ -n "$first_data" ]; then
  grep -qF "quorvelin-workdir: missing: $prefix/share/quorvelin/$first_data" "$top/err" ||
    fail "the missing $first_data is not named: $(cat "$top/err")"
fi
[ ! -e "$top/incomplete" ] || fail "the directory was made although pieces are missing"
grep -q 'ready' "$top/out" && fail "it said ready: $(cat "$top/out")"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the working-directory maker links from the build tree and from the installation"
