#pragma once
// The console's one screen model, apart from the console operations so that
// the stops can show it without going through them.
#include "platform/console.h"
#include "platform/engine/console_model.h"

extern ConsoleModel ConsoleScreen;
