/* Start-up floor: writes its argument with the write system call and ends
 * with exit, no C library at all (built with -nostdlib, x86-64 only). */

static long call(long number, long a, long b, long c) {
    long result;
    __asm__ volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c) : "rcx", "r11", "memory");
    return result;
}

/* The kernel leaves argc at the stack pointer, argv after it. */
__attribute__((used)) static void start(long* stack) {
    char* text = stack[0] > 1 ? (char*)stack[2] : "";
    long length = 0;
    while (text[length] != 0) ++length;
    call(1 /* write */, 1, (long)text, length);
    call(60 /* exit */, 0, 0, 0);
}

__attribute__((naked)) void _start(void) {
    __asm__("mov %rsp, %rdi\n\tand $-16, %rsp\n\tcall start\n\thlt");
}
