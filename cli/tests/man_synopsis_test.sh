#!/bin/sh
# The man pages made from the programs' --help text: each synopsis stays in
# its SYNOPSIS section, and nothing of it runs on into DESCRIPTION (help2man
# takes a usage line that continues on the next line for description text).
# Usage: man_synopsis_test.sh MAN_DIR
set -eu
dir=$1
failures=0 pages=0
for page in "$dir"/*.1; do
  [ -f "$page" ] || continue
  pages=$((pages + 1))
  # The text of DESCRIPTION up to its first paragraph break.
  start=$(sed -n '/^\.SH DESCRIPTION/,/^\.\(PP\|TP\|SH [^D]\)/p' "$page" | sed '1d;$d' |
    grep -v '^\.IP$' | head -n 1)
  case $start in
  '['* | *'or:  '* | '\-'*)
    echo "$(basename "$page"): the synopsis runs on into DESCRIPTION: $start" >&2
    failures=$((failures + 1))
    ;;
  esac
  synopsis=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH DESCRIPTION/p' "$page" | grep -c '^\.B ' || true)
  [ "$synopsis" -ge 1 ] || { echo "$(basename "$page"): no synopsis" >&2; failures=$((failures + 1)); }
done
[ "$pages" -gt 0 ] || { echo "no man pages in $dir" >&2; exit 1; }
[ "$failures" -eq 0 ] || exit 1
echo "$pages man pages, each synopsis in its section"
