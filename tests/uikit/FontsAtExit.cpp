// The engine keeps every opened font for the life of the process; close them when the test
// program ends so the leak checker of the sanitizer build sees only real leaks.
#include <gtest/gtest.h>

#include "engine/sdl/Fonts.h"

namespace {

class CloseFonts : public ::testing::Environment {
public:
    void TearDown() override { engine::sdl::closeAllFonts(); }
};

const ::testing::Environment* const closeFonts = ::testing::AddGlobalTestEnvironment(new CloseFonts);

}  // namespace
