// The configuration tree: any text loaded as "config.xml", then dotted-path lookups with and
// without a fallback and the cache, relative lookups from the nodes found, and merges of found
// nodes into each other (label styles). Input: the XML text, a line "%%", then one lookup per
// line, "path" or "path|fallback".
#include <string>
#include <vector>

#include "config/Cache.h"
#include "config/Util.h"
#include "config/XmlNode.h"
#include "config/XmlSetting.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzz::setUp(), true);
    (void)ready;
    XmlSetting* xml = XmlSetting::getInstance();
    Cache* cache = Cache::getInstance();
    xml->releaseNodes();
    cache->clear();

    std::string text(reinterpret_cast<const char*>(data), size), xmlText, lookups;
    fuzz::splitSections(text, xmlText, lookups);
    xml->loadXmlText(xmlText, "config");
    FUZZ_CHECK(xml->containsKey("config"), "the root is registered even without a tree");
    xml->loadXmlText("<other/>", "config");  // once per root name
    XmlNode* root = xml->getXEDoc("config");

    std::vector<XmlNode*> found;
    if (root) found.push_back(root);
    int n = 0;
    for (const std::string& line : Util::explode(lookups, '\n')) {
        if (++n > 64) break;
        const size_t bar = line.find('|');
        const std::string path = line.substr(0, bar);
        const std::string fallback = bar == std::string::npos ? "" : line.substr(bar + 1);

        XmlNode* node = xml->getNode(nullptr, path, fallback);
        const std::string plain = xml->getVal(path, false, fallback);
        FUZZ_CHECK(plain == (node ? node->value : std::string()), "getVal reads the node getNode finds");
        const std::string cached = xml->getVal(path, true, fallback);
        FUZZ_CHECK(cached == plain || cache->contains(path), "the cache serves what it stored");
        FUZZ_CHECK(xml->getVal(path, true, fallback) == cached, "a cached lookup repeats");
        if (node) found.push_back(node);

        // The same path relative to every node found so far.
        for (size_t k = 0; k < found.size() && k < 8; ++k) {
            XmlNode* from = found[k];
            XmlNode* rel = xml->getNode(from, path, fallback);
            FUZZ_CHECK(xml->getVal(from, path, fallback) == (rel ? rel->value : std::string()), "relative getVal");
            if (path.find_first_not_of('.') == std::string::npos && fallback.empty())
                FUZZ_CHECK(rel == from, "an empty path yields the start");
        }
    }
    // Merges, including a node into itself and into its own children.
    for (size_t a = 0; a < found.size() && a < 6; ++a) {
        for (size_t b = 0; b < found.size() && b < 6; ++b) {
            const int before = found[a]->size();
            FUZZ_CHECK(xml->mergeNode(found[a], found[b]) == found[a], "merge returns the target");
            FUZZ_CHECK(found[a]->size() >= before, "a merge only adds");
        }
    }
    FUZZ_CHECK(xml->mergeNode(nullptr, root) == nullptr, "merge into nothing");
    return 0;
}
