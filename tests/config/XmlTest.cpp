/*
 * Exercises XmlSetting, which parses XML into trees of XmlNode, registers each under a root name
 * chosen by the caller, and finds nodes by dotted paths starting with that name. Tests load text
 * or package files, then query with getNode and getVal. Lookups made with the cache flag also go
 * through the process-wide Cache, so the tests rely on DataEnv clearing both registries around
 * each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/Cache.h"
#include "config/XmlSetting.h"
#include "tests/config/DataEnv.h"

namespace {

using testdata::DataEnv;

// Returns the keys in the order the children iterate, so comparing the result checks order as well
// as content.
std::vector<std::string> keysOf(const XmlNode* node) {
    std::vector<std::string> keys;
    for (const auto& kv : node->children) keys.push_back(kv.first);
    return keys;
}

// Gaps and repeats are deliberate: play lacks the btn_back that default has, color occurs twice,
// total is padded with spaces, and both big and label carry a font_size.
const char* const kConfig = R"(<?xml version="1.0"?>
<!-- the document element's own name does not matter -->
<anything>
  <ui>
    <default><lbl_title>default title</lbl_title><btn_back>back.png</btn_back></default>
    <play><lbl_title>play title</lbl_title></play>
    <styles><big><font_size>40</font_size><color>1,2,3</color><color>4,5,6</color></big></styles>
    <label><font_size>12</font_size><text>Tom &amp; Jerry &lt;3</text></label>
  </ui>
  <levels><total> 30 </total></levels>
</anything>)";

class XmlTest : public DataEnv {
protected:
    // Set when the fixture is constructed, before SetUp clears the registry, so the pointer has to
    // outlive clear().
    XmlSetting* xml = XmlSetting::getInstance();
};

TEST_F(XmlTest, RepeatedNamesGetNumberedKeysIteratedByteWise) {
    std::string text = "<worlds>";
    // Twelve entries reach two-digit suffixes: the first keeps the plain name, the next is
    // world_1, and world_10 sorts before world_2. Iteration order is therefore not document order.
    for (int i = 0; i < 12; ++i) text += "<world><slug>w" + std::to_string(i) + "</slug></world>";
    text += "</worlds>";
    xml->loadXmlText(text, "worlds");
    XmlNode* root = xml->getXEDoc("worlds");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(keysOf(root), (std::vector<std::string>{"world", "world_1", "world_10", "world_11", "world_2",
                                                      "world_3", "world_4", "world_5", "world_6", "world_7",
                                                      "world_8", "world_9"}));
    EXPECT_EQ(xml->getVal("worlds.world_2.slug", false), "w2");
    EXPECT_EQ(xml->getVal("worlds.world_10.slug", false), "w10");

    // Mixed names: the number is the count of children stored before.
    XmlNode mixed;
    // The children are locals destroyed before their parent, so a node must neither own nor delete
    // what addChild is given.
    XmlNode a1, b, a2;
    mixed.addChild("a", &a1);
    mixed.addChild("b", &b);
    // Two children, a and b, are already stored, so the key becomes a_2 and there is no a_1.
    mixed.addChild("a", &a2);
    EXPECT_EQ(keysOf(&mixed), (std::vector<std::string>{"a", "a_2", "b"}));
    EXPECT_EQ(mixed.getChild("a_2"), &a2);
    // A composed key that is already taken drops the child.
    XmlNode full, d1, d2, d3;
    full.addChild("d", &d1);
    full.addChild("d_2", &d2);
    full.addChild("d", &d3);  // composed key d_2 is taken: not attached
    // The drop is silent: the size stays 2 and d_2 still leads to the node added under that
    // literal name.
    EXPECT_EQ(full.size(), 2);
    EXPECT_EQ(full.getChild("d_2"), &d2);
}

TEST_F(XmlTest, TextKeepsWhiteSpaceAndDecodesEntities) {
    xml->loadXmlText(kConfig, "config");
    EXPECT_EQ(xml->getVal("config.levels.total", false), " 30 ");
    EXPECT_EQ(xml->getVal("config.ui.label.text", false), "Tom & Jerry <3");
    // An element whose first child is an element has no text.
    EXPECT_EQ(xml->getVal("config.ui", false), "");
    // With no start node the first part of the path picks the registered root; with one, the path
    // is relative to it.
    XmlNode* play = xml->getNode(nullptr, "config.ui.play");
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->name, "play");
}

TEST_F(XmlTest, DottedPathsAndTheirOneFallback) {
    xml->loadXmlText(kConfig, "config");
    XmlNode* root = xml->getXEDoc("config");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(xml->getNode(nullptr, "config"), root);
    // An empty path means the start node itself, so without a start node there is nothing to
    // return.
    EXPECT_EQ(xml->getNode(root, ""), root);
    EXPECT_EQ(xml->getNode(nullptr, ""), nullptr);
    // Empty parts from leading, doubled or trailing dots are skipped.
    EXPECT_EQ(xml->getVal("..config..ui.play.lbl_title.", false), "play title");
    EXPECT_EQ(xml->getVal("config.ui.play.btn_back", false, "config.ui.default.btn_back"), "back.png");
    EXPECT_EQ(xml->getVal("config.ui.play.lbl_title", false, "config.ui.default.lbl_title"), "play title");
    // One fallback only, tried from the same start node.
    XmlNode* ui = xml->getNode(root, "ui");
    EXPECT_EQ(xml->getVal(ui, "play.btn_back", "default.btn_back"), "back.png");
    EXPECT_EQ(xml->getNode(ui, "play.nothing", "default.nothing"), nullptr);
    EXPECT_EQ(xml->getNode(nullptr, "nosuchroot.ui"), nullptr);
    EXPECT_EQ(xml->getNode(nullptr, "Config.ui"), nullptr);  // case-sensitive
    // The length 10 keeps the NUL inside the first part, which therefore does not match the root
    // "config".
    EXPECT_EQ(xml->getNode(nullptr, std::string("config\0.ui", 10)), nullptr);
}

TEST_F(XmlTest, CachedLookupServesTheFirstAnswerAndSharesTheCache) {
    xml->loadXmlText(kConfig, "config");
    const std::string path = "config.ui.play.btn_back";
    // The answer comes from the fallback path but is cached under the path asked for, as the next
    // check shows.
    EXPECT_EQ(xml->getVal(path, true, "config.ui.default.btn_back"), "back.png");
    EXPECT_EQ(Cache::getInstance()->get(path), "back.png");
    // The tree changes; the cached text stays.
    xml->getNode(nullptr, "config.ui.default.btn_back")->value = "changed.png";
    EXPECT_EQ(xml->getVal(path, true, "config.ui.default.btn_back"), "back.png");
    // Passing false bypasses the cached text and reads the tree, so the two calls now disagree.
    EXPECT_EQ(xml->getVal(path, false, "config.ui.default.btn_back"), "changed.png");
    // Nothing found: nothing cached.
    EXPECT_EQ(xml->getVal("config.missing", true), "");
    // A miss leaves no entry, so a value loaded later can still be found.
    EXPECT_FALSE(Cache::getInstance()->contains("config.missing"));
}

TEST_F(XmlTest, LoadingIsOncePerRootAndBadFilesGiveEmptyTrees) {
    writePackageFile("a.xml", "<r><v>1</v></r>");
    writePackageFile("b.xml", "<r><v>2</v></r>");
    writePackageFile("notxml.xml", "this is {not} xml <<<");
    writePackageFile("broken.xml", "<r><v>1</v>");
    xml->loadXml("a.xml", "a");
    xml->loadXml("b.xml", "a");  // same root: ignored
    EXPECT_EQ(xml->getVal("a.v", false), "1");
    xml->loadXml("missing.xml", "m");
    xml->loadXml("notxml.xml", "n");
    xml->loadXml("broken.xml", "k");
    // A missing file, text that is not XML and an unclosed element end alike: the root name is
    // registered with a null tree. Callers must therefore test getXEDoc, not containsKey, before
    // using a tree.
    for (const char* root : {"m", "n", "k"}) {
        EXPECT_TRUE(xml->containsKey(root)) << root;
        EXPECT_EQ(xml->getXEDoc(root), nullptr) << root;
        EXPECT_EQ(xml->getVal(std::string(root) + ".v", true), "") << root;
    }
    xml->loadXml("a.xml", "m");  // still registered with no tree: nothing reloaded
    EXPECT_EQ(xml->getXEDoc("m"), nullptr);
    EXPECT_EQ(xml->parseNode(nullptr), nullptr);
}

TEST_F(XmlTest, MergeAddsMissingChildrenOnceByTagName) {
    xml->loadXmlText(kConfig, "config");
    XmlNode* label = xml->getNode(nullptr, "config.ui.label");
    XmlNode* style = xml->getNode(nullptr, "config.ui.styles.big");
    ASSERT_TRUE(label && style);
    // label holds font_size and text; big holds font_size, color and color_2. Only the first color
    // is new by tag name, so label grows from two children to three.
    EXPECT_EQ(xml->mergeNode(label, style), label);
    EXPECT_EQ(label->getChild("font_size")->value, "12");        // the label's own value wins
    // The same node, not a copy: a change made through the style also shows in the label.
    EXPECT_EQ(label->getChild("color"), style->getChild("color"));  // shared, first of the repeated
    EXPECT_FALSE(label->containsKey("color_2"));
    EXPECT_EQ(label->mergedFrom, "big");
    const int size = label->size();
    xml->mergeNode(label, style);
    // A second merge finds each tag name present, so repeating it is harmless.
    EXPECT_EQ(label->size(), size);
    EXPECT_EQ(xml->mergeNode(label, nullptr), label);
    EXPECT_EQ(xml->mergeNode(label, label), label);  // merging into itself adds nothing
    EXPECT_EQ(label->size(), size);
}

}  // namespace

namespace {

// The configuration that ships with the game reads into the shape the screens look up.
TEST_F(XmlTest, ShippedConfigurationHasEverySection) {
    // An absolute path, because the package folder of this test is empty.
    xml->loadXml(std::string(STRANDIX_SOURCE_DIR) + "/assets/config.xml", "config");
    // Stops here on a failed parse, which would otherwise be reported again for each path below.
    ASSERT_NE(xml->getXEDoc("config"), nullptr) << "assets/config.xml did not parse";
    for (const char* path : {"config.ui.default", "config.ui.actions.btn_default", "config.ui.styles",
                             "config.ui.dialogs.level_completed", "config.ui.dialogs.settings", "config.ui.home",
                             "config.ui.menu_world", "config.ui.menu_level", "config.ui.play",
                             "config.platform.android", "config.link_to_policyprivacy"})
        EXPECT_NE(xml->getNode(nullptr, path), nullptr) << path;
    EXPECT_EQ(xml->getVal("config.ui.default.btn_music.prefix", true), "sound");
}

}  // namespace

namespace {
// The configuration names image and font files that the game opens: one that leads out of the
// package (a configuration that names ../../../../etc/passwd or /etc/shadow) is refused where
// it is read, and says so.
TEST_F(XmlTest, FileNamesLeadingOutOfThePackageAreRefusedAndLogged) {
    // Has to exist before the load, so that refusals logged while parsing are captured.
    testenv::LogCapture log;
    xml->loadXmlText(
        "<c><a><src>ui/a.png</src><src_done>../../../../etc/passwd</src_done><font_file>/etc/shadow</font_file>"
        "<text>0/120 ../x</text></a></c>",
        "c");
    EXPECT_EQ(xml->getVal("c.a.src", false), "ui/a.png");
    // A refused name reads as "", the same as an absent one; only the log tells them apart.
    EXPECT_EQ(xml->getVal("c.a.src_done", false), "");
    EXPECT_EQ(xml->getVal("c.a.font_file", false), "");
    // The check goes by the element's name, so the same ../ is kept in text.
    EXPECT_EQ(xml->getVal("c.a.text", false), "0/120 ../x") << "a text is no file name";
    EXPECT_TRUE(log.contains("src_done '../../../../etc/passwd' is not a file of the package"));
    // An absolute path is refused just like one that climbs with ../.
    EXPECT_TRUE(log.contains("font_file '/etc/shadow'"));
}
}  // namespace
