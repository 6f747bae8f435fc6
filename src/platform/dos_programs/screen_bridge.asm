; The terminal bridge's resident helper, a DOS .COM program that stays in memory.
;
; On every timer tick it compares the 80 x 25 text screen with the copy of what
; it sent last and sends the cells that changed, as many as its ring holds
; (the next tick goes on), the cursor once a pass is whole, and the tick's end,
; over COM1; a video mode other than 80 x 25 text is sent once.
; Key pairs (character, scan code) that arrive on COM1 go into the BIOS
; keyboard buffer. Sending and receiving run on the UART's interrupt, so that
; the program never waits for the line.
;
; The stream to the host: a byte other than ESCAPE is a character written at
; the host's position in the host's attribute, the position moving on by one;
; ESCAPE starts one of
;   ESCAPE ESCAPE            the character ESCAPE
;   ESCAPE 'P' low high      the position becomes the cell index (0 to 1999)
;   ESCAPE 'A' attribute     the attribute of the characters that follow
;   ESCAPE 'R' count code    count copies of the character
;   ESCAPE 'C' column row shown   the cursor (0-based); shown is 0 or 1
;   ESCAPE 'E'               what came since the last may be shown: the end
;                            of a tick's sending
;   ESCAPE 'G' mode          the program left the 80 x 25 text screen
;   ESCAPE 'K' count         count more keys went into the BIOS buffer: the
;                            host sends no more than 8 keys (the receive
;                            FIFO's 16 bytes) beyond those it was told of, since
;                            the emulator drops what overruns the FIFO while the
;                            buffer is full
; The host's position starts at 0 and its attribute at 07h, and its screen
; blank in 07h, as this copy is.

        cpu 8086
        org 100h

ESCAPE          equ 0FFh
CELLS           equ 80 * 25
RING_SIZE       equ 1024            ; a power of two
ROOM_FOR_A_CELL equ 16              ; the most one cell and the pass's end need
COM1            equ 3F8h
UART_DATA       equ COM1
UART_IER        equ COM1 + 1
UART_IIR        equ COM1 + 2        ; read; FCR when written
UART_LCR        equ COM1 + 3
UART_MCR        equ COM1 + 4
UART_LSR        equ COM1 + 5
IER_RECEIVE     equ 1
IER_SEND        equ 2
LSR_DATA        equ 1
LSR_SEND_EMPTY  equ 20h
PIC_MASK        equ 21h
PIC_COMMAND     equ 20h
IRQ4_BIT        equ 10h
BIOS            equ 40h             ; the BIOS data area's segment

        jmp install

        ; the resident part starts a paragraph, so that a copy runs with the
        ; same offsets
        align 16
previousTick    dd 0
previousCom1    dd 0
fifoSize        dw 1
ringHead        dw 0                ; where the next byte is put
ringTail        dw 0                ; the next byte to send
sending         db 0                ; the UART will ask for more
busy            db 0
firstByte       db 0
haveFirstByte   db 0
keyWaiting      db 0                ; the keyboard buffer was full
waitingKey      dw 0
hostPosition    dw 0
hostAttribute   db 07h
sentColumn      db 0FFh
sentRow         db 0FFh
sentShown       db 0FFh
modeSent        db 0
keysStored      db 0                ; not yet told
passDirty       db 0

; ---------------------------------------------------------------- the ring

; The bytes free in the ring, in CX.
ringRoom:
        mov cx, [cs:ringTail]
        sub cx, [cs:ringHead]
        dec cx
        and cx, RING_SIZE - 1
        ret

; Puts AL into the ring; the caller has made room.
put:
        push bx
        mov bx, [cs:ringHead]
        mov [cs:ring + bx], al
        inc bx
        and bx, RING_SIZE - 1
        mov [cs:ringHead], bx
        pop bx
        ret

; Puts ESCAPE and AL.
putCommand:
        push ax
        mov al, ESCAPE
        call put
        pop ax
        jmp put

; Puts AL as a character, ESCAPE doubled.
putCharacter:
        cmp al, ESCAPE
        jne put
        call put
        jmp put

; Fills the UART from the ring when it is idle. Interrupts are off.
feedUart:
        push ax
        push bx
        push cx
        push dx
        mov dx, UART_LSR
        in al, dx
        test al, LSR_SEND_EMPTY
        jz .done
        mov cx, [cs:fifoSize]
        mov bx, [cs:ringTail]
        mov dx, UART_DATA
        mov byte [cs:sending], 0
.next:
        cmp bx, [cs:ringHead]
        je .stored
        mov al, [cs:ring + bx]
        out dx, al
        mov byte [cs:sending], 1
        inc bx
        and bx, RING_SIZE - 1
        loop .next
.stored:
        mov [cs:ringTail], bx
.done:
        pop dx
        pop cx
        pop bx
        pop ax
        ret

; ---------------------------------------------------------------- keys

; Puts the key in CX into the BIOS keyboard buffer; when it is full, keeps
; it and stops taking bytes from the line until the next tick.
storeKey:
        push ax
        mov ah, 05h
        int 16h
        or al, al
        jnz .full
        inc byte [cs:keysStored]
        jmp .done
.full:
        mov [cs:waitingKey], cx
        mov byte [cs:keyWaiting], 1
        mov dx, UART_IER
        mov al, IER_SEND
        out dx, al
.done:
        pop ax
        ret

receiveKeys:
.next:
        cmp byte [cs:keyWaiting], 0
        jne .done
        mov dx, UART_LSR
        in al, dx
        test al, LSR_DATA
        jz .done
        mov dx, UART_DATA
        in al, dx
        cmp byte [cs:haveFirstByte], 0
        jne .second
        mov [cs:firstByte], al
        mov byte [cs:haveFirstByte], 1
        jmp .next
.second:
        mov byte [cs:haveFirstByte], 0
        mov cl, [cs:firstByte]
        mov ch, al
        call storeKey
        jmp .next
.done:
        ret

retryWaitingKey:
        cmp byte [cs:keyWaiting], 0
        je .done
        mov cx, [cs:waitingKey]
        mov ah, 05h
        int 16h
        or al, al
        jnz .done
        inc byte [cs:keysStored]
        mov byte [cs:keyWaiting], 0
        mov dx, UART_IER
        mov al, IER_RECEIVE | IER_SEND
        out dx, al
.done:
        ret

; ---------------------------------------------------------------- COM1's interrupt

com1Interrupt:
        push ax
        push bx
        push cx
        push dx
.next:
        mov dx, UART_IIR
        in al, dx
        test al, 1
        jnz .done
        and al, 6
        cmp al, 4
        je .receive
        cmp al, 2
        je .send
        cmp al, 6
        je .lineStatus
        mov dx, UART_MCR + 2        ; modem status
        in al, dx
        jmp .next
.lineStatus:
        mov dx, UART_LSR
        in al, dx
        jmp .next
.receive:
        call receiveKeys
        jmp .next
.send:
        call feedUart
        jmp .next
.done:
        mov al, 20h
        out PIC_COMMAND, al
        pop dx
        pop cx
        pop bx
        pop ax
        iret

; ---------------------------------------------------------------- the tick

tick:
        pushf
        call far [cs:previousTick]
        cmp byte [cs:busy], 0
        jne .out
        mov byte [cs:busy], 1
        push ax
        push bx
        push cx
        push dx
        push si
        push di
        push ds
        push es
        cli
        call retryWaitingKey
        call sendKeysStored
        call sendScreen
        call feedUart
        pop es
        pop ds
        pop di
        pop si
        pop dx
        pop cx
        pop bx
        pop ax
        mov byte [cs:busy], 0
.out:
        iret

; Tells the host how many keys went into the keyboard buffer since the last
; time, so that it may send as many more.
sendKeysStored:
        mov al, [cs:keysStored]
        or al, al
        jz .done
        call ringRoom
        cmp cx, 3
        jb .done
        push ax
        mov al, 'K'
        call putCommand
        pop ax
        call put
        mov byte [cs:keysStored], 0
.done:
        ret

; Sends what changed on the screen since the last pass, as far as the ring
; holds it; the next tick goes on from there.
sendScreen:
        mov ax, BIOS
        mov ds, ax
        mov al, [49h]               ; video mode
        mov bx, 0B800h
        cmp al, 7
        jne .colour
        mov bx, 0B000h
        jmp .text
.colour:
        cmp al, 2
        je .text
        cmp al, 3
        jne .notText
.text:
        cmp word [4Ah], 80          ; columns
        jne .notText
        mov ah, [84h]               ; rows less one; 0 where the BIOS keeps none
        or ah, ah
        jz .shown
        cmp ah, 24
        je .shown
.notText:
        cmp byte [cs:modeSent], 0
        jne .noMore
        call ringRoom
        cmp cx, ROOM_FOR_A_CELL
        jb .noMore
        push ax
        mov al, 'G'
        call putCommand
        pop ax
        call put
        mov al, 'E'
        call putCommand
        mov byte [cs:modeSent], 1
.noMore:
        ret

.shown:
        mov si, [4Eh]               ; the shown page's offset
        mov ds, bx
        push cs
        pop es
        mov di, shadow
        mov cx, CELLS
        cld
.compare:
        jcxz .passDone
        repe cmpsw
        je .passDone
        sub si, 2
        sub di, 2
        inc cx
        push cx
        call ringRoom
        cmp cx, ROOM_FOR_A_CELL
        pop cx
        jb .ringFull
        call sendCell
        jmp .compare
.passDone:
        call sendCursor
.ringFull:
        ; what this tick sent may be shown, a whole pass or as much of it as
        ; the line took: a screen that changes faster than the line carries
        ; it is shown all the same
        cmp byte [cs:passDirty], 0
        je .sent
        call ringRoom
        cmp cx, 2
        jb .sent
        mov al, 'E'
        call putCommand
        mov byte [cs:passDirty], 0
.sent:
        ret

; Sends the cell at DS:SI (the screen) whose copy is at ES:DI, and any run of
; the same cell after it; CX cells are left. Moves all three past what it sent.
sendCell:
        mov bx, di
        sub bx, shadow
        shr bx, 1                   ; the cell's index
        cmp bx, [cs:hostPosition]
        je .placed
        mov al, 'P'
        call putCommand
        mov al, bl
        call put
        mov al, bh
        call put
.placed:
        lodsw
        cmp ah, [cs:hostAttribute]
        je .coloured
        push ax
        mov al, 'A'
        call putCommand
        mov al, ah
        call put
        pop ax
        mov [cs:hostAttribute], ah
.coloured:
        ; the run of the same cell that follows, at most 254 more
        mov dx, 1
        push si
.run:
        cmp dx, cx
        jae .counted
        cmp dx, 255
        jae .counted
        cmp ax, [si]
        jne .counted
        add si, 2
        inc dx
        jmp .run
.counted:
        pop si
        cmp dx, 4
        jae .repeat
        mov dx, 1
        call putCharacter
        jmp .sent
.repeat:
        push ax
        mov al, 'R'
        call putCommand
        mov al, dl
        call put
        pop ax
        call put
.sent:
        ; the copy, the screen pointer and the count, past the cells sent
        push cx
        mov cx, dx
        rep stosw
        pop cx
        sub cx, dx
        dec dx
        shl dx, 1
        add si, dx
        shr dx, 1
        inc dx
        add bx, dx
        mov [cs:hostPosition], bx
        mov byte [cs:passDirty], 1
        ret

; Sends the cursor of the shown page when it moved, or was shown or hidden.
sendCursor:
        mov ax, BIOS
        mov ds, ax
        mov bl, [62h]               ; the shown page
        and bx, 7
        shl bx, 1
        mov dx, [50h + bx]          ; DL column, DH row
        mov cx, [60h]               ; CH first line, CL last line
        mov bl, 1
        test ch, 20h
        jnz .hidden
        and cx, 1F1Fh
        cmp ch, cl
        jbe .shape
.hidden:
        mov bl, 0
.shape:
        cmp dl, [cs:sentColumn]
        jne .moved
        cmp dh, [cs:sentRow]
        jne .moved
        cmp bl, [cs:sentShown]
        je .done
.moved:
        mov [cs:sentColumn], dl
        mov [cs:sentRow], dh
        mov [cs:sentShown], bl
        mov al, 'C'
        call putCommand
        mov al, dl
        call put
        mov al, dh
        call put
        mov al, bl
        call put
        mov byte [cs:passDirty], 1
.done:
        ret

shadow:
        times CELLS dw 0720h
ring:
        times RING_SIZE db 0
residentEnd:

; ---------------------------------------------------------------- installing

install:
        ; 115200 baud, 8 bits, no parity, one stop bit
        mov dx, UART_LCR
        mov al, 80h
        out dx, al
        mov dx, UART_DATA
        mov al, 1
        out dx, al
        inc dx
        xor al, al
        out dx, al
        mov dx, UART_LCR
        mov al, 03h
        out dx, al
        ; the FIFOs on and cleared, where the UART has them
        mov dx, UART_IIR
        mov al, 07h
        out dx, al
        in al, dx
        and al, 0C0h
        cmp al, 0C0h
        jne .noFifo
        mov word [fifoSize], 16
.noFifo:
        ; DTR, RTS and OUT2, which lets the UART's interrupt through
        mov dx, UART_MCR
        mov al, 0Bh
        out dx, al
        mov dx, UART_LSR
        in al, dx
        mov dx, UART_DATA
        in al, dx

        ; the vectors of before, kept in this image before it is copied
        mov ax, 351Ch
        int 21h
        mov [previousTick], bx
        mov [previousTick + 2], es
        mov ax, 350Ch
        int 21h
        mov [previousCom1], bx
        mov [previousCom1 + 2], es

        ; resident in an upper memory block where DOS has one, at no cost to
        ; the program's conventional memory; otherwise here
        call moveHigh
        push ds
        mov ds, bx
        mov dx, com1Interrupt
        mov ax, 250Ch
        int 21h
        mov dx, tick
        mov ax, 251Ch
        int 21h
        pop ds

        mov dx, UART_IER
        mov al, IER_RECEIVE | IER_SEND
        out dx, al
        in al, PIC_MASK
        and al, ~IRQ4_BIT & 0FFh
        out PIC_MASK, al

        cmp bx, [cs:thisSegment]
        jne .movedHigh
        ; the environment's copy is not needed resident
        mov es, [2Ch]
        mov ah, 49h
        int 21h
        mov dx, (residentEnd - $$ + 100h + 15) / 16
        mov ax, 3100h
        int 21h
.movedHigh:
        mov ax, 4C00h
        int 21h

thisSegment     dw 0
highSegment     dw 0
RESIDENT_PARAGRAPHS equ (residentEnd - previousTick + 15) / 16

; The segment in BX that the resident part runs in, offsets as here: a copy
; in an upper memory block, or this program itself.
moveHigh:
        mov [thisSegment], cs
        mov ax, 5800h               ; the allocation strategy and the UMB link
        int 21h
        push ax
        mov ax, 5802h
        int 21h
        push ax
        mov ax, 5803h
        mov bx, 1
        int 21h
        mov ax, 5801h
        mov bx, 41h                 ; best fit, upper memory only
        int 21h
        mov ah, 48h
        mov bx, RESIDENT_PARAGRAPHS
        int 21h
        jc .restore
        cmp ax, 0A000h
        jae .copy
        mov es, ax                  ; not upper memory after all
        mov ah, 49h
        int 21h
        stc
        jmp .restore
.copy:
        ; owned by DOS, so that this program's exit does not free it
        mov bx, ax
        dec bx
        mov es, bx
        mov word [es:1], 8
        mov es, ax
        xor di, di
        mov si, previousTick
        mov cx, residentEnd - previousTick
        cld
        rep movsb
        ; offsets as in this image: the copy's start is at previousTick
        sub ax, (previousTick - $$ + 100h) / 16
        mov [highSegment], ax
        clc
.restore:
        pop bx
        xor bh, bh
        mov ax, 5803h
        pushf
        int 21h
        popf
        pop bx
        mov ax, 5801h
        pushf
        int 21h
        popf
        mov bx, cs
        jc .done
        mov bx, [highSegment]
.done:
        ret
