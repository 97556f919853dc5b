#!/bin/sh
# cellform-certify on a proven optimum and on a poorer grouping, in both variants, and on a refused
# input: exit status 0 (confirmed), 1 (not confirmed) and 2 (refused).
# Usage: certify_cli_test.sh CELLFORM_CLI CELLFORM_CERTIFY MATRIX MACHINES PARTS
set -u
cli=$1 certify=$2 matrix=$3 machines=$4 parts=$5
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
expect() {
  want=$1; shift
  "$certify" "$@" >"$dir/out" 2>"$dir/err"
  got=$?
  [ "$got" -eq "$want" ] || { cat "$dir/out" "$dir/err" >&2; fail "exit $got, not $want: $*"; }
}
seq -s ' ' 1 "$machines" >"$dir/m" && seq -s ' ' 1 "$parts" >"$dir/p" || exit 1
echo "$(cat "$dir/m") - $(cat "$dir/p")" >"$dir/one_cell.txt"
for variant in "" --residual; do
  "$cli" prove "$matrix" $variant --threads 1 --time-limit 30 --output "$dir/best.txt" >/dev/null ||
    fail "prove $variant"
  expect 0 "$matrix" "$dir/best.txt" $variant
  grep -q "^confirmed: no grouping beats the incumbent" "$dir/out" || fail "no confirmation $variant"
  expect 1 "$matrix" "$dir/one_cell.txt" $variant
  grep -q "^not confirmed" "$dir/out" || fail "no refusal $variant"
done
echo "1 - 1" >"$dir/partial.txt"
expect 2 "$matrix" "$dir/partial.txt"
grep -q "cellform-certify: .*machine 2" "$dir/err" || fail "no reason for a grouping that misses machine 2"
exit 0
