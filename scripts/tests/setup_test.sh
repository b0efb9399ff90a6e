#!/bin/sh
# Runs scripts/setup as a user without root and without sudo, on a machine
# where two of its packages are missing: it must list them and the apt-get
# command to run, and stop with a non-zero status before building anything.
# As root the test runs setup as the user nobody (setpriv). setup runs from
# a copy, with a PATH of its few tools and a stand-in dpkg-query.
# Usage: setup_test.sh SETUP
set -u
setup=$1
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

top=$(mktemp -d /tmp/quorvelin-setup-XXXXXX)
trap 'rm -rf "$top"' EXIT
chmod 755 "$top"
mkdir -p "$top/tree/scripts" "$top/path"
cp "$setup" "$top/tree/scripts/setup"
for tool in sh dirname id grep; do
  ln -s "$(command -v "$tool")" "$top/path/$tool"
done
cat >"$top/path/dpkg-query" <<'END'
#!/bin/sh
# Every package is installed but help2man and xdotool.
for last; do :; done
case $last in
help2man | xdotool) printf 'unknown ok not-installed' ;;
*) printf 'install ok installed' ;;
esac
END
chmod 755 "$top/path/dpkg-query"

if [ "$(id -u)" -eq 0 ]; then
  as_user="$(command -v setpriv) --reuid=nobody --regid=nogroup --clear-groups"
else
  as_user=
fi
# shellcheck disable=SC2086
$as_user env -i PATH="$top/path" HOME=/nonexistent sh "$top/tree/scripts/setup" \
  >"$top/out" 2>"$top/err"
status=$?

[ "$status" -ne 0 ] || fail "setup ended with status 0"
grep -q 'missing: xdotool help2man$' "$top/err" || fail "the missing packages are not listed"
grep -qxF '  apt-get update && apt-get install -y xdotool help2man' "$top/err" ||
  fail "the apt-get command is not shown"
if grep -q 'not found' "$top/err"; then
  fail "setup ran a command it does not have"
fi
[ ! -e "$top/tree/build" ] || fail "setup went on to build"

if [ "$failures" -ne 0 ]; then
  echo "setup said (status $status):"
  cat "$top/out" "$top/err"
  exit 1
fi
echo "setup without root or sudo names the missing packages and the command"
