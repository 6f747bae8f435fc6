#pragma once
// The technical-support and registration notices: a fixed text on a blue
// panel inside the frame, ended by any key.
void ShowSupportNotice();
void ShowRegistrationNotice();
