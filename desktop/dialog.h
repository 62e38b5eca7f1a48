// The desktop host's own small dialogs (the exit pop-up, the grown-up check): a window of its
// own over the game's, a line of text and a row of buttons, drawn with cairo.
#pragma once

#include <SDL.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct DialogContent {
    std::string title;    // the dialog window's title
    std::string message;  // one line, shrunk to fit when long
    std::vector<std::string> buttons;  // left to right
};

// The dialog's size in window points, and where its button `index` of `count` lies in it: a row
// of equal buttons along the bottom. The same for every dialog, so that a test can click them.
inline constexpr int kDialogWidth = 480, kDialogHeight = 200;
inline SDL_Rect dialogButton(int index, int count) {
    constexpr int margin = 24, gap = 16, height = 56;
    const int width = (kDialogWidth - 2 * margin - (count - 1) * gap) / count;
    return {margin + index * (width + gap), kDialogHeight - margin - height, width, height};
}

// The window an event of SDL's belongs to: 0 for one of no window (quitting, fingers).
Uint32 windowOfEvent(const SDL_Event& e);

// Shows `content` over `parent` (modal to it) and waits for the player: the index of the button
// clicked, or none when the dialog was closed or Escape pressed. Meanwhile `idle` runs every
// frame or so (the game window drawn again), and every event of another window goes to `other`,
// whose false (the game window closed) ends the dialog with none as well. False in `shown` when
// the dialog window cannot be made (logged).
std::optional<int> askInDialog(const DialogContent& content, SDL_Window* parent, const std::function<void()>& idle,
                               const std::function<bool(const SDL_Event&)>& other, bool* shown = nullptr);

}  // namespace desktop
