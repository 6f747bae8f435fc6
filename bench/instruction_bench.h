#pragma once
// Instructions (valgrind's callgrind, repeatable on a noisy machine) for one
// menu pass and for one document page: the difference between a run with many
// and a run with few, divided by the difference in passes or pages.
struct InstructionFigures {
  double perMenuPass = 0;      // the menu, the registration notice, back
  double perDocumentPage = 0;  // a key at the pager's prompt and the next page
};

InstructionFigures CountInstructions(int repeats);
