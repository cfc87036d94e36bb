// Configuration lookups as the screens make them: a screen element under "config.ui.<screen>"
// with the "config.ui.default" fallback. Builders ask for the same few hundred paths every time a
// screen is built, so the cached path is the hot one; the uncached walk and the fallback walk
// show what the cache saves.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "config/Cache.h"
#include "config/XmlSetting.h"

namespace {

// A tree shaped like the game's configuration: four screens and a default section, each with
// `elements` named elements holding a few keys.
void loadConfig(int elements) {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    std::string xml = "<config><ui>";
    for (const char* screen : {"default", "home", "menu_world", "menu_level", "play"}) {
        xml += std::string("<") + screen + ">";
        for (int i = 0; i < elements; ++i) {
            // Screens define every other element; the rest come from the default section.
            if (std::string(screen) != "default" && i % 2) continue;
            xml += "<spt_" + std::to_string(i) + "><src>ui/img" + std::to_string(i) +
                   ".png</src><position><x>10</x><y>20</y><align>center</align></position></spt_" +
                   std::to_string(i) + ">";
        }
        xml += std::string("</") + screen + ">";
    }
    xml += "</ui></config>";
    XmlSetting::getInstance()->loadXmlText(xml, "config");
}

std::vector<std::pair<std::string, std::string>> paths(int elements) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < elements; ++i) {
        const std::string name = "spt_" + std::to_string(i) + ".position.align";
        out.emplace_back("config.ui.play." + name, "config.ui.default." + name);
    }
    return out;
}

void BM_CachedLookup(benchmark::State& state) {
    loadConfig(200);
    auto ps = paths(200);
    XmlSetting* xml = XmlSetting::getInstance();
    size_t i = 0;
    for (auto _ : state) {
        const auto& p = ps[i++ % ps.size()];
        benchmark::DoNotOptimize(xml->getVal(p.first, true, p.second));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedLookup);

void BM_UncachedLookup(benchmark::State& state) {
    loadConfig(200);
    auto ps = paths(200);
    XmlSetting* xml = XmlSetting::getInstance();
    size_t i = 0;
    for (auto _ : state) {
        const auto& p = ps[i++ % ps.size()];
        benchmark::DoNotOptimize(xml->getVal(p.first, false, p.second));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UncachedLookup);

void BM_RelativeLookup(benchmark::State& state) {
    loadConfig(200);
    XmlSetting* xml = XmlSetting::getInstance();
    XmlNode* play = xml->getNode(nullptr, "config.ui.play");
    for (auto _ : state) benchmark::DoNotOptimize(xml->getVal(play, "spt_10.position.x", ""));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RelativeLookup);

// Loading and parsing the whole tree, as start-up does once.
void BM_ParseConfig(benchmark::State& state) {
    std::string xml = "<config><ui>";
    for (int s = 0; s < 5; ++s) {
        xml += "<screen" + std::to_string(s) + ">";
        for (int i = 0; i < state.range(0); ++i)
            xml += "<spt><src>ui/img.png</src><position><x>10</x><y>20</y></position></spt>";
        xml += "</screen" + std::to_string(s) + ">";
    }
    xml += "</ui></config>";
    XmlSetting* reg = XmlSetting::getInstance();
    int n = 0;
    for (auto _ : state) {
        reg->loadXmlText(xml, "parse_" + std::to_string(n++));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(xml.size()));
}
BENCHMARK(BM_ParseConfig)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
