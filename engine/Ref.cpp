#include "engine/Ref.h"

#include <cassert>

namespace engine {

namespace {
// Pending releases of the one (main-thread) pool.
std::vector<Ref*>& pool() {
    static std::vector<Ref*>* objects = new std::vector<Ref*>();
    return *objects;
}
}  // namespace

Ref::~Ref() = default;

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Ref* object) {
    if (object) pool().push_back(object);
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease others; keep draining until
    // nothing is pending, so a drain leaves the pool empty.
    while (!pool().empty()) {
        std::vector<Ref*> batch;
        batch.swap(pool());
        for (Ref* object : batch) object->release();
    }
}

std::size_t AutoreleasePool::pendingCount() { return pool().size(); }

}  // namespace engine
