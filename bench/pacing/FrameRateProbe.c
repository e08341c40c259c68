/* Preloaded by run-pacing-bench into the viewer and into the frame benchmark's replay loop:
 * counts buffer swaps, and after a warm-up (GLINTVALE_PROBE_WARMUP seconds from the first
 * swap, 1 unless set) measures for GLINTVALE_PROBE_SECONDS seconds (3 unless set) the drawn
 * frames, the wall time and the CPU time of the whole process (every thread, the renderer's
 * own included). Then it prints one line and ends the process:
 *   probe: LABEL frames N seconds S fps F cpu-ms-per-frame C cpu-share P
 * with LABEL from GLINTVALE_PROBE_LABEL. */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double secondsOf(clockid_t clock)
{
    struct timespec now;
    clock_gettime(clock, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static double settingOr(const char* name, double fallback)
{
    const char* text = getenv(name);
    return text != NULL && *text != '\0' ? atof(text) : fallback;
}

void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static void (*realSwap)(Display*, GLXDrawable);
    static int swapsSeen;
    static int measuring;
    static long frames;
    static double firstSwapAt, startAt, startCpu;

    if (realSwap == NULL) {
        realSwap = (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    }
    realSwap(display, drawable);

    const double now = secondsOf(CLOCK_MONOTONIC);
    if (swapsSeen++ == 0) {
        firstSwapAt = now;
    }
    if (!measuring) {
        if (now - firstSwapAt >= settingOr("GLINTVALE_PROBE_WARMUP", 1.0)) {
            measuring = 1;
            startAt = now;
            startCpu = secondsOf(CLOCK_PROCESS_CPUTIME_ID);
        }
        return;
    }
    ++frames;
    const double wall = now - startAt;
    if (wall < settingOr("GLINTVALE_PROBE_SECONDS", 3.0)) {
        return;
    }
    const double cpu = secondsOf(CLOCK_PROCESS_CPUTIME_ID) - startCpu;
    const char* label = getenv("GLINTVALE_PROBE_LABEL");
    fprintf(stderr, "probe: %s frames %ld seconds %.3f fps %.1f cpu-ms-per-frame %.3f cpu-share %.2f\n",
        label != NULL ? label : "program", frames, wall, (double)frames / wall, cpu * 1000.0 / (double)frames,
        cpu / wall);
    fflush(stderr);
    _exit(0);
}
