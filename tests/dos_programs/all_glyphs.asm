; A DOS text-mode program for the terminal bridge: every cell of the 80 x 25
; screen written into video memory, cell i with code i mod 256 (so each code,
; 0 and 255 too, and the last cell) in attribute (i / 7) mod 128 (every
; colour pair, runs of seven). The cursor stands at column 42, row 17 until
; the first key, is hidden until the second, and the program ends.
%include "mz_header.inc"
start:
  mov ax, cs
  mov ds, ax
  mov ax, 0003h
  int 10h
  mov ax, 0B800h
  mov es, ax
  xor di, di
  xor bx, bx                        ; the cell's index
  mov cx, 7
.cell:
  mov ax, bx
  xor dx, dx
  div cx
  and al, 7Fh
  mov ah, al
  mov al, bl
  stosw
  inc bx
  cmp bx, 80 * 25
  jne .cell

  mov ah, 02h
  xor bh, bh
  mov dx, 1029h                     ; row 16, column 41 from 0
  int 10h
  mov ah, 10h
  int 16h
  mov ah, 01h
  mov cx, 2000h                     ; no cursor
  int 10h
  mov ah, 10h
  int 16h
  mov ax, 4C00h
  int 21h
  times 128 db 0
stack_top:
file_end:
