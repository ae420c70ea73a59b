/* Starts a program on the X display and times it from exec: when the X server maps its first
 * top-level window (MapNotify on the root window, as the server reports it), when a given line
 * first appears on its output, and its processor time and memory at given moments.
 *
 *   launch_probe [--marker TEXT] [--log FILE] [--server PID] [--sample SECONDS]... --end SECONDS -- PROGRAM ARGS...
 *
 * Prints one "key value" pair a line: pid, mapped_ms, marker_ms, and for each sample
 * "sample T cpu_s rss_kb hwm_kb server_cpu_s" (processor seconds of the whole process, user plus
 * system; the last, those of the process given by --server, the X server, or 0 without one).
 * The program is sent SIGTERM at --end (SIGKILL a second later if it is still there). */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#define MAX_SAMPLES 16

static double now_ms(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

/* utime + stime of the process (its threads included, finished ones too), in seconds. */
static double cpu_seconds(pid_t pid) {
    char path[64], buf[4096];
    snprintf(path, sizeof path, "/proc/%d/stat", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    char* p = strrchr(buf, ')'); /* the command name may hold spaces */
    if (!p) return -1;
    unsigned long long ut = 0, st = 0;
    /* after ")": state(3) ... utime is field 14, stime 15 */
    if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &ut, &st) != 2) return -1;
    return (double)(ut + st) / (double)sysconf(_SC_CLK_TCK);
}

static long status_kb(pid_t pid, const char* key) {
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (!f) return -1;
    long v = -1;
    size_t k = strlen(key);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, key, k) == 0 && line[k] == ':') {
            v = strtol(line + k + 1, NULL, 10);
            break;
        }
    fclose(f);
    return v;
}

static void usage(void) {
    fputs("usage: launch_probe [--marker TEXT] [--log FILE] [--server PID] [--sample S]... --end S -- PROGRAM ARGS...\n",
          stderr);
    exit(2);
}

int main(int argc, char** argv) {
    const char* marker = NULL;
    const char* logPath = NULL;
    double samples[MAX_SAMPLES];
    int nsamples = 0;
    double end = -1;
    pid_t server = 0;
    int i = 1;
    for (; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (i + 1 >= argc) usage();
        if (strcmp(argv[i], "--marker") == 0) marker = argv[++i];
        else if (strcmp(argv[i], "--log") == 0) logPath = argv[++i];
        else if (strcmp(argv[i], "--sample") == 0 && nsamples < MAX_SAMPLES) samples[nsamples++] = atof(argv[++i]);
        else if (strcmp(argv[i], "--end") == 0) end = atof(argv[++i]);
        else if (strcmp(argv[i], "--server") == 0) server = (pid_t)atoi(argv[++i]);
        else usage();
    }
    if (i >= argc || end <= 0) usage();

    xcb_connection_t* xc = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(xc)) {
        fputs("launch_probe: cannot open the X display\n", stderr);
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xc)).data;
    uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_void_cookie_t ck = xcb_change_window_attributes_checked(xc, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_generic_error_t* err = xcb_request_check(xc, ck);
    if (err) {
        fputs("launch_probe: cannot watch the root window\n", stderr);
        return 1;
    }

    FILE* log = logPath ? fopen(logPath, "w") : NULL;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return 1;
    const double t0 = now_ms();
    pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, 0);
        execvp(argv[i], argv + i);
        _exit(127);
    }
    close(out[1]);
    printf("pid %d\n", (int)pid);
    fflush(stdout);

    double mapped = -1, markerAt = -1;
    char line[8192];
    size_t used = 0;
    int next = 0, outOpen = 1, exited = 0, termSent = 0;
    double killAt = -1;
    struct pollfd fds[2] = {{xcb_get_file_descriptor(xc), POLLIN, 0}, {out[0], POLLIN, 0}};
    for (;;) {
        const double t = now_ms() - t0;
        while (next < nsamples && t >= samples[next] * 1000.0) {
            printf("sample %g %.3f %ld %ld %.3f\n", samples[next], cpu_seconds(pid), status_kb(pid, "VmRSS"),
                   status_kb(pid, "VmHWM"), server > 0 ? cpu_seconds(server) : 0.0);
            fflush(stdout);
            ++next;
        }
        if (!exited && waitpid(pid, NULL, WNOHANG) == pid) exited = 1;
        if (exited && !outOpen) break;
        if (t >= end * 1000.0 && !termSent) {
            kill(pid, SIGTERM);
            termSent = 1;
            killAt = t + 1000;
        }
        if (termSent && !exited && t >= killAt) kill(pid, SIGKILL);
        if (exited && termSent) break;
        double wait = end * 1000.0 - t;
        if (next < nsamples && samples[next] * 1000.0 - t < wait) wait = samples[next] * 1000.0 - t;
        if (termSent || exited) wait = 20;
        if (wait < 0) wait = 0;
        if (wait > 50) wait = 50;
        fds[1].fd = outOpen ? out[0] : -1;
        int r = poll(fds, 2, (int)wait + 1);
        if (r < 0 && errno != EINTR) break;
        const double at = now_ms() - t0;
        xcb_generic_event_t* ev;
        while ((ev = xcb_poll_for_event(xc))) {
            if ((ev->response_type & 0x7f) == XCB_MAP_NOTIFY && mapped < 0) {
                xcb_map_notify_event_t* m = (xcb_map_notify_event_t*)ev;
                if (!m->override_redirect) mapped = at;
            }
            free(ev);
        }
        if (outOpen && (fds[1].revents & (POLLIN | POLLHUP))) {
            ssize_t n = read(out[0], line + used, sizeof line - 1 - used);
            if (n <= 0) {
                outOpen = 0;
                close(out[0]);
            } else {
                if (log) fwrite(line + used, 1, (size_t)n, log);
                used += (size_t)n;
                line[used] = 0;
                if (marker && markerAt < 0 && strstr(line, marker)) markerAt = at;
                /* Keep only the unfinished last line (and never more than half the buffer). */
                char* nl = strrchr(line, '\n');
                if (nl) {
                    used = strlen(nl + 1);
                    memmove(line, nl + 1, used + 1);
                }
                if (used > sizeof line / 2) used = 0;
            }
        }
    }
    if (!exited) waitpid(pid, NULL, 0);
    printf("mapped_ms %.1f\n", mapped);
    printf("marker_ms %.1f\n", markerAt);
    if (log) fclose(log);
    xcb_disconnect(xc);
    return 0;
}
