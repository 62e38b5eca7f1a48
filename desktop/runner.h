// The executable's body: reads the command line and the script, starts the game the way the
// Android host does, and runs the frame loop in a window or headless on a virtual clock.
//
// Exit status: 0 on success (also when the window is closed); 2 for bad input (an option, the
// script, a missing asset folder, a script line that cannot be carried out), with one message
// on standard error; 1 when the platform fails (no window, the game does not launch).
#pragma once

namespace desktop {

int runMain(int argc, char** argv);

}  // namespace desktop
