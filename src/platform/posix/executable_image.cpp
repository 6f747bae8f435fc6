#include "platform/seam/executable_image.h"

// Start of the executable's image, from the linker.
extern "C" const char __executable_start;

std::uint32_t OffsetInExecutable(const void* address) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                    reinterpret_cast<std::uintptr_t>(&__executable_start));
}
