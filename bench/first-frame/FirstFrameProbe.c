/* Preloaded into the viewer by run-first-frame: prints the milliseconds from the launch
 * (GLINTVALE_LAUNCH_NS, wall-clock nanoseconds taken just before the exec) to the end of
 * the first buffer swap, then ends the process. */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    void (*realSwap)(Display*, GLXDrawable) = (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    realSwap(display, drawable);
    glXWaitGL();

    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* launch = getenv("GLINTVALE_LAUNCH_NS");
    const long long launchNs = launch != NULL ? atoll(launch) : 0;
    const long long nowNs = (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
    fprintf(stderr, "first frame after %.1f ms\n", (double)(nowNs - launchNs) / 1e6);
    _exit(0);
}
