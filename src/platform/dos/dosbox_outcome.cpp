/*
 * Turns the two traces of a run into an error number and a reason.
 */
#include "platform/dos/dosbox_outcome.h"

int DosboxResult(std::string_view result) {
  if (result.size() != kDosboxResultSize) return -1;
  // Unsigned, so that a code of 255 stays 255 and is not taken for -1, no result.
  if (result[0] == 'E') return static_cast<unsigned char>(result[1]);
  return result[0] == 'R' ? 0 : -1;
}

std::string_view DosboxStartFailure(std::string_view logTail) {
  constexpr std::string_view kExitToError = "Exit to error:";
  const std::size_t at = logTail.rfind(kExitToError);
  if (at == std::string_view::npos) return {};
  std::string_view said = logTail;
  said.remove_prefix(at + kExitToError.size());
  const std::size_t end = said.find_first_of("\r\n");
  if (end != std::string_view::npos) said.remove_suffix(said.size() - end);
  while (said.starts_with(' ')) said.remove_prefix(1);
  // Empty means no failure, so a message without words gets these instead.
  return said.empty() ? std::string_view("no reason given") : said;
}
