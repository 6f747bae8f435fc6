; A DOS program that DOS refuses to start: it asks for more memory than
; conventional memory holds.
%define MINIMUM_PARAGRAPHS 0FFFFh
%include "mz_header.inc"
start:
  mov ax, 4C01h
  int 21h
  times 64 db 0
stack_top:
file_end:
