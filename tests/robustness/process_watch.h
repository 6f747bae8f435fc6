#pragma once
// Watching a process of the test from /proc without reading its terminal:
// for the waits while the terminal must stay unread.
#include <functional>

#include "process/process_facts.h"

// Polls the condition every 10 ms; false when the bound passes.
bool WaitUnread(const std::function<bool()>& condition, double seconds = 10);
