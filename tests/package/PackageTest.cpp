// The built application package: every file the configuration and the code name is there and
// loads, the configuration holds every key the screens read, the board art has the geometry the
// board relies on, the rope colours stay apart (also for red-green colour-vision deficiency), and
// the sounds decode.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "config/Settings.h"
#include "tests/package/ColourScience.h"

namespace fs = std::filesystem;
using tinyxml2::XMLElement;

namespace {

// Ends in a slash, so package paths are appended to it as they stand and must not begin with one.
const std::string kPackage = std::string(STRANDIX_PACKAGE_DIR) + "/";
// Rope pictures are numbered 0 to kColours - 1, and the loops below build file names from that
// range.
constexpr int kColours = 16;
// Side of a cell picture in pixels. The sample points in the board art tests are derived from it,
// with the centre at kCell / 2 = 70.
constexpr int kCell = 140;

// ---- small helpers ---------------------------------------------------------

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Image = std::unique_ptr<SDL_Surface, SurfaceFree>;

/// Loads a package PNG as 32-bit RGBA (null when it cannot be read).
Image loadImage(const std::string& path) {
    // Owns the decoded surface only until the conversion below has made its copy; both are freed
    // through SurfaceFree.
    Image raw(IMG_Load((kPackage + path).c_str()));
    if (!raw) return nullptr;
    // A PNG may decode to a palette or to three bytes a pixel. RGBA32 fixes four bytes in the
    // order r, g, b, a on every platform, which at() depends on. A failed conversion also ends up
    // as a null Image.
    return Image(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

struct Pixel {
    int r, g, b, a;
};

// Reads one pixel of a surface from loadImage(). There is no bounds check, so callers must keep x
// below the width and y below the height.
Pixel at(const SDL_Surface* s, int x, int y) {
    // Rows are stepped by pitch rather than by w * 4, because SDL may pad the end of a row.
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Drops alpha, so the result is the colour as stored in the picture, not as blended over a
// background.
colour::Rgb rgbOf(const Pixel& p) { return {double(p.r), double(p.g), double(p.b)}; }

// Parses config.xml on construction and owns the tree. Element pointers handed out by root() and
// find() stay valid only as long as this object lives.
class XmlDoc {
public:
    XmlDoc() {
        // A failed load is only recorded here. Tests that walk the tree assert loaded() first,
        // because walk() dereferences the element it is given.
        loaded_ = doc_.LoadFile((kPackage + "config.xml").c_str()) == tinyxml2::XML_SUCCESS;
    }
    bool loaded() const { return loaded_; }
    const XMLElement* root() const { return doc_.RootElement(); }
    /// The element at a dotted path below the document element, or null.
    const XMLElement* find(const std::string& path) const {
        const XMLElement* node = root();
        std::stringstream parts(path);
        std::string part;
        // Goes down one level for each part and stops at the first one missing, leaving node null.
        // For "ui.home.name" it takes the first ui, the first home in it, then the first name;
        // later siblings of the same name are not tried.
        while (node && std::getline(parts, part, '.'))
            if (!part.empty()) node = node->FirstChildElement(part.c_str());
        return node;
    }
    std::string text(const std::string& path) const {
        const XMLElement* e = find(path);
        // A missing element and one without text both give an empty string. Use find() where the
        // difference matters.
        return e && e->GetText() ? e->GetText() : "";
    }

private:
    tinyxml2::XMLDocument doc_;
    bool loaded_ = false;
};

/// Visits every element below `e` with its dotted path.
void walk(const XMLElement* e, const std::string& path,
          const std::function<void(const XMLElement*, const std::string&)>& visit) {
    // Parents are visited before their children, and e itself is not visited.
    for (const XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
        // Paths leave out the starting element. Walking from the document root therefore gives
        // paths that find() accepts, while walking from ui.actions gives paths relative to that
        // section.
        const std::string p = path.empty() ? c->Name() : path + "." + c->Name();
        visit(c, p);
        walk(c, p, visit);
    }
}

// Looks at direct children only, and gives an empty string when the child is missing or has no
// text.
std::string textOf(const XMLElement* e, const char* child) {
    const XMLElement* c = e->FirstChildElement(child);
    return c && c->GetText() ? c->GetText() : "";
}

// Decides by name and place: "lbl_" anywhere in the name, or a parent called labels. An element
// under labels thus counts as a label whatever its own name is.
bool isLabelElement(const XMLElement* e) {
    const XMLElement* parent = e->Parent() ? e->Parent()->ToElement() : nullptr;
    const std::string name = e->Name();
    return name == "sld_lbl_title" || name.find("lbl_") != std::string::npos ||
           (parent && std::string(parent->Name()) == "labels");
}

// GoogleTest builds a new fixture object for each test, so config.xml is parsed afresh every time
// and no test sees another's tree.
class PackageTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the PNG loader and the font library are
    // ready for the tests that open pictures and fonts.
    static void SetUpTestSuite() {
        IMG_Init(IMG_INIT_PNG);
        TTF_Init();
    }
    XmlDoc config;
};

// ---- the configuration -------------------------------------------------------

TEST_F(PackageTest, ConfigurationParsesWithTheExpectedSections) {
    ASSERT_TRUE(config.loaded()) << kPackage << "config.xml";
    // EXPECT rather than ASSERT in the loop, so one run lists all the missing sections.
    for (const char* section : {"ui.default", "ui.actions", "ui.styles", "ui.dialogs.level_completed",
                                "ui.dialogs.settings", "ui.home", "ui.menu_world", "ui.menu_level", "ui.play",
                                "platform.android"})
        EXPECT_NE(config.find(section), nullptr) << section;
}

// Every key the screens, dialogs and widgets look up by name. A screen element may also come from
// the default section, so "@" stands for "the screen's own section or ui.default".
TEST_F(PackageTest, ConfigurationHoldsEveryKeyTheScreensRead) {
    ASSERT_TRUE(config.loaded());
    const std::vector<std::string> required = {
        "ui.default.overlay.src",
        "ui.default.btn_music.src",
        "ui.actions.btn_default.in.scale.params",
        "ui.actions.btn_default.out.scale.params",
        "ui.home.padding_top", "ui.home.padding_right", "ui.home.padding_bottom", "ui.home.padding_left",
        "@home.background", "@home.name", "@home.btn_play", "@home.btn_music", "@home.btn_more",
        "@home.btn_setting",
        "@menu_world.btn_back", "@menu_world.background", "@menu_world.btn_more",
        "ui.menu_world.table_world.orientation",
        "ui.menu_world.table_world.cell.width", "ui.menu_world.table_world.cell.height",
        "ui.menu_world.table_world.cell.src",
        "ui.menu_world.table_world.cell.item.labels.lbl_title",
        "ui.menu_world.table_world.cell.item.labels.lbl_desc",
        "ui.menu_world.table_world.cell.item.labels.lbl_progress",
        "ui.menu_world.table_world.area.width", "ui.menu_world.table_world.area.position",
        "@menu_level.btn_back", "@menu_level.background", "ui.menu_level.labels.lbl_header",
        "ui.menu_level.cell.src_lock", "ui.menu_level.cell.src_enable", "ui.menu_level.cell.src_done",
        "ui.menu_level.cell.padd", "ui.menu_level.cell.item.star_1", "ui.menu_level.cell.item.star_2",
        "ui.menu_level.cell.item.star_3", "ui.menu_level.cell.item.labels.lbl_title",
        "ui.menu_level.sld_lbl_title",
        "@play.btn_back", "@play.background", "@play.btn_undo", "@play.btn_prev", "@play.btn_reset", "@play.btn_next",
        "@play.btn_video", "@play.btn_help", "ui.play.btn_video.labels.lbl_video",
        "ui.play.btn_help.labels.lbl_help", "ui.play.labels.lbl_flow", "ui.play.labels.lbl_step",
        "ui.play.labels.lbl_prog", "ui.play.labels.lbl_header", "ui.play.labels.lbl_header_sub",
        "ui.dialogs.level_completed.z_index",
        "ui.dialogs.level_completed.container.src",
        "ui.dialogs.level_completed.container.spt_stars_base.spt_star1",
        "ui.dialogs.level_completed.container.spt_stars_base.spt_star2",
        "ui.dialogs.level_completed.container.spt_stars_base.spt_star3",
        "ui.dialogs.level_completed.container.lbl_desc",
        "ui.dialogs.level_completed.container.btn_close",
        "ui.dialogs.level_completed.container.btn_next",
        "ui.dialogs.level_completed.container.btn_reset",
        "ui.dialogs.level_completed.container.btn_menu",
        "ui.dialogs.level_completed.container.btn_share",
        "ui.dialogs.settings.z_index",
        "ui.dialogs.settings.container.src",
        "ui.dialogs.settings.container.btn_close",
        "ui.dialogs.settings.container.spt_spn_vol.lbl_val",
        "ui.dialogs.settings.container.spt_spn_vol.btn_vol_min",
        "ui.dialogs.settings.container.spt_spn_vol.btn_vol_plus",
        "ui.dialogs.settings.container.btn_reset",
        "ui.dialogs.settings.container.btn_policy",
        "platform.android.link_to_apps_developer",
        "link_to_policyprivacy",
    };
    for (const std::string& key : required) {
        if (key[0] == '@') {
            const std::string rest = key.substr(1);
            const std::string element = rest.substr(rest.find('.') + 1);
            EXPECT_TRUE(config.find("ui." + rest) || config.find("ui.default." + element)) << key;
        } else {
            EXPECT_NE(config.find(key), nullptr) << key;
        }
    }
    // links are web addresses of our own pages
    for (const char* link : {"platform.android.link_to_apps_developer", "link_to_policyprivacy"})
        EXPECT_EQ(config.text(link).rfind("https://", 0), 0u) << link << " = " << config.text(link);
}

TEST_F(PackageTest, EveryPictureTheConfigurationNamesLoads) {
    ASSERT_TRUE(config.loaded());
    // Counts the files tried. Without the minimum at the end, a renamed tag would leave the walk
    // with nothing to check and the test would still pass.
    int checked = 0;
    walk(config.root(), "", [&](const XMLElement* e, const std::string& path) {
        const std::string name = e->Name();
        if (name != "src" && name != "src_lock" && name != "src_enable" && name != "src_done") return;
        // The visited element lies below the document root, so its parent is an element too and
        // ToElement() gives no null here.
        const XMLElement* element = e->Parent()->ToElement();
        // An element with a hide child is skipped, so its picture may be absent from the package.
        if (element->FirstChildElement("hide")) return;
        const std::string src = e->GetText() ? e->GetText() : "";
        std::vector<std::string> files{src};
        // With the prefix "sound", src is a stem and not a file name: "a/b" stands for a/b_on.png
        // and a/b_off.png. The pair replaces the single entry, so the bare stem is not looked for.
        if (textOf(element, "prefix") == "sound") files = {src + "_on.png", src + "_off.png"};
        for (const std::string& file : files) {
            SCOPED_TRACE(path + " = " + file);
            EXPECT_TRUE(loadImage(file) != nullptr) << IMG_GetError();
            ++checked;
        }
    });
    // Counts files, not elements, so a sound toggle adds two.
    EXPECT_GE(checked, 30);
}

TEST_F(PackageTest, EveryLabelHasAStyleWithALoadableFont) {
    ASSERT_TRUE(config.loaded());
    const XMLElement* styles = config.find("ui.styles");
    ASSERT_NE(styles, nullptr);
    // Goes through all the styles, including those no label names, so an unused style also needs a
    // font that opens.
    for (const XMLElement* s = styles->FirstChildElement(); s; s = s->NextSiblingElement()) {
        const std::string font = textOf(s, "font_file");
        SCOPED_TRACE(std::string("style ") + s->Name() + " font " + font);
        // The size of 20 has no bearing on the result; the test asks only whether the font opens.
        TTF_Font* f = TTF_OpenFont((kPackage + font).c_str(), 20);
        EXPECT_NE(f, nullptr) << TTF_GetError();
        if (f) TTF_CloseFont(f);
    }
    int labels = 0;
    walk(config.root(), "", [&](const XMLElement* e, const std::string& path) {
        if (!isLabelElement(e) || e->FirstChildElement("hide")) return;
        if (std::string(e->Name()) == "labels") return;
        ++labels;
        const std::string style = textOf(e, "style");
        // An inline style is enough by itself. Otherwise the label must name a direct child of
        // ui.styles.
        EXPECT_TRUE(e->FirstChildElement("style_inline") ||
                    (!style.empty() && styles->FirstChildElement(style.c_str())))
            << path << " names style '" << style << "'";
        // Only the presence of a text element is required; it may be empty.
        EXPECT_NE(e->FirstChildElement("text"), nullptr) << path;
    });
    EXPECT_GT(labels, 15);
}

TEST_F(PackageTest, EveryAnimationAnElementNamesExists) {
    ASSERT_TRUE(config.loaded());
    const XMLElement* actions = config.find("ui.actions");
    ASSERT_NE(actions, nullptr);
    walk(config.root(), "", [&](const XMLElement* e, const std::string& path) {
        // The tag must be exactly "action", and one without text names no animation, so there is
        // nothing to look up.
        if (std::string(e->Name()) != "action" || !e->GetText()) return;
        EXPECT_NE(actions->FirstChildElement(e->GetText()), nullptr) << path << " = " << e->GetText();
    });
    // a pulse and a pop need three numbers; a press, a release and an entrance two
    walk(actions, "", [&](const XMLElement* e, const std::string& path) {
        if (std::string(e->Name()) != "params") return;
        const std::string text = e->GetText() ? e->GetText() : "";
        // There is one comma fewer than there are numbers: "1,1.2,0.5" has two commas and three
        // numbers. Missing text counts as 0 commas and fails in both cases.
        const auto commas = std::count(text.begin(), text.end(), ',');
        // The match is made anywhere in the path below ui.actions, so an action's name decides how
        // many numbers it needs. Any new action with "pop" in its name must have three, while
        // btn_default.in.scale.params needs two.
        const bool three = path.find("scaleLoop") != std::string::npos || path.find("pop") != std::string::npos;
        EXPECT_EQ(commas, three ? 2 : 1) << path << " = " << text;
    });
}

// ---- files the code names ------------------------------------------------------

TEST_F(PackageTest, FilesTheCodeNamesArePresent) {
    // Checks presence only; whether pictures, fonts and sounds can be read is left to the other
    // tests. A new file that the code opens by a fixed name belongs in this list.
    std::vector<std::string> files = {"config.xml",         "blank.png",           "flow/bg.png",
                                      "flow/tunnel_mask.png", "flow/tunnel_mask_fill.png", "flow/ok.png",
                                      "ui/share_bg.png",    "ui/share_logo.png",   "fonts/DejaVuSans.ttf",
                                      "fonts/DejaVuSans-Bold.ttf"};
    // Five kinds for each of 16 colours add 80 files, from flow/mask_0.png to flow/halo_15.png.
    for (int c = 0; c < kColours; ++c)
        for (const char* kind : {"mask_", "point_", "line_", "line_point_", "halo_"})
            files.push_back("flow/" + std::string(kind) + std::to_string(c) + ".png");
    for (const char* sound : {"background", "tab", "complete", "cross"})
        files.push_back("sounds/" + std::string(sound) + ".mp3");
    for (const std::string& f : files) EXPECT_TRUE(fs::is_regular_file(kPackage + f)) << f;
}

TEST_F(PackageTest, EveryWorldInTheCatalogueHasItsLevelFile) {
    tinyxml2::XMLDocument worlds;
    // GTEST_SKIP leaves the test at once and marks it as skipped, so the root element below is
    // read only from a document that parsed.
    if (worlds.LoadFile((kPackage + "worlds.xml").c_str()) != tinyxml2::XML_SUCCESS)
        GTEST_SKIP() << "no worlds.xml in the package yet";
    int count = 0;
    for (const XMLElement* w = worlds.RootElement()->FirstChildElement(); w; w = w->NextSiblingElement()) {
        // The slug is also the file name: a world with slug "abc" needs worlds/abc.wld.
        const std::string slug = textOf(w, "slug");
        EXPECT_FALSE(slug.empty());
        EXPECT_TRUE(fs::is_regular_file(kPackage + "worlds/" + slug + ".wld")) << slug;
        ++count;
    }
    // A catalogue without entries would pass the loop untested, so it fails here.
    EXPECT_GT(count, 0);
}

// ---- board art -------------------------------------------------------------------

TEST_F(PackageTest, BoardPicturesHaveTheCellGeometry) {
    struct Expect {
        std::string file;
        int w, h;
    };
    // Four shared pictures are listed here and the loop adds five for each colour, 84 rows in all.
    std::vector<Expect> rows = {{"flow/bg.png", kCell, kCell},
                                {"flow/tunnel_mask.png", kCell, kCell},
                                {"flow/tunnel_mask_fill.png", kCell, kCell},
                                {"blank.png", kCell, kCell}};
    for (int c = 0; c < kColours; ++c) {
        const std::string n = std::to_string(c);
        rows.push_back({"flow/mask_" + n + ".png", kCell, kCell});
        rows.push_back({"flow/point_" + n + ".png", kCell, kCell});
        rows.push_back({"flow/line_point_" + n + ".png", kCell, kCell});
        // the segment reaches from the cell's centre to the neighbour's centre
        rows.push_back({"flow/line_" + n + ".png", 2 * kCell, kCell});
        // the finger's halo is two cells across
        rows.push_back({"flow/halo_" + n + ".png", 2 * kCell, 2 * kCell});
    }
    for (const Expect& row : rows) {
        SCOPED_TRACE(row.file);
        Image img = loadImage(row.file);
        // Stops the test at the first picture that does not load, because the size checks
        // dereference img. A wrong size is only recorded, and the remaining rows are still
        // checked.
        ASSERT_TRUE(img);
        EXPECT_EQ(img->w, row.w);
        EXPECT_EQ(img->h, row.h);
    }
    // Half a cell is 70 pixels and the inset takes 12, so the tick may be at most 58 pixels wide
    // and 58 high.
    Image tick = loadImage("flow/ok.png");
    ASSERT_TRUE(tick);
    // the tick sits 12 units inside the dot's top-right corner and must stay on the cell
    EXPECT_LE(tick->w + 12, kCell / 2);
    EXPECT_LE(tick->h + 12, kCell / 2);
}

TEST_F(PackageTest, BlankIsFullyTransparent) {
    Image img = loadImage("blank.png");
    ASSERT_TRUE(img);
    // Samples every seventh pixel both ways, 20 by 20 points on a 140-pixel square. ASSERT keeps a
    // filled picture from reporting hundreds of failures.
    for (int y = 0; y < img->h; y += 7)
        for (int x = 0; x < img->w; x += 7) ASSERT_EQ(at(img.get(), x, y).a, 0) << x << "," << y;
}

// The board turns the segment about the cell's corner so that it points at the previous cell;
// that only joins up if the drawn band starts at the centre and runs straight to the right along
// the centre line, symmetric above and below it.
TEST_F(PackageTest, LineSegmentRunsFromTheCentreAlongTheCentreLine) {
    for (int c = 0; c < kColours; ++c) {
        SCOPED_TRACE("line_" + std::to_string(c));
        Image img = loadImage("flow/line_" + std::to_string(c) + ".png");
        ASSERT_TRUE(img);
        const int mid = kCell / 2;
        // The picture is 280 pixels wide, so this runs from one cell centre at x = 70 to the next
        // at x = 210 in 29 samples. Alpha must be exactly 255: a gap or a soft spot would show in
        // the rope.
        for (int x = mid; x <= img->w - mid; x += 5) EXPECT_EQ(at(img.get(), x, mid).a, 255) << "x " << x;
        // The loop steps over x = 139, the last column inside the cell, so it is checked
        // separately.
        EXPECT_EQ(at(img.get(), kCell - 1, mid).a, 255);   // crosses the cell's right edge
        // x = 20 lies 50 pixels outside the centre, which leaves room for a rounded end. The next
        // line checks the same distance beyond the other end, at x = 260.
        EXPECT_EQ(at(img.get(), 20, mid).a, 0);             // nothing on the far side of the centre
        EXPECT_EQ(at(img.get(), img->w - 20, mid).a, 0);
        EXPECT_EQ(at(img.get(), kCell, 10).a, 0);           // a band, not a fill
        EXPECT_EQ(at(img.get(), kCell, kCell - 10).a, 0);
        // With an even height the centre line falls between rows 69 and 70. Offset 1 compares
        // those two, and offset 69 compares rows 1 and 138. Only zero against non-zero alpha
        // counts, so the soft edges may differ in strength.
        for (int d = 1; d < mid; ++d)
            ASSERT_EQ(at(img.get(), kCell, mid - d).a > 0, at(img.get(), kCell, mid - 1 + d).a > 0)
                << "band not centred at offset " << d;
        // the joint is a disc of the band's width at the centre, in the same colour
        Image joint = loadImage("flow/line_point_" + std::to_string(c) + ".png");
        ASSERT_TRUE(joint);
        // x = kCell is the middle of the segment, far from both ends, so the sample is the plain
        // rope colour.
        const Pixel a = at(img.get(), kCell, mid), b = at(joint.get(), mid, mid);
        // The tuples compare the three channels in one expectation, so a failure prints both
        // colours whole.
        EXPECT_EQ(std::make_tuple(a.r, a.g, a.b), std::make_tuple(b.r, b.g, b.b));
        // A transparent corner tells a disc from a filled square.
        EXPECT_EQ(at(joint.get(), 5, 5).a, 0);
    }
}

// Sixteen rope colours that stay apart for normal vision and under simulated deuteranopia and
// protanopia. The rope's line and dot carry the colour at full strength, so those are measured.
TEST_F(PackageTest, RopeColoursStayDistinctAlsoForRedGreenDeficiency) {
    // Filled in file order, and a picture that fails to load ends the test, so index i is always
    // the colour of line_i.png.
    std::vector<colour::Rgb> ropes;
    for (int c = 0; c < kColours; ++c) {
        Image img = loadImage("flow/line_" + std::to_string(c) + ".png");
        ASSERT_TRUE(img);
        ropes.push_back(rgbOf(at(img.get(), kCell, kCell / 2)));
    }
    struct Row {
        colour::Vision vision;
        const char* name;
        double minimum;
    };
    for (const Row& row : {Row{colour::Vision::Normal, "normal", 12.0}, Row{colour::Vision::Deuteranopia, "deuteranopia", 8.0},
                           Row{colour::Vision::Protanopia, "protanopia", 8.0}}) {
        // Starting j at i + 1 takes each pair once: 16 * 15 / 2 = 120 pairs for each kind of
        // vision.
        for (int i = 0; i < kColours; ++i)
            for (int j = i + 1; j < kColours; ++j)
                EXPECT_GE(colour::distance(ropes[i], ropes[j], row.vision), row.minimum)
                    << row.name << ": colours " << i << " and " << j;
    }
    // The first six, which small boards use, are much further apart: six hues a player names.
    for (const Row& row : {Row{colour::Vision::Normal, "normal", 30.0}, Row{colour::Vision::Deuteranopia, "deuteranopia", 15.0},
                           Row{colour::Vision::Protanopia, "protanopia", 15.0}}) {
        // These 15 pairs depend on the numbering of the files. Swapping a colour from the first
        // six with a later one can fail here even though the set of sixteen is unchanged.
        for (int i = 0; i < 6; ++i)
            for (int j = i + 1; j < 6; ++j)
                EXPECT_GE(colour::distance(ropes[i], ropes[j], row.vision), row.minimum)
                    << row.name << ": colours " << i << " and " << j;
    }
    // and every one stands out from the board's dark cell
    Image cell = loadImage("flow/bg.png");
    ASSERT_TRUE(cell);
    // One pixel at the centre stands for the whole cell, so a border or shading near the edge has
    // no influence.
    const colour::Rgb ground = rgbOf(at(cell.get(), kCell / 2, kCell / 2));
    for (int i = 0; i < kColours; ++i)
        for (auto v : {colour::Vision::Normal, colour::Vision::Deuteranopia, colour::Vision::Protanopia})
            EXPECT_GE(colour::distance(ropes[i], ground, v), 20.0) << "colour " << i;
}

// The colours a player must tell apart are those of ropes that run side by side, at the size the
// board shows them. On every shipped board whose cells are small on the smallest phone (320 x
// 480 at 160 dpi: the board is 48 mm across, so under kSmallCellMm from 10 columns on), the pairs
// of colours whose solutions touch (orthogonal neighbours) are measured as the line pictures show
// them: a pair closer than kClose for normal vision may meet there only on boards that show the
// symbols by default (Settings::kBigBoardRopes ropes or more). Boards of larger cells are held to
// the floor every pair of the palette keeps (the test above). Guards against a palette or a pack
// that puts two look-alike colours side by side at a few millimetres with nothing else to tell
// them apart.
TEST_F(PackageTest, ColoursThatMeetOnSmallCellsAreClearlyApartOrCarrySymbols) {
    std::vector<colour::Rgb> ropes;
    for (int c = 0; c < kColours; ++c) {
        Image img = loadImage("flow/line_" + std::to_string(c) + ".png");
        ASSERT_TRUE(img);
        ropes.push_back(rgbOf(at(img.get(), kCell, kCell / 2)));
    }
    constexpr double kClose = 20.0;
    constexpr double kBoardMm = 303.0 / 160.0 * 25.4;  // the board's width on the smallest phone
    constexpr double kSmallCellMm = 5.0;
    // pair -> (small-cell boards it meets on, fewest ropes of such a board)
    std::map<std::pair<int, int>, std::pair<int, int>> meets;
    int smallCellBoards = 0;
    for (const auto& entry : fs::directory_iterator(kPackage + "worlds")) {
        if (entry.path().extension() != ".wld") continue;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            std::vector<std::vector<int>> rows;
            std::stringstream parts(line);
            for (std::string part; std::getline(parts, part, ';');) {
                rows.emplace_back();
                std::stringstream numbers(part);
                for (std::string n; std::getline(numbers, n, ',');) rows.back().push_back(std::atoi(n.c_str()));
            }
            if (rows.size() < 2 || rows[0].size() < 2 || rows[0][0] <= 0 || rows[0][1] <= 0) continue;
            const int columns = rows[0][0], cells = columns * rows[0][1], count = int(rows.size()) - 1;
            if (kBoardMm / std::max(columns, rows[0][1]) >= kSmallCellMm) continue;
            ++smallCellBoards;
            std::vector<int> owner(size_t(cells), -1);
            for (int r = 0; r < count; ++r)
                for (int key : rows[size_t(r) + 1])
                    if (key >= 0 && key < cells) owner[size_t(key)] = r;
            std::set<std::pair<int, int>> here;
            for (int key = 0; key < cells; ++key) {
                for (int next : {key + 1, key + columns}) {
                    if ((next == key + 1 && next % columns == 0) || next >= cells) continue;
                    const int a = owner[size_t(key)], b = owner[size_t(next)];
                    if (a >= 0 && b >= 0 && a != b && a < kColours && b < kColours)
                        here.insert({std::min(a, b), std::max(a, b)});
                }
            }
            for (const auto& pair : here) {
                auto it = meets.find(pair);
                if (it == meets.end()) meets[pair] = {1, count};
                else it->second = {it->second.first + 1, std::min(it->second.second, count)};
            }
        }
    }
    ASSERT_GT(smallCellBoards, 0) << "no shipped board of cells under " << kSmallCellMm << " mm";
    int close = 0;
    for (const auto& [pair, where] : meets) {
        const double d = colour::distance(ropes[size_t(pair.first)], ropes[size_t(pair.second)], colour::Vision::Normal);
        if (d >= kClose) continue;
        ++close;
        EXPECT_GE(where.second, Settings::kBigBoardRopes)
            << "colours " << pair.first << " and " << pair.second << " (" << d << " apart) meet on " << where.first
            << " boards of small cells, one of only " << where.second << " ropes, which shows no symbols by default";
    }
    std::printf("%d boards of small cells: %zu colour pairs meet there, %d of them closer than %.0f\n",
                smallCellBoards, meets.size(), close, kClose);
}

// The tint of a covered cell is the rope's own colour, faint; sixteen faint tints are kept apart
// for normal vision (for colour-deficient vision the line and dot over them carry the difference).
TEST_F(PackageTest, CellTintsAreSoftVersionsOfTheRopeColours) {
    Image cell = loadImage("flow/bg.png");
    ASSERT_TRUE(cell);
    const Pixel ground = at(cell.get(), kCell / 2, kCell / 2);
    std::vector<colour::Rgb> tinted;
    for (int c = 0; c < kColours; ++c) {
        SCOPED_TRACE("mask_" + std::to_string(c));
        Image mask = loadImage("flow/mask_" + std::to_string(c) + ".png");
        Image line = loadImage("flow/line_" + std::to_string(c) + ".png");
        ASSERT_TRUE(mask && line);
        // The mask is read at the centre of its cell and the line at the middle of its segment,
        // the same point the rope colour test measures.
        const Pixel m = at(mask.get(), kCell / 2, kCell / 2), rope = at(line.get(), kCell, kCell / 2);
        // Together the two limits allow alpha from 41 to 139, about 16 to 55 percent cover.
        EXPECT_GT(m.a, 40);   // soft, but there
        EXPECT_LT(m.a, 140);  // and never hiding the cell
        // PNG stores colour without multiplying it by alpha, so a faint mask should hold the
        // rope's full colour. The margin of 3 allows for small differences in the stored values.
        EXPECT_NEAR(m.r, rope.r, 3);
        EXPECT_NEAR(m.g, rope.g, 3);
        EXPECT_NEAR(m.b, rope.b, 3);
        // Ordinary alpha blending on the encoded channels. With alpha 102, a is 0.4, and a ground
        // of 20 under a mask of 220 gives 12 + 88 = 100.
        const double a = m.a / 255.0;
        tinted.push_back({ground.r * (1 - a) + m.r * a, ground.g * (1 - a) + m.g * a, ground.b * (1 - a) + m.b * a});
    }
    // The mixed colours are compared, not the masks, because the ground under a faint tint pulls
    // all sixteen closer together.
    for (int i = 0; i < kColours; ++i)
        for (int j = i + 1; j < kColours; ++j)
            EXPECT_GE(colour::distance(tinted[i], tinted[j], colour::Vision::Normal), 4.0) << i << " and " << j;
}

// ---- sounds ------------------------------------------------------------------------

TEST_F(PackageTest, EverySoundDecodesWithTheMixer) {
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // Has to come before any sound is loaded, because Mix_LoadWAV converts samples to the format
    // of the opened device. The arithmetic on alen below relies on this rate, sample size and
    // channel count.
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    Mix_Init(MIX_INIT_MP3);
    for (const char* name : {"tab", "complete", "cross"}) {
        SCOPED_TRACE(name);
        const std::string path = kPackage + "sounds/" + name + ".mp3";
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        // 44.1 kHz, 16-bit stereo after conversion: 176400 bytes a second
        const double seconds = chunk->alen / 176400.0;
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, 1.5) << "an effect is short";
        Mix_FreeChunk(chunk);
    }
    // Loaded as music rather than as a chunk, so the long track is not decoded into memory as a
    // whole.
    Mix_Music* music = Mix_LoadMUS((kPackage + "sounds/background.mp3").c_str());
    ASSERT_NE(music, nullptr) << Mix_GetError();
    // SDL_mixer returns a negative number when it cannot tell the duration, and that fails the
    // lower limit.
    const double duration = Mix_MusicDuration(music);
    EXPECT_GT(duration, 45.0) << "the music is a loop of about a minute";
    EXPECT_LT(duration, 90.0);
    // Taken down in reverse order: the music goes while the mixer is still open, then the mixer,
    // then the audio subsystem it runs on.
    Mix_FreeMusic(music);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST_F(PackageTest, SoundFilesAreSmall) {
    // The limit is 32 KiB for each effect. file_size throws when the file is missing, which
    // GoogleTest reports as a failure of this test.
    for (const char* name : {"tab", "complete", "cross"})
        EXPECT_LT(fs::file_size(kPackage + "sounds/" + name + ".mp3"), 32u * 1024) << name;
    // The music may take up to 1 MiB, 32 times the limit for an effect.
    EXPECT_LT(fs::file_size(kPackage + "sounds/background.mp3"), 1024u * 1024);
}

}  // namespace
