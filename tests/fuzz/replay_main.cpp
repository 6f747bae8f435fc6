// Runs a fuzz target's entry point on each file named, without libFuzzer: how
// a normal build replays the seeds and the regression cases.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool ReadWhole(const char* name, std::vector<std::uint8_t>& input) {
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) return false;
  std::uint8_t block[4096];
  std::size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) input.insert(input.end(), block, block + got);
  const bool failed = std::ferror(file) != 0;
  return std::fclose(file) == 0 && !failed;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::vector<std::uint8_t> input;
    if (!ReadWhole(argv[i], input)) {
      std::perror(argv[i]);
      return 1;
    }
    std::fprintf(stderr, "%s\n", argv[i]);
    LLVMFuzzerTestOneInput(input.data(), input.size());
  }
  std::printf("%d inputs replayed\n", argc - 1);
  return 0;
}
