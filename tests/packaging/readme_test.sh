#!/usr/bin/env bash
# The README is a landing page: it fits in 14,000 bytes, and every page it
# links to (the reference moved out of it) is in the tree.
# Argument: the source folder.
set -euo pipefail
source=$1
readme=$source/README.md
fail() { echo "FAIL: $*" >&2; exit 1; }

size=$(stat -c %s "$readme")
((size <= 14000)) || fail "README.md has $size bytes, more than 14,000: move reference to docs/"

# Links of the form ](path) or ](path#part), not to the web.
while IFS= read -r target; do
  [[ -e $source/${target%%#*} ]] || fail "README.md links to $target, which is not in the tree"
done < <(grep -o '](\([^)]*\))' "$readme" | sed 's/^](\(.*\))$/\1/' | grep -v '^[a-z]*:')
echo "README.md: $size bytes, every link found"
