#pragma once
// Every failure says why: after the system's own report, which stays exact,
// one line on standard error names the cause in the user's terms, such as
// "kirovex: cat.doc: no such file in /home/ann (...)".
#include <initializer_list>
#include <string_view>

// Notes why the system is about to stop: the parts joined after "kirovex: ",
// each control code shown as "?", cut to one line of a bounded length. The
// last reason noted is the one written, by every stop, after its report.
void NoteFailureReason(std::initializer_list<std::string_view> parts);

// For the stops, after their report: the noted reason, once. Async-signal-safe.
void WriteFailureReason();
