// Telling a DOS program from its first bytes, on small images of each kind
// of executable, and the names that may be typed at DOS's prompt.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>

#include <cstdio>
#endif

#include "case_name.h"
#include "platform/dos/dos_program_image.h"
#include "platform/dos/plain_dos_name.h"

namespace {

using ::PrintTo;

void PutWord(std::string& image, std::size_t at, std::uint32_t value) {
  image[at] = static_cast<char>(value & 0xFF);
  image[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

struct MzLayout {
  const char* signature = "MZ";
  std::uint32_t relocations = 0;
  std::uint32_t relocationTable = 0x40;
  std::uint32_t newHeader = 0x80;  // e_lfanew
  std::string_view atNewHeader{};  // the bytes written there
  std::size_t size = 0x100;
};

std::string Mz(const MzLayout& layout) {
  std::string image(layout.size, '\0');
  image.replace(0, 2, layout.signature);
  PutWord(image, 0x06, layout.relocations);
  PutWord(image, 0x18, layout.relocationTable);
  PutWord(image, 0x3C, layout.newHeader & 0xFFFF);
  PutWord(image, 0x3E, layout.newHeader >> 16);
  // What does not fit is cut at the end of the file.
  if (layout.newHeader < image.size())
    image.replace(layout.newHeader, layout.atNewHeader.size(),
                  layout.atNewHeader.substr(0, image.size() - layout.newHeader));
  return image;
}

// A new-format header: its signature, then zeros, with one byte set.
std::string NewHeader(std::string_view signature, std::size_t at = 0, char value = 0) {
  std::string header(kNewHeaderSize, '\0');
  header.replace(0, signature.size(), signature);
  if (at != 0) header[at] = value;
  return header;
}

struct ImageCase {
  const char* name;
  std::string image;
  bool dos;
};

class ProgramImage : public ::testing::TestWithParam<ImageCase> {};

// As the system's twins read a file: its start, then the new header where
// the start says there is one.
TEST_P(ProgramImage, IsDosProgram) {
  const std::string& image = GetParam().image;
  const std::string_view file(image);
  const std::string_view start = file.substr(0, kDosHeaderSize);
  const std::uint32_t offset = NewHeaderOffset(start, file.size());
  const std::string_view header = offset == 0 ? std::string_view() : file.substr(offset, kNewHeaderSize);
  EXPECT_EQ(IsDosProgram(start, header), GetParam().dos);
}

#ifdef _WIN32
// Windows's own answer for the same file: the same. Wine 8's GetBinaryTypeW
// is cruder on these, and the byte rule decides: it takes no ZM and no MZ
// shorter than its header for DOS, reads e_lfanew over relocations, calls
// LX, W3, W4 and a driver's LE DOS, and Borland's NE OS/2's.
constexpr std::string_view kWineDiffers[] = {"ZmSignature",
                                             "OnlyTheSignature",
                                             "RelocationsWhereTheFieldIs",
                                             "BorlandDosNe",
                                             "NeCutBeforeItsTarget",
                                             "Os2Lx",
                                             "WindowsW3",
                                             "WindowsW4",
                                             "WindowsDriverLe"};

TEST_P(ProgramImage, WindowsAgrees) {
  for (const std::string_view name : kWineDiffers)
    if (name == GetParam().name) GTEST_SKIP() << "wine 8's GetBinaryTypeW differs here";
  wchar_t folder[MAX_PATH], file[MAX_PATH];
  ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
  ASSERT_NE(GetTempFileNameW(folder, L"kvx", 0, file), 0u);
  const HANDLE handle =
      CreateFileW(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(handle, GetParam().image.data(), static_cast<DWORD>(GetParam().image.size()), &written, nullptr);
  CloseHandle(handle);
  DWORD type = 0;
  const bool known = GetBinaryTypeW(file, &type);
  DeleteFileW(file);
  EXPECT_EQ(known && type == SCS_DOS_BINARY, GetParam().dos)
      << "GetBinaryTypeW: " << known << ", type " << type;
}
#endif

INSTANTIATE_TEST_SUITE_P(
    , ProgramImage,
    ::testing::Values(
        ImageCase{"PlainMz", Mz({.newHeader = 0}), true},
        ImageCase{"ZmSignature", Mz({.signature = "ZM", .newHeader = 0}), true},
        ImageCase{"OnlyTheSignature", "MZ", true},
        // Old linkers leave code or data where e_lfanew would be.
        ImageCase{"JunkAtNewHeader", Mz({.atNewHeader = "\xB8\x01\x4C\xCD\x21"}), true},
        ImageCase{"NewHeaderPastTheEnd", Mz({.newHeader = 0x100, .atNewHeader = "PE"}), true},
        ImageCase{"NewHeaderInsideMzHeader", Mz({.newHeader = 0x20}), true},
        // Relocations at 0x1C fill the place of e_lfanew: its bytes are theirs.
        ImageCase{"RelocationsWhereTheFieldIs",
                  Mz({.relocations = 3,
                      .relocationTable = 0x1C,
                      .atNewHeader = NewHeader(std::string("PE\0\0", 4))}),
                  true},
        ImageCase{"RelocationsAfterTheField",
                  Mz({.relocations = 3,
                      .relocationTable = 0x40,
                      .atNewHeader = NewHeader(std::string("PE\0\0", 4))}),
                  false},
        ImageCase{"NoRelocationsLowTable",
                  Mz({.relocationTable = 0x1C, .atNewHeader = NewHeader(std::string("PE\0\0", 4))}), false},
        ImageCase{"WindowsPe", Mz({.atNewHeader = NewHeader(std::string("PE\0\0", 4))}), false},
        ImageCase{"PeWithoutItsZeros", Mz({.atNewHeader = "PE\x01"}), true},
        ImageCase{"WindowsNe", Mz({.atNewHeader = NewHeader("NE", 0x36, 2)}), false},
        ImageCase{"Os2Ne", Mz({.atNewHeader = NewHeader("NE", 0x36, 1)}), false},
        ImageCase{"DosNe", Mz({.atNewHeader = NewHeader("NE", 0x36, 5)}), true},
        ImageCase{"BorlandDosNe", Mz({.atNewHeader = NewHeader("NE", 0x36, 6)}), true},
        ImageCase{"NeCutBeforeItsTarget", Mz({.newHeader = 0xF0, .atNewHeader = NewHeader("NE", 0x36, 5)}),
                  false},
        ImageCase{"Os2Lx", Mz({.atNewHeader = NewHeader("LX")}), false},
        ImageCase{"WindowsW3", Mz({.atNewHeader = NewHeader("W3")}), false},
        ImageCase{"WindowsW4", Mz({.atNewHeader = NewHeader("W4")}), false},
        ImageCase{"DosExtenderLe", Mz({.atNewHeader = NewHeader("LE", 0x0A, 1)}), true},
        ImageCase{"WindowsDriverLe", Mz({.atNewHeader = NewHeader("LE", 0x0A, 4)}), false},
        ImageCase{"Elf",
                  std::string("\x7F"
                              "ELF\x02\x01\x01",
                              7) +
                      std::string(0x40, '\0'),
                  false},
        ImageCase{"Script", "#!/bin/sh\nexit 0\n", false},
        ImageCase{"Text", "This is no program at all.\r\n", false}, ImageCase{"Empty", "", false},
        ImageCase{"LowerCaseMz", "mz" + std::string(0x40, '\0'), false}),
    CaseName());

TEST(IsPlainDosName, TakesEightDotThreeNamesOfPlainCharacters) {
  for (const std::string_view name :
       {"ZOB-RIN.EXE", "zob-rin.exe", "DRAVENOX.EXE", "QXLOB.EXE", "A", "GAME_1~2.C", "$!#@(){}.COM"})
    EXPECT_TRUE(IsPlainDosName(name)) << name;
  for (const std::string_view name :
       {"", ".EXE", "ZOB-RIN.", "TOOLONGNAME.EXE", "ZOB.EXEC", "A.B.C", "ZOB RIN.EXE", "ZOB\"RIN.EXE",
        "A>B.EXE", "A|B.EXE", "A%PATH%.EXE", "A/C.EXE", "A\\B.EXE", "A:B.EXE", "A;B.EXE", "A\rB.EXE",
        "\xC3\xA9.EXE"})
    EXPECT_FALSE(IsPlainDosName(name)) << name;
}

}  // namespace
