; VCAPTURE: records what a PC answers to the calls VANTRIL makes, as a text file that
; `vantril --import` turns into a machine profile.
;
; A DOS .COM program for DOS 2.0 and later on any 8088 and up. It only reads: the one thing
; it writes is its output file, it installs nothing that outlives it (the critical-error
; vector goes back before it exits), it gives back the HMA if it was handed it, and the
; current drive is selected again after the drive census. Floppy drives are asked only where
; DOS can neither prompt for a diskette nor stop at a critical error (VCAPTURE's own handler
; fails it). 386 instructions run only after the processor tests have shown a 386 or later;
; the CR0 test is left out in virtual-8086 mode, where a memory manager would have to
; emulate it.
;
; Usage: VCAPTURE [NAME | COM1..COM4] [/Y] [/D:description]
;
; A capture is never lost to the next one: without a NAME, or with a NAME that is only a drive
; or a folder (A:, C:\CAPS\), the first free name of the series MACHINE.TXT, MACHINE1.TXT ..
; MACHINE9.TXT, MACHIN10.TXT .. MACHIN99.TXT is taken there, and a NAME that exists is
; replaced only with /Y. COMn sends the capture out of that serial port
; (set up through the BIOS at 9600 baud, 8 data bits, no parity, 1 stop bit).
;
; The file format is described in docs/capture.md. Every line is `key=value`, values in
; hexadecimal, grouped under `[section]` lines; the first line names the format version and
; the last section is [end], so that a truncated file is recognised.

        cpu     8086
        bits    16
        org     100h

%define FORMAT_VERSION '1'
BUFFER_SIZE     equ 1024
EMS_MAX_HANDLES equ 255
NAME_SIZE       equ 80
SERIES_LENGTH   equ 100             ; MACHINE.TXT, MACHINE1.TXT .. MACHIN99.TXT
SERIAL_SETUP    equ 0E3h            ; INT 14h 00h: 9600 baud, no parity, 1 stop bit, 8 bits
ERROR_EXISTS    equ 50h             ; DOS: the file exists

; emit 'text': copies the literal text into the output.
%macro emit 1
        call    put_inline
        db      %1, 0
%endmacro

; key 'name': starts a line "name=".
%macro key 1
        call    put_inline
        db      %1, '=', 0
%endmacro

; heading 'name': starts a "[name]" line.
%macro heading 1
        call    put_inline
        db      '[', %1, ']', 13, 10, 0
%endmacro

; say 'text': progress on the screen (standard output).
%macro say 1
        call    say_inline
        db      %1, 13, 10, '$'
%endmacro

start:
        cld
        mov     di, bss_start           ; DOS does not clear what lies beyond the file
        mov     cx, bss_end - bss_start
        xor     al, al
        rep     stosb
        mov     ah, 30h                 ; the DOS version decides how the file is created
        int     21h
        mov     [dos_major], ax
        call    parse_command_line
        jc      usage
        say     'VCAPTURE: reading this PC for VANTRIL (nothing is changed)'
        call    open_output
        emit    'VCAPTURE '
        emit    FORMAT_VERSION
        call    newline
        call    capture_note

        say     '  processor and coprocessor'
        call    capture_cpu
        say     '  BIOS, memory and video'
        call    capture_bios
        call    capture_video
        say     '  DOS and drives (an empty floppy drive takes a few seconds)'
        call    capture_dos
        call    capture_disks
        say     '  XMS, EMS and mouse drivers'
        call    capture_xms
        call    capture_ems
        call    capture_mouse
        say     '  environment'
        call    capture_environment
        say     '  ROMs'
        call    capture_roms
        call    section_end
        call    flush
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        jc      write_error

        cmp     byte [serial_port], 0
        je      .file
        call    say_inline
        db      'Sent to $'
        mov     si, file_name
        call    print_asciiz
        say     ''
        jmp     .done
.file:  call    say_inline
        db      'Written to $'
        call    print_created_name
.done:  mov     ax, 4C00h
        int     21h

usage:
        mov     dx, msg_usage
        mov     ah, 09h
        int     21h
        mov     ax, 4C01h
        int     21h

; ---------------------------------------------------------------------------------------
; Command line: [NAME] [/Y] [/D:text], in any order but /D: last, since its text runs to the
; end of the line. Carry set for "/?", an unknown switch, two names or a name that is too long.
parse_command_line:
        mov     si, 81h
        mov     cl, [80h]
        xor     ch, ch
.next:  call    .skip_blanks
        jcxz    .done
        cmp     al, '/'
        je      .switch
        cmp     byte [file_name], 0     ; a second name
        jne     .bad
        mov     di, file_name
        mov     bx, NAME_SIZE - 16      ; room for the name and its NUL
.copy:  jcxz    .named
        mov     al, [si]
        cmp     al, ' '
        jbe     .named
        cmp     al, '/'
        je      .named
        inc     si
        dec     cx
        dec     bx
        jz      .bad
        stosb
        jmp     .copy
.named: xor     al, al
        stosb
        call    serial_name
        jmp     .next
.switch:
        inc     si
        dec     cx
        jcxz    .bad
        lodsb
        dec     cx
        and     al, 0DFh                ; upper case
        cmp     al, 'Y'
        je      .replace
        cmp     al, 'D'
        jne     .bad
        jcxz    .bad
        cmp     byte [si], ':'
        jne     .bad
        inc     si
        dec     cx
        mov     di, description         ; the rest of the line, without trailing blanks
        mov     bx, di
