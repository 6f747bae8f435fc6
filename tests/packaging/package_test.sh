#!/usr/bin/env bash
# Builds the Debian package from this build, unpacks it into a scratch root as
# dpkg would install it, and tries what it installed.
# Arguments: cpack, the build's CPackConfig.cmake, the expected version.
set -euo pipefail
cpack=$1 config=$2 version=$3

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kirovex-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cpack" -G DEB --config "$config" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$scratch"/out/*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}

# The control fields.
field() { dpkg-deb --field "$deb" "$1"; }
[[ $(field Package) == kirovex ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version: $(field Version)"
[[ $(field Recommends) == *cups-client* ]] || fail "Recommends: $(field Recommends)"

# What a distribution asks of a package: lintian, with its default profile,
# finds no error and no warning; and, among its informational tags, none of
# hardening: the build takes Debian's flags (PIE, relro, bind-now, fortify,
# the stack protector).
lintian --display-info --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 ||
  { cat "$scratch/lintian.log" >&2; fail "lintian found errors or warnings"; }
! grep -E '^[A-Z]: [^ ]+: hardening-' "$scratch/lintian.log" >&2 ||
  fail "lintian found the hardening tags above"

root=$scratch/root
dpkg -x "$deb" "$root"

# Every shared library that an installed program needs comes from a package
# that the package depends on, so that apt brings it.
depends=", $(field Depends),"
while IFS= read -r -d '' file; do
  [[ $(head -c 4 "$file") == $'\x7fELF' ]] || continue
  for soname in $(readelf --dynamic "$file" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    owners=$(dpkg --search "*/$soname" 2>/dev/null | sed -n 's/^\([^:,]*\)[:,].*/\1/p' | sort -u)
    [[ -n $owners ]] || fail "no package provides $soname, needed by ${file#"$root"}"
    declared=
    for owner in $owners; do [[ $depends == *", $owner"[\ ,]* ]] && declared=$owner; done
    [[ -n $declared ]] || fail "Depends lacks ${owners//$'\n'/ or } for $soname of ${file#"$root"}: $depends"
  done
done < <(find "$root" -type f -perm -u+x -print0)

# The copyright file in Debian's machine-readable form: the code under the
# MIT licence (Expat, as Debian names it), its text in full.
copyright=$root/usr/share/doc/kirovex/copyright
[[ -f $copyright ]] || fail "no usr/share/doc/kirovex/copyright"
[[ $(head -n 1 "$copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
  fail "the copyright file is not in the machine-readable format: $(head -n 1 "$copyright")"
[[ $(sed -n 's/^License: *//p' "$copyright" | sort -u) == Expat ]] ||
  fail "the copyright file's licences: $(grep '^License:' "$copyright")"
grep -q '^ Permission is hereby granted, free of charge' "$copyright" &&
  grep -q '^ SOFTWARE\.$' "$copyright" || fail "the copyright file lacks the licence's full text"

# The installed program answers, without a terminal.
kirovex=$root/usr/bin/kirovex
[[ -x $kirovex ]] || fail "no executable usr/bin/kirovex"
answer=$("$kirovex" --version </dev/null) || fail "--version exited with $?"
[[ ${answer%%$'\n'*} == "kirovex $version" ]] || fail "--version said: $answer"
# Its help names the disk where the package put it, and no other folder.
help=$("$kirovex" --help </dev/null) || fail "--help exited with $?"
[[ $(grep -o '[^ ]*/kirovex/disk' <<<"$help" | sort -u) == /usr/lib/kirovex/disk ]] ||
  fail "--help names another disk folder than /usr/lib/kirovex/disk: $help"

# The manual page is installed and formats without a warning.
page=$root/usr/share/man/man1/kirovex.1.gz
[[ -f $page ]] || fail "no usr/share/man/man1/kirovex.1.gz"
warnings=$(gzip -dc "$page" | groff -man -Tutf8 -ww -z 2>&1) || fail "groff failed: $warnings"
[[ -z $warnings ]] || fail "the manual page has warnings: $warnings"
gzip -dc "$page" | grep -q '^kirovex \\- ' || fail "the manual page has no NAME line"

# The demo disk: the two documents and six programs that run.
disk=$root/usr/lib/kirovex/disk
for document in cat.doc DISK.DOC; do
  [[ -f $disk/$document ]] || fail "no $document on the installed disk"
done
for program in ZOB-RIN TUMEX HALBROK FERRIX DRAVENOX QXLOB; do
  [[ -x $disk/$program.EXE ]] || fail "no executable $program.EXE on the installed disk"
  # The end of the input counts as the key that ends a demo.
  timeout 20 "$disk/$program.EXE" </dev/null >/dev/null || fail "$program.EXE exited with $?"
done

# The installed menu runs on a copy of the installed disk: E leaves it.
cp -r "$disk" "$scratch/disk"
screen=$(cd "$scratch/disk" && printf E | TERM=xterm LANG=C.UTF-8 timeout 20 "$kirovex") ||
  fail "the installed menu exited with $?"
[[ $screen == *"THE KIRO*VEX PROGRAM MENU"* ]] || fail "no menu: $screen"
[[ $screen == *"Then type KIROVEX <ENTER> to run programs"* ]] || fail "no exit instructions: $screen"
echo "package $(basename "$deb") installs and runs"
