#!/usr/bin/env bash
# Fails, naming each, when a process is still running that came from the tests
# of a build tree: its program lies in the tree, its command line names a file
# there, or its working directory is one of the tree's test folders (which the
# tests run in, and their children with them). ctest runs it after every other
# test, so that whatever a test left behind shows.
#   no_process_left.sh BUILD-TREE
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 BUILD-TREE" >&2; exit 2; }
build=$(cd "$1" && pwd -P)

# This check and whatever runs it (ctest, the shell of ./test) are not left over.
ours=()
pid=$$
while [[ $pid -gt 1 ]]; do
  ours+=("$pid")
  { read -r stat <"/proc/$pid/stat"; } 2>/dev/null || break
  read -r _ pid _ <<<"${stat##*) }"  # the state, then the parent
done

left=0
for entry in /proc/[0-9]*; do
  pid=${entry#/proc/}
  [[ " ${ours[*]} " == *" $pid "* ]] && continue
  { read -r stat <"$entry/stat"; } 2>/dev/null || continue  # gone meanwhile
  read -r state parent _ <<<"${stat##*) }"
  [[ $state == Z || $parent == "$$" ]] && continue  # already ended, or this check's own helper
  program=$(readlink "$entry/exe" 2>/dev/null) || continue  # another user's, or gone
  directory=$(readlink "$entry/cwd" 2>/dev/null) || continue
  command=$(tr '\0' ' ' <"$entry/cmdline" 2>/dev/null) || continue
  if [[ $program == "$build"/* || $command == *"$build/"* || $directory == "$build"/* ]]; then
    echo "still running: pid $pid ($program, in $directory): $command"
    left=1
  fi
done
[[ $left -eq 0 ]] && echo "no process of the tests is left"
exit "$left"
