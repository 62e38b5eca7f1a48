// Programs the bench runs as children: peers it talks to over pipes (see peer_scene.h), and
// runs it waits for, with their wall and processor time.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace bench {

struct Finished {
    int status = -1;          // exit status, or 128 + the signal that ended it; -1: not started
    double seconds = 0;       // wall time from start to exit
    double cpuSeconds = 0;    // processor time it used (user and system)
};

// Runs `argv` with standard input, output and error on /dev/null and waits for it.
Finished runToEnd(const std::vector<std::string>& argv);

// A peer program serving frames: started, then asked for frames a batch at a time.
class Peer {
public:
    // Starts `program`, its standard error going to the file `errors`, and waits for its
    // "ready"; null (and `error` says why) if it fails.
    static std::unique_ptr<Peer> start(const std::string& program, const std::string& errors, std::string& error);
    // Runs `count` frames and returns their times in milliseconds; empty if the peer is gone.
    std::vector<double> frames(int count);
    ~Peer();  // tells it to stop and waits for it

private:
    Peer() = default;
    pid_t pid_ = -1;
    std::FILE* to_ = nullptr;
    std::FILE* from_ = nullptr;
};

}  // namespace bench
