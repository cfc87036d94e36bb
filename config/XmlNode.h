#pragma once
/// One element of a loaded XML file: its tag name, its text and its child elements keyed by tag
/// name (repeated names get a numbered key). A parent does not own its children: after a merge a
/// child may belong to several parents, so nodes are owned by the XmlSetting registry and live
/// until the process ends.
#include <map>
#include <string>

class XmlNode {
public:
    XmlNode() = default;

    /// Stores `child` under `key`; when `key` is taken, under key + "_" + the number of children
    /// held before this call; when that composed key is taken too, the child is not attached.
    void addChild(const std::string& key, XmlNode* child);
    /// The number of children.
    int size() const { return static_cast<int>(children.size()); }
    /// The child stored under exactly `key`, or null.
    XmlNode* getChild(const std::string& key) const;
    /// Whether a child is stored under exactly `key`.
    bool containsKey(const std::string& key) const { return children.count(key) != 0; }

    const std::string& getValue() const { return value; }
    const std::string& getName() const { return name; }
    const std::string& getMergedFrom() const { return mergedFrom; }
    const std::map<std::string, XmlNode*>& getChildren() const { return children; }

    /// The element's text, white space and decoded entities as written; empty when none.
    std::string value;
    /// The element's tag name.
    std::string name;
    /// The name of the last node merged into this one; empty until the first merge.
    std::string mergedFrom;
    /// Child elements by key, iterated in byte-wise key order (world, world_1, world_10, world_2).
    std::map<std::string, XmlNode*> children;
};
