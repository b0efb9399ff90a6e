#!/bin/sh
# Builds the Debian package of a build tree with cpack, checks its control
# fields, unpacks it into a temporary root and runs the installed programs
# from there: the working-directory maker on a fresh directory, and
# --version of every program that answers it.
# Usage: deb_test.sh BUILD_DIR VERSION [PROGRAM...]
set -u
build=$1
version=$2
shift 2
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for tool in dpkg-deb dpkg-shlibdeps; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool not found (Debian package dpkg-dev): the package cannot be built or unpacked; skipped"
    exit 77
  fi
done

top=$(mktemp -d /tmp/quorvelin-deb-XXXXXX)
trap 'rm -rf "$top"' EXIT
if ! cpack --config "$build/CPackConfig.cmake" -B "$top/package" >"$top/cpack.log" 2>&1; then
  cat "$top/cpack.log"
  echo "FAIL: cpack failed"
  exit 1
fi
set -- "$top"/package/*.deb "$@"
deb=$1
shift
[ -f "$deb" ] || { echo "FAIL: no .deb in $top/package"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = quorvelin ] || fail "package name is '$(dpkg-deb -f "$deb" Package)'"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libstdc++6; do
  case $depends in
  *"$needed"*) ;;
  *) fail "Depends lacks $needed (dpkg-shlibdeps): $depends" ;;
  esac
done
if dpkg-deb -c "$deb" | grep -q '/usr/bin/pathpicker$'; then
  case $depends in
  *fonts-open-sans*) ;;
  *) fail "Depends lacks fonts-open-sans: $depends" ;;
  esac
fi
if dpkg-deb -c "$deb" | grep -v ' \./usr/' | grep -q .; then
  fail "files outside /usr: $(dpkg-deb -c "$deb" | grep -v ' \./usr/')"
fi

root=$top/root
dpkg-deb -x "$deb" "$root"
prefix=$root/usr
if grep -rlF "$(cd "$build" && pwd)" "$prefix" >"$top/refs"; then
  fail "installed files name the build tree: $(cat "$top/refs")"
fi
for program in "$prefix"/bin/*; do
  if file -b "$program" | grep -q ELF && ldd "$program" | grep -q 'not found'; then
    fail "$program: libraries not found: $(ldd "$program" | grep 'not found')"
  fi
done

work=$top/work
if "$prefix/bin/quorvelin-workdir" "$work" >"$top/out" 2>"$top/err"; then
  for link in "$work"/*; do
    target=$(readlink "$link")
    case $target in
    "$prefix"/*) [ -e "$link" ] || fail "$link points to $target, which is missing" ;;
    *) fail "$link points to $target, outside the unpacked package" ;;
    esac
  done
  [ -e "$work/deckmaker.app" ] || fail "the working directory lacks deckmaker.app"
else
  fail "the installed quorvelin-workdir failed: $(cat "$top/err")"
fi

# --version from the unpacked package, in the working directory it made;
# the man page beside each.
for program in "$@"; do
  [ -x "$prefix/bin/$program" ] || { fail "$program is not in the package"; continue; }
  [ -f "$prefix/share/man/man1/$program.1" ] || fail "no man page of $program"
  line=$(cd "$work" && "$prefix/bin/$program" --version 2>&1)
  [ "$line" = "$program (Quorvelin) $version" ] || fail "$program --version said '$line'"
done

[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the package installs and its programs run"
