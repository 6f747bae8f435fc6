#!/usr/bin/env bash
# cmake/CheckLayers.cmake on a copy of src/: the copy as it is passes, and one
# planted include or system name for each row fails it, naming the file.
# Arguments: cmake, the check, src/.
set -euo pipefail
cmake=$1 check=$2 source=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kirovex-layers-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0

run_check() { "$cmake" -DSOURCE_DIR="$1" -P "$check" >"$scratch/out" 2>&1; }

cp -r "$source" "$scratch/clean"
run_check "$scratch/clean" || { echo "FAIL: src/ as it is: $(cat "$scratch/out")" >&2; failures=1; }

# One case: name, file under src/, the line planted in it.
plant() {
  local name=$1 file=$2 line=$3 tree=$scratch/$1
  cp -r "$source" "$tree"
  printf '%s\n' "$line" >>"$tree/$file"
  if run_check "$tree"; then
    echo "FAIL: $name: the check passed" >&2
    failures=$((failures + 1))
  elif ! grep -qF "src/$file" "$scratch/out"; then
    echo "FAIL: $name: src/$file not named: $(cat "$scratch/out")" >&2
    failures=$((failures + 1))
  fi
}

plant menu_system_header docs/printing.cpp '#include <unistd.h>'
plant menu_seam docs/printing.cpp '#include "platform/seam/console_screen.h"'
plant menu_engine shell/frame.cpp '#include "platform/engine/console_model.h"'
plant menu_twin launcher/program_launch.cpp '#include "platform/posix/child_process.h"'
plant menu_system_name screens/notices.cpp '#ifdef _WIN32'
plant dos_system_header platform/dos/printed_pages.cpp '#include <unistd.h>'
plant dos_face_call platform/dos/printed_pages.cpp '#include "platform/text_reader.h"'
plant dos_seam platform/dos/unix_path_text.cpp '#include "platform/seam/terminal.h"'
plant engine_system_header platform/engine/cp437.cpp '#include <fcntl.h>'
plant engine_face platform/engine/key_decoder.cpp '#include "platform/dos_codes.h"'
plant engine_dos platform/engine/console_model.h '#include "platform/dos/printable_form.h"'
plant platform_system_header platform/console.cpp '#include <termios.h>'
plant platform_system_name platform/program_stop.cpp '#if defined(_WIN32)'
plant seam_twin platform/seam/console_screen.cpp '#include "platform/posix/write_all.h"'
plant twin_part platform/posix/terminal.cpp '#include "shell/frame.h"'
exit $((failures > 0))
