#pragma once
// The menu's keys, each with the screen it leads to, and the keys it rejects.
#include <string>
#include <vector>

#include "cases/keys.h"
#include "place.h"

struct MenuKeyCase {
  std::string name;
  CaseKeys keys;
  Place shows;  // where the screen that the keys lead to shows its text
  std::string text;
};

// Every letter's screen, in upper and lower case and by the keys whose scan
// code is the letter's code, a scan code left by a notice's key included.
const std::vector<MenuKeyCase>& AllMenuKeys();
// Those beyond the plain upper-case letters: lower case, and keys whose scan
// code is the code of a menu letter.
const std::vector<MenuKeyCase>& MenuEdgeKeys();

// Keys that are no menu key, by character or by scan code: the menu takes
// them without a change.
const CaseKeys& RejectedAllMenuKeys();
// Those without Escape, for a console that reads an Escape sharing a read
// with the next key as one key with it.
const CaseKeys& RejectedMenuKeysWithoutEscape();
