#pragma once
// What the console model shows, as text of code page 437 codes, in {column,
// row} screen coordinates.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "cases/pages.h"
#include "place.h"
#include "platform/engine/console_model.h"

// The codes of length cells from the place on to the right.
std::string TextAt(const ConsoleModel& screen, Place from, std::size_t length);

// Rows 1 to 25, each without its trailing blanks.
std::vector<std::string> Rows(const ConsoleModel& screen);

Place CursorOf(const ConsoleModel& screen);

// Every cell the same, code and colours.
bool SameCells(const ConsoleModel& left, const ConsoleModel& right);

// Rows 1 to 25 as Rows() gives them: the rows named hold their texts, every
// other row is blank.
std::vector<std::string> RowsWith(std::initializer_list<std::pair<int, std::string>> rows);

// A page of a document as Rows() gives it: its rows from row 1, the pager's
// prompt from column 10 of row 24.
std::vector<std::string> RowsOfPage(const Page& page);
