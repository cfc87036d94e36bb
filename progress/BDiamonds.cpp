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
    const int today = Util::getKeyForThisDay();
    // The day checked and the count it topped up are read and written in one commit, so neither
    // a crash nor another game starting on the same folder can grant the day's diamond twice or
    // record the day without it.
    engine::Store::getInstance()->commitTogether([this, today] {
        count = Settings::getIntVal("bdiamonds");
        // Already checked today, or the clock was set back.
        if (Settings::getIntVal("bdiamonds_track") >= today) return;
        if (count <= 0) count += 1;
        Settings::setVal("bdiamonds_track", today);
        update();
    });
}

void BDiamonds::change(int64_t n) {
    // Applied to the stored count, not to this game's copy: diamonds spent or earned by another
    // game on the same folder meanwhile still count.
    const int before = count;
    const bool kept = engine::Store::getInstance()->commitTogether([this, n] {
        count = saturatingAdd(Settings::getIntVal("bdiamonds"), n);
        update();
    });
    if (!kept) count = saturatingAdd(before, n);  // a session without a store still counts
}

void BDiamonds::add(int n) { change(n); }

void BDiamonds::use(int n) { change(-static_cast<int64_t>(n)); }

void BDiamonds::update() { Settings::setVal("bdiamonds", count); }
