// The X client that bench/measure-startup keeps connected to its server: it reports each
// top-level window mapped and every rectangle drawn into it (from the server's own account,
// the DAMAGE extension), with the CPU time the measured process had used by then, and it
// presses the mouse for the bench through XTEST.
//
// Commands on standard input, one a line:
//   pid N                 the process whose CPU time each damage line carries (all its
//                         threads, also those that have ended)
//   presses N X1 Y1 X2 Y2 N presses alternately at two points of the last window mapped; each
//                         waits until the drawing it caused has settled. Prints
//                         "presses DONE PIXELS RECTS REDRAWN": the pixels drawn in all, the
//                         rectangles, and how many presses drew anything.
// Lines on standard output: "map US WINDOW", "damage US PIXELS CPU_NS" (US: microseconds of
// the real-time clock, as bash's EPOCHREALTIME).
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static Display* display;
static int damageEvent;
static Window lastMapped;
static long watchedPid = -1;

static long long NowUs(void) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

// The CPU time of every thread the watched process has had, as last seen: a thread that ends
// (the one that loads the fonts, say) takes its time out of /proc with it, so the threads are
// sampled often while the program starts, and an ended one keeps its last figure.
enum { kMaxTasks = 256 };
static long taskIds[kMaxTasks];
static long long taskNs[kMaxTasks];
static int taskCount;
static long long watchedSince;

static long long CpuNs(long pid) {
  if (pid <= 0) return -1;
  char path[64];
  snprintf(path, sizeof path, "/proc/%ld/task", pid);
  DIR* tasks = opendir(path);
  if (tasks) {
    struct dirent* entry;
    while ((entry = readdir(tasks)) != NULL) {
      if (entry->d_name[0] == '.') continue;
      char file[340];
      snprintf(file, sizeof file, "%s/%s/schedstat", path, entry->d_name);
      FILE* in = fopen(file, "r");
      long long ns = 0;
      if (!in) continue;
      if (fscanf(in, "%lld", &ns) == 1) {
        const long id = atol(entry->d_name);
        int i = 0;
        while (i < taskCount && taskIds[i] != id) i++;
        if (i == taskCount && taskCount < kMaxTasks) taskIds[taskCount++] = id;
        if (i < taskCount) taskNs[i] = ns;
      }
      fclose(in);
    }
    closedir(tasks);
  }
  long long total = 0;
  for (int i = 0; i < taskCount; i++) total += taskNs[i];
  return total;
}

static int IgnoreErrors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;  // a window gone before its damage was asked for
  return 0;
}

// A window's children draw into their own drawables, so each gets a damage record of its own.
static void WatchTree(Window window) {
  XDamageCreate(display, window, XDamageReportRawRectangles);
  Window root, parent, *children = NULL;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; i++) WatchTree(children[i]);
    if (children) XFree(children);
  }
}

// Handles one event; returns the pixels it reports drawn (0 for other events).
static long Handle(const XEvent* event, int quiet) {
  if (event->type == MapNotify && event->xmap.event == DefaultRootWindow(display)) {
    lastMapped = event->xmap.window;
    WatchTree(lastMapped);
    if (!quiet) printf("map %lld %lu\n", NowUs(), (unsigned long)lastMapped);
    return 0;
  }
  if (event->type == damageEvent + XDamageNotify) {
    const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)event;
    const long pixels = (long)damage->area.width * damage->area.height;
    if (!quiet) printf("damage %lld %ld %lld\n", NowUs(), pixels, CpuNs(watchedPid));
    return pixels;
  }
  return 0;
}

// Waits up to `ms` for an event from the server; false if none came.
static int WaitEvent(int ms) {
  if (XPending(display)) return 1;
  struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
  return poll(&fd, 1, ms) > 0 && XPending(display);
}

static void Presses(long n, int x1, int y1, int x2, int y2) {
  long pixels = 0, rects = 0, redrawn = 0;
  for (long i = 0; i < n; i++) {
    int x = i % 2 ? x2 : x1, y = i % 2 ? y2 : y1, rootX, rootY;
    Window child;
    XTranslateCoordinates(display, lastMapped, DefaultRootWindow(display), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display, -1, rootX, rootY, 0);
    XTestFakeButtonEvent(display, 1, True, 0);
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
    // The first drawing may take a while on a loaded machine; after it, a short quiet spell
    // means the press's frame is complete.
    int drew = 0;
    while (WaitEvent(drew ? 20 : 500)) {
      XEvent event;
      XNextEvent(display, &event);
      const long got = Handle(&event, 1);
      if (got > 0) {
        pixels += got;
        rects++;
        drew = 1;
      }
    }
    redrawn += drew;
  }
  printf("presses %ld %ld %ld %ld\n", n, pixels, rects, redrawn);
}

static void Command(char* line) {
  long n;
  int x1, y1, x2, y2;
  if (sscanf(line, "pid %ld", &n) == 1) {
    watchedPid = n;
    taskCount = 0;
    watchedSince = NowUs();
  } else if (sscanf(line, "presses %ld %d %d %d %d", &n, &x1, &y1, &x2, &y2) == 5 && lastMapped) {
    Presses(n, x1, y1, x2, y2);
  } else {
    printf("error %s\n", line);
  }
}

int main(void) {
  display = XOpenDisplay(NULL);
  int errorBase, major, minor;
  if (!display || !XDamageQueryExtension(display, &damageEvent, &errorBase) ||
      !XTestQueryExtension(display, &errorBase, &errorBase, &major, &minor)) {
    fprintf(stderr, "frame_watch: no display with DAMAGE and XTEST\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  setvbuf(stdout, NULL, _IOLBF, 0);
  printf("ready\n");
  char input[4096];
  size_t held = 0;
  for (;;) {
    struct pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {0, POLLIN, 0}};
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      Handle(&event, 0);
    }
    // Sampled every millisecond for the first seconds of a start, idle after that.
    const int sampling = watchedPid > 0 && NowUs() - watchedSince < 3000000;
    if (poll(fds, 2, sampling ? 1 : -1) < 0) continue;
    if (sampling) CpuNs(watchedPid);
    if (fds[1].revents) {
      const ssize_t got = read(0, input + held, sizeof input - 1 - held);
      if (got <= 0) break;
      held += (size_t)got;
      input[held] = 0;
      char* end;
      while ((end = strchr(input, '\n')) != NULL) {
        *end = 0;
        Command(input);
        held -= (size_t)(end + 1 - input);
        memmove(input, end + 1, held + 1);
      }
      if (held == sizeof input - 1) held = 0;  // a line too long to be a command
    }
    if (fds[0].revents & (POLLHUP | POLLERR)) break;
  }
  XCloseDisplay(display);
  return 0;
}
