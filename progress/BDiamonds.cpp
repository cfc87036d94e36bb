#include "progress/BDiamonds.h"

#include "config/Settings.h"
#include "config/Util.h"
#include "engine/Store.h"

#include <cstdint>
#include <limits>

namespace {
// A stored count is outside input: keep the sum inside the integer range instead of overflowing.
int saturatingAdd(int a, int64_t b) {
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}
}  // namespace

BDiamonds* BDiamonds::getInstance() {
    static BDiamonds* instance = [] {
        BDiamonds* diamonds = new BDiamonds();
        diamonds->load();
        return diamonds;
    }();
    return instance;
}

void BDiamonds::load() {
    count = Settings::getIntVal("bdiamonds");
    const int last = Settings::getIntVal("bdiamonds_track");
    const int today = Util::getKeyForThisDay();
    // Already checked today, or the clock was set back.
    if (last >= today) return;
    if (count <= 0) count += 1;
    // The day checked and the count it topped up are one commit, so a crash between them can
    // neither grant the day's diamond twice nor record the day without it.
    engine::Store::getInstance()->commitTogether([&] {
        Settings::setVal("bdiamonds_track", today);
        update();
    });
}

void BDiamonds::add(int n) {
    count = saturatingAdd(count, n);
    update();
}

void BDiamonds::use(int n) {
    count = saturatingAdd(count, -static_cast<int64_t>(n));
    update();
}

void BDiamonds::update() { Settings::setVal("bdiamonds", count); }
