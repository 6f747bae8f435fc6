#!/usr/bin/env bash
# The program links no C++ exception runtime: neither the build's program nor,
# when a cmake and the source tree are given, one of a plain Debug configure
# (no preset, no flags), which builds without the optimiser that hides a
# range-checked call.
# Arguments: nm, the build's program, then optionally cmake, the source tree
# and the build's toolchain file.
set -euo pipefail
nm=$1 program=$2 cmake=${3:-} source=${4:-} toolchain=${5:-}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kirovex-exceptions-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0

# A throw, or a function whose unwinding needs the runtime's personality (v0 on
# Unix, seh0 for mingw-w64).
check() {  # what, program
  local found
  found=$("$nm" "$2" | grep -E '(^| )_?_(_cxa_throw|_gxx_personality_(v0|seh0|sj0))$' || true)
  if [[ -n $found ]]; then
    echo "FAIL: $1 ($2) links the exception runtime:" >&2
    echo "$found" >&2
    failures=$((failures + 1))
  fi
}

check "the build's program" "$program"
if [[ -n $cmake ]]; then
  configure=(-S "$source" -B "$scratch/debug" -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=OFF)
  [[ -n $toolchain ]] && configure+=(-DCMAKE_TOOLCHAIN_FILE="$toolchain")
  if "$cmake" "${configure[@]}" >"$scratch/configure.log" 2>&1 &&
    "$cmake" --build "$scratch/debug" --target kirovex -j 4 >"$scratch/build.log" 2>&1; then
    check "a plain Debug build's program" "$scratch/debug/src/$(basename "$program")"
  else
    echo "FAIL: a plain Debug build did not build:" >&2
    cat "$scratch/configure.log" "$scratch/build.log" >&2
    failures=$((failures + 1))
  fi
fi
exit $((failures > 0))
