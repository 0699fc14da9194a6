// A small X11 client for the tests that run whole programs: it closes a process's window the way a
// window manager does (WM_DELETE_WINDOW), and it tells whether a process maps any window at all.
// Both work without a window manager, which headless servers do not run.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Windows can vanish between listing and inspecting them; those errors are expected.
int ignoreXError(Display *, XErrorEvent *)
{
    return 0;
}

// The process id a client stored on its window, or -1.
long windowPid(Display *display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &data)
                == Success
        && data) {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = long(*reinterpret_cast<unsigned long *>(data));
        XFree(data);
    }
    return pid;
}

std::vector<Window> mappedWindowsOf(Display *display, long pid)
{
    std::vector<Window> found;
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes)
            && attributes.map_state == IsViewable && windowPid(display, children[i]) == pid)
            found.push_back(children[i]);
    }
    if (children)
        XFree(children);
    return found;
}

// Waits for a mapped window of `pid`, lets it run for `settleMs`, then asks it to close.
int closeWindow(Display *display, long pid, int timeoutS, int settleMs)
{
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutS);
    std::vector<Window> windows;
    while ((windows = mappedWindowsOf(display, pid)).empty()) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "xwindowprobe: no window of process %ld\n", pid);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    for (Window window : windows) {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
    }
    XSync(display, False);
    std::printf("closed %zu window(s)\n", windows.size());
    return 0;
}

// Runs a command and reports every window it maps; exits with the command's status.
int runWatched(Display *display, char **command)
{
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const pid_t child = fork();
    if (child < 0)
        return 127;
    if (child == 0) {
        execvp(command[0], command);
        std::perror("xwindowprobe: exec");
        _exit(127);
    }
    int mapped = 0;
    int status = 0;
    bool running = true;
    while (true) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && windowPid(display, event.xmap.window) == child)
                ++mapped;
        }
        if (!running)
            break;
        if (waitpid(child, &status, WNOHANG) == child) {
            running = false;
            // One more round for the events that arrived while it ended.
            XSync(display, False);
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::printf("mapped windows: %d\n", mapped);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

int usage()
{
    std::fprintf(stderr,
                 "usage: xwindowprobe close <pid> <timeout-s> <settle-ms>\n"
                 "       xwindowprobe run <command> [arguments...]\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        return usage();
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xwindowprobe: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreXError);
    int result = 2;
    if (std::strcmp(argv[1], "close") == 0 && argc == 5)
        result = closeWindow(display, std::atol(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    else if (std::strcmp(argv[1], "run") == 0)
        result = runWatched(display, argv + 2);
    else
        result = usage();
    XCloseDisplay(display);
    return result;
}
