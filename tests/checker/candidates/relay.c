// Runs the program it is given and passes its output on, with one fault
// chosen when this file is compiled:
//   FAULT_UNFLUSHED_PROMPT  the output goes through a full buffer written only
//                           at the end, so the prompt is not on the screen
//                           while the program waits for input;
//   FAULT_ROW_40            the first A of row 40 of a picture becomes a B.
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
#ifdef FAULT_UNFLUSHED_PROMPT
    static char buffer[1 << 16];
    setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
#endif
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return 2;
    pid_t child = fork();
    if (child == 0) {
        dup2(pipe_ends[1], 1);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    close(pipe_ends[1]);
    char piece[4096];
#ifdef FAULT_ROW_40
    long line = 1;
    int changed = 0;
#endif
    for (ssize_t n; (n = read(pipe_ends[0], piece, sizeof piece)) > 0;) {
        for (ssize_t i = 0; i < n; ++i) {
#ifdef FAULT_ROW_40
            if (line == 40 && !changed && piece[i] == 'A') {
                piece[i] = 'B';
                changed = 1;
            }
            line += piece[i] == '\n';
#endif
        }
        if (fwrite(piece, 1, (size_t)n, stdout) != (size_t)n) break;
#ifndef FAULT_UNFLUSHED_PROMPT
        fflush(stdout);
#endif
    }
    int status = 0;
    waitpid(child, &status, 0);
    fflush(stdout);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
