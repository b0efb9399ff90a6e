#!/bin/sh
# Runs the commands of README.md's "A first study" as they stand, twice (the
# second time must give the same study), in a scratch folder, and checks
# that doses.csv has the organ doses of the six decks, each row's producer
# column naming the stand-in.
# Usage: first_study_test.sh README BUILD_DIR
set -eu
readme=$1 build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The walkthrough runs from the source folder, whose build/ it names.
ln -s "$build" "$scratch/build"
sed -n '/^## A first study/,/^```$/p' "$readme" | sed -n '/^```sh$/,/^```$/p' | sed '1d;$d' \
  > "$scratch/walkthrough.sh"
grep -q 'dosetable' "$scratch/walkthrough.sh" || { echo "no walkthrough found in $readme" >&2; exit 1; }
sed -i "s|/tmp/first-study|$scratch/study|g" "$scratch/walkthrough.sh"
# deckmaker.app pauses at its end unless told not to; an older one without
# the option reads its pause from standard input.
if ! "$build/bin/deckmaker" --help 2>/dev/null | grep -q -- '--no-pause'; then
  sed -i 's|\./deckmaker.app --no-pause|./deckmaker.app </dev/null|' "$scratch/walkthrough.sh"
fi
(cd "$scratch" && sh -e walkthrough.sh >"$scratch/log" 2>&1) || {
  tail -n 30 "$scratch/log"; echo "the walkthrough failed" >&2; exit 1; }
csv=$scratch/study/doses.csv
# Pasted twice, the walkthrough gives the same study: six decks, the same table.
[ -f "$csv" ] && cp "$csv" "$scratch/first-doses.csv"
(cd "$scratch" && sh -e walkthrough.sh >"$scratch/log" 2>&1) || {
  tail -n 30 "$scratch/log"; echo "the walkthrough failed the second time" >&2; exit 1; }
decks=$(ls "$scratch/study" | grep -c '^[0-9][0-9][0-9][0-9]\.i$' || true)
[ "$decks" -eq 6 ] || { echo "pasted twice: $decks decks, not 6" >&2; exit 1; }
cmp -s "$csv" "$scratch/first-doses.csv" ||
  { echo "pasted twice: doses.csv differs from the first" >&2; exit 1; }
[ -f "$csv" ] || { echo "no doses.csv" >&2; exit 1; }
rows=$(($(wc -l < "$csv") - 1))
marked=$(grep -c ',"stand-in, not MCNP",' "$csv" || true)
echo "doses.csv: $rows rows, $marked marked as from the stand-in"
[ "$rows" -ge 6 ] && [ "$marked" -eq "$rows" ] || { head -n 5 "$csv"; exit 1; }
for deck in 0001 0002 0003 0004 0005 0006; do
  grep -q "^$deck," "$csv" || { echo "no rows of deck $deck" >&2; exit 1; }
done
# The dose along the path and the report.
grep -q 'effective dose, male phantom' "$scratch/study/path_dose.csv" ||
  { echo "path_dose.csv has no effective dose" >&2; exit 1; }
[ -s "$scratch/study/study_report.pdf" ] || { echo "no study report" >&2; exit 1; }
