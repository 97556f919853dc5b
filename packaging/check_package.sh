#!/usr/bin/env bash
# Makes the Debian package of a build with CPack and checks it: the files it must hold and its
# dependencies (dpkg-deb). As root, and only when no cellform package is installed already, it also
# installs the package, runs the installed /usr/bin/cellform-cli --version and --picture FILE.png (the
# PNG module) and imports the module with
# Debian's python3 from /usr/lib/python3/dist-packages, then purges the package, so that the machine
# is left as it was.
# Usage: packaging/check_package.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "${1:-build}"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

rm -f cellform_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log; fail "cpack -G DEB"; }
debs=(cellform_*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then fail "cpack made no single cellform_*.deb: ${debs[*]}"; fi
deb=${debs[0]}
version=$(dpkg-deb --field "$deb" Version)

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
# holds PATTERN: a path of the package matches the pattern (the module's name carries its interpreter's tag).
holds() {
    local line
    while read -r line; do
        # shellcheck disable=SC2053
        [[ $line == $1 ]] && return 0
    done <<<"$contents"
    return 1
}
for path in ./usr/bin/cellform-cli ./usr/bin/cellform ./usr/lib/cellform/cellform-png.so ./usr/lib/cellform/cellform-prove.so ./usr/share/applications/cellform.desktop \
    ./usr/share/icons/hicolor/scalable/apps/cellform.svg ./usr/share/icons/hicolor/48x48/apps/cellform.png \
    ./usr/share/man/man1/cellform-cli.1.gz ./usr/share/man/man1/cellform.1.gz \
    ./usr/share/bash-completion/completions/cellform-cli ./usr/share/cellform/sample_5x7.txt \
    './usr/share/cellform/instances/standard/40x100_Chandrasekharan_Rajagopalan(1987).txt' \
    './usr/lib/python3/dist-packages/cellform.cpython-*.so'; do
    holds "$path" || fail "$deb lacks $path"
done
depends=$(dpkg-deb --field "$deb" Depends)
for package in libqt6widgets6 libc6 python3-numpy coinor-libcbc3; do
    grep -q "\b$package\b" <<<"$depends" || fail "$deb does not depend on $package: $depends"
done
echo "$deb: $(wc -l <<<"$contents") entries; Depends: $depends"

if [ "$(id -u)" -ne 0 ] || dpkg -s cellform >/dev/null 2>&1; then
    echo "$deb: not installed here (not root, or a cellform package is installed already)"
    exit 0
fi
trap 'dpkg --purge cellform >/dev/null' EXIT
dpkg -i "$deb" >/dev/null
[ "$(/usr/bin/cellform-cli --version)" = "cellform-cli $version" ] || fail "/usr/bin/cellform-cli --version"
picture=$(mktemp --suffix=.png)
/usr/bin/cellform-cli evaluate /usr/share/cellform/sample_5x7.txt /usr/share/cellform/sample_5x7_solution.txt \
    --picture "$picture" >/dev/null || fail "/usr/bin/cellform-cli --picture FILE.png (the PNG module)"
rm -f "$picture"
/usr/bin/cellform-cli prove /usr/share/cellform/sample_5x7.txt --solution /usr/share/cellform/sample_5x7_solution.txt \
    >/dev/null || fail "/usr/bin/cellform-cli prove (the proof module)"
module=$(cd / && env -u PYTHONPATH /usr/bin/python3 -c 'import cellform; print(cellform.__file__)')
[[ $module == /usr/lib/python3/dist-packages/cellform.* ]] || fail "python3 imports cellform from $module"
echo "$deb: installed, /usr/bin/cellform-cli --version and import cellform ($module) work; purged"
