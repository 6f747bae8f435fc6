; The system's exec helper, run inside the DOS emulator as D:\EXEC.COM NAME.
; It starts NAME of the current drive with an empty command tail and leaves
; what happened in D:\RESULT: "R" and the program's return code once it ran,
; "E" and DOS's error code when DOS refused to start it. The emulator itself
; says nothing of either.
cpu 8086
org 100h

start:
  mov sp, stack_top
  ; Give back all memory but our own, so that the program gets it.
  mov ah, 4Ah
  mov bx, (program_end - start + 100h + 15) / 16
  int 21h

  ; The program's name: the first word of our command tail.
  mov si, 81h
  mov di, program_name
  mov cx, program_name_end - program_name - 1
.skip_blanks:
  lodsb
  cmp al, ' '
  je .skip_blanks
.copy_name:
  cmp al, 0Dh
  je .name_done
  cmp al, ' '
  je .name_done
  stosb
  lodsb
  loop .copy_name
.name_done:
  mov byte [di], 0

  mov [parameters.tail + 2], cs
  mov [parameters.fcb1 + 2], cs
  mov [parameters.fcb2 + 2], cs
  mov ax, 4B00h
  mov dx, program_name
  mov bx, parameters
  int 21h
  ; EXEC keeps no register but CS:IP.
  mov bx, cs
  mov ds, bx
  mov es, bx
  cli
  mov ss, bx
  mov sp, stack_top
  sti
  jc .refused
  mov ah, 4Dh
  int 21h
  mov byte [result], 'R'
  jmp .write_result
.refused:
  mov byte [result], 'E'
.write_result:
  mov [result + 1], al
  mov ah, 3Ch
  xor cx, cx
  mov dx, result_file
  int 21h
  jc .exit
  mov bx, ax
  mov ah, 40h
  mov cx, 2
  mov dx, result
  int 21h
  mov ah, 3Eh
  int 21h
.exit:
  mov ax, 4C00h
  int 21h

result_file db 'D:\RESULT', 0
empty_tail db 0, 0Dh
empty_fcb times 16 db 0
parameters:
  dw 0                        ; our environment
.tail dw empty_tail, 0
.fcb1 dw empty_fcb, 0
.fcb2 dw empty_fcb, 0
result db 0, 0
program_name times 80 db 0
program_name_end:
  times 256 db 0
stack_top:
program_end:
