#include "platform/seam/dos_file_names.h"

#include <cstring>

// Windows file systems find names without regard to case themselves.
void FindDosFile(std::string_view name, char (&found)[kDosNameCapacity]) {
  const std::size_t length = name.size() < kDosNameCapacity - 1 ? name.size() : kDosNameCapacity - 1;
  std::memcpy(found, name.data(), length);
  found[length] = '\0';
}
