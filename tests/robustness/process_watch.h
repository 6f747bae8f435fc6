#pragma once
// Watching a process of the test from /proc without reading its terminal:
// for the waits while the terminal must stay unread.
#include <sys/types.h>

#include <functional>
#include <string>

// The state letter of /proc/PID/stat ('R', 'S', 'T', 'Z', ...); '?' when gone.
char ProcessState(pid_t pid);

// Where the process sleeps in the kernel (/proc/PID/wchan).
std::string WaitChannel(pid_t pid);

// Polls the condition every 10 ms; false when the bound passes.
bool WaitUnread(const std::function<bool()>& condition, double seconds = 10);
