#pragma once
// A file name that may be typed at DOS's prompt as it is.
#include <string_view>

// A name of up to eight characters and an extension of up to three, of
// letters, digits and punctuation that neither DOS nor its command shell
// gives a meaning (no blank, quote, redirection, pipe, percent or switch).
bool IsPlainDosName(std::string_view name);
