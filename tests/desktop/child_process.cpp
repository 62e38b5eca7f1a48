/*
 * Spawns a program with its input and output redirected to files, then turns its wait status and
 * those files into a ChildResult. A started child is reaped once, either by runChild, which
 * blocks, or by waitChild, which polls up to a limit. Both read the files only after the child has
 * ended, and since no pipes are used, a child that writes a lot cannot stall on an undrained one.
 */
#include "child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

extern char** environ;

namespace desktoptest {

int startChild(const std::vector<std::string>& argv, const ScratchFolder& scratch) {
    const std::string outPath = scratch / "child.stdout";
    const std::string errPath = scratch / "child.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions are carried out in the child, so this process keeps its own working folder.
    posix_spawn_file_actions_addchdir_np(&actions, scratch.path().c_str());
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

namespace {
ChildResult collect(int status, const ScratchFolder& scratch) {
    ChildResult result;
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) result.status = 128 + WTERMSIG(status);
    result.out = readFile(scratch / "child.stdout");
    result.err = readFile(scratch / "child.stderr");
    return result;
}
}  // namespace

ChildResult waitChild(int pid, const ScratchFolder& scratch, double seconds, bool* timedOut) {
    if (timedOut) *timedOut = false;
    int status = 0;
    // Each round sleeps 10 ms: 2 seconds allow 200 polls, and 0 seconds none, so the child is
    // killed at once.
    for (int waited = 0; waited < seconds * 100; ++waited) {
        if (waitpid(pid, &status, WNOHANG) == pid) return collect(status, scratch);
        usleep(10000);
    }
    if (timedOut) *timedOut = true;
    kill(pid, SIGKILL);
    // Even a killed child must be reaped, and an interrupted wait is repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return collect(status, scratch);
}

ChildResult runChild(const std::vector<std::string>& argv, const ScratchFolder& scratch) {
    const int pid = startChild(argv, scratch);
    if (pid < 0) {
        ChildResult result;
        result.err = "cannot start " + argv[0];
        return result;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return collect(status, scratch);
}

}  // namespace desktoptest
