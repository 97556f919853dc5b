#!/usr/bin/env bash
# Captures what cellform-cli prints for optimize, evaluate, prove and duplicate on the standard
# matrices and the routing samples, so that two builds can be compared byte for byte.
#
#   tools/compare_outputs.sh capture CLI OUT_DIR    runs CLI (a built cellform-cli) into OUT_DIR
#   tools/compare_outputs.sh diff BEFORE_DIR AFTER_DIR
#
# Every run is reproducible: a fixed seed, one thread and an iteration bound rather than a time
# limit. Times measured by the run (elapsed and time-to-best milliseconds, a proof's seconds) are
# the only parts taken out before the comparison; everything else, the exit status included, must
# match. Each output is kept as NAME.out (standard output), NAME.err (standard error) and NAME.rc.
set -euo pipefail

usage() {
    echo "usage: $0 capture CLI OUT_DIR | $0 diff BEFORE_DIR AFTER_DIR" >&2
    exit 2
}

top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
instances="$top/data/instances/standard"
routings="$top/data/routings"

# Proofs on these matrices finish within seconds, so their node and cut counts do not depend on the
# machine's speed.
proof_matrices=(
    "5x7_King_Nakornchai(1982)[Figure-1a].txt"
    "6x8_Kusiak_Cho(1992).txt"
    "7x11_Boctor(1991)[Example-1].txt"
    "8x12_Seifoddini_Wolfe(1986).txt"
    "8x20_Chandrasekharan_Rajagopalan(1986a).txt"
    "10x10_Mosier_Taube(1985a).txt"
    "15x10_Chan_Milner(1982).txt"
)

# Drops the measured times from one output (JSON keys naming a time, and the times in the
# summaries), and names the output folder OUT wherever the output names it.
normalize() {
    if jq -e . "$1" >/dev/null 2>&1; then
        jq 'walk(if type == "object" then with_entries(select(.key | test("elapsed|time_to_best|_ms$|seconds") | not)) else . end)' "$1"
    else
        sed -E -e 's/[0-9]+(\.[0-9]+)? ms/N ms/g' -e 's/Time [0-9.]+ s;/Time N s;/' "$1"
    fi | sed "s|$out|OUT|g"
}

# run NAME ARGS...: one run of the program kept under NAME.
run() {
    local name="$1"
    shift
    local rc=0
    "$cli" "$@" >"$out/$name.out" 2>"$out/$name.err" || rc=$?
    echo "$rc" >"$out/$name.rc"
    normalize "$out/$name.out" >"$out/$name.norm"
    sed -i "s|$out|OUT|g" "$out/$name.err"
}

