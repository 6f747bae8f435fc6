#pragma once
// What /proc says of a process, as the tests ask it.
#include <sys/types.h>

#include <string>
#include <vector>

// Its state letter in /proc/PID/stat (R, S, T, Z ...); '?' when it is gone.
char ProcessState(pid_t pid);

// Where it sleeps, as the kernel names it ("" when it is gone).
std::string WaitChannel(pid_t pid);

// The descriptors it holds open.
int OpenFiles(pid_t pid);

// Its children, of all its threads.
std::vector<pid_t> ChildrenOf(pid_t pid);

// Every process whose parent it is, zombies included.
std::vector<pid_t> ProcessesWithParent(pid_t parent);
