/*
 * Describes as data how a run can end: a setting, the steps to a screen, the stop, and the status
 * and text expected afterwards. AllStopPaths builds the table on its first call from the shared
 * steps and the ByKeys and BySignal helpers, and takes one report from the refused starts.
 * StopPaths then picks copies from it by name.
 */
#include "cases/stop_paths.h"

#include <algorithm>
#include <csignal>
#include <stdexcept>
#include <utility>

#include "cases/refused_starts.h"
#include "system_texts.h"

namespace {

// A place is column, then row: {18, 10} is column 18 of row 10.
const StopStep kOutputQuestionOfO{Typed("O"), {18, 10}, kOutputQuestion};
const StopStep kOutputQuestionOfD{Typed("D"), {18, 10}, kOutputQuestion};

}  // namespace

StopAct ByKeys(CaseKeys keys) { return {StopBy::kKeys, std::move(keys)}; }
// The keys stay empty here, as the signal stays 0 in ByKeys.
StopAct BySignal(int signal) { return {StopBy::kSignal, {}, signal}; }

const std::vector<StopPathCase>& AllStopPaths() {
  // An ending sets exitCode or signal and leaves the other at -1, so the two kinds stay distinct.
  // Exit code 5 and RefusedStartReport(5) must name the same DOS error; that call throws if its
  // table lacks the code. The last case's report holds an address, so lastText stops before it and
  // the expression accepts four hex digits on either side of the colon.
  static const std::vector<StopPathCase> cases{
      {"ExitAtTheRoot",
       StopSetting::kAtTheRoot,
       {},
       ByKeys(Typed("E")),
       {.exitCode = 0},
       {1, 1},
       kExitReturnLine},
      {"ExitFromAProgramDirectory",
       StopSetting::kDisk,
       {},
       ByKeys(Typed("e")),
       {.exitCode = 0},
       {1, 7},
       kExitRunLine},
      {"StartErrorReport",
       StopSetting::kUnreadableProgram,
       {},
       ByKeys(Typed("2")),
       {.exitCode = 5},
       {1, 1},
       RefusedStartReport(5)},
      {"RuntimeErrorOfAMissingDocument",
       StopSetting::kDisk,
       {kOutputQuestionOfO},
       ByKeys(Typed("S")),
       {.exitCode = 2},
       {1, 1},
       "Runtime error 002 at "},
      {"CtrlCAtTheOutputQuestion",
       StopSetting::kDisk,
       {kOutputQuestionOfD},
       ByKeys(Named(NamedKey::kCtrlC)),
       {.exitCode = 255},
       {19, 10},
       "Print Documentation to S)creen or P)rinter? ^C"},
      {"SigtermAtTheMenu",
       StopSetting::kDisk,
       {},
       BySignal(SIGTERM),
       {.signal = SIGTERM},
       {27, 4},
       kMenuTitle},
      {"SigtermAtAPagerPrompt",
       StopSetting::kLongDocument,
       {kOutputQuestionOfD, {Typed("S"), {10, 24}, kMorePrompt}},
       BySignal(SIGTERM),
       {.signal = SIGTERM},
       {10, 24},
       kMorePrompt},
      {"SighupAtTheRegistrationNotice",
       StopSetting::kDisk,
       {{Typed("R"), {22, 5}, kRegistrationTitle}},
       BySignal(SIGHUP),
       {.signal = SIGHUP},
       {22, 5},
       kRegistrationTitle},
      {"SigquitFromOutside",
       StopSetting::kDisk,
       {},
       BySignal(SIGQUIT),
       {.signal = SIGQUIT},
       {27, 4},
       kMenuTitle},
      {"CrashInsideTheSystem",
       StopSetting::kProgramThatCrashesOnKey,
       {{Typed("T"), {27, 5}, kSupportTitle}},
       {StopBy::kCrashingKey},
       {.signal = SIGSEGV},
       {27, 5},
       kSupportTitle},
      {"TerminalHungUp", StopSetting::kDisk, {}, {StopBy::kHangUp}, {.signal = SIGHUP}, {0, 0}, ""},
      {"KeyboardAtEndOfFile",
       StopSetting::kKeyboardNotATerminal,
       {},
       {StopBy::kEndOfInput},
       {.exitCode = 161},
       {48, 22},
       "Runtime error 161 at ",
       "Runtime error 161 at [0-9A-F]{4}:[0-9A-F]{4}\\.\r\n"},
  };
  return cases;
}

// No names give no cases, and a name given twice gives two copies.
std::vector<StopPathCase> StopPaths(const std::vector<std::string>& names) {
  std::vector<StopPathCase> chosen;
  for (const std::string& name : names) {
    // Compares the name member alone and stops at the first match, so a second case of the same
    // name could not be reached.
    const auto found = std::ranges::find(AllStopPaths(), name, &StopPathCase::name);
    if (found == AllStopPaths().end()) throw std::invalid_argument("no stop path is named " + name);
    chosen.push_back(*found);
  }
  return chosen;
}
