/*
 * Keeps a pointer to the current application and passes URL requests to a replaceable handler.
 * openURL calls whatever setUrlOpener stored last; before that, and again after a state reset,
 * this is the function that spawns xdg-open. The handler sits in a function-local static, so it is
 * built on first use, whichever static initializer comes first.
 */
#include "engine/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/trace.h"

#include "../platform/state_reset.h"

extern char** environ;

namespace engine {

namespace {
Application* instance = nullptr;

Application::UrlOpener& opener() {
    static Application::UrlOpener o = Application::openWithSystemOpener;
    return o;
}

const StateReset kResetUrlOpener(StateReset::Stage::State, [] { opener() = Application::openWithSystemOpener; });
}  // namespace

// Starts `xdg-open URL` (no shell: the address is one argument) and reaps it in the background.
bool Application::openWithSystemOpener(const std::string& url) {
#ifdef __EMSCRIPTEN__
    // A web page starts no programs: its host opens addresses (setUrlOpener).
    log("Cannot open \"%s\": a web page has no system opener", url.c_str());
    return false;
#else
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
    // posix_spawnp returns the error number itself, so strerror gets rc and not errno.
    if (rc != 0) {
        log("Cannot open \"%s\": xdg-open: %s", url.c_str(), std::strerror(rc));
        return false;
    }
    // An exited child stays a zombie until waited for; the detached thread does that without
    // blocking the caller. True therefore means that xdg-open started, not that the address
    // opened.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

Application::Application() { instance = this; }

Application::~Application() {
    // A newer Application may hold the slot by now, and its pointer must survive this destructor.
    if (instance == this) instance = nullptr;
}

Application* Application::getInstance() { return instance; }

void Application::setAnimationInterval(float interval) {
    Director::getInstance()->setAnimationInterval(interval);
}

bool Application::openURL(const std::string& url) {
    if (trace::enabled()) trace::emit("url open " + url);
    return opener() ? opener()(url) : false;
}

void Application::setUrlOpener(UrlOpener o) { opener() = o ? std::move(o) : UrlOpener(openWithSystemOpener); }

}  // namespace engine
