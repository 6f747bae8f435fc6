// The emulator's private configuration and what its run came to: texts from
// outside either pass as texts or stop the run, never change a command.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dosbox_configuration.h"
#include "platform/dos/dosbox_outcome.h"

namespace {

// The formatter returns the length it wrote, and 0 for a run that it refuses, so a refusal shows
// here as an empty string.
std::string Configuration(const DosboxRun& run) {
  char out[kDosboxConfigurationCapacity];
  return std::string(out, FormatDosboxConfiguration(run, out));
}

// The start-up batch: everything after "[autoexec]".
std::string Startup(const DosboxRun& run) {
  const std::string whole = Configuration(run);
  const std::size_t at = whole.find("[autoexec]\r\n");
  // 12 is the length of the header with its CR LF. A missing header must be caught first: npos +
  // 12 wraps round to 11 and would return text from the middle of the configuration.
  return at == std::string::npos ? "" : whole.substr(at + 12);
}

// With no disk folder given, drive C is the current directory. The program is started by
// D:\EXEC.COM from the scratch folder while C is the current drive, so both mounts must come
// before "c:". The closing "exit" ends the emulator once the program is done.
TEST(FormatDosboxConfiguration, StartsOnlyTheProgramOnACleanScreen) {
  EXPECT_EQ(Startup({.scratchFolder = "/tmp/kirovex-dos-AbC123", .program = "ZOB-RIN.EXE"}),
            "@echo off\r\n"
            "mount c . > nul\r\n"
            "mount d \"/tmp/kirovex-dos-AbC123\" > nul\r\n"
            "c:\r\n"
            "cls\r\n"
            "D:\\EXEC.COM ZOB-RIN.EXE\r\n"
            "exit\r\n");
}

// The bridge's serial port and its resident helper, started before the
// program; a disk folder named (Windows) quoted, blanks and all.
TEST(FormatDosboxConfiguration, TakesTheBridgeAndANamedDiskFolder) {
  const DosboxRun run{.scratchFolder = "C:\\Users\\Ann Lee\\Temp\\k",
                      .diskFolder = "C:\\My Games\\Disk 1",
                      .program = "QXLOB.EXE",
                      .serialPort = "nullmodem port:5000",
                      .residentHelper = "BRIDGE.COM"};
  const std::string whole = Configuration(run);
  EXPECT_NE(whole.find("[serial]\r\n"), std::string::npos);
  // The CR LF on both sides makes this match a whole line, not a part of a longer one.
  EXPECT_NE(whole.find("\r\nserial1=nullmodem port:5000\r\n"), std::string::npos) << whole;
  EXPECT_EQ(Startup(run),
            "@echo off\r\n"
            "mount c \"C:\\My Games\\Disk 1\" > nul\r\n"
            "mount d \"C:\\Users\\Ann Lee\\Temp\\k\" > nul\r\n"
            "c:\r\n"
            "cls\r\n"
            "D:\\BRIDGE.COM\r\n"
            "D:\\EXEC.COM QXLOB.EXE\r\n"
            "exit\r\n");
}

// Nothing makes a sound, reaches the network or grabs the mouse.
TEST(FormatDosboxConfiguration, KeepsTheEmulatorToItself) {
  // No serial port is given here, so serial1 has to be written as disabled too.
  const std::string whole = Configuration({.scratchFolder = "/tmp/k", .program = "A.EXE"});
  for (const char* setting : {"nosound=true", "ipx=false", "autolock=false", "fullscreen=false",
                              "mpu401=none", "sbtype=none", "serial2=disabled", "serial1=disabled"})
    EXPECT_NE(whole.find(std::string("\r\n") + setting + "\r\n"), std::string::npos) << setting;
}

// Each text in each field of the run that takes it, the rest plain.
TEST(FormatDosboxConfiguration, RefusesTextsThatWouldBeMoreThanText) {
  const DosboxRun plain{.scratchFolder = "/tmp/k", .program = "ZOB-RIN.EXE"};
  // The plain run must be accepted first; otherwise the refusals below could come from something
  // other than the text under test.
  ASSERT_NE(Configuration(plain), "");
  // As long as the whole buffer, so it cannot fit together with the rest of the configuration.
  const std::string longFolder(kDosboxConfigurationCapacity, 'a');
  // Each row pairs a field with texts that it must not take. A quote would close the quoted folder
  // name, a CR or LF would start a new line of the batch, and a percent sign could begin a
  // variable.
  const struct {
    std::string_view DosboxRun::*field;
    std::vector<std::string_view> texts;
  } refused[] = {
      {&DosboxRun::scratchFolder,
       {"/tmp/a\"b", "/tmp/100%", "/tmp/a\rmount e /", "/tmp/a\nexit", "/tmp/\x7f", longFolder}},
      {&DosboxRun::diskFolder, {"/tmp/a\"b", "/tmp/100%", "/tmp/a\rmount e /", "/tmp/a\nexit", "/tmp/\x7f"}},
      {&DosboxRun::program, {"ZOB RIN.EXE", "A.EXE > C:\\X", "A.EXE|B", "%PATH%.EXE", "LONGERNAME.EXE"}},
      {&DosboxRun::residentHelper,
       {"ZOB RIN.EXE", "A.EXE > C:\\X", "A.EXE|B", "%PATH%.EXE", "LONGERNAME.EXE"}},
      {&DosboxRun::serialPort, {"disabled\r\n[autoexec]\r\nformat c:", "nullmodem %TEMP%"}},
  };
  for (const auto& [field, texts] : refused) {
    for (const std::string_view text : texts) {
      // A new copy each time, so that exactly one field differs from the accepted run.
      DosboxRun run = plain;
      run.*field = text;
      EXPECT_EQ(Configuration(run), "") << text.substr(0, 40);
    }
  }
}

// R means that the program ran, and the byte after it does not count: 7 and 0 both give 0. E means
// refused, and its second byte is the code, so 0Bh gives 11. An E without that byte, or another
// letter, gives -1. The explicit length of 2 keeps the zero byte in the view.
TEST(DosboxResult, RanRefusedOrNone) {
  EXPECT_EQ(DosboxResult(std::string_view("R\x07", 2)), 0);
  EXPECT_EQ(DosboxResult(std::string_view("R\0", 2)), 0);
  EXPECT_EQ(DosboxResult(std::string_view("E\x08", 2)), 8);
  EXPECT_EQ(DosboxResult(std::string_view("E\x0B", 2)), 11);
  EXPECT_EQ(DosboxResult(""), -1);
  EXPECT_EQ(DosboxResult("E"), -1);
  EXPECT_EQ(DosboxResult("XX"), -1);
}

// The last matching line wins, without its line end, even after CR LF. A line with nothing after
// the colon still counts as a failure and gets a stock text, since an empty result means that no
// such line was found.
TEST(DosboxStartFailure, TheLastExitToErrorLine) {
  EXPECT_EQ(DosboxStartFailure(
                "DOSBox version 0.74-3\n---\nExit to error: Can't init SDL No available video device\n"),
            "Can't init SDL No available video device");
  EXPECT_EQ(DosboxStartFailure("Exit to error: first\r\nExit to error: last\r\n"), "last");
  EXPECT_EQ(DosboxStartFailure("Exit to error:\n"), "no reason given");
  EXPECT_EQ(DosboxStartFailure("CONFIG:Loading primary settings\nSHELL:Redirect output to nul\n"), "");
  EXPECT_EQ(DosboxStartFailure(""), "");
}

}  // namespace
