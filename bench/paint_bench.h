#pragma once
// Bytes and write calls of the program's first menu paint and of the repaint
// after a notice, against the shortest plain encoding of the same screen
// change, under xterm-256color.
#include <string>
#include <vector>

struct FlushFigures {
  long bytes = 0;
  int writes = 0;
  long plainMinimum = 0;  // ShortestPlainEncoding of the same change
};

struct PaintFigures {
  std::string term;
  bool trueColour;
  FlushFigures firstPaint;
  FlushFigures repaintAfterNotice;
};

std::vector<PaintFigures> MeasurePaintCost();