.text:  jcxz    .text_done
        lodsb
        dec     cx
        cmp     al, 13
        je      .text_done
        stosb
        cmp     al, ' '
        je      .text
        mov     bx, di
        jmp     .text
.text_done:
        mov     byte [bx], 0
.done:  clc
        ret
.replace:
        mov     byte [replace], 1
        jmp     .next
.bad:   stc
        ret
; Blanks passed over; AL is the next character (CX 0 at the end of the line, or at its CR).
.skip_blanks:
        jcxz    .end
        mov     al, [si]
        cmp     al, 13
        je      .end_of_line
        cmp     al, ' '
        je      .blank
        cmp     al, 9
        jne     .end
.blank: inc     si
        dec     cx
        jmp     .skip_blanks
.end_of_line:
        xor     cx, cx
.end:   ret

; A name COM1 to COM4 (a colon may follow) is that serial port: [serial_port] 1 to 4, and the
; name DOS opens without the colon.
serial_name:
        push    si
        mov     si, file_name
        lodsw
        and     ax, 0DFDFh
        cmp     ax, 'CO'
        jne     .no
        lodsb
        and     al, 0DFh
        cmp     al, 'M'
        jne     .no
        lodsb
        sub     al, '1'
        cmp     al, 3
        ja      .no
        cmp     byte [si], ':'
        jne     .end
        mov     byte [si], 0
.end:   cmp     byte [si], 0
        jne     .no
        inc     ax
        mov     [serial_port], al
        mov     word [file_name], 'CO'  ; the device's own spelling
        mov     byte [file_name + 2], 'M'
.no:    pop     si
        ret

; ---------------------------------------------------------------------------------------
; The output: the serial port, the NAME given (replaced only with /Y), or the first free name
; of the series. On failure it ends VCAPTURE, naming the file and DOS's reason.
open_output:
        mov     al, [serial_port]
        or      al, al
        jz      .file
        cbw
        dec     ax
        mov     dx, ax
        mov     ax, SERIAL_SETUP        ; what MODE COMn:9600,N,8,1 sets; AH 00h
        int     14h
        mov     ax, 3D01h               ; the port's DOS device, opened for writing
        mov     dx, file_name
        int     21h
        jc      create_error
        mov     [handle], ax
        mov     bx, ax                  ; raw, so that DOS passes every byte unchanged
        mov     ax, 4400h
        int     21h
        jc      .done
        test    dl, 80h
        jz      .done
        xor     dh, dh
        or      dl, 20h
        mov     ax, 4401h
        int     21h
