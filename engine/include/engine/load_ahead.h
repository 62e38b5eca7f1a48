// Loading assets ahead of need on a worker thread of its own: the pictures a window will draw,
// the sounds it will play. The worker only reads and decodes into memory; the thread that owns
// the LoadAhead takes the results and does everything the game sees with them (textures, sound
// chunks, log lines), exactly as if it had loaded them itself.
//
// Life: the worker starts with the object, runs `prepare` once, then loads its names in order
// and ends when they are done or stop() is called; stop() (and the destructor) wait for the
// worker to end, so that no load is left running when its owner goes away or the process
// exits. The worker thread is named "load-ahead" (as /proc and debuggers show it).
//
// Threads: every member function belongs to the owning thread; `prepare` and `load` run on the
// worker and must touch nothing the owner uses without a lock of their own.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace engine {

template <typename Result>
class LoadAhead {
public:
    using Load = std::function<Result(const std::string& name)>;

    // Starts the worker: `prepare` (may be empty), then `load` for each of `names` in order.
    LoadAhead(std::deque<std::string> names, Load load, std::function<void()> prepare = {})
        : queue_(std::move(names)), load_(std::move(load)), prepare_(std::move(prepare)) {
        worker_ = std::thread([this] { run(); });
    }
    ~LoadAhead() { stop(); }
    LoadAhead(const LoadAhead&) = delete;
    LoadAhead& operator=(const LoadAhead&) = delete;

    // Stops the worker after the load it is in (none more starts) and waits for it to end.
    // Results already made stay to be taken. Calling it again does nothing.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        if (worker_.joinable()) worker_.join();
    }

    // Whether `prepare` has run (always true once stop() returned); what it made may then be
    // read by the owner.
    bool prepared() {
        std::lock_guard lock(mutex_);
        return prepared_;
    }

    // The result for `name` if the worker has it or is making it (then waits for it). A name
    // still queued leaves the queue: the caller loads it itself, at once.
    std::optional<Result> take(const std::string& name) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return working_ != name; });
        if (const auto it = done_.find(name); it != done_.end()) {
            Result r = std::move(it->second);
            done_.erase(it);
            return r;
        }
        std::erase(queue_, name);
        return std::nullopt;
    }

    // Returns once the worker has nothing queued and nothing in hand, or was stopped.
    void waitUntilIdle() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || (queue_.empty() && working_.empty()); });
    }

    // Calls `visit(name, result)` for each result made so far, in name order; those for which
    // it returns true are taken (left out of later calls and of take()).
    void takeEach(const std::function<bool(const std::string&, Result&)>& visit) {
        std::lock_guard lock(mutex_);
        for (auto it = done_.begin(); it != done_.end();) it = visit(it->first, it->second) ? done_.erase(it) : ++it;
    }

private:
    void run() {
        pthread_setname_np(pthread_self(), "load-ahead");
        if (prepare_) prepare_();
        {
            std::lock_guard lock(mutex_);
            prepared_ = true;
            changed_.notify_all();
        }
        for (;;) {
            std::string name;
            {
                std::lock_guard lock(mutex_);
                if (stop_ || queue_.empty()) return;
                name = std::move(queue_.front());
                queue_.pop_front();
                working_ = name;
            }
            Result result = load_(name);
            std::lock_guard lock(mutex_);
            working_.clear();
            done_.emplace(name, std::move(result));
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;  // `prepare` ran, or a result went into `done_`
    std::deque<std::string> queue_;    // names, in order
    std::string working_;              // the name being loaded
    std::map<std::string, Result> done_;
    bool prepared_ = false;
    bool stop_ = false;
    Load load_;
    std::function<void()> prepare_;
    std::thread worker_;
};

}  // namespace engine
