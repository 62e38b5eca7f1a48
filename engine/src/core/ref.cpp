#include "engine/ref.h"

#include <vector>

#include "engine/check.h"

namespace engine {

namespace {
std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}
}  // namespace

void Ref::release() {
    ENGINE_CHECK(refs_ > 0, "an object released more often than it was retained");
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    pool().push_back(this);
    return this;
}

namespace autorelease_pool {

void drain() {
    // Releasing may destroy objects whose destructors autorelease others; keep draining.
    while (!pool().empty()) {
        std::vector<Ref*> batch;
        batch.swap(pool());
        for (Ref* r : batch) r->release();
    }
}

std::size_t pending() { return pool().size(); }

}  // namespace autorelease_pool
}  // namespace engine
