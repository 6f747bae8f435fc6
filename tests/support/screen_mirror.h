#pragma once
// A real terminal emulator (libvterm) that the renderer's bytes are played
// into, and the check that it shows exactly what the console model holds.
// Header only, so that the unit tests and the fuzz targets, which are built
// apart, share it.
#include <vterm.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "cga_palette.h"
#include "platform/engine/console_model.h"
#include "platform/engine/cp437.h"
#include "platform/engine/screen_renderer.h"

class MirrorTerminal {
 public:
  MirrorTerminal() : vt_(vterm_new(kScreenRows, kScreenColumns), vterm_free) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
  }
  MirrorTerminal(const MirrorTerminal&) = delete;
  MirrorTerminal& operator=(const MirrorTerminal&) = delete;
  void Play(std::string_view bytes) { vterm_input_write(vt_.get(), bytes.data(), bytes.size()); }
  VTermScreenCell CellAt(int column, int row) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell;
  }
  VTermPos Cursor() const {
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &position);
    return position;
  }
  bool CursorVisible() const { return cursorVisible_; }

 private:
  static int SetTerminalProperty(VTermProp property, VTermValue* value, void* user) {
    if (property == VTERM_PROP_CURSORVISIBLE)
      static_cast<MirrorTerminal*>(user)->cursorVisible_ = value->boolean;
    return 1;
  }
  static VTermScreenCallbacks Callbacks() {
    VTermScreenCallbacks callbacks{};
    callbacks.settermprop = SetTerminalProperty;
    return callbacks;
  }
  const VTermScreenCallbacks callbacks_ = Callbacks();

  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  VTermScreen* screen_;
  bool cursorVisible_ = true;
};

// The DOS colour shown as the style sends it: the CGA palette in 24-bit colour,
// ANSI indexes otherwise (bold for the bright foregrounds of eight colours).
inline bool SameColour(const VTermColor& shown, int dos, bool foreground, const RenderStyle& style,
                       bool bold) {
  if (style.depth == ColourDepth::kTrue) {
    if (!VTERM_COLOR_IS_RGB(&shown)) return false;
    const std::uint32_t rgb = (shown.rgb.red << 16) | (shown.rgb.green << 8) | shown.rgb.blue;
    return rgb == kCgaPalette[dos];
  }
  if (!VTERM_COLOR_IS_INDEXED(&shown)) return false;
  if (style.depth == ColourDepth::kEight && foreground)
    return shown.indexed.idx == kAnsiOfDos[dos & 7] && bold == (dos >= 8);
  return shown.indexed.idx == kAnsiOfDos[dos & 7] + (dos >= 8 ? 8 : 0);
}

// Empty when every cell and the cursor of the emulator match the model;
// otherwise what differs first, and where.
inline std::string MirrorMismatch(const MirrorTerminal& emulator, const ConsoleModel& model,
                                  const RenderStyle& style) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = model.At(column, row);
      const VTermScreenCell shown = emulator.CellAt(column, row);
      const char32_t glyph =
          style.utf8 ? kCp437Unicode[cell.code] : static_cast<unsigned char>(Cp437Ascii(cell.code));
      const char32_t seen = shown.chars[0] == 0 ? U' ' : shown.chars[0];
      const char* differs = nullptr;
      if (seen != glyph)
        differs = "another character";
      else if (shown.width != 1)
        differs = "a cell not one column wide";
      else if (!SameColour(shown.fg, ForegroundOf(cell.attribute), true, style, shown.attrs.bold))
        differs = "another foreground";
      else if (!SameColour(shown.bg, BackgroundOf(cell.attribute), false, style, false))
        differs = "another background";
      if (differs != nullptr)
        return std::string(differs) + " at column " + std::to_string(column) + ", row " + std::to_string(row);
    }
  }
  if (emulator.Cursor().col + 1 != model.ScreenCursorColumn() ||
      emulator.Cursor().row + 1 != model.ScreenCursorRow())
    return "the cursor elsewhere";
  if (emulator.CursorVisible() != model.CursorShown())
    return model.CursorShown() ? "the cursor hidden" : "the cursor shown";
  return "";
}
