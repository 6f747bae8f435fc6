; A DOS program that reads no key for its first second, so that keys typed
; meanwhile fill the BIOS keyboard buffer (15 keys), then reads every key
; through the BIOS and appends its character and scan code, two bytes, to
; C:\KEYS.BIN, until Escape.
%include "mz_header.inc"
start:
  mov ax, cs
  mov ds, ax
  mov ah, 09h
  mov dx, greeting
  int 21h
  mov ah, 3Ch
  xor cx, cx
  mov dx, keys_file
  int 21h
  jc .end
  mov [keys_handle], ax
  ; 18 timer ticks, about a second, by the BIOS's tick count
  mov ax, 40h
  mov es, ax
  mov cx, 18
.tick:
  mov ax, [es:6Ch]
.same:
  cmp ax, [es:6Ch]
  je .same
  loop .tick
.next_key:
  mov ah, 00h
  int 16h
  mov [key], ax
  mov ah, 40h
  mov bx, [keys_handle]
  mov cx, 2
  mov dx, key
  int 21h
  cmp byte [key], 1Bh
  jne .next_key
  mov ah, 3Eh
  mov bx, [keys_handle]
  int 21h
.end:
  mov ax, 4C00h
  int 21h

greeting db 'LATEKEYS: keys are read in a second', 13, 10, '$'
keys_file db 'C:\KEYS.BIN', 0
keys_handle dw 0
key dw 0
  times 128 db 0
stack_top:
file_end:
