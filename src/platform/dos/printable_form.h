#pragma once
// What the print spooler gets for a line of code page 437.
#include <cstddef>
#include <string_view>

// The longest form of a line of the given length.
constexpr std::size_t PrintableFormCapacity(std::size_t length) { return 3 * length; }

// Codes 0 to 127 go as they are: ASCII, its control codes included, so that a
// tab prints as a tab, a form feed feeds the form and DEL is the printer's
// DEL. Codes 128 to 255 become the UTF-8 of their characters. Writes into out
// (room for PrintableFormCapacity of the text's length) and returns the count.
std::size_t PrintableForm(std::string_view text, char* out);
