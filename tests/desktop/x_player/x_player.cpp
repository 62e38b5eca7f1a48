// A player at an X display, for the window's tests: waits for the window "glimmerparlor" and
// then acts on it as a person would, through the X server (the window cannot tell the events
// from a real mouse and keyboard). Actions, in order:
//   sleep MS          wait MS milliseconds
//   click X Y         the left button pressed and released at window point X Y
//   key NAME          a key (an X keysym name: Escape, F11) pressed and released
//   hide | show       the window unmapped (as when it is minimised) or mapped again
// Exit status 0 when every action was sent, 1 with a message otherwise.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The shown window named `name` under `parent`, or 0.
Window findWindow(Display* display, Window parent, const char* name) {
    Window root = 0, up = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* title = nullptr;
        if (XFetchName(display, children[i], &title) && title) {
            XWindowAttributes attributes;
            if (std::strcmp(title, name) == 0 && XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found = children[i];
            XFree(title);
        }
        if (!found) found = findWindow(display, children[i], name);
    }
    if (children) XFree(children);
    return found;
}

// An X request that failed; while looking for the window, one that vanished is no failure.
bool failed = false;
int noteError(Display*, XErrorEvent*) {
    failed = true;
    return 0;
}

void sleepMs(long ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void send(Display* display, Window window, XEvent& event, long mask) {
    event.xany.display = display;
    event.xany.window = window;
    XSendEvent(display, window, True, mask, &event);
    XFlush(display);
}

// The events below leave zero what zero means here: no subwindow, the current time.
void pointer(Display* display, Window window, int type, int x, int y, unsigned int state) {
    XEvent e{};
    e.type = type;
    e.xbutton.root = DefaultRootWindow(display);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.same_screen = True;
    e.xbutton.button = Button1;
    e.xbutton.state = state;
    if (type == MotionNotify) {
        e.xmotion.is_hint = NotifyNormal;
        e.xmotion.state = state;
    }
    send(display, window, e,
         type == MotionNotify ? PointerMotionMask : type == ButtonPress ? ButtonPressMask : ButtonReleaseMask);
}

void key(Display* display, Window window, int type, unsigned int keycode) {
    XEvent e{};
    e.type = type;
    e.xkey.root = DefaultRootWindow(display);
    e.xkey.same_screen = True;
    e.xkey.keycode = keycode;
    send(display, window, e, type == KeyPress ? KeyPressMask : KeyReleaseMask);
}

}  // namespace

int main(int argc, char** argv) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("x_player: cannot open the display\n", stderr);
        return 1;
    }
    // The game may make its window twice while it sets up drawing: the one to act on is the
    // one still shown a little later.
    XSetErrorHandler(noteError);
    Window window = 0;
    for (int i = 0; i < 100; ++i) {
        const Window seen = findWindow(display, DefaultRootWindow(display), "glimmerparlor");
        if (seen && seen == window) break;
        window = seen;
        sleepMs(100);
    }
    XSync(display, False);
    failed = false;
    if (!window) {
        std::fputs("x_player: no window glimmerparlor appeared\n", stderr);
        return 1;
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& action = args[i];
        if (action == "sleep" && i + 1 < args.size()) {
            sleepMs(std::atol(args[++i].c_str()));
        } else if (action == "click" && i + 2 < args.size()) {
            const int x = std::atoi(args[i + 1].c_str()), y = std::atoi(args[i + 2].c_str());
            i += 2;
            pointer(display, window, MotionNotify, x, y, 0);
            pointer(display, window, ButtonPress, x, y, 0);
            sleepMs(50);
            pointer(display, window, ButtonRelease, x, y, Button1Mask);
        } else if (action == "key" && i + 1 < args.size()) {
            const KeySym sym = XStringToKeysym(args[++i].c_str());
            const unsigned int code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
            if (!code) {
                std::fprintf(stderr, "x_player: no key %s\n", args[i].c_str());
                return 1;
            }
            key(display, window, KeyPress, code);
            sleepMs(50);
            key(display, window, KeyRelease, code);
        } else if (action == "hide") {
            XUnmapWindow(display, window);
            XFlush(display);
        } else if (action == "show") {
            XMapWindow(display, window);
            XFlush(display);
        } else {
            std::fprintf(stderr, "x_player: bad action %s\n", action.c_str());
            return 1;
        }
    }
    XSync(display, False);
    XCloseDisplay(display);
    if (failed) std::fputs("x_player: the X server refused an action\n", stderr);
    return failed ? 1 : 0;
}
