/*
 * Shows a modal dialog and runs its own event loop until the player answers or closes it. paint
 * draws the whole picture into a cairo image, show copies that image to the window, and buttonAt
 * finds the button under a click. The loop in askInDialog ties them together: events change
 * `pressed` and `dirty`, and a dirty dialog is painted again at the top of the next round. Events
 * of other windows are handed to the caller, which also gets regular idle calls, so the game's
 * window stays alive meanwhile.
 */
#include "dialog.h"

#include <cairo.h>

#include <algorithm>
#include <memory>

#include "engine/log.h"

namespace desktop {

namespace {

// One deleter for both cairo types; the overload is picked by the pointer's type.
struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

// `text` centred on (cx, cy), at `size` points or smaller so that it fits `maxWidth`.
void centredText(cairo_t* cr, const std::string& text, double cx, double cy, double size, double maxWidth) {
    cairo_set_font_size(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // Text too wide is scaled down in proportion: 600 wide at size 24 with 432 allowed gives 24 *
    // 432 / 600 = 17.28. It is then measured again, because the position below needs the extents
    // of the final size.
    if (e.width > maxWidth && e.width > 0) {
        cairo_set_font_size(cr, size * maxWidth / e.width);
        cairo_text_extents(cr, text.c_str(), &e);
    }
    // cairo places text by its origin on the baseline, not by the corner of its ink, so the
    // bearings are taken off. With cx 240, width 100 and x_bearing 2 the origin is at 188 and the
    // ink runs from 190 to 290.
    cairo_move_to(cr, cx - e.width / 2 - e.x_bearing, cy - e.height / 2 - e.y_bearing);
    cairo_show_text(cr, text.c_str());
}

void roundedBox(cairo_t* cr, const SDL_Rect& r, double radius) {
    // Starts afresh, so that no line is drawn from an earlier current point to the first arc.
    // cairo joins the arcs with straight edges, and closing the path adds the top one.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.x + r.w - radius, r.y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, r.x + r.w - radius, r.y + r.h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, r.x + radius, r.y + r.h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, r.x + radius, r.y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// The dialog's picture, `pressed` being the button held down (or -1).
void paint(cairo_surface_t* surface, const DialogContent& content, int pressed) {
    std::unique_ptr<cairo_t, CairoDeleter> owned(cairo_create(surface));
    cairo_t* cr = owned.get();
    cairo_set_source_rgb(cr, 1.0, 0.96, 0.98);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_source_rgb(cr, 0.25, 0.1, 0.3);
    centredText(cr, content.message, kDialogWidth / 2.0, 62, 24, kDialogWidth - 48);
    const int count = static_cast<int>(content.buttons.size());
    for (int i = 0; i < count; ++i) {
        const SDL_Rect r = dialogButton(i, count);
        roundedBox(cr, r, 14);
        if (i == pressed) cairo_set_source_rgb(cr, 0.62, 0.24, 0.55);
        else cairo_set_source_rgb(cr, 0.85, 0.42, 0.74);
        // Keeps the path, which the outline below strokes; a plain fill would clear it.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.45, 0.16, 0.4);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        centredText(cr, content.buttons[static_cast<std::size_t>(i)], r.x + r.w / 2.0, r.y + r.h / 2.0, 24,
                    r.w - 16);
    }
    // show reads the pixels straight from memory, so pending drawing has to be finished first.
    cairo_surface_flush(surface);
}

// Puts the cairo picture on the window (cairo's ARGB32 is SDL's ARGB8888 in memory).
void show(SDL_Window* window, cairo_surface_t* picture) {
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) return;
    // Wraps cairo's pixels without copying them. The picture must outlive this surface, and
    // freeing the surface leaves cairo's memory alone.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(picture), kDialogWidth, kDialogHeight, 32,
        cairo_image_surface_get_stride(picture), SDL_PIXELFORMAT_ARGB8888);
    if (!source) return;
    SDL_Rect whole{0, 0, target->w, target->h};
    SDL_BlitScaled(source, nullptr, target, &whole);
    SDL_FreeSurface(source);
    SDL_UpdateWindowSurface(window);
}

// Uses the same rectangles as paint, so clicks match what is drawn. With two buttons each is 208
// wide, covering x 24 to 231 and 248 to 455, so a click at x 240 falls in the gap and gives -1.
int buttonAt(int x, int y, int count) {
    const SDL_Point p{x, y};
    for (int i = 0; i < count; ++i) {
        const SDL_Rect r = dialogButton(i, count);
        if (SDL_PointInRect(&p, &r)) return i;
    }
    return -1;
}

}  // namespace

