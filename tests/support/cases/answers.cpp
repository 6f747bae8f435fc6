/*
 * Holds the key sequences for both questions together with the outcome each must have. Every table
 * is a function-local static, built at the first call, so it can be used while statics of other
 * source files are still being initialised, and the returned reference stays valid until the
 * program's statics are destroyed.
 */
#include "cases/answers.h"

// One key is consumed as the answer and the rest must remain unread: in "xY" the x answers N and Y
// is left over.
const std::vector<ContinueCase>& ContinueAnswers() {
  static const std::vector<ContinueCase> cases{
      {"UpperY", Typed("Y"), 'Y', ""},
      {"LowerY", Typed("y"), 'Y', ""},
      {"UpperN", Typed("N"), 'N', ""},
      {"LowerN", Typed("n"), 'N', ""},
      {"Enter", Named(NamedKey::kEnter), 'N', ""},
      {"Escape", Named(NamedKey::kEscape), 'N', ""},
      {"Blank", Typed(" "), 'N', ""},
      {"OtherLetter", Typed("q"), 'N', ""},
      {"CedillaOfCp437", Typed("\x80"), 'N', ""},
      {"WrongKeyIsAnAnswer", Typed("xY"), 'N', "Y"},
      // A key without a character answers N with its 0; the scan code is left
      // for the menu.
      {"DownArrow", Named(NamedKey::kDown), 'N', "\x50"},
  };
  return cases;
}

// Delete is 0 and 83, the code of S, so it pages once the 0 is dropped; Down is 0 and 80, the code
// of P. After P the first question is over, so the s in "qs" is dropped and N decides.
const std::vector<OutputCase>& OutputAnswers() {
  static const std::vector<OutputCase> cases{
      {"UpperS", Typed("S"), OutputThen::kPaged},
      {"LowerS", Typed("s"), OutputThen::kPaged},
      {"DeleteIsS", Named(NamedKey::kDelete), OutputThen::kPaged},
      {"UpperPThenN", Typed("PN"), OutputThen::kNothing},
      {"LowerPThenN", Typed("pn"), OutputThen::kNothing},
      {"DownIsPThenN", Named(NamedKey::kDown) + Typed("N"), OutputThen::kNothing},
      {"UpperPThenY", Typed("PY"), OutputThen::kPrinted},
      {"LowerPThenY", Typed("py"), OutputThen::kPrinted},
      {"DownIsPThenY", Named(NamedKey::kDown) + Typed("Y"), OutputThen::kPrinted},
      {"OtherKeysDropped",
       Named(NamedKey::kEscape) + Named(NamedKey::kEnter) + Typed("qx 1") + Named(NamedKey::kUp) + Typed("S"),
       OutputThen::kPaged},
      {"OtherKeysDroppedAtTheSecond",
       Typed("P") + Named(NamedKey::kEscape) + Typed("qs") + Named(NamedKey::kEnter) + Named(NamedKey::kF1) +
           Typed("N"),
       OutputThen::kNothing},
      // Alt+F7 gives 0 and 110, n, which answers no.
      {"AltF7IsN", Typed("P") + Named(NamedKey::kAltF7), OutputThen::kNothing},
  };
  return cases;
}

// Filtered from OutputAnswers in the same order, so a new case there appears here too unless it
// prints. Of the twelve cases the three ending in Y drop out.
const std::vector<OutputCase>& OutputAnswersThatPrintNothing() {
  static const std::vector<OutputCase> cases = [] {
    std::vector<OutputCase> some;
    for (const OutputCase& c : OutputAnswers())
      if (c.then != OutputThen::kPrinted) some.push_back(c);
    return some;
  }();
  return cases;
}
