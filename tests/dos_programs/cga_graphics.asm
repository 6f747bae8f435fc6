; A DOS program that switches to CGA graphics (320 x 200, four colours),
; draws stripes in the four colours, waits for a key, and goes back to text.
%include "mz_header.inc"
start:
  mov ax, 0004h
  int 10h
  mov ax, 0B800h
  mov es, ax
  ; Both interleaved banks: each 80-byte line of the four colours in turn.
  xor di, di
  mov dx, 2 * 100
.line:
  mov al, dl
  and al, 3
  mov ah, 55h
  mul ah                            ; 00, 55, AA, FF: colour 0 to 3
  mov cx, 80
  rep stosb
  cmp di, 8000
  jne .same_bank
  mov di, 2000h
.same_bank:
  dec dx
  jnz .line
  mov ah, 00h
  int 16h
  mov ax, 0003h
  int 10h
  mov ax, 4C00h
  int 21h
  times 128 db 0
stack_top:
file_end:
