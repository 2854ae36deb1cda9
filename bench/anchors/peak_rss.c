/* peak-rss PROGRAM [ARG...]: runs PROGRAM and writes its peak resident set
 * in KiB to standard error. Being small and static, it adds next to nothing
 * to the figure (a child's peak includes what it held before exec). */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    pid_t pid = fork();
    if (pid == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status;
    struct rusage usage;
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0) return 1;
    fprintf(stderr, "%ld\n", usage.ru_maxrss);
    return 0;
}
