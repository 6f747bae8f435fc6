// A headless xterm.js terminal of 80 x 25. The bytes that a program wrote to its pty come on
// standard input; after each chunk is parsed, the screen goes to standard output:
//   screen BYTES_PARSED
//   cursor COLUMN ROW VISIBLE          (1-based; VISIBLE 0 or 1)
//   modes APP_CURSOR APP_KEYPAD INSERT MOUSE ALTERNATE_SCREEN   (each 0 or 1)
//   row CELL ... (80 cells a row, 25 rows; CELL is CODEPOINT,FOREGROUND,BACKGROUND,BOLD)
//   end
// FOREGROUND and BACKGROUND are d (the default colour), pN (palette index N) or rRRGGBB. What the
// terminal answers to the program (replies to queries) goes out as "reply HEX".
'use strict';
const { Terminal } = require('@xterm/headless');

const columns = 80;
const rows = 25;
const terminal = new Terminal({ cols: columns, rows, allowProposedApi: true });
let parsed = 0;

terminal.onData((data) => {
  process.stdout.write(`reply ${Buffer.from(data, 'binary').toString('hex')}\n`);
});

function colour(mode, value) {
  if (mode === 'default') return 'd';
  if (mode === 'rgb') return `r${value.toString(16).padStart(6, '0')}`;
  return `p${value}`;
}

function colourOf(cell, foreground) {
  if (foreground) {
    if (cell.isFgDefault()) return colour('default');
    return colour(cell.isFgRGB() ? 'rgb' : 'palette', cell.getFgColor());
  }
  if (cell.isBgDefault()) return colour('default');
  return colour(cell.isBgRGB() ? 'rgb' : 'palette', cell.getBgColor());
}

function dump() {
  const buffer = terminal.buffer.active;
  const core = terminal._core;
  const modes = terminal.modes;
  const lines = [`screen ${parsed}`];
  const visible = core.coreService.isCursorHidden ? 0 : 1;
  lines.push(`cursor ${buffer.cursorX + 1} ${buffer.cursorY + 1} ${visible}`);
  const flag = (on) => (on ? 1 : 0);
  lines.push(`modes ${flag(modes.applicationCursorKeysMode)} ${flag(modes.applicationKeypadMode)} ` +
             `${flag(modes.insertMode)} ${flag(modes.mouseTrackingMode !== 'none')} ` +
             `${flag(buffer.type === 'alternate')}`);
  const cell = buffer.getNullCell();
  for (let y = 0; y < rows; ++y) {
    const line = buffer.getLine(buffer.viewportY + y);
    const cells = [];
    for (let x = 0; x < columns; ++x) {
      line.getCell(x, cell);
      const chars = cell.getChars();
      const code = chars === '' ? 32 : chars.codePointAt(0);
      let foreground = colourOf(cell, true);
      let background = colourOf(cell, false);
      if (cell.isInverse()) [foreground, background] = [background, foreground];
      cells.push(`${code},${foreground},${background},${cell.isBold() ? 1 : 0}`);
    }
    lines.push(`row ${cells.join(' ')}`);
  }
  lines.push('end');
  process.stdout.write(lines.join('\n') + '\n');
}

process.stdin.on('data', (chunk) => {
  terminal.write(chunk, () => {
    parsed += chunk.length;
    dump();
  });
});
process.stdin.on('end', () => terminal.write('', () => process.exit(0)));
dump();
