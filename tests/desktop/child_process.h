// Running a program as a child process for the runner's tests.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_folder.h"

namespace desktoptest {

using testsupport::readFile;
using testsupport::ScratchFolder;
using testsupport::writeFile;

struct ChildResult {
    int status = -1;  // the exit status, or 128 + the signal that ended it
    std::string out;  // what it wrote to standard output and standard error
    std::string err;
};

// Runs `argv` (argv[0] is looked up in PATH when it holds no '/') in the folder `scratch`, with
// standard input from /dev/null, and waits for it. Its output is collected through files there
// ("child.stdout", "child.stderr"), so relative paths it is given land in the folder too.
ChildResult runChild(const std::vector<std::string>& argv, const ScratchFolder& scratch);

// The same child started without waiting for it: its process id, or -1 when it cannot start.
int startChild(const std::vector<std::string>& argv, const ScratchFolder& scratch);
// Waits up to `seconds` for the child started by startChild to end; one still running then is
// killed (SIGKILL) and reported with `timedOut` set.
ChildResult waitChild(int pid, const ScratchFolder& scratch, double seconds, bool* timedOut = nullptr);

}  // namespace desktoptest
