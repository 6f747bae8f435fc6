#pragma once
// What a run in the DOS emulator came to, from the files it leaves: the exec
// helper's RESULT and the emulator's own log. The emulator's exit status
// says nothing: it is 0 whatever happened.
#include <cstddef>
#include <string_view>

// The bytes of RESULT that are read: "R" and the program's return code once
// it ran, "E" and DOS's error code when DOS refused to start it.
constexpr std::size_t kDosboxResultSize = 2;
// The end of the log that is read: the emulator's last words are there.
constexpr std::size_t kDosboxLogTail = 4096;

// LastDosError of the run from RESULT's bytes: 0 when the program ran, DOS's
// code when DOS refused it, -1 without a result (the emulator ended first:
// closed by the user, or it never got so far).
int DosboxResult(std::string_view result);

// Why the emulator gave up, from the end of its log ("Exit to error: ..."
// without the words before it); empty when it did not.
std::string_view DosboxStartFailure(std::string_view logTail);
