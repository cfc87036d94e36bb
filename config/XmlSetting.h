#pragma once
/// The registry of loaded XML files ("config.xml" as "config", "worlds.xml" as "worlds") and the
/// lookups into them: dotted paths with one fallback path, a cached text lookup, and merging of
/// one node's children into another (label styles). One instance per process; trees stay loaded
/// until the process ends. Lookups never fail loudly: null or the empty text.
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "config/XmlNode.h"

namespace tinyxml2 {
class XMLElement;
}

class XmlSetting {
    static std::string problemOf(const std::string& fileName, const std::string& text);

public:
    /// The single instance (created empty on first call).
    static XmlSetting* getInstance();

    /// Reads the package file `fileName` and registers its tree under `rootName`, once per root
    /// name: a second call with the same root name does nothing, even when the first found no
    /// tree. A missing or element-free file registers the root with no tree (and says why in
    /// the log).
    void loadXml(const std::string& fileName, const std::string& rootName);
    /// What is wrong with the package file `fileName` as an XML tree ("config.xml is missing
    /// from the package", "... is not well-formed XML (...)"); empty when it holds one. For a host
    /// that must not start without its configuration.
    static std::string checkFile(const std::string& fileName);
    /// Registers the tree parsed from `xmlText` under `rootName` (same once-only rule as loadXml).
    void loadXmlText(const std::string& xmlText, const std::string& rootName);
    /// Whether a file is registered under `rootName` (with or without a tree).
    bool containsKey(const std::string& rootName) const;
    /// The root node registered under `rootName`; null when none or the file had no element.
    XmlNode* getXEDoc(const std::string& rootName) const;
    /// Builds the subtree of one element (tag name, text, child elements); null for null. The
    /// nodes belong to the registry.
    XmlNode* parseNode(const tinyxml2::XMLElement* element);

    /// Dotted-path lookup: empty segments are ignored; with a null `start` the first segment
    /// names a registered root. An empty path yields `start`. When nothing is found and
    /// `fallbackPath` is not empty, the fallback is tried once from the same start.
    XmlNode* getNode(XmlNode* start, const std::string& path, const std::string& fallbackPath = "");
    /// The text of the node found from the registered roots, or empty. With `useCache` the
    /// result is served from and stored in Cache under `path` (found texts only; never invalidated).
    std::string getVal(const std::string& path, bool useCache, const std::string& fallbackPath = "");
    /// Guards against passing a fallback path where the cache flag belongs.
    std::string getVal(const std::string& path, const char* notAFlag, const std::string& = "") = delete;
    /// The text of the node found from `start`, or empty; never cached.
    std::string getVal(XmlNode* start, const std::string& path, const std::string& fallbackPath);
    /// Copies into `target` the children of `source` whose tag name `target` lacks (shared, not
    /// copied; not recursive), unless `source` was the last node merged into it. Returns `target`.
    XmlNode* mergeNode(XmlNode* target, XmlNode* source);

    /// A fresh node owned by the registry (lives until the process ends).
    XmlNode* newNode();
    /// Forgets every registered root (tests only; nodes stay allocated).
    void clear();
    /// Forgets every root and frees every node; only for a caller that holds no node (a fuzz
    /// target loading one tree per input).
    void releaseNodes();

private:
    XmlSetting() = default;
    XmlNode* walk(XmlNode* start, const std::string& path) const;
    std::map<std::string, XmlNode*> roots_;
    std::deque<std::unique_ptr<XmlNode>> nodes_;
};
