/* Runs two commands in turn, ROUNDS times each, alternating which goes
 * first, each from a fresh process with its answers on a pipe and its
 * output on /dev/null; prints the median wall time of each, the median of
 * the per-pair ratios A/B, and the peak resident memory of each.
 *
 *   pairs ROUNDS DIR_A INPUT_A PROGRAM_A [ARG...] :: DIR_B INPUT_B PROGRAM_B [ARG...]
 *
 * INPUT is a file whose content is piped in, or - for none. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct variant {
    const char* dir;
    char input[4096];
    size_t input_size;
    char** argv;
    double* seconds;
    long peak_kib;
};

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static void load_input(struct variant* v, const char* path)
{
    v->input_size = 0;
    if (strcmp(path, "-") == 0)
        return;
    FILE* f = fopen(path, "rb");
    if (f == NULL) {
        perror(path);
        exit(2);
    }
    v->input_size = fread(v->input, 1, sizeof v->input, f);
    fclose(f);
}

/* One run; returns its wall time and raises the variant's peak memory. */
static double run(struct variant* v)
{
    int answers[2];
    if (pipe(answers) != 0 || write(answers[1], v->input, v->input_size) != (ssize_t)v->input_size) {
        perror("pipe");
        exit(2);
    }
    close(answers[1]);
    double start = now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (dup2(answers[0], 0) < 0 || dup2(null, 1) < 0 || chdir(v->dir) != 0)
            _exit(127);
        execv(v->argv[0], v->argv);
        _exit(127);
    }
    int status = 0;
    struct rusage usage;
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "pairs: %s failed\n", v->argv[0]);
        exit(2);
    }
    double seconds = now() - start;
    close(answers[0]);
    if (usage.ru_maxrss > v->peak_kib)
        v->peak_kib = usage.ru_maxrss;
    return seconds;
}

static int by_value(const void* a, const void* b)
{
    double x = *(const double*)a, y = *(const double*)b;
    return (x > y) - (x < y);
}

static double median(double* values, int count)
{
    qsort(values, (size_t)count, sizeof *values, by_value);
    return count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
}

int main(int argc, char** argv)
{
    int split = 0;
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], "::") == 0)
            split = i;
    if (argc < 8 || split < 5 || split > argc - 4) {
        fprintf(stderr, "usage: pairs ROUNDS DIR INPUT PROGRAM [ARG...] :: DIR INPUT PROGRAM [ARG...]\n");
        return 2;
    }
    int rounds = atoi(argv[1]);
    argv[split] = NULL;
    struct variant v[2] = {{.dir = argv[2], .argv = argv + 4}, {.dir = argv[split + 1], .argv = argv + split + 3}};
    load_input(&v[0], argv[3]);
    load_input(&v[1], argv[split + 2]);
    double* ratios = calloc((size_t)rounds, sizeof *ratios);
    v[0].seconds = calloc((size_t)rounds, sizeof(double));
    v[1].seconds = calloc((size_t)rounds, sizeof(double));

    for (int i = 0; i < 20; ++i) /* warm the caches */
        run(&v[i % 2]);
    v[0].peak_kib = v[1].peak_kib = 0;
    for (int i = 0; i < rounds; ++i) {
        int first = i % 2;
        v[first].seconds[i] = run(&v[first]);
        v[!first].seconds[i] = run(&v[!first]);
        ratios[i] = v[0].seconds[i] / v[1].seconds[i];
    }
    printf("%.1f %.1f %.3f %ld %ld\n", median(v[0].seconds, rounds) * 1e6,
           median(v[1].seconds, rounds) * 1e6, median(ratios, rounds), v[0].peak_kib, v[1].peak_kib);
    return 0;
}
