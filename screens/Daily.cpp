#include "screens/Daily.h"

#include <chrono>
#include <ctime>
#include <atomic>
#include <memory>

#include "config/Util.h"
#include "engine/BackgroundWork.h"
#include "engine/Store.h"
#include "levels/Daily.h"
#include "progress/Level.h"
#include "progress/LevelLine.h"
#include "progress/LvlWorld.h"
#include "screens/GameLayer.h"
#include "screens/ScreenSupport.h"

namespace daily {

namespace {

std::string levelKey(int64_t day) { return "daily_level_" + dateText(day); }
std::string resultKey(int64_t day) { return "daily_result_" + dateText(day); }
const char* const kStreakKey = "daily_streak";

// The last puzzle made this session, so that a store that cannot be written still lets it be played.
int64_t madeDay = -1;
std::string madeLine;

// The work and what it hands back. The game's end cancels a puzzle still being made (the
// generator stops at its next check) and waits for a worker thread, so nothing runs past the
// end. Without threads the work is done on the game's thread when the home screen first asks
// whether it is ready, a frame after it started; the generator's budget of checks bounds it.
struct Making {
    int64_t day = -1;
    std::string line;  // written by the work only; empty when the generator gave up
    std::atomic<bool> cancel{false};
    std::unique_ptr<engine::BackgroundTask> work;

    ~Making() {
        cancel = true;
        work.reset();
    }
};
std::unique_ptr<Making>& making() {
    static std::unique_ptr<Making> current;
    return current;
}

int64_t played = -1;
std::chrono::steady_clock::time_point playStarted;

}  // namespace

std::string dateText(int64_t day) { return levels::formatDate(levels::dateOfDay(day)); }
int dayOfMonth(int64_t day) { return levels::dateOfDay(day).day; }
bool solved(int64_t day) { return !engine::Store::getInstance()->getStringForKey(resultKey(day)).empty(); }

int64_t today() { return levels::utcDayOf(int64_t(std::time(nullptr))); }

void makeAhead(int64_t day) {
    std::unique_ptr<Making>& current = making();
    if (current && current->day == day) return;
    if (day == madeDay || !engine::Store::getInstance()->getStringForKey(levelKey(day)).empty()) return;
    current.reset();  // another day's puzzle still being made is given up
    current = std::make_unique<Making>();
    Making* job = current.get();
    job->day = day;
    // The generator's budget of checks bounds the work; the result waits for the game's thread.
    job->work = std::make_unique<engine::BackgroundTask>([job] {
        const levels::GeneratedLevel made = levels::dailyLevel(levels::dateOfDay(job->day), &job->cancel);
        if (!made.level.ropes.empty()) job->line = levels::formatLine(made.level);
    });
}

bool ready(int64_t day) {
    engine::Store* store = engine::Store::getInstance();
    std::unique_ptr<Making>& current = making();
    if (!current || current->day != day) return day == madeDay || !store->getStringForKey(levelKey(day)).empty();
    if (!current->work->done()) return false;
    const std::string line = current->line;
    current.reset();
    if (line.empty()) return false;
    madeDay = day, madeLine = line;
    store->setStringForKey(levelKey(day), line);
    return true;
}

static std::string lineOf(int64_t day) {
    return day == madeDay ? madeLine : engine::Store::getInstance()->getStringForKey(levelKey(day));
}

bool play(int64_t day) {
    if (!ready(day)) return false;
    LevelLine line = LevelLine::parse(lineOf(day));
    if (line.rows.empty() || line.malformation()) return false;
    Level* level = Level::getInstance();
    LvlWorld* world = level->getWL(kWorldSlug);
    if (!world) {
        world = new LvlWorld();
        world->slug = kWorldSlug;
        level->addWL(kWorldSlug, world);
    }
    // The daily world has no level file: the rows given here are the ones the board reads.
    world->levelRows = std::move(line.rows);
    level->setCurrentWorld(kWorldSlug);
    level->setCurrentLevel(int(day));
    played = day;
    playStarted = std::chrono::steady_clock::now();
    screens::setPendingScene([] { return GameLayer::createScene(); });
    Linker::transitionScene(true);
    return true;
}

int64_t playing() { return Level::getInstance()->getCurrentWorld() == kWorldSlug ? played : -1; }

Streak advance(const Streak& s, int64_t day, int64_t today) {
    if (day != today || today <= s.lastDay) return s;
    return {today, s.lastDay >= 0 && today == s.lastDay + 1 ? s.days + 1 : 1};
}

int shownDays(const Streak& s, int64_t today) { return s.lastDay >= 0 && today <= s.lastDay + 1 ? s.days : 0; }

Streak storedStreak() {
    const std::vector<std::string> parts = Util::explode(engine::Store::getInstance()->getStringForKey(kStreakKey), ',');
    Streak s;
    int last = -1, days = 0;
    if (parts.size() == 2 && Util::strToInt(last, parts[0]) && Util::strToInt(days, parts[1]) && last >= 0 && days > 0)
        s = {last, days};
    return s;
}

void recordSolve(int64_t day, int steps, int stars, int seconds) {
    engine::Store* store = engine::Store::getInstance();
    const std::vector<std::string> best = Util::explode(store->getStringForKey(resultKey(day)), ',');
    int bestSteps = 0;
    const bool better = best.empty() || !Util::strToInt(bestSteps, best[0]) || steps < bestSteps;
    const Streak streak = advance(storedStreak(), day, today());
    store->commitTogether([&] {
        if (better)
            store->setStringForKey(resultKey(day),
                                   std::to_string(steps) + "," + std::to_string(stars) + "," + std::to_string(seconds));
        store->setStringForKey(kStreakKey, std::to_string(streak.lastDay) + "," + std::to_string(streak.days));
    });
}

int secondsPlayed() {
    return int(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - playStarted).count());
}

void forgetResults() {
    engine::Store* store = engine::Store::getInstance();
    const int64_t last = today();
    store->commitTogether([&] {
        for (int64_t day = last - kCalendarDays + 1; day <= last; ++day) store->setStringForKey(resultKey(day), "");
        store->setStringForKey(kStreakKey, "");
    });
}

std::string shareText(int64_t day) {
    const std::vector<std::string> result = Util::explode(engine::Store::getInstance()->getStringForKey(resultKey(day)), ',');
    int steps = 0, stars = 0, seconds = 0;
    if (result.size() == 3) {
        Util::strToInt(steps, result[0]);
        Util::strToInt(stars, result[1]);
        Util::strToInt(seconds, result[2]);
    }
    return "Strandix daily " + dateText(day) + ": solved in " + std::to_string(steps) + " steps, " +
           std::to_string(stars) + (stars == 1 ? " star, " : " stars, ") + std::to_string(seconds / 60) + ":" +
           (seconds % 60 < 10 ? "0" : "") + std::to_string(seconds % 60) + ". Can you?";
}

}  // namespace daily
