// A player at an X display, for the window's tests: waits for the game's window ("Glimmer
// Parlor") and then acts on it as a person would, through the X server (the window cannot tell
// the events from a real mouse and keyboard). Actions, in order:
//   sleep MS          wait MS milliseconds
//   until FILE TEXT N wait (up to a minute) until FILE has N lines holding TEXT: the game's
//                     trace, to act once the game has done something rather than after a time
//   in TITLE          wait (up to a minute) for a shown window titled TITLE (a dialog), other
//                     than the one acted on so far, and act on it from then on
//   frame             print "frame X Y W H workarea X Y W H": where the window lies on the
//                     screen with the title bar and edges its window manager gave it, and the
//                     screen's usable area
//   click X Y         the left button pressed and released at window point X Y
//   key NAME          a key (an X keysym name: Escape, F11) pressed and released
//   hide | show       the window unmapped (as when it is minimised) or mapped again
//   close             the window asked to close, as its title bar's close button asks
//   snap FILE         the whole screen as it shows now, written as a binary PPM picture
// Exit status 0 when every action was sent, 1 with a message otherwise.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

// Whether `file` has at least `count` lines holding `text` within a minute.
bool awaitLines(const std::string& file, const std::string& text, long count) {
    for (int i = 0; i < 6000; ++i) {
        std::ifstream in(file);
        long seen = 0;
        for (std::string line; std::getline(in, line);) seen += line.find(text) != std::string::npos;
        if (seen >= count) return true;
        sleepMs(10);
    }
    return false;
}

// The window titled `name`, other than `old`, once it is shown and stays so for a moment (the
// game may make its window twice while it sets up drawing: the one to act on is the one still
// shown a little later); 0 after `tries` tenths of a second.
Window awaitWindow(Display* display, const char* name, int tries, Window old = 0) {
    Window window = 0;
    for (int i = 0; i < tries; ++i) {
        Window seen = findWindow(display, DefaultRootWindow(display), name);
        if (seen == old) seen = 0;
        if (seen && seen == window) break;
        window = seen;
        sleepMs(100);
    }
    XSync(display, False);
    failed = false;
    return window;
}

// The window's outermost frame: the child of the root that holds it (its window manager's
// frame, or the window itself without one), as "X Y W H" on the screen.
std::string frameOf(Display* display, Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    Window outer = window;
    while (XQueryTree(display, outer, &root, &parent, &children, &count)) {
        if (children) XFree(children);
        children = nullptr;
        if (parent == root || !parent) break;
        outer = parent;
    }
    XWindowAttributes a;
    if (!XGetWindowAttributes(display, outer, &a)) return "? ? ? ?";
    const int border = a.border_width;
    return std::to_string(a.x) + " " + std::to_string(a.y) + " " + std::to_string(a.width + 2 * border) + " " +
           std::to_string(a.height + 2 * border);
}

// Writes the whole screen as a binary PPM; false when it cannot be read or written.
bool snap(Display* display, const char* path) {
    const Screen* screen = DefaultScreenOfDisplay(display);
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, static_cast<unsigned>(screen->width),
                              static_cast<unsigned>(screen->height), AllPlanes, ZPixmap);
    if (!image) return false;
    std::FILE* out = std::fopen(path, "wb");
    if (out) {
        std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                const unsigned char rgb[3] = {static_cast<unsigned char>((p & image->red_mask) >> 16),
                                              static_cast<unsigned char>((p & image->green_mask) >> 8),
                                              static_cast<unsigned char>(p & image->blue_mask)};
                std::fwrite(rgb, 1, 3, out);
            }
    }
    XDestroyImage(image);
    return out && std::fclose(out) == 0;
}

// The screen's usable area as the window manager publishes it (_NET_WORKAREA), else the screen.
std::string workArea(Display* display) {
    const Atom property = XInternAtom(display, "_NET_WORKAREA", True);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (property && XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 4, False, XA_CARDINAL,
                                       &type, &format, &items, &after, &data) == Success &&
        data && format == 32 && items >= 4) {
        const auto* v = reinterpret_cast<const long*>(data);
        out = std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]) + " " +
              std::to_string(v[3]);
    } else {
        const Screen* screen = DefaultScreenOfDisplay(display);
        out = "0 0 " + std::to_string(screen->width) + " " + std::to_string(screen->height);
    }
    if (data) XFree(data);
    return out;
}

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
    XSetErrorHandler(noteError);
    Window window = awaitWindow(display, "Glimmer Parlor", 600);
    if (!window) {
        std::fputs("x_player: no window Glimmer Parlor appeared\n", stderr);
        return 1;
    }
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& action = args[i];
        if (action == "sleep" && i + 1 < args.size()) {
            sleepMs(std::atol(args[++i].c_str()));
        } else if (action == "until" && i + 3 < args.size()) {
            const std::string& file = args[i + 1];
            const std::string& text = args[i + 2];
            const long count = std::atol(args[i + 3].c_str());
            i += 3;
            if (!awaitLines(file, text, count)) {
                std::fprintf(stderr, "x_player: %s never had %ld lines holding \"%s\"\n", file.c_str(), count,
                             text.c_str());
                return 1;
            }
        } else if (action == "click" && i + 2 < args.size()) {
            const int x = std::atoi(args[i + 1].c_str()), y = std::atoi(args[i + 2].c_str());
            i += 2;
            // The pointer itself goes there too: SDL reads where it is when a button comes up.
            XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
            XSync(display, False);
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
        } else if (action == "in" && i + 1 < args.size()) {
            window = awaitWindow(display, args[++i].c_str(), 600, window);
            if (!window) {
                std::fprintf(stderr, "x_player: no window %s appeared\n", args[i].c_str());
                return 1;
            }
        } else if (action == "frame") {
            std::printf("frame %s workarea %s\n", frameOf(display, window).c_str(), workArea(display).c_str());
            std::fflush(stdout);
        } else if (action == "snap" && i + 1 < args.size()) {
            if (!snap(display, args[++i].c_str())) {
                std::fprintf(stderr, "x_player: cannot write %s\n", args[i].c_str());
                return 1;
            }
        } else if (action == "close") {
            XEvent e{};
            e.type = ClientMessage;
            e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
            e.xclient.format = 32;
            e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
            e.xclient.data.l[1] = CurrentTime;
            send(display, window, e, NoEventMask);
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
