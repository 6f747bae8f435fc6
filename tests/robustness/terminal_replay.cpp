/*
 * Feeds a program's output to an in-memory libvterm terminal and gathers in one Recorder what it
 * did besides drawing. libvterm calls the C callbacks with that Recorder as their user pointer:
 * for property changes, for sequences it has no handler for, and for bytes it would send to the
 * program. ReplayOnFreshTerminal resets the terminal, probes keyboard and palette, replays the
 * bytes with recording on, then probes again and compares. The order matters because keyboard
 * probes and terminal answers share one buffer.
 */
#include "terminal_replay.h"

#include <vterm.h>

#include <array>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <string_view>

#include "output_grammar.h"

namespace {

// The state behind every callback's user pointer. `values` keeps the last number of each non-text
// property, so that setting a property to what it already is does not count as a change.
struct Recorder {
  TerminalEffects effects;
  bool recording = false;  // off while the reset announces the starting values
  std::map<VTermProp, int> values;
};

Recorder& Of(void* user) { return *static_cast<Recorder*>(user); }

const char* PropName(VTermProp property) {
  switch (property) {
    case VTERM_PROP_CURSORVISIBLE: return "cursor visible";
    case VTERM_PROP_CURSORBLINK: return "cursor blink";
    case VTERM_PROP_ALTSCREEN: return "alternate screen";
    case VTERM_PROP_TITLE: return "title";
    case VTERM_PROP_ICONNAME: return "icon name";
    case VTERM_PROP_REVERSE: return "reverse screen";
    case VTERM_PROP_CURSORSHAPE: return "cursor shape";
    case VTERM_PROP_MOUSE: return "mouse reports";
    default: return "a terminal property";
  }
}

// A title or icon name is reported each time it is set, any other property only when its number
// differs from the last one. With the cursor known as 1, a hide gives "cursor visible set to 0", a
// second hide adds nothing, and a show gives "set to 1". Returning 1 accepts the property; on 0
// libvterm would not store the new value.
int OnTermProp(VTermProp property, VTermValue* value, void* user) {
  Recorder& recorder = Of(user);
  if (property == VTERM_PROP_TITLE || property == VTERM_PROP_ICONNAME) {
    if (recorder.recording)
      recorder.effects.changes.push_back(std::string(PropName(property)) + " set to \"" +
                                         Escaped(value->string != nullptr ? value->string : "") + "\"");
    return 1;
  }
  // VTermValue is a union, so the property's type decides which member may be read.
  const int number = vterm_get_prop_type(property) == VTERM_VALUETYPE_BOOL ? value->boolean : value->number;
  if (property == VTERM_PROP_CURSORVISIBLE) recorder.effects.cursorVisible = number != 0;
  // A property without an earlier value only gets its baseline here and reports nothing, which is
  // why each one needs a value before recording starts.
  const auto known = recorder.values.find(property);
  if (recorder.recording && known != recorder.values.end() && known->second != number)
    recorder.effects.changes.push_back(std::string(PropName(property)) + " set to " + std::to_string(number));
  recorder.values[property] = number;
  return 1;
}

int OnControl(unsigned char control, void* user) {
  Of(user).effects.changes.push_back("control byte " + Escaped(std::string(1, static_cast<char>(control))));
  return 1;
}

// Puts the parsed sequence back together without its ESC [, in the order leader, arguments,
// intermediate, final byte. The arguments 8, 25, 80 with the command t become "8;25;80t", which
// kOwn accepts.
int OnCsi(const char* leader, const long args[], int count, const char* intermediate, char command,
          void* user) {
  std::string text;
  if (leader != nullptr) text += leader;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ';';
    // CSI_ARG masks off the flag libvterm keeps in an argument for colon-separated parts. A
    // missing argument leaves its place between the semicolons empty.
    if (!CSI_ARG_IS_MISSING(args[i])) text += std::to_string(CSI_ARG(args[i]));
  }
  if (intermediate != nullptr) text += intermediate;
  text += command;
  // The program's own, for other emulators' modes, which libvterm lacks:
  // xterm's save and restore of the modes, modifyOtherKeys reset, the
  // window's title stack and size, the cursor's shape.
  static const std::regex kOwn("\\?[0-9;]*[sr]|>4m|22;0t|23;0t|8;[0-9]+;[0-9]+t|0 q|\\?[0-9]+\\$p");
  // The whole text has to match, so "8;25;80t" is dropped while "9;25;80t" is reported.
  if (std::regex_match(text, kOwn)) return 1;
  Of(user).effects.changes.push_back("unknown CSI " + text);
  return 1;
}

int OnOsc(const char* command, size_t length, void* user) {
  if (std::string_view(command, length) == "104") return 1;  // the palette as the user has it
  Of(user).effects.changes.push_back("OSC " + Escaped(std::string_view(command, length)));
  return 1;
}

