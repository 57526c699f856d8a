; Program lines at the edges of program assembly, for same-output.sh: jumps at address 0, subtracted
; labels, values in 32-bit fields, data, prefixes and names that are no label.
    jmp 5
    jmp $+2
    jmp -5+start
    jz short start
start:
    call near far_away
    mov eax, start
    mov eax, start+0x401000
    mov eax, [start+0x401000]
    mov ebx, -start
    push 5-start
    push -start+4
    lea esi, [ebx-start]
    mov dword [far_away], start
    cmp dword [far_away+0x400000], 0x12345678
    jmp start-far_away
    jecxz start
    loop start
    db 1,2,3
    dd start, far_away-start
    dw $-start
    times_up: nop
    jmp undefined_label_that_is_rather_long_indeed_yes_it_is_longer_than_fifty_chars
    mov eax, msg
    mov eax, unknown+1
msg: db 'hi',0
    mov eax, 1+2
    mov eax, [1+2]
    push 'A'+1
    repnz scasb
    lock add [eax], ecx
far_away:
    jmp far_away
    jmp short $
