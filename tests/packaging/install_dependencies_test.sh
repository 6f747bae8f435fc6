#!/usr/bin/env bash
# scripts/install-dependencies on a PATH of the test's own: stand-ins for
# dpkg-query (which says installed only what INSTALLED lists, or every package
# for "all"), id, apt-get and sudo (which log their calls), beside the real
# tools that a case has.
# Argument: the script.
set -euo pipefail
script=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kirovex-dependencies-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $case_name: $*" >&2; failures=$((failures + 1)); }

run_packages="g++ cmake ninja-build pkg-config libncurses-dev cups-client"
all_tools="cmake ninja g++ pkg-config"

stand_in() {  # name, body
  printf '#!%s\n%s\n' "$(command -v bash)" "$2" >"$bin/$1"
  chmod +x "$bin/$1"
}

# One case: name, mode, uid, installed packages, tools on PATH, sudo (yes/no),
# dpkg-query (yes/no), expected status, expected stderr (a pattern), expected
# calls.
check() {
  case_name=$1 mode=$2 uid=$3 installed=$4 tools=$5 sudo=$6 dpkg=$7 status=$8 errors=$9 calls=${10}
  bin=$scratch/$case_name
  mkdir -p "$bin"
  for tool in grep basename env $tools; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
  stand_in id "echo $uid"
  stand_in apt-get 'echo "apt-get $*" >>"$CALLS"'
  [[ $sudo == yes ]] && stand_in sudo 'echo "sudo $1" >>"$CALLS"; exec "$@"'
  [[ $dpkg == yes ]] && stand_in dpkg-query \
    'for p in $INSTALLED; do [[ $p == all || $p == "${!#}" ]] && { printf "install ok installed"; exit 0; }; done; exit 1'
  local code=0
  PATH=$bin INSTALLED=$installed CALLS=$bin.calls "$(command -v bash)" "$script" "$mode" \
    >"$bin.out" 2>"$bin.err" || code=$?
  touch "$bin.calls"
  [[ $code == "$status" ]] || fail "status $code, expected $status; stderr: $(cat "$bin.err")"
  # shellcheck disable=SC2053 # a pattern where a case lists only some packages
  [[ $(cat "$bin.err") == $errors ]] || fail "stderr:
$(cat "$bin.err")
expected:
$errors"
  [[ $(cat "$bin.calls") == "$calls" ]] || fail "calls:
$(cat "$bin.calls")
expected:
$calls"
}

ask() {  # what is missing, the command
  printf '%s\n%s\n%s\n%s' "install-dependencies: missing: $1" \
    "Installing needs root, and this user is not root and has no sudo. Ask an administrator to run:" \
    "  $2" "then run this again."
}

check nothing_installed run 1000 "" "$all_tools" no yes 1 \
  "$(ask "the Debian packages $run_packages" "apt-get install --no-install-recommends $run_packages")" ""
check some_installed run 1000 "g++ cmake ninja-build pkg-config" "$all_tools" no yes 1 \
  "$(ask "the Debian packages libncurses-dev cups-client" \
         "apt-get install --no-install-recommends libncurses-dev cups-client")" ""
check test_packages_too test 1000 "$run_packages" "$all_tools" no yes 1 \
  "$(ask "the Debian packages googletest libgtest-dev libvterm-dev *" \
         "apt-get install --no-install-recommends googletest libgtest-dev libvterm-dev *")" ""
check everything_there run 1000 "$run_packages" "$all_tools" no yes 0 "" ""
check tools_not_on_path run 1000 "$run_packages" "g++ pkg-config" no yes 1 \
  "install-dependencies: these commands are not on PATH:
  cmake (Debian package cmake)
  ninja (Debian package ninja-build)
Install them, or put their folder on PATH (now: $scratch/tools_not_on_path), then run this again." ""
check installed_as_root run 0 "g++ cmake" "$all_tools" no yes 0 "" \
  "apt-get update -qq
apt-get install -y -qq --no-install-recommends ninja-build pkg-config libncurses-dev cups-client"
check installed_through_sudo run 1000 "g++ cmake" "$all_tools" yes yes 0 "" \
  "sudo apt-get
apt-get update -qq
sudo env
apt-get install -y -qq --no-install-recommends ninja-build pkg-config libncurses-dev cups-client"
check clang_not_on_path test 1000 all "$all_tools" no yes 1 \
  "install-dependencies: these commands are not on PATH:
  clang (Debian package clang)
Install them, or put their folder on PATH (now: $scratch/clang_not_on_path), then run this again." ""
check not_debian run 1000 "" "$all_tools" no no 0 \
  "install-dependencies: no dpkg-query, so no Debian packages are checked or installed." ""
check not_debian_without_a_compiler run 1000 "" "cmake ninja pkg-config" no no 1 \
  "install-dependencies: no dpkg-query, so no Debian packages are checked or installed.
install-dependencies: these commands are not on PATH:
  g++ (Debian package g++)
Install them, or put their folder on PATH (now: $scratch/not_debian_without_a_compiler), then run this again." ""

# Each missing package is named once, whichever of the lists share it.
for mode in test bench windows; do
  check "each_once_$mode" "$mode" 1000 "" "$all_tools" no yes 1 "*" ""
  twice=$(sed -n '1s/^install-dependencies: missing: the Debian packages //p' "$bin.err" | tr ' ' '\n' |
    sort | uniq -d)
  [[ -z $twice ]] || fail "named more than once: $twice"
done

[[ $failures -eq 0 ]] || exit 1
echo "install-dependencies explains itself in every case"