int OnDcs(const char* command, size_t length, void* user) {
  Of(user).effects.changes.push_back("DCS " + Escaped(std::string_view(command, length)));
  return 1;
}

void OnAnswer(const char* bytes, size_t length, void* user) {
  Of(user).effects.answers.append(bytes, length);
}

// What the keyboard sends for a cursor key, a keypad key and a paste.
std::string KeyboardProbe(VTerm* terminal, Recorder& recorder) {
  // The keys come out through OnAnswer, into the same buffer as the terminal's answers. It is
  // emptied first and left empty by the swap, so the probe before the replay leaves nothing
  // behind, but one after it destroys the answers unless they were copied.
  recorder.effects.answers.clear();
  vterm_keyboard_key(terminal, VTERM_KEY_UP, VTERM_MOD_NONE);
  vterm_keyboard_key(terminal, VTERM_KEY_KP_1, VTERM_MOD_NONE);
  // These two send bytes only while bracketed paste is on. A fresh terminal therefore gives ESC [
  // A and 1 for the whole probe, and cursor key mode turns the first part into ESC O A.
  vterm_keyboard_start_paste(terminal);
  vterm_keyboard_end_paste(terminal);
  std::string sent;
  sent.swap(recorder.effects.answers);
  return sent;
}

std::array<VTermColor, 16> Palette(const VTermState* state) {
  std::array<VTermColor, 16> palette;
  for (int i = 0; i < 16; ++i) vterm_state_get_palette_color(state, i, &palette[i]);
  return palette;
}

// Underline is read as a number because it has several styles. The colours are tested for
// libvterm's default mark and not by RGB, so a colour set explicitly counts as not reset even if
// it looks the same.
bool PenIsReset(const VTermState* state) {
  VTermValue value;
  for (VTermAttr flag :
       {VTERM_ATTR_BOLD, VTERM_ATTR_ITALIC, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE, VTERM_ATTR_STRIKE}) {
    vterm_state_get_penattr(state, flag, &value);
    if (value.boolean) return false;
  }
  vterm_state_get_penattr(state, VTERM_ATTR_UNDERLINE, &value);
  if (value.number != 0) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  return VTERM_COLOR_IS_DEFAULT_BG(&value.color);
}

}  // namespace

TerminalEffects ReplayOnFreshTerminal(std::string_view output, bool utf8) {
  std::unique_ptr<VTerm, void (*)(VTerm*)> terminal(vterm_new(25, 80), &vterm_free);
  vterm_set_utf8(terminal.get(), utf8 ? 1 : 0);
  Recorder recorder;
  // The reset announces the others.
  recorder.values = {{VTERM_PROP_ALTSCREEN, 0}, {VTERM_PROP_REVERSE, 0}, {VTERM_PROP_MOUSE, 0}};
  vterm_output_set_callback(terminal.get(), &OnAnswer, &recorder);
  VTermScreen* screen = vterm_obtain_screen(terminal.get());
  VTermState* state = vterm_obtain_state(terminal.get());
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = &OnTermProp;
  vterm_screen_set_callbacks(screen, &callbacks, &recorder);
  VTermParserCallbacks fallbacks{};
  fallbacks.control = &OnControl;
  fallbacks.csi = &OnCsi;
  fallbacks.osc = &OnOsc;
  fallbacks.dcs = &OnDcs;
  vterm_screen_set_unrecognised_fallbacks(screen, &fallbacks, &recorder);
  // Without a second buffer the screen layer refuses the switch before it calls OnTermProp, and
  // ESC [?1049h would go unrecorded.
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
  // Restoring a cursor that was never saved (leaving the alternate screen
  // does) gives a terminal's defaults; libvterm would restore zeros instead,
  // a hidden cursor among them, unless the defaults are saved first.
  vterm_input_write(terminal.get(),
                    "\x1b"
                    "7",
                    2);

  const std::string keyboardBefore = KeyboardProbe(terminal.get(), recorder);
  const auto paletteBefore = Palette(state);
  recorder.recording = true;
  vterm_input_write(terminal.get(), output.data(), output.size());
  recorder.recording = false;

  // Copied before the second KeyboardProbe, which clears the recorder's answers.
  TerminalEffects effects = recorder.effects;
  const auto paletteAfter = Palette(state);
  // Only the end state is compared, here and for the keyboard: a colour changed and put back
  // during the replay leaves the flag false.
  for (int i = 0; i < 16; ++i)
    if (!vterm_color_is_equal(&paletteBefore[i], &paletteAfter[i])) effects.paletteChanged = true;
  effects.penReset = PenIsReset(state);
  effects.keyboard = KeyboardProbe(terminal.get(), recorder);
  effects.keyboardModesChanged = effects.keyboard != keyboardBefore;
  return effects;
}
