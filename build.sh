#!/usr/bin/env bash
# Set-up, build and run for a Debian 12 machine.
#   ./build.sh run    install what is missing, build, start Orbelanto
#   ./build.sh test   install what is missing, build (with sanitizers), run every test
set -euo pipefail
cd "$(dirname "$0")"

usage() { echo "usage: $0 run|test" >&2; exit 2; }
[ $# -eq 1 ] || usage
mode=$1

jobs=$(nproc 2>/dev/null || echo 2)

# ccache keys on paths relative to the checkout, so a clone in another folder
# (CI's, a second work tree) reuses what an earlier build compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

install_missing_packages() {
  local wanted=() missing=() pkg
  while read -r pkg; do
    pkg=${pkg%%#*}
    pkg=${pkg//[[:space:]]/}
    [ -n "$pkg" ] && wanted+=("$pkg")
  done < deps/debian-packages.txt
  # One dpkg-query for the whole list: a package it does not know, or knows
  # as not installed, is missing.
  local -A installed=()
  while read -r pkg; do installed[$pkg]=1; done < <(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null |
    awk '$NF == "installed" {print $1}')
  for pkg in "${wanted[@]}"; do
    [ -n "${installed[$pkg]:-}" ] || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure_and_build() {
  local dir=$1; shift
  # Configure only a new build folder or one configured with other options;
  # otherwise the build itself re-runs CMake when a CMakeLists.txt changed.
  local options="$*"
  if [ ! -f "$dir/build.ninja" ] || [ "$(cat "$dir/.orbelanto-options" 2>/dev/null)" != "$options" ]; then
    cmake -S . -B "$dir" -G Ninja "$@"
    echo "$options" > "$dir/.orbelanto-options"
  fi
  cmake --build "$dir" -j "$jobs"
}

case "$mode" in
  run)
    install_missing_packages
    configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBELANTO_TESTS=OFF
    exec build/Orbelanto
    ;;
  test)
    install_missing_packages
    configure_and_build build-test -DCMAKE_BUILD_TYPE=Debug -DORBELANTO_SANITIZE=ON -DORBELANTO_TESTS=ON -DORBELANTO_BENCH=ON
    export QT_QPA_PLATFORM=offscreen
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    ctest --test-dir build-test --output-on-failure -j "$jobs"
    ;;
  *) usage ;;
esac
