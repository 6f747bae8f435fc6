; A DOS text-mode program: a line through DOS, coloured cells written into
; video memory, then every key read through the BIOS shown by its PC codes
; (character and scan code, in hexadecimal) on row 12 and appended to
; C:\KEYS.TXT as "cc ss" lines. Escape ends it with exit code 3.
%include "mz_header.inc"
start:
  mov ax, cs
  mov ds, ax
  mov ax, 0003h                     ; 80 x 25 colour text, cleared
  int 10h
  mov ah, 09h
  mov dx, greeting
  int 21h

  mov ax, 0B800h
  mov es, ax
  ; Row 3: the sixteen foreground colours on black, a block each.
  mov di, 2 * 80 * 2
  mov ax, 00DBh
.foregrounds:
  stosw
  inc ah
  cmp ah, 10h
  jne .foregrounds
  ; Row 4: the eight backgrounds under white letters A to H.
  mov di, 3 * 80 * 2
  mov ax, 0F41h
.backgrounds:
  stosw
  inc al
  add ah, 10h
  cmp ah, 8Fh
  jne .backgrounds
  mov di, 5 * 80 * 2
  mov si, prompt
  mov ah, 1Eh
  call paint

  mov ah, 3Ch
  xor cx, cx
  mov dx, keys_file
  int 21h
  jc .no_file
  mov [keys_handle], ax
.no_file:

.next_key:
  mov ah, 10h                       ; extended keyboard read: F11, F12 too
  int 16h
  cmp al, 0E0h                      ; the extended keys' prefix is no character
  jne .shown
  cmp ah, 0
  je .shown
  xor al, al
.shown:
  mov bx, ax
  mov di, key_text + 5
  mov al, bl
  call hex_byte
  mov di, key_text + 13
  mov al, bh
  call hex_byte
  mov ax, [key_text + 5]
  mov [key_line], ax
  mov ax, [key_text + 13]
  mov [key_line + 3], ax
  push bx
  mov di, 11 * 80 * 2
  mov si, key_text
  mov ah, 0Ah
  call paint
  mov bx, [keys_handle]
  test bx, bx
  jz .logged
  mov ah, 40h
  mov cx, 7
  mov dx, key_line
  int 21h
.logged:
  pop bx
  cmp bl, 1Bh
  jne .next_key

  mov bx, [keys_handle]
  test bx, bx
  jz .end
  mov ah, 3Eh
  int 21h
.end:
  mov ax, 4C03h
  int 21h

; The NUL-terminated text at DS:SI into video memory at ES:DI in colour AH.
paint:
  lodsb
  test al, al
  jz .done
  stosw
  jmp paint
.done:
  ret

; AL as two hexadecimal digits at DS:DI.
hex_byte:
  push ax
  mov cl, 4
  shr al, cl
  call hex_digit
  mov [di], al
  pop ax
  and al, 0Fh
  call hex_digit
  mov [di + 1], al
  ret
hex_digit:
  add al, '0'
  cmp al, '9'
  jbe .digit
  add al, 'A' - '9' - 1
.digit:
  ret

greeting db 'TEXTKEYS: written through DOS', 13, 10, '$'
prompt db 'Press keys; Escape ends.', 0
key_text db 'char 00 scan 00', 0
key_line db '00 00', 13, 10
keys_file db 'C:\KEYS.TXT', 0
keys_handle dw 0
  times 256 db 0
stack_top:
file_end:
