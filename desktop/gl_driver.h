// Loading the GL driver on a worker while SDL's video starts.
#pragma once

#include <thread>

namespace desktop {

// Maps Mesa's DRI driver (and LLVM with it) on a worker thread. On llvmpipe that dynamic linking
// is about 30 ms of the window's start, and SDL would do it only after its video has started
// (another 40 ms): done meanwhile, SDL's own load of the driver finds it mapped already. Nothing
// happens where no such driver is found. Call it on the main thread before SDL's video starts.
class GlDriverAhead {
public:
    GlDriverAhead();
    // Waits for the worker: the process's loads of the driver are its own again.
    void wait();
    ~GlDriverAhead() { wait(); }

    GlDriverAhead(const GlDriverAhead&) = delete;
    GlDriverAhead& operator=(const GlDriverAhead&) = delete;

private:
    std::thread worker_;
};

}  // namespace desktop