capture() {
    cli="$(realpath "$1")"
    out="$2"
    mkdir -p "$out"
    out="$(realpath "$out")"
    local work="$out/files"
    mkdir -p "$work"
    local f base
    for f in "$instances"/*.txt; do
        base="$(basename "$f" .txt)"
        run "optimize_$base" optimize "$f" --json --max-iterations 300 --threads 1 --seed 7 \
            --output "$work/$base.sol"
        run "optimize_text_$base" optimize "$f" --max-iterations 300 --threads 1 --seed 7
        run "optimize_cells3_$base" optimize "$f" --json --max-iterations 200 --threads 1 --seed 3 --cells 3 \
            --max-machines 6
        run "optimize_residual_$base" optimize "$f" --json --max-iterations 200 --threads 1 --seed 5 --residual
        if [ -f "$work/$base.sol" ]; then
            run "evaluate_$base" evaluate "$f" "$work/$base.sol" --json
            run "evaluate_text_$base" evaluate "$f" "$work/$base.sol"
        fi
    done
    for f in "${proof_matrices[@]}"; do
        base="$(basename "$f" .txt)"
        run "prove_$base" prove "$instances/$f" --json --threads 1
        run "prove_text_$base" prove "$instances/$f" --threads 1
        run "prove_residual_$base" prove "$instances/$f" --json --threads 1 --residual
        [ -f "$work/$base.sol" ] && run "prove_from_$base" prove "$instances/$f" --json --threads 1 \
            --solution "$work/$base.sol"
    done
    run sample_evaluate evaluate "$top/data/sample_5x7.txt" "$top/data/sample_5x7_solution.txt" --json
    run sample_prove prove "$top/data/sample_5x7.txt" --json --threads 1 \
        --solution "$top/data/sample_5x7_solution.txt"
    local ex="$routings/worked_example.csv" exsol="$routings/worked_example_solution.txt"
    local shop="$routings/shop_40x300.csv" shopsol="$routings/shop_40x300_planted.txt"
    run routing_optimize optimize "$ex" --json --max-iterations 300 --threads 1 --seed 2
    run routing_optimize_text optimize "$ex" --max-iterations 300 --threads 1 --seed 2
    run routing_optimize_moves optimize "$ex" --json --max-iterations 300 --threads 1 --seed 2 \
        --objective moves --cells 3
    run routing_optimize_weighted optimize "$ex" --json --max-iterations 300 --threads 1 --seed 2 \
        --objective weighted-efficacy
    run routing_evaluate evaluate "$ex" "$exsol" --json
    run routing_evaluate_text evaluate "$ex" "$exsol"
    run routing_prove prove "$ex" --json --threads 1
    run routing_prove_from prove "$ex" --json --threads 1 --solution "$exsol"
    run routing_duplicate duplicate "$ex" "$exsol" --json
    run routing_duplicate_text duplicate "$ex" "$exsol"
    run routing_duplicate_budget duplicate "$ex" "$exsol" --json --max-copies 1
    run shop_optimize optimize "$shop" --json --max-iterations 100 --threads 1 --seed 4
    run shop_optimize_moves optimize "$shop" --json --max-iterations 100 --threads 1 --seed 4 \
        --objective moves --max-machines 9
    run shop_evaluate evaluate "$shop" "$shopsol" --json
    run shop_duplicate duplicate "$shop" "$shopsol" --json
    run shop_duplicate_text duplicate "$shop" "$shopsol"
    # Refusals: their messages and exit statuses.
    run refuse_optimize_cells optimize "$ex" --json --cells 99 --max-iterations 10 --threads 1
    run refuse_optimize_seed optimize "$ex" --json --seed x
    run refuse_prove_residual prove "$ex" --json --time-limit 0
    run refuse_duplicate duplicate "$top/data/sample_5x7.txt" "$top/data/sample_5x7_solution.txt" --json
    echo "captured $(find "$out" -maxdepth 1 -name '*.rc' | wc -l) runs into $out"
}

compare() {
    local before="$1" after="$2" name failed=0 part
    [ -d "$before" ] && [ -d "$after" ] || usage
    for f in "$before"/*.rc; do
        name="$(basename "$f" .rc)"
        for part in rc norm err; do
            if ! cmp -s "$before/$name.$part" "$after/$name.$part"; then
                echo "DIFFERS: $name.$part"
                diff "$before/$name.$part" "$after/$name.$part" | head -20 || true
                failed=1
            fi
        done
    done
    for f in "$after"/*.rc; do
        name="$(basename "$f" .rc)"
        [ -f "$before/$name.rc" ] || { echo "ONLY AFTER: $name"; failed=1; }
    done
    for f in "$before"/files/*; do
        [ -e "$f" ] || continue
        if ! cmp -s "$f" "$after/files/$(basename "$f")"; then
            echo "DIFFERS: files/$(basename "$f")"
            failed=1
        fi
    done
    if [ "$failed" = 0 ]; then
        echo "same: $(find "$before" -maxdepth 1 -name '*.rc' | wc -l) runs"
    fi
    return "$failed"
}

case "${1:-}" in
capture) [ $# -eq 3 ] || usage; capture "$2" "$3" ;;
diff) [ $# -eq 3 ] || usage; compare "$2" "$3" ;;
*) usage ;;
esac
