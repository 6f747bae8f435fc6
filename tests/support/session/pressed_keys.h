#pragma once
// The keys of a table of cases, pressed on a terminal's keyboard: characters
// as the glyphs of their code page 437 codes, named keys as the keys.
#include "cases/keys.h"
#include "terminal/terminal_session.h"

void Press(TerminalSession& session, const CaseKeys& keys);
