/*
 * Keeps one process-wide back end pointer, null until install sets it.
 */
#include "engine/Backend.h"

namespace engine {

namespace {
Backend* g_backend = nullptr;
}  // namespace

void Backend::install(Backend* backend) { g_backend = backend; }

Backend* Backend::get() { return g_backend; }

}  // namespace engine
