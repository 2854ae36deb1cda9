// The floor of suite-check's speed: PROGRAM started bare, LOOPS loops at
// once, each run RUNS times (posix_spawn with input from INPUT and output to
// /dev/null, then waitpid), with nothing around it. Prints the runs per
// second of all loops together.
// Usage: floor-spawn PROGRAM INPUT LOOPS RUNS
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static const char* program;
static const char* input;
static long runs_a_loop;

static void* spawn_loop(void* unused) {
    (void)unused;
    char* argv[] = {(char*)program, NULL};
    for (long i = 0; i < runs_a_loop; ++i) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input, O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid;
        if (posix_spawn(&pid, program, &actions, NULL, argv, environ) != 0) {
            perror("posix_spawn");
            exit(1);
        }
        posix_spawn_file_actions_destroy(&actions);
        int status;
        waitpid(pid, &status, 0);
    }
    return NULL;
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
    program = argv[1];
    input = argv[2];
    int loops = atoi(argv[3]);
    runs_a_loop = atol(argv[4]);
    pthread_t threads[256];
    if (loops < 1 || loops > 256) return 2;
    double start = now();
    for (int i = 0; i < loops; ++i) pthread_create(&threads[i], NULL, spawn_loop, NULL);
    for (int i = 0; i < loops; ++i) pthread_join(threads[i], NULL);
    double seconds = now() - start;
    printf("%ld runs in %.2f s: %.0f runs/s\n", runs_a_loop * loops, seconds, (double)(runs_a_loop * loops) / seconds);
    return 0;
}
