// Starts a program and tells how long it took until its first top-level
// window with a given title was mapped, and how much memory the program held
// at most. xdotool's --sync looks for the window only twice a second; this
// listens for the server's map notification instead, so the time is exact to
// the X round trip.
//
// Usage: startup_probe TITLE SETTLE_MS PROGRAM [ARGUMENT...]
// Prints "<milliseconds> <peak resident KiB>". After the window is mapped the
// program is left SETTLE_MS to draw it, then terminated.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr int kGiveUpMs = 60000;

std::string windowTitle(Display *display, Window window)
{
    const Atom utf8Name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, utf8Name, 0, 1024, False, utf8String, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<const char *>(data), count);
        XFree(data);
        return title;
    }
    char *name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// Qt adds " — <application name>" to the titles of programs that give no
// display name of their own, so the title only has to begin with the one
// looked for.
// A window may be gone before its title is read; that is no reason to stop.
int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}

bool titleMatches(const std::string &title, const std::string &wanted)
{
    return title.compare(0, wanted.size(), wanted) == 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s TITLE SETTLE_MS PROGRAM [ARGUMENT...]\n", argv[0]);
        return 2;
    }
    const std::string wanted = argv[1];
    const int settleMs = std::atoi(argv[2]);

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 2;
    }
    XSetErrorHandler(ignoreError);
    // Listening before the launch: no map can slip past.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto launched = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return 2;
    }
    if (child == 0) {
        close(ConnectionNumber(display));
        execvp(argv[3], argv + 3);
        std::perror("exec");
        _exit(127);
    }

    bool mapped = false;
    auto mappedAt = launched;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    while (!mapped) {
        while (!mapped && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify &&
                titleMatches(windowTitle(display, event.xmap.window), wanted)) {
                mappedAt = std::chrono::steady_clock::now();
                mapped = true;
            }
        }
        if (mapped)
            break;
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - launched);
        if (waited.count() > kGiveUpMs || waitpid(child, nullptr, WNOHANG) == child)
            break;
        poll(&connection, 1, 100);
    }

    if (mapped)
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    kill(child, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    XCloseDisplay(display);
    if (!mapped) {
        std::fprintf(stderr, "no window titled \"%s\" was mapped\n", wanted.c_str());
        return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(mappedAt - launched).count();
    std::printf("%.1f %ld\n", ms, usage.ru_maxrss);
    return 0;
}
