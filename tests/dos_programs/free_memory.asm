; A DOS program that ends at once: it writes a line through DOS and a
; coloured one into video memory, and leaves the conventional memory it was
; given, in KB, in C:\FREEMEM.TXT. Exit code 7.
%include "mz_header.inc"
start:
  mov bx, es                        ; the PSP, as DOS starts a program
  mov ax, cs
  mov ds, ax
  mov [psp], bx
  mov ah, 09h
  mov dx, greeting
  int 21h
  ; Bright yellow on blue, at the start of row 3.
  mov ax, 0B800h
  mov es, ax
  mov di, 2 * 80 * 2
  mov si, coloured
  mov ah, 1Eh
.paint:
  lodsb
  test al, al
  jz .painted
  stosw
  jmp .paint
.painted:
  ; The program's memory block ends at the segment in PSP:0002.
  mov es, [psp]
  mov ax, [es:2]
  sub ax, [psp]
  mov cl, 6
  shr ax, cl
  mov di, number_end
  mov bx, 10
.digit:
  xor dx, dx
  div bx
  add dl, '0'
  dec di
  mov [di], dl
  test ax, ax
  jnz .digit
  mov ah, 3Ch
  xor cx, cx
  mov dx, memory_file
  int 21h
  jc .end
  mov bx, ax
  mov ah, 40h
  mov cx, number_end
  sub cx, di
  mov dx, di
  int 21h
  mov ah, 3Eh
  int 21h
.end:
  mov ax, 4C07h
  int 21h

psp dw 0
greeting db 'FREEMEM: written through DOS', 13, 10, '$'
coloured db 'FREEMEM: written into video memory', 0
memory_file db 'C:\FREEMEM.TXT', 0
number times 6 db 0
number_end:
  times 128 db 0
stack_top:
file_end:
