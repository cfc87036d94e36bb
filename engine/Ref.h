#pragma once
/// Intrusive reference counting with an autorelease pool.
///
/// A new object starts with one reference owned by its creator. `autorelease()` hands that
/// reference to the pool, which releases it when it is drained (once per frame by the run loop,
/// or explicitly by tests). A parent retains its children; a running action retains its target.
///
/// Two-phase creation: `static T* create(...)` allocates, runs `init(...)`, and returns an
/// autoreleased object, or null when `init` fails (see `makeAutoreleased`).
#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() {
        assert(refs_ > 0 && "retain of a destroyed object");
        ++refs_;
    }
    /// Drops one reference; deletes the object when none is left.
    void release() {
        assert(refs_ > 0 && "release of a destroyed object");
        if (--refs_ == 0) delete this;
    }
    /// Hands one reference to the current autorelease pool; returns this.
    Ref* autorelease();
    int getReferenceCount() const { return refs_; }

protected:
    Ref() = default;

private:
    int refs_ = 1;
};

/// The autorelease pool: a list of pending releases.
class AutoreleasePool {
public:
    static void add(Ref* object);
    /// Releases every object added since the last drain (objects autoreleased during the drain
    /// are released too).
    static void drain();
    static std::size_t pendingCount();
};

/// Finishes a two-phase creation: when `ok`, autoreleases and returns `object`; otherwise
/// deletes it and returns null.
template <class T>
T* makeAutoreleased(T* object, bool ok) {
    if (object && ok) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

/// Owning smart pointer over Ref: retains on acquisition, releases on reset.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~RefPtr() { reset(); }
    RefPtr& operator=(const RefPtr& o) { RefPtr(o).swap(*this); return *this; }
    RefPtr& operator=(RefPtr&& o) noexcept { RefPtr(std::move(o)).swap(*this); return *this; }
    RefPtr& operator=(T* p) { RefPtr(p).swap(*this); return *this; }
    void reset() { if (p_) { T* p = p_; p_ = nullptr; p->release(); } }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace engine
