#pragma once
// Places in the running executable, as the runtime error report names them.
#include <cstdint>

// The address's offset from the start of the executable's image: the same
// from run to run.
std::uint32_t OffsetInExecutable(const void* address);
