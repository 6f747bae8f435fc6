#pragma once
// Ends a child of the test (or an orphan reparented to it) by its pid.
#include <sys/types.h>

#include <string_view>

// SIGTERM, then SIGKILL if it has not ended within ten seconds; reaps it.
void EndChild(pid_t pid);

// Writes all the bytes to a descriptor, waiting while a non-blocking one is full.
void WriteAll(int fd, std::string_view bytes, const char* what);