.done:  ret
.file:  mov     di, file_name           ; a drive or a folder alone ("A:", "C:\CAPS\"):
        mov     cx, NAME_SIZE           ; the series there
        xor     al, al
        repne   scasb
        dec     di
        mov     [series_at], di
        cmp     di, file_name
        je      .series
        mov     al, [di - 1]
        cmp     al, ':'
        je      .series
        cmp     al, '\'
        je      .series
        cmp     byte [replace], 0
        je      .new
        mov     ah, 3Ch
        xor     cx, cx
        mov     dx, file_name
        int     21h
        jc      create_error
        mov     [handle], ax
        ret
.new:   call    create_new
        jc      create_error
        ret
.series:
        xor     ax, ax
.try:   mov     [series_number], ax
        call    series_name
        call    create_new
        jnc     .done
        cmp     ax, ERROR_EXISTS
        jne     create_error
        mov     ax, [series_number]
        inc     ax
        cmp     ax, SERIES_LENGTH
        jb      .try
        mov     dx, msg_series_full
        jmp     fail

; Creates [file_name] only if no file has that name: carry and AX ERROR_EXISTS when one has.
; DOS 3 does it in one call; DOS 2 is asked whether the name is taken first.
create_new:
        xor     cx, cx
        mov     dx, file_name
        cmp     byte [dos_major], 3
        jb      .dos2
        mov     ah, 5Bh
        int     21h
        jc      .ret
.made:  mov     [handle], ax
.ret:   ret
.dos2:  mov     ax, 4300h
        int     21h
        jc      .free
        mov     ax, ERROR_EXISTS
        stc
        ret
.free:  mov     ah, 3Ch
        xor     cx, cx
        mov     dx, file_name
        int     21h
        jnc     .made
        ret

; The name of number [series_number] of the series into [file_name], behind the drive or
; folder given (at [series_at]).
series_name:
        mov     di, [series_at]
        mov     si, default_name
        movsw                           ; 'MACHIN'
        movsw
        movsw
        mov     ax, [series_number]
        cmp     ax, 10
        jae     .two
        mov     byte [di], 'E'
        inc     di
        or      al, al
        jz      .suffix
        add     al, '0'
        stosb
        jmp     .suffix
.two:   mov     cl, 10
        div     cl
        add     ax, '00'
        stosw
.suffix:
        mov     si, default_name + 7    ; '.TXT' and the NUL
        mov     cx, 5
        rep     movsb
        ret

; "VCAPTURE: cannot create NAME: REASON." for the DOS error in AX, and the end.
create_error:
        mov     dx, msg_create
        mov     bp, msg_end
        jmp     fail_named

; A failed write, or a close that fails: the partial file is deleted (a device is left).
write_error:
        push    ax
        mov     ah, 3Eh
        mov     bx, [handle]
        int     21h
        mov     bp, msg_end
        cmp     byte [serial_port], 0
        jne     .told
        mov     ah, 41h
        mov     dx, file_name
        int     21h
        mov     bp, msg_deleted
.told:  pop     ax
        mov     dx, msg_write

; DX the message's start, AX DOS's error code (0 for a disk that is full), BP its end.
fail_named:
        push    ax
        mov     ah, 09h
        int     21h
        call    print_created_name_inline
        pop     ax
        call    print_reason
        mov     dx, bp
fail:
        mov     ah, 09h
        int     21h
        mov     ax, 4C02h
        int     21h

; ": REASON" for DOS error AX; on DOS 3 and later DOS's extended error replaces it, which
; tells a write-protected diskette from a missing folder where AX says only "access denied".
print_reason:
        or      ax, ax
        jz      .known
        cmp     byte [dos_major], 3
        jb      .known
        push    ds
        push    es
        mov     ah, 59h
        xor     bx, bx
        int     21h
        pop     es
        pop     ds
.known: mov     si, error_texts
.find:  cmp     byte [si], 0FFh
        je      .other
        cmp     [si], al
        je      .found
.skip:  inc     si
        cmp     byte [si], '$'
        jne     .skip
        inc     si
        jmp     .find
.found: lea     dx, [si + 1]
        mov     ah, 09h
        int     21h
        ret
.other: push    ax
        call    say_inline
        db      ': DOS error $'
        pop     ax
        call    print_hex8
        call    say_inline
        db      'h$'
        ret

print_hex8:
        push    ax
        mov     cl, 4
        shr     al, cl
        call    .digit
        pop     ax
.digit: and     al, 0Fh
        add     al, '0'
        cmp     al, '9'
        jbe     .put
        add     al, 'A' - '0' - 10
.put:   mov     dl, al
        mov     ah, 02h
        int     21h
        ret

; The file's name as DOS made it, then the end of the line.
print_created_name:
        call    print_created_name_inline
        say     ''
        ret

; DOS 3 and later give the true name (drive, folders, the 8.3 name DOS really used); DOS 2
; cannot, and gets the name as given, with the current drive and folder when it has none.
print_created_name_inline:
        cmp     byte [dos_major], 3
        jb      print_place
        push    es
        push    ds
        pop     es
        mov     si, file_name
        mov     di, true_name
        mov     ah, 60h
        int     21h
        pop     es
        jc      print_place
        mov     si, true_name
        jmp     print_asciiz

; "NAME in X:\DIR" when the name has no drive or path of its own.
print_place:
        mov     si, file_name
        call    print_asciiz
        mov     si, file_name
.scan:  lodsb
        or      al, al
        jz      .plain
        cmp     al, ':'
        je      .out
        cmp     al, '\'
        je      .out
        jmp     .scan
.plain: call    say_inline
        db      ' in $'
        mov     ah, 19h
        int     21h
        add     al, 'A'
        mov     [place_text], al
        mov     si, place_text + 3
        xor     dl, dl
        mov     ah, 47h
        int     21h
        mov     si, place_text
        call    print_asciiz
.out:   ret

print_asciiz:
        lodsb
        or      al, al
        jz      .done
        mov     dl, al
        mov     ah, 02h
        int     21h
        jmp     print_asciiz
.done:  ret

; The description given with /D:, as [capture] description=..., escaped as the environment.
capture_note:
        cmp     byte [description], 0
        je      .none
        heading 'capture'
        key     'description'
        push    ds
        pop     es
        mov     si, description
        call    put_escaped
.none:  ret

; ---------------------------------------------------------------------------------------
; Processor and coprocessor: the raw outcome of each observation.
capture_cpu:
        heading 'cpu'

        sti                             ; the repeated load, interrupts on
        mov     cx, 0FFFFh
        xor     si, si
        rep     lodsb
        key     'rep_lodsb_cx'
        mov     ax, cx
        call    hex16_line

        mov     al, 0FFh                ; shift by 32
        mov     cl, 32
        shl     al, cl
        key     'shl_ff_by_32'
        call    hex8_line

        push    sp                      ; what PUSH SP stores
        pop     ax
        mov     bx, sp
        push    bx
        key     'push_sp'
        call    hex16
        emit    ' '
        pop     ax
        call    hex16_line

        pushf                           ; FLAGS bits 12-15
        pop     ax
        mov     bx, ax
        xor     ax, 0F000h
        push    ax
        popf
        pushf
        pop     ax
        push    bx
        popf
        mov     [flags_back], ax
        key     'flags'
        mov     ax, bx
        call    hex16
        emit    ' '
        mov     ax, [flags_back]
        call    hex16_line

        call    prefetch_queue
        key     'prefetch_queue'
        mov     ax, dx
        call    hex16_line

        ; Bits 12-15 of FLAGS: fixed at ones before the 286, fixed at zeros on a 286 in
        ; real mode, changeable from the 386 on. Only that decides which code may run.
        mov     ax, [flags_back]
        xor     ax, bx
        test    ax, 0F000h
        jz      .fixed
        mov     byte [cpu_class], 3
        call    capture_386
        jmp     .fpu
.fixed: test    bh, 0F0h
        jnz     .fpu
        mov     byte [cpu_class], 2
.fpu:   cmp     byte [cpu_class], 2     ; with CR0.EM set an x87 instruction would trap to
        jb      .x87                    ; a handler that may only return to it: no x87 tests
        cpu     286
        smsw    ax
        cpu     8086
        test    al, 4
        jz      .x87
        key     'fpu_control'
        emit    'emulated'
        jmp     newline
.x87:   jmp     capture_fpu

; Seven INC DX that a descending store turns into NOPs while the processor may already have
; fetched some of them: DX counts the ones that ran anyway.
prefetch_queue:
        push    es
        push    cs
        pop     es
        std
        mov     di, queue_end - 1
        mov     al, 42h
        mov     cx, 7
        rep     stosb
        xor     dx, dx
        mov     di, queue_end - 1
        mov     al, 90h
        mov     cx, 7
        cli
        rep     stosb
queue_start:
        times 7 inc dx
queue_end:
        sti
        cld
        pop     es
        ret

        cpu     386
; Runs only on a 386 or later.
capture_386:
        mov     ebp, esp                ; EFLAGS bit 18 (alignment check), ESP aligned
        and     esp, 0FFFFFFFCh
        pushfd
        pop     eax
        mov     ecx, eax
        xor     eax, 00040000h
        push    eax
        popfd
        pushfd
        pop     eax
        push    ecx
        popfd
        mov     esp, ebp
        mov     [dword_a], ecx
        mov     [dword_b], eax
        key     'eflags'
        call    pair32_line

        smsw    ax                      ; CR0 bit 4, unless a memory manager runs DOS in V86
        test    al, 1
        jnz     .v86
        mov     eax, cr0
        mov     ecx, eax
        xor     eax, 10h
        mov     cr0, eax
        mov     eax, cr0
        mov     cr0, ecx
        mov     [dword_a], ecx
        mov     [dword_b], eax
        key     'cr0'
        call    pair32_line
        jmp     .weitek
.v86:   key     'cr0'
        emit    'v86'
        call    newline
.weitek:
        xor     eax, eax                ; INT 11h with EAX 0: bit 24 tells a Weitek
        int     11h
        shr     eax, 16
        key     'int11_eax_high'
        call    hex16_line
        ret

pair32_line:
        mov     ax, [dword_a + 2]
        call    hex16
        mov     ax, [dword_a]
        call    hex16
        emit    ' '
        mov     ax, [dword_b + 2]
        call    hex16
        mov     ax, [dword_b]
        call    hex16
        jmp     newline
        cpu     8086

; x87: control word after FNINIT, after FDISI, and the status word after comparing the two
; infinities. Without a coprocessor the words keep the 0 they start with.
capture_fpu:
        mov     word [fpu_word], 0
        fninit
        call    fpu_pause
        fnstcw  [fpu_word]
        call    fpu_pause
        key     'fpu_control'
        mov     ax, [fpu_word]
        call    hex16_line
        cmp     byte [fpu_word + 1], 3
        jne     .done
        mov     ax, [fpu_word]
        and     ax, 0FF7Fh
        mov     [fpu_word], ax
        fldcw   [fpu_word]
        call    fpu_pause
        fndisi
        call    fpu_pause
        fnstcw  [fpu_word]
        call    fpu_pause
        key     'fpu_after_fdisi'
        mov     ax, [fpu_word]
        call    hex16_line
        fninit
        call    fpu_pause
        fld1
        fldz
        fdivp   st1
        fld     st0
        fchs
        fcompp
        fnstsw  [fpu_word]
        call    fpu_pause
        key     'fpu_infinity_status'
        mov     ax, [fpu_word]
        call    hex16_line
        fninit
.done:  ret

; An 8087 beside an 8088 works on its own; the pause lets it finish before the next step
; (FWAIT is not used: without a coprocessor it could wait for ever on some boards).
fpu_pause:
        push    cx
        mov     cx, 200
.wait:  loop    .wait
        pop     cx
        ret

; ---------------------------------------------------------------------------------------
capture_bios:
        heading 'bios'
        int     11h
        key     'int11_ax'
        call    hex16_line
        int     12h
        key     'int12_ax'
        call    hex16_line
        key     'psp'
        mov     ax, cs
        call    hex16_line
        cmp     byte [cpu_class], 2     ; CMOS only on an AT-class machine (286 and up)
        jb      .skip
        mov     al, 18h
        out     70h, al
        in      al, 71h
        mov     ah, al
        mov     al, 17h
        out     70h, al
        in      al, 71h
        key     'cmos_ext_kb'
        call    hex16_line
.skip:
        mov     ah, 2Ah                 ; the moment of the capture
        int     21h
        key     'date'
        mov     ax, cx
        call    hex16
        emit    ' '
        mov     ax, dx
        call    hex16_line
        mov     ah, 2Ch
        int     21h
        key     'time'
        mov     ax, cx
        call    hex16
        emit    ' '
        mov     ax, dx
        call    hex16_line

        emit    'bda'                   ; the BIOS data area, 0040:0000..00FF
        call    newline
        mov     ax, 40h
        mov     es, ax
        xor     si, si
        mov     cx, 256
        call    dump
        ret

; ---------------------------------------------------------------------------------------
capture_video:
        heading 'video'
        mov     ah, 0Fh
        int     10h
        key     'int10_0f'
        call    ax_bx_line
        mov     ax, 1A00h
        xor     bx, bx
        int     10h
        key     'int10_1a00'
        call    ax_bx_line
        mov     ah, 12h
        mov     bx, 0FF10h
        mov     cx, 0FFFFh
        int     10h
        key     'int10_12_bl10'
        mov     ax, bx
        call    hex16
        emit    ' '
        mov     ax, cx
        call    hex16_line
        ret

; ---------------------------------------------------------------------------------------
capture_dos:
        heading 'dos'
        mov     ah, 30h
        int     21h
        mov     [dos_major], ax         ; and the minor version beside it
        key     'version'
        call    hex16_line
        mov     ah, 54h
        int     21h
        key     'verify'
        call    hex8_line
        mov     ax, 3300h
        int     21h
        key     'break'
        mov     al, dl
        call    hex8_line

        mov     ah, 19h                 ; the drive census, as VANTRIL takes it
        int     21h
        mov     [current_drive], al
        key     'current'
        call    hex8_line
        mov     ah, 0Eh
        mov     dl, 100
        int     21h
        mov     [drive_count], al
        key     'drive_count'
        call    hex8_line
        xor     bx, bx
.next:  cmp     bl, [drive_count]
        jae     .census_done
        cmp     bl, 26
        jae     .census_done
        mov     dl, bl
        mov     ah, 0Eh
        int     21h
        mov     ah, 19h
        int     21h
        cmp     al, bl
        jne     .skip
        mov     [attached + bx], al
        inc     byte [attached + bx]    ; 1 = A, 0 = not attached
.skip:  inc     bx
        jmp     .next
.census_done:
        key     'attached'
        xor     bx, bx
.letter:
        mov     al, [attached + bx]
        or      al, al
        jz      .unattached
        add     al, 'A' - 1
        call    put_char
.unattached:
        inc     bx
        cmp     bx, 26
        jb      .letter
        call    newline
        mov     dl, [current_drive]
        mov     ah, 0Eh
        int     21h
        call    capture_memory_chain

        mov     ax, 3524h               ; free space, with a critical-error handler that
        int     21h                     ; answers "fail" and notes the error
        mov     [old24], bx
        mov     [old24 + 2], es
        mov     ax, 2524h
        mov     dx, critical_error
        int     21h
        xor     bx, bx
.space: mov     [drive_index], bx
        cmp     bx, 26
        jae     .space_done
        mov     dl, [attached + bx]
        or      dl, dl
        jz      .space_next
        cmp     bl, 2                   ; A: and B: only where DOS cannot stop for the user
        jae     .ask
        cmp     bl, [current_drive]
        je      .ask
        call    floppy_answers_alone
        jc      .space_next
        mov     dl, [drive_index]
        inc     dx
.ask:   mov     byte [crit_flag], 0
        mov     byte [crit_code], 0
        mov     ah, 36h
        int     21h
        mov     [space_ax], ax
        mov     [space_bx], bx
        mov     [space_cx], cx
        mov     [space_dx], dx
        mov     bx, [drive_index]
        emit    'free_'
        mov     al, bl
        add     al, 'A'
        call    put_char
        emit    '='
        mov     ax, [space_ax]
        call    hex16
        emit    ' '
        mov     ax, [space_bx]
        call    hex16
        emit    ' '
        mov     ax, [space_cx]
        call    hex16
        emit    ' '
        mov     ax, [space_dx]
        call    hex16
        emit    ' '
        mov     al, [crit_flag]     ; the flag and the code as words, like the figures
        xor     ah, ah
        call    hex16
        emit    ' '
        mov     al, [crit_code]
        call    hex16_line
.space_next:
        mov     bx, [drive_index]
        inc     bx
        jmp     .space
.space_done:
        push    ds
        lds     dx, [old24]
        mov     ax, 2524h
        int     21h
        pop     ds
        ret

; Whether the floppy letter in [drive_index], not the current drive, can be asked without DOS
; stopping to ask the user: carry set when it cannot. Before DOS 3.1 a critical error cannot be
; failed, so an empty drive is not asked at all. Where one drive answers to A: and B:, asking the
; letter that does not hold it makes DOS prompt "Insert diskette for drive B:". From DOS 3.2 on
; DOS names the letter that holds it (IOCTL 440Eh, written down as map_X); a drive that cannot
; answer that is not DOS's own floppy driver, the one that prompts. Under DOS 3.1 only a PC whose
; equipment word counts two floppy drives has a drive for each letter.
floppy_answers_alone:
        mov     ax, [dos_major]         ; AL major, AH minor
        cmp     al, 3
        jb      .no
        ja      .map
        cmp     ah, 10
        jb      .no
        cmp     ah, 20
        jb      .count
.map:   mov     bx, [drive_index]
        inc     bx
        mov     ax, 440Eh
        int     21h
        sbb     cx, cx                  ; 0, or FFFFh after a carry
        push    ax
        emit    'map_'
        mov     al, bl
        add     al, 'A' - 1
        call    put_char
        emit    '='
        pop     ax
        call    hex16
        emit    ' '
        push    ax
        mov     ax, cx
        call    hex16_line
        pop     ax
        jcxz    .named
.yes:   clc
        ret
.count: int     11h
        test    al, 1
        jz      .no
        test    al, 0C0h
        jnz     .yes
.no:    stc
        ret
.named: or      al, al                  ; 0: the drive has no other letter
        jz      .yes
        cmp     al, bl                  ; the letter that holds it
        je      .yes
        jmp     .no

critical_error:
        mov     byte [cs:crit_flag], 1
        push    ax
        mov     ax, di
        mov     [cs:crit_code], al
        pop     ax
        mov     al, 3                   ; fail
        cmp     byte [cs:dos_major], 3
        jae     .ret
        xor     al, al                  ; DOS 2 knows only "ignore"
.ret:   iret

; The memory-control-block chain from its first block (INT 21h 52h) to its last, and DOS's
; allocation strategy: where DOS loads a program follows from them (VCAPTURE's own place does
; not, since DOS may place a small .COM elsewhere). Each block: segment, type, owner, size.
capture_memory_chain:
        cmp     byte [dos_major], 3     ; the strategy can be asked from DOS 3 on
        jb      .chain
        mov     ax, 5800h
        int     21h
        jc      .chain
        key     'strategy'
        call    hex16_line
.chain: mov     ah, 52h
        int     21h
        mov     dx, [es:bx - 2]
        xor     bx, bx
.block: mov     es, dx
        emit    'mcb_'
        mov     al, bl
        call    hex8
        emit    '='
        mov     ax, dx
        call    hex16
        emit    ' '
        mov     al, [es:0]
        xor     ah, ah
        call    hex16
        emit    ' '
        mov     ax, [es:1]
        call    hex16
        emit    ' '
        mov     ax, [es:3]
        call    hex16_line
        cmp     byte [es:0], 'M'        ; 'Z' ends the chain, any other byte is no block
        jne     .done
        inc     bx
        cmp     bx, 0FFh
        ja      .done
        add     dx, [es:3]
        jc      .done
        inc     dx
        jnz     .block
.done:  ret

; ---------------------------------------------------------------------------------------
; The BIOS disks: the two floppy resets VANTRIL makes, then drive parameters (08h) for every
; drive number; only the numbers that answer without carry are written.
capture_disks:
        heading 'disks'
        xor     dl, dl
        xor     ah, ah
        int     13h
        mov     dl, 1
        xor     ah, ah
        int     13h
        xor     bx, bx
.next:  mov     [drive_index], bx
        push    es
        xor     di, di                  ; ES:DI 0:0, as some BIOSes expect
        mov     es, di
        mov     dl, bl
        mov     ah, 08h
        xor     bx, bx
        xor     cx, cx
        int     13h
        pop     es
        jc      .skip
        push    dx
        emit    'int13_08_'
        mov     ax, [drive_index]
        call    hex8
        emit    '='
        mov     ax, bx
        call    hex16
        emit    ' '
        mov     ax, cx
        call    hex16
        emit    ' '
        pop     ax
        call    hex16_line
.skip:  mov     bx, [drive_index]
        inc     bx
        cmp     bx, 0FFh
        jb      .next
        ret

; ---------------------------------------------------------------------------------------
; XMS: only on a 286 or later, as VANTRIL asks.
capture_xms:
        heading 'xms'
        cmp     byte [dos_major], 3     ; DOS 2 leaves INT 2Fh unset
        jb      .done
        mov     ax, 352Fh
        int     21h
        mov     ax, es
        or      ax, bx
        jz      .done
        mov     ax, 4300h
        int     2Fh
        key     'installed'
        call    hex8_line
        cmp     al, 80h
        jne     .done
        mov     ax, 4310h
        int     2Fh
        mov     [xms_entry], bx
        mov     [xms_entry + 2], es
        mov     ah, 00h
        call    far [xms_entry]
        key     'version'
        call    ax_bx_line
        mov     ah, 08h
        xor     bl, bl
        call    far [xms_entry]
        key     'free'
        call    ax_bx_dx_line
        mov     ah, 01h                 ; ask for the HMA; a granted one goes straight back
        mov     dx, 0FFFFh
        xor     bl, bl
        call    far [xms_entry]
        push    ax
        push    bx
        key     'hma'
        call    hex16
        emit    ' '
        pop     ax
        call    hex16_line
        pop     ax
        or      ax, ax
        jz      .umb
        mov     ah, 02h
        call    far [xms_entry]
.umb:   mov     ah, 10h                 ; a UMB of FFFFh paragraphs: refused with the largest
        mov     dx, 0FFFFh
        xor     bl, bl
        call    far [xms_entry]
        key     'umb'
        call    ax_bx_dx_line
.done:  ret

; ---------------------------------------------------------------------------------------
capture_ems:
        heading 'ems'
        mov     ax, 3567h
        int     21h
        key     'vector'
        mov     ax, es
        call    ax_bx_line
        mov     di, 0Ah
        mov     si, emm_name
        mov     cx, 8
.cmp:   mov     al, [es:di]
        cmp     al, [si]
        jne     .absent
        inc     si
        inc     di
        loop    .cmp
        key     'present'
        emit    '01'
        call    newline
        mov     ax, 4600h
        int     67h
        key     'version'
        call    hex16_line
        mov     ax, 4200h
        int     67h
        key     'pages'
        mov     ax, bx
        call    hex16
        emit    ' '
        mov     ax, dx
        call    hex16_line
        mov     ax, 4B00h
        int     67h
        mov     [ems_handles], bx
        key     'handles'
        mov     ax, bx
        call    hex16_line
        mov     ax, 4100h
        int     67h
        key     'frame'
        mov     ax, bx
        call    hex16_line
        mov     cx, [ems_handles]
        jcxz    .done
        cmp     cx, EMS_MAX_HANDLES
        ja      .done
        push    ds
        pop     es
        mov     di, ems_pages_table
        mov     ax, 4D00h
        int     67h
        mov     di, ems_names_table
        mov     ax, 5400h
        int     67h
        emit    'handle_pages'
        call    newline
        mov     ax, [ems_handles]
        mov     cl, 2
        shl     ax, cl
        mov     cx, ax
        mov     si, ems_pages_table
        push    ds
        pop     es
        call    dump
        emit    'handle_names'
        call    newline
        mov     ax, [ems_handles]
        mov     cx, 10
        mul     cx
        mov     cx, ax
        mov     si, ems_names_table
        push    ds
        pop     es
        call    dump
.done:  ret
.absent:
        key     'present'
        emit    '00'
        jmp     newline

; ---------------------------------------------------------------------------------------
capture_mouse:
        heading 'mouse'
        mov     ax, 3533h
        int     21h
        key     'vector'
        mov     ax, es
        call    ax_bx_line
        mov     ax, es                  ; no handler at all: leave INT 33h alone
        or      ax, bx
        jz      .done
        or      bl, bl                  ; VANTRIL calls it only when the offset's low byte is
        jz      .done                   ; not 0
        xor     ax, ax
        xor     bx, bx
        int     33h
        key     'reset'
        call    ax_bx_line
.done:  ret

; ---------------------------------------------------------------------------------------
; The environment strings, bytes outside printable ASCII (and the backslash) as \xx.
capture_environment:
        heading 'environment'
        mov     es, [2Ch]
        xor     si, si
.string:
        cmp     byte [es:si], 0
        je      .done
        cmp     si, 8000h
        jae     .done
        emit    'string='
        call    put_escaped
        jmp     .string
.done:  ret

; The NUL-terminated text at ES:SI as one line, bytes outside printable ASCII (and the
; backslash) as \xx; SI ends behind the NUL.
put_escaped:
.char:  mov     al, [es:si]
        inc     si
        or      al, al
        jz      .end
        cmp     al, ' '
        jb      .escape
        cmp     al, 7Eh
        ja      .escape
        cmp     al, '\'
        je      .escape
        call    put_char
        jmp     .char
.escape:
        push    ax
        mov     al, '\'
        call    put_char
        pop     ax
        call    hex8
        jmp     .char
.end:   jmp     newline

; ---------------------------------------------------------------------------------------
; Option ROMs (55h AAh every 200h paragraphs from C000h below F000h) with as many bytes as
; their size byte says, and the 64 KB at F000h.
capture_roms:
        heading 'roms'
        mov     dx, 0C000h
.scan:  cmp     dx, 0F000h
        jae     .system
        mov     es, dx
        cmp     word [es:0], 0AA55h
        jne     .next
        key     'rom'
        mov     ax, dx
        call    hex16
        emit    ' '
        mov     al, [es:2]
        call    hex8_line
        mov     al, [es:2]              ; at least the header and the identifier VANTRIL
        cmp     al, 127                 ; reads, at most 127 blocks of 512 bytes
        jbe     .blocks
        mov     al, 127
.blocks:
        xor     ah, ah
        mov     cl, 9
        shl     ax, cl
        cmp     ax, 512
        jae     .sized
        mov     ax, 512
.sized: mov     bx, 0F000h              ; and never past the system BIOS
        sub     bx, dx
        cmp     bx, 0FFFh
        jae     .room
        mov     cl, 4
        shl     bx, cl
        cmp     ax, bx
        jbe     .room
        mov     ax, bx
.room:  mov     cx, ax
        xor     si, si
        push    dx
        call    dump_lines
        pop     dx
.next:  add     dx, 200h
        jmp     .scan
.system:
        key     'system'
        emit    'F000'
        call    newline
        mov     ax, 0F000h
        mov     es, ax
        xor     si, si
        mov     cx, 8000h               ; two halves of 32 KB: CX holds at most 0FFFFh
        call    dump_lines
        mov     si, 8000h
        mov     cx, 8000h
        call    dump_lines
        ret

; ---------------------------------------------------------------------------------------
; Output helpers. The text goes through a buffer that is written out whenever it fills.

section_end:
        heading 'end'
        ret

newline:
        push    ax
        mov     al, 13
        call    put_char
        mov     al, 10
        call    put_char
        pop     ax
        ret

hex16_line:
        call    hex16
        jmp     newline

; "AX BX" and "AX BX DX" as hexadecimal words, and the end of the line.
ax_bx_line:
        call    hex16
        emit    ' '
        push    ax
        mov     ax, bx
        call    hex16_line
        pop     ax
        ret
ax_bx_dx_line:
        call    hex16
        emit    ' '
        push    ax
        mov     ax, bx
        call    hex16
        emit    ' '
        mov     ax, dx
        call    hex16_line
        pop     ax
        ret
hex8_line:
        call    hex8
        jmp     newline

hex16:  push    ax
        mov     al, ah
        call    hex8
        pop     ax
hex8:   push    ax
        push    cx
        mov     cl, 4
        shr     al, cl
        call    .digit
        pop     cx
        pop     ax
        push    ax
        call    .digit
        pop     ax
        ret
.digit: and     al, 0Fh
        add     al, '0'
        cmp     al, '9'
        jbe     put_char
        add     al, 'A' - '0' - 10
        jmp     put_char

; CX bytes from ES:SI, 32 a line as "hex" lines.
dump:
dump_lines:
.line:  jcxz    .done
        mov     bx, 32
.byte:  mov     al, [es:si]
        inc     si
        call    hex8
        dec     cx
        jz      .end
        dec     bx
        jnz     .byte
.end:   call    newline
        jmp     .line
.done:  ret

; Writes the NUL-terminated text that follows the call and returns behind it; every
; register is kept.
put_inline:
        push    bp
        mov     bp, sp
        push    si
        push    ax
        mov     si, [bp + 2]
.next:  lodsb
        or      al, al
        jz      .done
        call    put_char
        jmp     .next
.done:  mov     [bp + 2], si
        pop     ax
        pop     si
        pop     bp
        ret

say_inline:
        pop     dx
        mov     si, dx
.find:  lodsb
        cmp     al, '$'
        jne     .find
        push    si
        mov     ah, 09h
        int     21h
        ret

put_char:
        push    di
        mov     di, [buffer_used]
        mov     [buffer + di], al
        inc     di
        mov     [buffer_used], di
        pop     di
        cmp     word [buffer_used], BUFFER_SIZE
        jb      .ret
        call    flush
.ret:   ret

flush:
        push    ax
        push    bx
        push    cx
        push    dx
        mov     cx, [buffer_used]
        jcxz    .done
        mov     ah, 40h
        mov     bx, [handle]
        mov     dx, buffer
        int     21h
        jc      write_error
        cmp     ax, cx
        mov     ax, 0                   ; fewer bytes written: the disk is full
        jne     write_error
        mov     word [buffer_used], 0
.done:  pop     dx
        pop     cx
        pop     bx
        pop     ax
        ret

; ---------------------------------------------------------------------------------------
default_name    db 'MACHINE.TXT', 0
emm_name        db 'EMMXXXX0'
msg_usage       db 'Usage: VCAPTURE [NAME | COM1..COM4] [/Y] [/D:description]', 13, 10
                db 'Records what this PC answers, for vantril --import.', 13, 10
                db '  NAME  the file to write (8.3; a drive and a folder may come first).', 13, 10
                db '        Without NAME, or with only a drive or folder (A:, C:\CAPS\),', 13, 10
                db '        MACHINE.TXT there, or if that exists MACHINE1.TXT, MACHINE2.TXT', 13, 10
                db '        ... MACHIN99.TXT: a capture is never replaced.', 13, 10
                db '  COMn  send it out of that serial port at 9600 baud, 8 bits, no parity.', 13, 10
                db '  /Y    replace NAME if it exists (never done without /Y).', 13, 10
                db '  /D:   a description of this PC for vantril: the rest of the line.', 13, 10, '$'
msg_create      db 'VCAPTURE: cannot create $'
msg_write       db 'VCAPTURE: cannot write $'
msg_end         db '.', 13, 10, '$'
msg_deleted     db '; the unfinished file is deleted.', 13, 10, '$'
msg_series_full db 'VCAPTURE: MACHINE.TXT to MACHIN99.TXT all exist here; '
                db 'give a NAME, or run it elsewhere.', 13, 10, '$'
; DOS's error codes (extended errors from DOS 3 on) and what they mean, each ended by '$'.
error_texts     db 00h, ': the disk is full$'
                db 02h, ': file not found$'
                db 03h, ': no such folder or drive$'
                db 04h, ': too many files open$'
                db 05h, ': access denied (a read-only file, or a full root folder)$'
                db 0Fh, ': no such drive$'
                db 13h, ': the disk is write-protected$'
                db 15h, ': the drive is not ready$'
                db 1Dh, ': write fault$'
                db 1Fh, ': general failure$'
                db 50h, ': the file exists (/Y replaces it)$'
                db 52h, ': no room for another file in that folder$'
                db 0FFh
place_text      db 'A:\', 0

; ---------------------------------------------------------------------------------------
        absolute $
                resb 64                 ; the rest of place_text (current directory)
bss_start:
handle          resw 1
buffer_used     resw 1
cpu_class       resb 1                  ; 0 before the 286, 2 a 286, 3 a 386 or later
drive_index     resw 1
space_ax        resw 1
space_bx        resw 1
space_cx        resw 1
space_dx        resw 1
dos_major       resb 1
dos_minor       resb 1
current_drive   resb 1
replace         resb 1                  ; /Y
serial_port     resb 1                  ; 1 to 4 for COM1 to COM4, 0 for a file
series_number   resw 1
series_at       resw 1                  ; where the series' names go into file_name
drive_count     resb 1
crit_flag       resb 1
crit_code       resb 1
flags_back      resw 1
fpu_word        resw 1
dword_a         resd 1
dword_b         resd 1
old24           resd 1
xms_entry       resd 1
ems_handles     resw 1
attached        resb 26
file_name       resb NAME_SIZE
true_name       resb 128
description     resb 128
buffer          resb BUFFER_SIZE
ems_pages_table resb EMS_MAX_HANDLES * 4
ems_names_table resb EMS_MAX_HANDLES * 10
bss_end:
