/*
 * Checks the texts of a run and then writes them, between fixed settings and batch commands, as
 * one configuration text for the emulator. The checks come before the first write, so a refused
 * run leaves out untouched. The pieces then go through a small bounded writer that remembers an
 * overflow, and the caller learns of either failure by a length of 0.
 */
#include "platform/dos/dosbox_configuration.h"

#include <algorithm>

#include "platform/dos/plain_dos_name.h"

namespace {

// Quoted in the start-up batch, a folder may hold blanks; a quote would end
// it and a percent sign would be a batch variable.
bool PlainText(std::string_view text) {
  for (const char c : text) {
    // Plain char may be signed: without the cast a code from 128 would be negative, pass for a
    // control code and be refused.
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127 || c == '"' || c == '%') return false;
  }
  return true;
}

// The settings: everything that makes a sound or reaches the host is off;
// the mouse is never grabbed; the window stays a window.
constexpr std::string_view kSettings =
    "[sdl]\r\n"
    "fullscreen=false\r\n"
    "autolock=false\r\n"
    "[dosbox]\r\n"
    "machine=svga_s3\r\n"
    "memsize=16\r\n"
    "[render]\r\n"
    "aspect=false\r\n"
    "[cpu]\r\n"
    "core=auto\r\n"
    "cycles=auto\r\n"
    "[mixer]\r\n"
    "nosound=true\r\n"
    "[midi]\r\n"
    "mpu401=none\r\n"
    "mididevice=none\r\n"
    "[sblaster]\r\n"
    "sbtype=none\r\n"
    "oplmode=none\r\n"
    "[gus]\r\n"
    "gus=false\r\n"
    "[speaker]\r\n"
    "pcspeaker=false\r\n"
    "tandy=off\r\n"
    "disney=false\r\n"
    "[joystick]\r\n"
    "joysticktype=none\r\n"
    "[ipx]\r\n"
    "ipx=false\r\n"
    "[dos]\r\n"
    "keyboardlayout=none\r\n"
    "[serial]\r\n"
    "serial2=disabled\r\n"
    "serial3=disabled\r\n"
    "serial4=disabled\r\n"
    "serial1=";

class Text {
 public:
  explicit Text(char* out) : out_(out) {}
  Text& operator<<(std::string_view text) {
    // length_ never exceeds the capacity, so the subtraction cannot wrap. A piece that does not
    // fit is dropped whole; shorter ones after it may still be copied, but full_ stays set and
    // Length() gives 0.
    if (text.size() > kDosboxConfigurationCapacity - length_) {
      full_ = true;
      return *this;
    }
    length_ = static_cast<std::size_t>(std::copy(text.begin(), text.end(), out_ + length_) - out_);
    return *this;
  }
  std::size_t Length() const { return full_ ? 0 : length_; }

 private:
  char* out_;
  std::size_t length_ = 0;
  bool full_ = false;
};

}  // namespace

std::size_t FormatDosboxConfiguration(const DosboxRun& run, char* out) {
  if (!IsPlainDosName(run.program) || !PlainText(run.scratchFolder) || !PlainText(run.diskFolder) ||
      !PlainText(run.serialPort))
    return 0;
  if (!run.residentHelper.empty() && !IsPlainDosName(run.residentHelper)) return 0;
  Text text(out);
  // The settings end in "serial1=", so the port must come first, on that same line.
  text << kSettings << run.serialPort << "\r\n"
       << "[autoexec]\r\n"
       << "@echo off\r\n"
       << "mount c ";
  if (run.diskFolder.empty())
    text << ".";
  else
    text << "\"" << run.diskFolder << "\"";
  text << " > nul\r\n"
       << "mount d \"" << run.scratchFolder << "\" > nul\r\n"
       << "c:\r\n"
       << "cls\r\n";
  if (!run.residentHelper.empty()) text << "D:\\" << run.residentHelper << "\r\n";
  text << "D:\\EXEC.COM " << run.program << "\r\n"
       << "exit\r\n";
  return text.Length();
}
