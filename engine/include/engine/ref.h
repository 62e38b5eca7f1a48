// Reference counting for engine objects (nodes, listeners, views).
//
// Ownership rules:
//  - A factory (`X::create(...)`) returns an object whose initial reference belongs to the
//    autorelease pool: it is released at the end of the current frame unless someone retained it.
//  - Whoever keeps an object alive holds a RefPtr (or calls retain/release in pairs). Adding a
//    child to a node retains it; removing it releases it.
//  - Game code keeps plain, non-owning pointers to objects that the scene graph owns.
#pragma once

#include <cstdint>
#include <utility>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refs_; }
    // Drops one reference; the object is destroyed when none is left.
    void release();
    // Hands one reference to the autorelease pool, which drops it when the frame ends.
    Ref* autorelease();
    int referenceCount() const { return refs_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    int refs_ = 1;
};

// The pool that releases autoreleased objects at the end of each frame.
namespace autorelease_pool {
// Releases every object handed over since the last drain, in the order they were handed over.
void drain();
// Objects currently waiting in the pool (for tests).
std::size_t pending();
}  // namespace autorelease_pool

// A retaining smart pointer for Ref-derived objects.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}  // NOLINT
    ~RefPtr() { if (p_) p_->release(); }

    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

}  // namespace engine
