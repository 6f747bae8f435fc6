#pragma once
// Ends a child of the test (or an orphan reparented to it) by its pid.
#include <sys/types.h>

// SIGTERM, then SIGKILL if it has not ended within ten seconds; reaps it.
void EndChild(pid_t pid);
