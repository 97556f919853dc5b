#!/usr/bin/env bash
# Installs what the build needs (only what is missing), then configures and builds into ./build.
# Sourced by ./run and ./test.
set -euo pipefail

CELLFORM_PACKAGES=(
  g++ cmake make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev nlohmann-json3-dev coinor-libcbc-dev ccache
  qt6-base-dev qt6-translations-l10n libgl-dev fonts-wqy-microhei fonts-dejavu-core
  xvfb xauth
  pybind11-dev python3-dev python3-numpy python3-pytest
  # the Python module's tests: DataFrames, its type stubs, the example notebook and the Dask batch
  python3-pandas python3-mypy jupyter-nbconvert python3-ipykernel python3-nbformat python3-distributed
  # spreadsheet export, and reading it back in the tests (and with pandas)
  libxlsxwriter-dev python3-openpyxl
  # manual pages, the icon's PNG sizes, the menu entry's check, CPack's search for the package's
  # dependencies (dpkg-shlibdeps and file)
  help2man librsvg2-bin desktop-file-utils dpkg-dev file
)

# The sanitizer build and the fuzz targets (./test --sanitize) only.
CELLFORM_SANITIZE_PACKAGES=(clang libclang-rt-14-dev)

# ccache caches sources built with a precompiled header only when told that the header's macros and
# time stamps may be taken as they are (the build defines no time macros).
export CCACHE_SLOPPINESS=pch_defines,time_macros

# Optimised, with line tables only (-g1): backtraces, sanitizer reports and profiles still name file
# and line, and the build takes about a quarter less time than with full debug information.
CELLFORM_CXX_FLAGS="-O2 -g1 -DNDEBUG"

# Installs the packages named (by default the build's) that are missing.
cellform_install_packages() {
  local missing=() wanted=("$@")
  [ "${#wanted[@]}" -gt 0 ] || wanted=("${CELLFORM_PACKAGES[@]}")
  for p in "${wanted[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}

# The core library, cellform-cli, the core tests and the fuzz targets built by clang with
# AddressSanitizer and UndefinedBehaviorSanitizer into ./build-asan (no Qt, no benchmarks, no Python
# module: an instrumented module cannot be loaded into the uninstrumented interpreter), assert()
# checks on as in ./build. Does nothing without clang.
cellform_build_sanitized() {
  local top launcher=()
  top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  command -v clang++ >/dev/null 2>&1 || return 0
  # Warnings are errors in the gcc build only: clang's own warning set would fail CI on texts gcc
  # accepts, while this build is there to find memory and undefined-behaviour faults.
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$CELLFORM_CXX_FLAGS" \
    -DCELLFORM_SANITIZE=address,undefined -DCELLFORM_BUILD_QT=OFF -DCELLFORM_BUILD_BENCH=OFF \
    -DCELLFORM_BUILD_PYTHON=OFF \
    -DCELLFORM_ASSERTIONS=ON -DCELLFORM_WERROR=OFF "${launcher[@]}" >/dev/null
  cmake --build "$top/build-asan" -j "$(nproc)"
}

# The build keeps assert() checks on, so that the tests run every contract; with CI=true (the
# continuous integration build) warnings are errors.
cellform_build() {
  local top werror=OFF launcher=()
  top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  [ "${CI:-}" = "true" ] && werror=ON
  command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$CELLFORM_CXX_FLAGS" -DCELLFORM_ASSERTIONS=ON \
    -DCELLFORM_WERROR="$werror" "${launcher[@]}" >/dev/null
  cmake --build "$top/build" -j "$(nproc)"
}
