// rxvt-unicode under a private Xvfb, read and typed into through a Perl
// extension of its own (urxvt-perl/matrix-screen) over two FIFOs.
#include "cell_dump_channel.h"
#include "emulator.h"
#include "installed.h"
#include "process/child_process.h"
#include "xvfb_display.h"

namespace {

// Each byte becomes two lowercase digits, high half first, so a carriage return is sent as 0d.
// Reading the bytes as unsigned keeps those above 0x7F from giving a negative index into the
// digits.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char byte : bytes) hex += {kDigits[byte >> 4], kDigits[byte & 15]};
  return hex;
}

class RxvtUnicode : public Emulator {
 public:
  RxvtUnicode(const std::string& script, const std::string& scratch)
      : display_(scratch), log_(scratch + "/urxvt.log"), channel_(scratch + "/urxvt") {
    // The members above are built by now, so the display and both FIFO paths can be handed to the
    // child, the paths through its environment.
    urxvt_ = StartOnDisplay(display_,
                            {"urxvt", "-perl-lib", URXVT_PERL_LIB, "-pe", "matrix-screen", "-geometry",
                             "80x25", "-e", "/bin/sh", script},
                            log_,
                            {{"MATRIX_COMMANDS", channel_.CommandsPath()},
                             {"MATRIX_SCREENS", channel_.ScreensPath()}});
  }
  // The body runs before the members are destroyed, so the child is ended while its display and
  // channel still exist.
  ~RxvtUnicode() override { EndChild(urxvt_); }

  // In hex, a space, newline or control byte among the keys can't be mistaken for part of the
  // command's own text.
  void Type(std::string_view bytes) override { channel_.Send("type " + Hex(bytes)); }

  ShownScreen Show() override { return channel_.Show(urxvt_, log_); }

 private:
  XvfbDisplay display_;
  std::string log_;
  CellDumpChannel channel_;
  pid_t urxvt_ = -1;
};

}  // namespace

std::unique_ptr<Emulator> StartRxvtUnicode(const std::string& script, const std::string& scratch) {
  RequirePrograms({"urxvt"});
  return std::make_unique<RxvtUnicode>(script, scratch);
}
