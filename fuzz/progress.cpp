// The stored progress texts: whatever the store holds under a world's summary and progress
// keys and under the diamond settings is read back by the game, then a few solves are recorded
// on top. What is stored afterwards must read back as the same progress, and counts never
// overflow. Input: summary line, progress line, diamond count line, diamond day line, then
// bytes that pick the total, the clock and the solves.
#include <algorithm>
#include <string>

#include "config/Settings.h"
#include "config/Util.h"
#include "config/XmlNode.h"
#include "engine/Store.h"
#include "fuzz/FuzzSupport.h"
#include "progress/BDiamonds.h"
#include "progress/LvlWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // World "w" has a level file of kLevels levels: a world lists no more than its file holds.
    constexpr int kLevels = 300;
    static bool ready = (fuzz::setUp(), fuzz::writeLevelFile("w", kLevels), true);
    (void)ready;
    engine::Store* store = engine::Store::getInstance();
    store->open(":memory:");
    fuzz::Input in(data, size);

    const std::string summary = in.line(), records = in.line(), diamonds = in.line(), day = in.line();
    store->setStringForKey("lvl_wld_w", summary);
    store->setStringForKey("lvl_wld_progress_w", records);
    store->setStringForKey("__sett__bdiamonds", diamonds);
    store->setStringForKey("__sett__bdiamonds_track", day);

    // A catalogue entry <world><slug>w</slug><levels><total>N</total></levels></world>.
    const int listed = in.range(0, kLevels + 20), total = std::min(listed, kLevels);
    XmlNode entry, slug, levels, count;
    slug.name = "slug";
    slug.value = "w";
    count.name = "total";
    count.value = toString<int>(listed);
    levels.name = "levels";
    levels.addChild("total", &count);
    entry.addChild("slug", &slug);
    entry.addChild("levels", &levels);

    LvlWorld world;
    world.setup(&entry);
    FUZZ_CHECK(world.getTotal() == total && world.getSlug() == "w", "catalogue entry");
    world.loadProgress();
    bool solved = false;
    for (int solves = in.range(0, 4); solves > 0; --solves) {
        const int level = in.range(0, total > 0 ? total - 1 : 0);
        const int steps = in.int32(), stars = in.range(0, 3);
        world.onLevelCompleted(level, steps, stars, 0);
        solved = true;
        FUZZ_CHECK(world.getProgress().count(level) == 1, "the solve is recorded");
        FUZZ_CHECK(Util::parseQuickInt(world.getProgress().at(level), -1, 1) == steps, "with its steps");
        FUZZ_CHECK(world.getCurrent() >= 0 && (total == 0 || world.getCurrent() < total), "current level in range");
        FUZZ_CHECK(world.getCompleted() ==
                       static_cast<int>(std::min<size_t>(world.getProgress().size(), std::max(total, 0))),
                   "completed count");
    }

    // What was stored reads back as the same world.
    LvlWorld again;
    again.setup(&entry);
    again.loadProgress();
    FUZZ_CHECK(again.getProgress() == world.getProgress(), "progress round trip");
    if (solved) {
        FUZZ_CHECK(again.getCompleted() == world.getCompleted(), "summary round trip");
        FUZZ_CHECK(again.getCurrent() == world.getCurrent(), "summary round trip");
    }

    // Diamonds: a stored count of any shape, any day, then spending and earning.
    Util::setClock([t = static_cast<int64_t>(in.int32()) * 1000] { return t; });
    BDiamonds* gems = BDiamonds::getInstance();
    gems->load();
    gems->add(in.int32());
    gems->use(in.int32());
    FUZZ_CHECK(Settings::getIntVal("bdiamonds") == gems->getCount(), "the count is stored");
    Util::setClock(nullptr);
    return 0;
}
