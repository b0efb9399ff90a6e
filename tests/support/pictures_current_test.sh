#!/bin/sh
# Redraws pictures with their drawing program into a scratch directory and
# compares them byte for byte with the committed ones: the drawing is
# deterministic and data/ holds what the program draws today.
# Usage: pictures_current_test.sh DRAWING_PROGRAM DATA_DIR PICTURE...
set -u
program=$1
data=$2
shift 2
scratch=$(mktemp -d /tmp/quorvelin-pictures-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
"$program" "$scratch" || { echo "FAIL: $program ended with status $?"; exit 1; }
failures=0
for picture in "$@"; do
  if ! cmp -s "$scratch/$picture" "$data/$picture"; then
    echo "FAIL: $picture differs from the committed one; redraw data/ and commit it"
    failures=$((failures + 1))
  fi
done
# A second drawing is the same again.
mkdir "$scratch/again"
"$program" "$scratch/again" || { echo "FAIL: $program ended with status $? the second time"; exit 1; }
for picture in "$@"; do
  cmp -s "$scratch/$picture" "$scratch/again/$picture" ||
    { echo "FAIL: $picture came out different on the second drawing"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ]
