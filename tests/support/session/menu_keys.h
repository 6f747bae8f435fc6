#pragma once
// The menu's keys beyond the plain upper-case letters, each with the screen it
// leads to: lower case, and keys whose scan code is the code of a menu letter.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "place.h"
#include "terminal/terminal_session.h"

struct KeyCase {
  std::string name;
  std::function<void(TerminalSession&)> press;
  Place shows;  // where the screen that the key leads to shows its text
  std::string text;
};

const std::vector<KeyCase>& MenuEdgeKeys();
