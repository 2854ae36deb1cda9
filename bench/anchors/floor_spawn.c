// The floor of suite-check's speed: PROGRAM started bare, LOOPS loops at
// once, each run RUNS times (posix_spawn with input from INPUT and output to
// /dev/null, then waitpid), with nothing around it. Prints the runs per
// second of all loops together. Each loop is a process of its own: threads
// of one process would queue on its one address space's lock at every
// spawn, and measure that rather than the kernel's floor.
// Usage: floor-spawn PROGRAM INPUT LOOPS RUNS
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static void spawn_loop(const char* program, const char* input, long runs) {
    char* argv[] = {(char*)program, NULL};
    for (long i = 0; i < runs; ++i) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid;
        if (posix_spawn(&pid, program, &actions, NULL, argv, environ) != 0) {
            perror("posix_spawn");
            _exit(1);
        }
        posix_spawn_file_actions_destroy(&actions);
        int status;
        waitpid(pid, &status, 0);
    }
}

static double now(void) {
    struct timespec at;
    clock_gettime(CLOCK_MONOTONIC, &at);
    return (double)at.tv_sec + (double)at.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: floor-spawn PROGRAM INPUT LOOPS RUNS\n");
        return 2;
    }
    const char* program = argv[1];
    const char* input = argv[2];
    int loops = atoi(argv[3]);
    long runs_a_loop = atol(argv[4]);
    if (loops < 1 || loops > 256) return 2;
    double start = now();
    for (int i = 0; i < loops; ++i) {
        pid_t loop = fork();
        if (loop < 0) {
            perror("fork");
            return 1;
        }
        if (loop == 0) {
            spawn_loop(program, input, runs_a_loop);
            _exit(0);
        }
    }
    int failed = 0, status;
    while (wait(&status) > 0) failed |= !WIFEXITED(status) || WEXITSTATUS(status) != 0;
    double seconds = now() - start;
    if (failed) return 1;
    printf("%ld runs in %.2f s: %.0f runs/s\n", runs_a_loop * loops, seconds, (double)(runs_a_loop * loops) / seconds);
    return 0;
}
