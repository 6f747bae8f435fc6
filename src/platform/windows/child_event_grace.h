#pragma once
// Whose a Ctrl-C or Ctrl-Break is: the console's control handler runs on a
// thread of its own and gets an event late, so one that comes this soon after
// a child has ended was typed for the child.

constexpr unsigned long long kChildsEventsMs = 250;

// The times are GetTickCount64's; childEndedAt is 0 before the first child.
constexpr bool EventIsTheChilds(bool childRunning, unsigned long long childEndedAt, unsigned long long now) {
  return childRunning || (childEndedAt != 0 && now - childEndedAt < kChildsEventsMs);
}