// Each event type keeps its window id in a different member of the union, so the type decides
// which one may be read. Types not listed give 0, and askInDialog passes those on to `other`.
Uint32 windowOfEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_WINDOWEVENT: return e.window.windowID;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return e.button.windowID;
        case SDL_MOUSEMOTION: return e.motion.windowID;
        case SDL_MOUSEWHEEL: return e.wheel.windowID;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return e.key.windowID;
        case SDL_TEXTINPUT: return e.text.windowID;
        default: return 0;
    }
}

std::optional<int> askInDialog(const DialogContent& content, SDL_Window* parent, const std::function<void()>& idle,
                               const std::function<bool(const SDL_Event&)>& other, bool* shown) {
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (parent) {
        int px = 0, py = 0, pw = 0, ph = 0;
        SDL_GetWindowPosition(parent, &px, &py);
        SDL_GetWindowSize(parent, &pw, &ph);
        // Centred over the parent: at px 100 and pw 768 the dialog starts at 100 + (768 - 480) / 2
        // = 244. A negative result is raised to 0 below, which leaves SDL's large positive
        // "centred" value untouched.
        x = px + (pw - kDialogWidth) / 2;
        y = py + (ph - kDialogHeight) / 2;
    }
    SDL_Window* dialog = SDL_CreateWindow(content.title.c_str(), std::max(0, x), std::max(0, y), kDialogWidth,
                                          kDialogHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
    std::unique_ptr<cairo_surface_t, CairoDeleter> picture(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kDialogWidth, kDialogHeight));
    // cairo reports a failed surface through its status rather than by null, so the status is what
    // gets checked.
    if (shown) *shown = dialog && cairo_surface_status(picture.get()) == CAIRO_STATUS_SUCCESS;
    if (!dialog || cairo_surface_status(picture.get()) != CAIRO_STATUS_SUCCESS) {
        engine::log("Cannot show the dialog \"%s\": %s", content.title.c_str(),
                    dialog ? "cairo cannot draw it" : SDL_GetError());
        if (dialog) SDL_DestroyWindow(dialog);
        return std::nullopt;
    }
    // Made a dialog of the game's window before it is shown, so that a window manager keeps it
    // above the game's, full screen included.
    if (parent) SDL_SetWindowModalFor(dialog, parent);
    SDL_ShowWindow(dialog);
    SDL_RaiseWindow(dialog);
    const Uint32 id = SDL_GetWindowID(dialog);
    const int count = static_cast<int>(content.buttons.size());
    // The button held down, or -1. It sets both the darker colour in paint and which release
    // counts as an answer.
    int pressed = -1;
    std::optional<int> answer;
    bool open = true, dirty = true;
    while (open) {
        if (dirty) {
            paint(picture.get(), content, pressed);
            show(dialog, picture.get());
            dirty = false;
        }
        SDL_Event e;
        // Wakes after 16 ms without events, so idle keeps running while the player does nothing.
        if (!SDL_WaitEventTimeout(&e, 16)) {
            if (idle) idle();
            continue;
        }
        // Empties the queue before idle runs again, so a burst of mouse movement does not cost one
        // idle call per event.
        do {
            // Events of the dialog name its window; the rest belong to the game's.
            if (windowOfEvent(e) != id) {
                if (other && !other(e)) open = false;
                // In a do-while this jumps to the condition, which fetches the next event or ends
                // the loop if `open` was just cleared.
                continue;
            }
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
                open = false;
            } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                dirty = true;
            } else if (e.type == SDL_KEYUP && e.key.keysym.sym == SDLK_ESCAPE) {
                open = false;
            } else if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
                pressed = buttonAt(e.button.x, e.button.y, count);
                dirty = true;
            } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
                // A button answers when the press that began on it ends on it.
                if (pressed >= 0 && buttonAt(e.button.x, e.button.y, count) == pressed) {
                    answer = pressed;
                    open = false;
                }
                // Cleared wherever the release lands, so sliding off a button before letting go
                // cancels the press.
                pressed = -1;
                dirty = true;
            }
        } while (open && SDL_PollEvent(&e));
        if (idle) idle();
    }
    SDL_DestroyWindow(dialog);
    // The keyboard goes back to the game, with a window manager or without.
    if (parent) {
        SDL_RaiseWindow(parent);
        SDL_SetWindowInputFocus(parent);
    }
    return answer;
}

}  // namespace desktop
