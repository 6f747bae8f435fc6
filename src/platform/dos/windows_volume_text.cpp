/*
 * Finds how much of a directory's text is its root. The directory and the volume first lose a
 * trailing separator, so that they compare alike; then a drive letter, the given volume and the
 * network share are tried in that order, and the first that fits sets the root. When none fits,
 * the whole text is the root.
 */
#include "platform/dos/windows_volume_text.h"

#include <algorithm>

namespace {

std::string_view WithoutTrailingSeparator(std::string_view path) {
  if (path.size() > 1 && path.back() == '\\') path.remove_suffix(1);
  return path;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Windows names are the same whatever their letters' case.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Lower(x) == Lower(y); });
}

bool OnDriveLetter(std::string_view path) { return path.size() >= 2 && path[1] == ':' && IsLetter(path[0]); }

bool OnVolume(std::string_view path, std::string_view volume) {
  // The match must stop at the end of a name: volume "\\srv\pub" holds "\\srv\pub\x" but not
  // "\\srv\public".
  return !volume.empty() && path.size() >= volume.size() && SameName({path.data(), volume.size()}, volume) &&
         (path.size() == volume.size() || path[volume.size()] == '\\');
}

// "\\server\share" of a network path; empty for another path, and for the
// "\\?\" and "\\.\" forms, which name no share.
std::string_view ShareOf(std::string_view path) {
  if (path.size() < 3 || path[0] != '\\' || path[1] != '\\' || path[2] == '?' || path[2] == '.') return {};
  // For "\\srv\pub\x" the separators are found at 5 and 9, so the first 9 characters are the
  // share.
  const std::size_t server = path.find('\\', 2);
  if (server == std::string_view::npos || server == 2) return {};
  const std::size_t share = path.find('\\', server + 1);
  if (share == server + 1) return {};
  return share == std::string_view::npos ? path : std::string_view(path.data(), share);
}

}  // namespace

DosDirectory DosDirectoryOnVolume(std::string_view directory, std::string_view volume) {
  const std::string_view path = WithoutTrailingSeparator(directory);
  volume = WithoutTrailingSeparator(volume);
  const std::string_view share = ShareOf(path);
  std::size_t root = 0;
  if (OnDriveLetter(path))
    root = 2;
  else if (OnVolume(path, volume))
    root = volume.size();
  else if (!share.empty())
    root = share.size();
  else
    return {DirectoryText(path), path.size()};
  // root leaves out the separator, hence the 1: "C:\DOS" has root 2 and length 3. A bare "C:" gets
  // its "\" back below, so 3 holds there too.
  DosDirectory result{DirectoryText(path), root + 1};
  if (path.size() == root) result.text.Append("\\");  // at the root its "\" stays
  return result;
}
