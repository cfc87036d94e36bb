#include "config/XmlNode.h"

void XmlNode::addChild(const std::string& key, XmlNode* child) {
    if (!containsKey(key)) {
        children[key] = child;
        return;
    }
    // A repeated name is numbered by the count of children held before it; when that key is
    // taken as well (mixed names), the child is not attached.
    std::string numbered = key + "_" + std::to_string(children.size());
    if (!containsKey(numbered)) children[numbered] = child;
}

XmlNode* XmlNode::getChild(const std::string& key) const {
    auto it = children.find(key);
    return it == children.end() ? nullptr : it->second;
}
