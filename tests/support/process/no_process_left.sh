#!/usr/bin/env bash
# Fails, naming each, when a process is still running whose program or command
# line lies in the build tree or the tests' folder: ctest runs it after every
# other test, so that what any test left behind shows.
#   no_process_left.sh BUILD-TREE TESTS-FOLDER
set -euo pipefail
[[ $# -eq 2 ]] || { echo "usage: $0 BUILD-TREE TESTS-FOLDER" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
tests=$(cd "$2" && pwd -P)

# This check and whatever runs it (ctest, the shell of ./test) are not left over.
ours=()
pid=$$
while [[ $pid -gt 1 ]]; do
  ours+=("$pid")
  pid=$(awk '{print $4}' "/proc/$pid/stat" 2>/dev/null) || break
done

left=0
for entry in /proc/[0-9]*; do
  pid=${entry#/proc/}
  [[ " ${ours[*]} " == *" $pid "* ]] && continue
  state=$(sed 's/.*) //' "$entry/stat" 2>/dev/null | cut -d' ' -f1) || continue
  [[ $state == Z ]] && continue  # already ended, waiting to be reaped
  program=$(readlink "$entry/exe" 2>/dev/null) || continue  # another user's, or gone
  command=$(tr '\0' ' ' <"$entry/cmdline" 2>/dev/null) || continue
  if [[ $program == "$build"/* || $command == *"$build/"* || $command == *"$tests/"* ]]; then
    echo "still running: pid $pid ($program): $command"
    left=1
  fi
done
[[ $left -eq 0 ]] && echo "no process of the tests is left"
exit "$left"
