; A DOS text-mode program whose screen never stands still: row 1 says so,
; and rows 2 to 25 are written again and again, cell i with code
; (round + i) mod 256 in white on blue, until a key ends it.
%include "mz_header.inc"
start:
  mov ax, cs
  mov ds, ax
  mov ax, 0003h
  int 10h
  mov ax, 0B800h
  mov es, ax
  cld
  xor di, di
  mov si, title
  mov ah, 1Eh
.title:
  lodsb
  test al, al
  jz .round
  stosw
  jmp .title
.round:
  mov di, 80 * 2
  mov cx, 80 * 24
  mov al, dl
  mov ah, 1Fh
.cell:
  stosw
  inc al
  loop .cell
  inc dl
  mov ah, 01h                       ; a key waiting?
  int 16h
  jz .round
  mov ah, 00h
  int 16h
  mov ax, 4C00h
  int 21h

title db 'BUSY: this screen never stands still', 0
  times 128 db 0
stack_top:
file_end:
