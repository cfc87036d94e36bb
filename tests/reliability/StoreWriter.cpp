// The crash test's writer: opens the store of a data folder and makes writes START, START+1,
// ... (see SaveModel.h) through the game's settings and world progress until it is killed,
// writing each write's number (an int) to ACK_FD once the write has returned.
//   reliability_store_writer DATA_DIR START ACK_FD   (world "w"'s level file in DATA_DIR/package)
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/Files.h"
#include "engine/Store.h"
#include "tests/reliability/SaveModel.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string dir = argv[1];
    const int start = std::atoi(argv[2]);
    const int ack = std::atoi(argv[3]);
    engine::Files::getInstance()->setWritablePath(dir);
    engine::Files::getInstance()->setPackageRoot(savemodel::packageOf(dir));
    if (!engine::Store::getInstance()->open(engine::Files::getInstance()->getWritablePath() + "store.sqlite")) return 3;
    savemodel::WorldEntry entry;
    LvlWorld world;
    world.setup(&entry.entry);
    world.loadProgress();
    for (int i = start; i < start + 1000000; ++i) {
        savemodel::write(i, world);
        if (::write(ack, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) return 4;
    }
    return 0;
}
