#pragma once
// What interrupt_vectors.cpp gives beyond the face of the same name: the
// signal dispositions a child needs, kept with the rest of them. Only the
// child process helper uses them.

// Between fork and exec: the dispositions saved at the start, and with
// deafToKeyboard Ctrl-C and Ctrl-\ ignored.
void ApplySavedVectorsInChild(bool deafToKeyboard);

// A program that the terminal's stop stopped stops the system too, as the
// user's disposition of before the start says; returns after fg.
void StopAfterTheChild();
