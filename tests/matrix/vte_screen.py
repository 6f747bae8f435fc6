#!/usr/bin/python3
# A VTE terminal (the engine of GNOME Terminal and others) in a Gtk window, on
# the pty master that it gets as its standard input. On "show" from the
# commands FIFO it writes its screen to the screens FIFO as the cell dump that
# ReadCellDump reads, ended by "end"; the cursor and the modes come from the
# terminal's own answers, which the test asks for on the pty.
#   vte_screen.py COMMANDS SCREENS
import os
import sys

import gi
gi.require_version('Gtk', '3.0')
gi.require_version('Gdk', '3.0')
gi.require_version('Vte', '2.91')
from gi.repository import Gdk, GLib, Gtk, Vte  # noqa: E402
import cairo  # noqa: E402

# xterm's 16 colours, so that an RGB value tells its index; default colours
# that are none of them nor of the CGA palette.
PALETTE = [0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
           0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff]
FOREGROUND, BACKGROUND = 0x123456, 0x654321


def rgba(value):
    colour = Gdk.RGBA()
    colour.parse('#%06x' % value)
    return colour


def dump_colour(rgb):
    if rgb in (FOREGROUND, BACKGROUND):
        return 'd'
    if rgb in PALETTE:
        return 'p%d' % PALETTE.index(rgb)
    return 'r%06x' % rgb


GLib.set_prgname('matrix-vte')
Gdk.set_program_class('matrix-vte')
terminal = Vte.Terminal()
terminal.set_pty(Vte.Pty.new_foreign_sync(os.dup(0), None))
terminal.set_size(80, 25)
terminal.set_colors(rgba(FOREGROUND), rgba(BACKGROUND), [rgba(c) for c in PALETTE])
terminal.set_bold_is_bright(False)
# An underline cursor leaves the cell's background to be seen above it.
terminal.set_cursor_shape(Vte.CursorShape.UNDERLINE)
terminal.set_cursor_blink_mode(Vte.CursorBlinkMode.OFF)
window = Gtk.Window()
window.add(terminal)
window.connect('destroy', Gtk.main_quit)
window.show_all()
commands = os.open(sys.argv[1], os.O_RDWR | os.O_NONBLOCK)
screens = os.open(sys.argv[2], os.O_RDWR)
pending = b''


def background_pixels():
    """The pixels as the terminal draws itself, for the cells after a row's
    last character, which its text leaves out."""
    allocation = terminal.get_allocation()
    surface = cairo.ImageSurface(cairo.FORMAT_RGB24, allocation.width, allocation.height)
    terminal.draw(cairo.Context(surface))
    surface.flush()
    padding = terminal.get_style_context().get_padding(terminal.get_state_flags())
    width, height = terminal.get_char_width(), terminal.get_char_height()
    data, stride = surface.get_data(), surface.get_stride()

    def at(column, row):
        x = padding.left + column * width + width // 2
        y = padding.top + row * height + height // 4
        offset = y * stride + x * 4
        return data[offset + 2] << 16 | data[offset + 1] << 8 | data[offset]
    return at


def show():
    # The relay gives the cursor and the modes.
    lines = ['cursor 1 1 1', 'modes 0 0 - 0 0']
    pixel = background_pixels()
    # Rows count from the top of the scrollback, where clearing the screen
    # moves what it showed.
    top = int(terminal.get_vadjustment().get_value())
    for r in range(25):
        text, attributes = terminal.get_text_range(top + r, 0, top + r, 79, None)
        cells = {}
        # One attribute for each byte of the text's UTF-8.
        at = 0
        for character in text:
            attribute = attributes[at]
            at += len(character.encode())
            if attribute.row != top + r or character == '\n' or attribute.column >= 80:
                continue
            fore = attribute.fore.red >> 8 << 16 | attribute.fore.green >> 8 << 8 | attribute.fore.blue >> 8
            back = attribute.back.red >> 8 << 16 | attribute.back.green >> 8 << 8 | attribute.back.blue >> 8
            cells[attribute.column] = '%d,%s,%s,0' % (ord(character), dump_colour(fore), dump_colour(back))
        row_cells = [cells.get(c) or '32,d,%s,0' % dump_colour(pixel(c, r)) for c in range(80)]
        lines.append('row ' + ' '.join(row_cells))
    lines.append('end')
    os.write(screens, ('\n'.join(lines) + '\n').encode())


def command(fd, condition):
    global pending
    try:
        pending += os.read(fd, 4096)
    except BlockingIOError:
        pass
    while b'\n' in pending:
        line, pending = pending.split(b'\n', 1)
        if line == b'show':
            show()
    return True


GLib.io_add_watch(commands, GLib.IO_IN, command)
Gtk.main()
