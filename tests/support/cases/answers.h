#pragma once
// The answers of the key questions: the continue question before a program
// starts on a terminal without colours, and the screen-or-printer question
// with the printer-ready one after it.
#include <string>
#include <vector>

#include "cases/keys.h"

// The first key is the answer: Y or y runs the program, any other key is no.
struct ContinueCase {
  const char* name;
  CaseKeys keys;
  char answer;            // 'Y' or 'N'
  std::string codesLeft;  // what the menu reads next, as PcCodes gives it
};
const std::vector<ContinueCase>& ContinueAnswers();

// S pages the document, P asks whether the printer is ready, and Y then
// prints it; other keys are dropped, the 0 of a key without a character too,
// whose scan code then counts.
enum class OutputThen { kPaged, kPrinted, kNothing };
struct OutputCase {
  const char* name;
  CaseKeys keys;
  OutputThen then;
};
const std::vector<OutputCase>& OutputAnswers();
// Those that print nothing, for a tier without a printer.
const std::vector<OutputCase>& OutputAnswersThatPrintNothing();
