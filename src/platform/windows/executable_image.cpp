#include "platform/seam/executable_image.h"

#include "platform/windows/windows_api.h"

// Start of the executable's image, from the linker.
extern "C" IMAGE_DOS_HEADER __ImageBase;

std::uint32_t OffsetInExecutable(const void* address) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address) -
                                    reinterpret_cast<std::uintptr_t>(&__ImageBase));
}
