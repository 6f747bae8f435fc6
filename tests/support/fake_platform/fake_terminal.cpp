// The terminal under the real console: the screen it shows is recorded, keys
// come from the script (0 and the next code are a key without a character),
// and the break and the faults are the scenario's to set.
#include "fake_platform/fake_platform.h"
#include "platform/dos_codes.h"
#include "platform/program_stop.h"
#include "platform/seam/terminal.h"

void StartTerminal() {}

void ShowOnTerminal(ConsoleModel& model) {
  if (Fake.screenWriteFails) {
    PendingIoError = kWriteFault;
    return;
  }
  Fake.shownScreen = model;
}

KeyRead ReadKeyShowingScreen(ConsoleModel& model) {
  if (Fake.breakRequested) return {KeyRead::Kind::kBreak};
  ShowOnTerminal(model);
  if (PendingIoError != 0) return {KeyRead::Kind::kFault};
  if (Fake.keys.empty()) {
    if (!Fake.keyboardGoesAway) throw KeysRanOut{};
    PendingIoError = kReadFault;
    return {KeyRead::Kind::kFault};
  }
  Fake.screensAtKeyReads.push_back(model);
  PcKey key = CharacterKey(Fake.keys.front());
  Fake.keys.pop_front();
  if (key.code == 0 && !Fake.keys.empty()) {
    key = ScanCodeKey(Fake.keys.front());
    Fake.keys.pop_front();
  }
  if (IsCtrlBreak(key)) return {KeyRead::Kind::kBreak};
  return {KeyRead::Kind::kKey, key};
}

bool BreakRequested() { return Fake.breakRequested; }

// The fake's programs and stops need no terminal of their own.
void HandOverTerminal() {}

void TakeBackTerminal() {}

void RestoreTerminal() {}
