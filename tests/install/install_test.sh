#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install` does for a user, and runs what was
# installed from there: both programs' --version (the window's with no display), a solve on an
# installed sample, a PNG picture through the installed PNG module, the Python module from its
# installed folder (a PNG picture too), the menu entry through
# desktop-file-validate, a manual page and the bash completion.
# Usage: install_test.sh BUILD_DIR VERSION WINDOW(1|0) PYTHON_INTERPRETER|-   (- : no Python module)
set -euo pipefail
build=$(cd "$1" && pwd) version=$2 window=$3 python=$4
work=$(mktemp -d)
prefix=$work/prefix
# cmake --install writes the list of what it installed to BUILD_DIR/install_manifest.txt, which the
# README's uninstall reads: the list of the user's own install is put back when the test ends.
manifest=$build/install_manifest.txt
[ ! -f "$manifest" ] || cp -p "$manifest" "$work/manifest"
restore() {
    if [ -f "$work/manifest" ]; then mv "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$work"
}
trap restore EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
expect() {  # expect WHAT EXPECTED ACTUAL
    [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
}

cmake --install "$build" --prefix "$prefix" >/dev/null
cd "$prefix"

expect "cellform-cli --version" "cellform-cli $version" "$(bin/cellform-cli --version)"
bin/cellform-cli solve share/cellform/sample_5x7.txt --threshold 0.5 --seed 1 --log-file log.txt --json >solve.json ||
    fail "solve on the installed sample"
grep -q '"status": *"ok"' solve.json || fail "solve did not complete: $(head -c 300 solve.json)"
[ -f "share/cellform/instances/standard/40x100_Chandrasekharan_Rajagopalan(1987).txt" ] ||
    fail "the benchmark matrices are not installed"
zgrep -q -e 'threshold' share/man/man1/cellform-cli-solve.1.gz || fail "the manual page of solve lacks its options"

# The completion offers the subcommands of the installed program.
words=$(PATH="$prefix/bin:$PATH" bash -c '
    source share/bash-completion/completions/cellform-cli
    COMP_WORDS=(cellform-cli so) COMP_CWORD=1
    _cellform_cli
    echo "${COMPREPLY[*]}"')
expect "completion of 'cellform-cli so'" "solve" "$words"

# The program loads the proof module from the installed library folder.
bin/cellform-cli prove share/cellform/sample_5x7.txt --solution share/cellform/sample_5x7_solution.txt >/dev/null ||
    fail "cellform-cli prove (the proof module)"

if [ "$window" = 1 ]; then
    expect "cellform --version" "cellform $version" \
        "$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM bin/cellform --version)"
    desktop-file-validate share/applications/cellform.desktop || fail "desktop-file-validate"
    for icon in scalable/apps/cellform.svg 48x48/apps/cellform.png; do
        [ -f "share/icons/hicolor/$icon" ] || fail "the icon $icon is not installed"
    done
    # The program loads the PNG module from the installed library folder.
    env -u DISPLAY -u WAYLAND_DISPLAY bin/cellform-cli evaluate share/cellform/sample_5x7.txt \
        share/cellform/sample_5x7_solution.txt --picture picture.png >/dev/null || fail "cellform-cli --picture picture.png"
    expect "the PNG picture's signature" "89504e47" "$(head -c 4 picture.png | od -An -tx1 | tr -d ' \n')"
fi

if [ "$python" != - ]; then
    module=$(find lib -name 'cellform.*.so')
    [ -n "$module" ] || fail "the Python module is not installed"
    expect "cellform.__version__" "$version" \
        "$(PYTHONPATH="$(dirname "$module")" PYTHONDONTWRITEBYTECODE=1 "$python" -c 'import cellform; print(cellform.__version__)')"
    if [ "$window" = 1 ]; then
        PYTHONPATH="$(dirname "$module")" PYTHONDONTWRITEBYTECODE=1 "$python" -c '
import cellform
m = cellform.read_matrix("share/cellform/sample_5x7.txt")
cellform.picture(m, cellform.read_solution("share/cellform/sample_5x7_solution.txt"), "python.png")' ||
            fail "the installed Python module writes no PNG picture"
        expect "the Python PNG picture's signature" "89504e47" "$(head -c 4 python.png | od -An -tx1 | tr -d ' \n')"
    fi
fi
echo "install test: passed"
