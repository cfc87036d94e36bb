/*
 * Turns XML text into trees of XmlNode and resolves dotted paths in them. Loading logs what is
 * wrong with a file, then builds nodes that nodes_ owns, while roots_ only points at the top of
 * each tree. Both getVal() forms search through getNode() and walk(); the one without a start node
 * can also answer from Cache. Since mergeNode() hangs one child under several parents, no tree
 * owns its nodes.
 */
#include "config/XmlSetting.h"

#include <tinyxml2.h>

#include <vector>

#include "config/Cache.h"
#include "config/Util.h"
#include "engine/Files.h"
#include "engine/Runtime.h"

namespace {
// The keys whose texts name package files: images ("src", "src_done", ...) and fonts
// ("font_file"). What they name is opened, so it must stay inside the package.
bool namesAFile(const std::string& key) {
    // The length test keeps size() - 5 from wrapping round on short keys. "src_done" and
    // "font_file" match, a bare "_file" does not.
    return key == "src" || key.rfind("src_", 0) == 0 || key == "font_file" ||
           (key.size() > 5 && key.compare(key.size() - 5, 5, "_file") == 0);
}
}  // namespace

XmlSetting* XmlSetting::getInstance() {
    static XmlSetting* instance = new XmlSetting();
    return instance;
}

void XmlSetting::loadXml(const std::string& fileName, const std::string& rootName) {
    if (containsKey(rootName)) return;
    const std::string text = engine::Files::getInstance()->getStringFromFile(fileName);
    const std::string problem = problemOf(fileName, text);
    // A problem is only logged. Loading goes on, so the root name is still registered and later
    // calls return early.
    if (!problem.empty()) engine::log("%s", ("config: " + problem).c_str());
    loadXmlText(text, rootName);
}

std::string XmlSetting::checkFile(const std::string& fileName) {
    return problemOf(fileName, engine::Files::getInstance()->getStringFromFile(fileName));
}

std::string XmlSetting::problemOf(const std::string& fileName, const std::string& text) {
    // Empty text alone does not tell an absent file from an empty one, so the file system is
    // asked.
    if (text.empty())
        return engine::Files::getInstance()->isFileExist(fileName) ? fileName + " is empty, or too large to read"
                                                                   : fileName + " is missing from the package";
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS)
        return fileName + " is not well-formed XML (" + (doc.ErrorStr() ? doc.ErrorStr() : "no detail") + ")";
    if (!doc.FirstChildElement()) return fileName + " holds no element";
    return std::string();
}

void XmlSetting::loadXmlText(const std::string& xmlText, const std::string& rootName) {
    if (containsKey(rootName)) return;
    // Entities decoded and white space kept exactly, so element texts read as written.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    doc.Parse(xmlText.c_str());
    // On a parse error tinyxml2 leaves the document without elements, so a null root is stored.
    // parseNode() copies names and texts, as doc dies on return.
    roots_[rootName] = parseNode(doc.FirstChildElement());
}

bool XmlSetting::containsKey(const std::string& rootName) const { return roots_.count(rootName) != 0; }

XmlNode* XmlSetting::getXEDoc(const std::string& rootName) const {
    auto it = roots_.find(rootName);
    return it == roots_.end() ? nullptr : it->second;
}

XmlNode* XmlSetting::newNode() {
    nodes_.push_back(std::make_unique<XmlNode>());
    return nodes_.back().get();
}

XmlNode* XmlSetting::parseNode(const tinyxml2::XMLElement* element) {
    if (!element) return nullptr;
    // The parser bounds the nesting depth, so this recursion is bounded too.
    XmlNode* node = newNode();
    node->name = element->Name() ? element->Name() : "";
    const char* text = element->GetText();
    node->value = text ? text : "";
    if (namesAFile(node->name) && !node->value.empty() && !engine::Files::isPackagePath(node->value)) {
        engine::log("%s", ("config: " + node->name + " '" + node->value +
                           "' is not a file of the package (absolute, or with '..'); ignored")
                              .c_str());
        // The node stays with empty text, so getNode() still finds it and tries no fallback path.
        node->value.clear();
    }
    for (const tinyxml2::XMLElement* child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char* tag = child->Name();
        // Three "world" children alone get the keys world, world_1 and world_2, yet each keeps
        // "world" as its name.
        if (tag && *tag) node->addChild(tag, parseNode(child));
    }
    return node;
}

XmlNode* XmlSetting::walk(XmlNode* start, const std::string& path) const {
    std::vector<std::string> segments = Util::explode(path, '.');
    if (segments.empty()) return start;
    XmlNode* current = start;
    size_t i = 0;
    // From a null start, "config.a.b" takes "config" from roots_ and descends from segment 1;
    // otherwise segment 0 is already a child key.
    if (!start) {
        current = getXEDoc(segments[0]);
        i = 1;
    }
    for (; i < segments.size() && current; ++i) current = current->getChild(segments[i]);
    return current;
}

XmlNode* XmlSetting::getNode(XmlNode* start, const std::string& path, const std::string& fallbackPath) {
    XmlNode* found = walk(start, path);
    if (!found && !fallbackPath.empty()) found = walk(start, fallbackPath);
    return found;
}

std::string XmlSetting::getVal(const std::string& path, bool useCache, const std::string& fallbackPath) {
    Cache* cache = Cache::getInstance();
    if (useCache) {
        // The map is searched directly because Cache::get() gives empty text both for an absent
        // key and for a stored empty text.
        auto hit = cache->entries.find(path);
        if (hit != cache->entries.end()) return hit->second;
    }
    XmlNode* node = getNode(nullptr, path, fallbackPath);
    if (!node) return "";
    // Text found through the fallback is stored under the main path too, and later cached calls
    // get it whatever fallback they pass. A miss is not stored, so a file loaded later can still
    // answer.
    if (useCache) cache->add(path, node->value);
    return node->value;
}

std::string XmlSetting::getVal(XmlNode* start, const std::string& path, const std::string& fallbackPath) {
    XmlNode* node = getNode(start, path, fallbackPath);
    return node ? node->value : std::string();
}

XmlNode* XmlSetting::mergeNode(XmlNode* target, XmlNode* source) {
    if (!target || !source) return target;
    // Names are compared, not nodes. A source without a name equals the initial empty mergedFrom,
    // so nothing is merged from it.
    if (target->mergedFrom == source->name) return target;
    // Copy the list first: merging a node into itself must not walk a map that is growing.
    std::vector<XmlNode*> incoming;
    for (const auto& kv : source->children) incoming.push_back(kv.second);
    for (XmlNode* child : incoming) {
        // The plain name is tested, not the source's key: of "item" and "item_1", both named
        // "item", only the first is attached. Children the target already has win.
        if (child && !target->containsKey(child->name)) target->addChild(child->name, child);
    }
    target->mergedFrom = source->name;
    return target;
}

// Texts already in Cache stay there and still answer cached lookups.
void XmlSetting::clear() { roots_.clear(); }

void XmlSetting::releaseNodes() {
    roots_.clear();
    // Nodes do not delete their children, so a child shared by several parents is freed once,
    // here.
    nodes_.clear();
}
