/*
 * Starts child processes with posix_spawn and collects what they report. One path runs a command
 * to its end and takes its times and status from wait4. The other keeps a child alive between two
 * pipes: a "ready" line opens the exchange, then each batch is one count written and one line of
 * times read back. The destructor ends it by closing the pipes and reaping the child.
 */
#include "child.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace bench {

namespace {

// The pointers borrow the strings' storage, so `args` must outlive the result unchanged. The
// closing null ends the list for posix_spawn.
std::vector<char*> argvOf(const std::vector<std::string>& args) {
    std::vector<char*> out;
    for (const std::string& a : args) out.push_back(const_cast<char*>(a.c_str()));
    out.push_back(nullptr);
    return out;
}

// A child killed by signal 9 gives 137, as a shell reports it.
int exitStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

Finished runToEnd(const std::vector<std::string>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    std::vector<char*> args = argvOf(argv);
    Finished result;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error instead of setting errno; the untouched result keeps status
    // -1.
    if (rc != 0) return result;
    int status = 0;
    rusage usage{};
    // A signal can interrupt the wait, so it is retried; wait4 also fills in this child's own
    // usage.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    result.status = exitStatus(status);
    return result;
}

std::unique_ptr<Peer> Peer::start(const std::string& program, const std::string& errors, std::string& error) {
    int in[2], out[2];  // the peer's standard input and output
    if (pipe(in) != 0 || pipe(out) != 0) {
        error = "no pipes";
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Actions run in the order added, so these closes follow the dup2 calls. A copy of in[1] left
    // in the peer would keep its input from ever ending.
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    const std::vector<std::string> command{program};
    std::vector<char*> args = argvOf(command);
    std::unique_ptr<Peer> peer(new Peer());
    const int rc = posix_spawn(&peer->pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With out[1] still open here, reading from a dead peer would block instead of reaching end of
    // file.
    close(in[0]);
    close(out[1]);
    peer->to_ = fdopen(in[1], "w");
    peer->from_ = fdopen(out[0], "r");
    if (rc != 0) {
        // A failed spawn leaves the pid unspecified; -1 keeps the destructor from waiting on it.
        peer->pid_ = -1;
        error = "cannot start " + program;
        return nullptr;
    }
    char line[64] = {};
    if (!std::fgets(line, sizeof line, peer->from_) || std::string(line) != "ready\n") {
        std::string said;
        std::getline(std::ifstream(errors), said);
        error = program + " did not start: " + said;
        return nullptr;
    }
    return peer;
}

std::vector<double> Peer::frames(int count) {
    std::vector<double> times;
    std::fprintf(to_, "%d\n", count);
    // The stream is buffered: unflushed, the count could stay here while both sides wait.
    std::fflush(to_);
    std::string line;
    for (int c = 0; (c = std::fgetc(from_)) != EOF && c != '\n';) line += static_cast<char>(c);
    std::istringstream numbers(line);
    // The peer answers in microseconds: 1500 becomes 1.5 ms.
    for (double us = 0; numbers >> us;) times.push_back(us / 1000.0);
    // A short or overlong reply is dropped whole.
    if (static_cast<int>(times.size()) != count) times.clear();
    return times;
}

Peer::~Peer() {
    if (to_) std::fclose(to_);  // end of input: the peer stops
    if (from_) std::fclose(from_);
    if (pid_ > 0) {
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace bench
