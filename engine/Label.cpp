#include "engine/Label.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Backend.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

// The lines of a label's text, broken at new lines and, inside a fixed width, between words.
struct TextLayout {
    std::vector<std::string> lines;
    std::vector<int> widths;  // each line's advance
    int lineSkip = 0;
    int fontHeight = 0;
    int textWidth = 0;      // widest line, outline included
    int textHeight = 0;     // all lines, outline included
    Size box;               // the content size
    bool measured = false;  // the font was there to measure with
};

namespace {

const char* const kBundledFont = "fonts/DejaVuSans.ttf";
const char* const kSystemFontFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

int measure(const Font* font, const std::string& s) { return s.empty() ? 0 : font->measure(s); }

// The font of the installed back end; null when there is none or the file is not a font.
Font* openFont(const std::string& fullPath, float size, int outline = 0) {
    Backend* backend = Backend::get();
    return backend ? backend->openFont(fullPath, size, outline) : nullptr;
}

// Length in bytes of the UTF-8 sequence starting with byte c.
size_t utf8Length(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    if ((c >> 3) == 0x1E) return 4;
    return 1;
}

// Breaks `para` into lines no wider than `maxWidth` (none when it is 0), each with its width.
void wrapParagraph(const Font* font, const std::string& para, int maxWidth, TextLayout& out) {
    auto emit = [&](std::string line, int width) {
        out.lines.push_back(std::move(line));
        out.widths.push_back(width);
    };
    const int whole = measure(font, para);
    if (maxWidth <= 0 || whole <= maxWidth) {
        emit(para, whole);
        return;
    }
    std::string line;
    int lineWidth = 0;
    size_t i = 0;
    while (i < para.size()) {
        size_t j = para.find(' ', i);
        std::string word = para.substr(i, j == std::string::npos ? std::string::npos : j - i);
        i = j == std::string::npos ? para.size() : j + 1;
        std::string candidate = line.empty() ? word : line + " " + word;
        const int candidateWidth = measure(font, candidate);
        if (candidateWidth <= maxWidth) {
            line = candidate;
            lineWidth = candidateWidth;
            continue;
        }
        if (!line.empty()) emit(line, lineWidth);
        line.clear();
        // A word wider than the box is broken between characters.
        int wordWidth = measure(font, word);
        while (wordWidth > maxWidth) {
            size_t cut = 0;
            int cutWidth = 0;
            while (cut < word.size()) {
                // A sequence cut off by the end of the word ends with the word.
                size_t next = std::min(word.size(), cut + utf8Length(static_cast<unsigned char>(word[cut])));
                const int nextWidth = measure(font, word.substr(0, next));
                if (cut > 0 && nextWidth > maxWidth) break;
                cut = next;
                cutWidth = nextWidth;
            }
            emit(word.substr(0, cut), cutWidth);
            word = word.substr(cut);
            wordWidth = measure(font, word);
        }
        line = word;
        lineWidth = wordWidth;
    }
    if (!line.empty()) emit(line, lineWidth);
}

TextLayout layoutText(const Font* font, const std::string& text, int outline, const Size& dimensions) {
    TextLayout l;
    if (font && !text.empty()) {
        int wrap = dimensions.width > 0.f ? static_cast<int>(dimensions.width) - 2 * outline : 0;
        size_t start = 0;
        while (true) {
            size_t nl = text.find('\n', start);
            wrapParagraph(font, text.substr(start, nl == std::string::npos ? std::string::npos : nl - start), wrap, l);
            if (nl == std::string::npos) break;
            start = nl + 1;
        }
        l.lineSkip = font->lineSkip();
        l.fontHeight = font->height();
        for (int w : l.widths) l.textWidth = std::max(l.textWidth, w);
        l.textWidth += 2 * outline;
        l.textHeight = static_cast<int>(l.lines.size() - 1) * l.lineSkip + l.fontHeight + 2 * outline;
    }
    l.measured = font != nullptr;
    if (dimensions.width > 0.f && dimensions.height > 0.f)
        l.box = dimensions;
    else if (dimensions.width > 0.f)
        l.box = Size(dimensions.width, static_cast<float>(l.textHeight));
    else
        l.box = Size(static_cast<float>(l.textWidth), static_cast<float>(l.textHeight));
    return l;
}

// Straight-alpha "over": paints the coverage `src` in `color` onto `dst` at (dx, dy).
// Most pixels are either fully covered or painted onto transparent ones, where the blend's result
// is known without it: those are written directly, with the same bytes the blend would give
// (the opacity of each coverage level is still the blend's own float, so the two never part).
void paintCoverage(Bitmap& dst, const GlyphCoverage& src, int dx, int dy, const Color4B& color) {
    const int x0 = std::max(0, -dx), x1 = std::min(src.width, dst.width() - dx);
    const int y0 = std::max(0, -dy), y1 = std::min(src.height, dst.height() - dy);
    if (x0 >= x1 || y0 >= y1 || color.a == 0) return;
    const float colorA = color.a / 255.f;
    const bool opaque = color.a == 255;  // then the opacity is 1 exactly where the coverage is whole
    const ptrdiff_t step = src.step;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* sp = src.row(y) + x0 * step;
        uint8_t* d = dst.data() + static_cast<size_t>(y + dy) * dst.pitch() + static_cast<size_t>(x0 + dx) * 4;
        for (int x = x0; x < x1; ++x, sp += step, d += 4) {
            const uint8_t s = *sp;
            if (s == 0) continue;
            if ((opaque && s == 255) || d[3] == 0) {
                // Covered whole, or nothing beneath: the colour itself, at the coverage's alpha
                // (which an opaque colour leaves as it is: (s / 255) * 255 rounds back to s).
                d[0] = color.r;
                d[1] = color.g;
                d[2] = color.b;
                d[3] = opaque ? s : static_cast<uint8_t>(std::lround(s / 255.f * colorA * 255.f));
                continue;
            }
            const float a = s / 255.f * colorA;
            float da = d[3] / 255.f;
            float oa = a + da * (1.f - a);
            auto mix = [&](uint8_t c, uint8_t dc) {
                return static_cast<uint8_t>(std::lround((c * a + dc * da * (1.f - a)) / oa));
            };
            d[0] = mix(color.r, d[0]);
            d[1] = mix(color.g, d[1]);
            d[2] = mix(color.b, d[2]);
            d[3] = static_cast<uint8_t>(std::lround(oa * 255.f));
        }
    }
}

// Offsets of the glyph picture inside the label's texture caused by the shadow (in pixels).
struct Margins {
    int left = 0, right = 0, top = 0, bottom = 0;
};

Margins shadowMargins(bool shadow, const Size& offset) {
    Margins m;
    if (!shadow) return m;
    int ox = static_cast<int>(std::lround(offset.width)), oy = static_cast<int>(std::lround(offset.height));
    m.left = std::max(0, -ox);
    m.right = std::max(0, ox);
    m.top = std::max(0, oy);
    m.bottom = std::max(0, -oy);
    return m;
}

std::string resolveFontPath(const std::string& file) {
    return Files::getInstance()->fullPathForFilename(file);
}

std::string systemFontPath() {
    Files* files = Files::getInstance();
    if (files->isFileExist(kBundledFont)) return files->fullPathForFilename(kBundledFont);
    return kSystemFontFallback;  // a package without fonts still shows text
}

}  // namespace

Label::Label() { anchor_ = Vec2(0.5f, 0.5f); }

Label::~Label() = default;

void Label::prefetchFont(const std::string& fontFile) {
    if (Backend* backend = Backend::get()) backend->prefetchFont(resolveFontPath(fontFile));
}

// The TTF and the system-font labels differ only in how the font file is found.
Label* Label::createWith(const std::string& text, const std::string& fontFile, float fontSize,
                         const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign, bool systemFont) {
    auto* l = new Label();
    bool ok = l->initWith(text, fontFile, fontSize, systemFont);
    if (ok) {
        l->dimensions_ = dimensions;
        l->hAlign_ = hAlign;
        l->vAlign_ = vAlign;
        l->setString(text);
    }
    return makeAutoreleased(l, ok);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createWith(text, fontFile, fontSize, dimensions, hAlign, vAlign, false);
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlign) {
    return createWithTTF(text, config.fontFilePath, config.fontSize, Size::ZERO, hAlign, TextVAlignment::TOP);
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    (void)fontName;  // every system font name maps to the bundled font
    return createWith(text, systemFontPath(), fontSize, dimensions, hAlign, vAlign, true);
}

bool Label::initWith(const std::string& text, const std::string& fontFile, float size, bool systemFont) {
    if (!Node::init() || fontFile.empty() || !(size > 0.f)) return false;
    std::string full = systemFont ? fontFile : resolveFontPath(fontFile);
    // Opened first: a font open already is found without asking the file system (a screen makes
    // dozens of labels); a missing package font fails quietly, a file that is no font says so.
    if (!openFont(full, size)) {
        if (systemFont || Files::getInstance()->isFileExist(full))
            log("label: cannot open font %s", fontFile.c_str());
        else
            Files::getInstance()->reportMissing("font", fontFile);
        return false;
    }
    config_.fontFilePath = systemFont ? full : fontFile;
    config_.fontSize = size;
    systemFont_ = systemFont;
    text_ = text;
    return true;
}

const TextLayout& Label::layout() const {
    if (layout_ && layout_->measured) return *layout_;
    // (Without the font nothing is measured: it is measured again once the font opens.)
    const Font* font = openFont(resolveFontPath(config_.fontFilePath), config_.fontSize);
    layout_ = std::make_unique<TextLayout>(layoutText(font, text_, outlineWidth_, dimensions_));
    return *layout_;
}

// Every change re-measures at once (layout reads the content size right away) and marks the
// pixels for one re-render before the next draw.
void Label::relayout() {
    layout_.reset();
    dirty_ = true;
    Node::setContentSize(layout().box);
}

std::vector<std::string> Label::getLines() const { return layout().lines; }

Size Label::getTextSize() const {
    const TextLayout& l = layout();
    return Size(static_cast<float>(l.textWidth), static_cast<float>(l.textHeight));
}

void Label::setString(const std::string& text) {
    if (text == text_ && !dirty_) return;  // screens refresh their labels on every tick
    text_ = text;
    relayout();
}

void Label::setTextColor(const Color4B& c) {
    if (c == textColor_) return;
    textColor_ = c;
    dirty_ = true;
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    (void)blurRadius;  // shadows are sharp
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    dirty_ = true;
}

void Label::enableOutline(const Color4B& color, int width) {
    outlineColor_ = color;
    outlineWidth_ = std::max(0, width);
    relayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.f, width), std::max(0.f, height));
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    hAlign_ = a;
    dirty_ = true;
}

void Label::setVerticalAlignment(TextVAlignment a) {
    vAlign_ = a;
    dirty_ = true;
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
    dirty_ = true;
}

const Size& Label::getContentSize() const { return contentSize_; }

Texture2D* Label::getTextTexture() {
    if (dirty_) updateTexture();
    return texture_.get();
}

void Label::updateTexture() {
    dirty_ = false;
    texture_.reset();
    // Looked up again rather than kept: closeAllFonts may have closed the one opened at creation.
    const std::string path = resolveFontPath(config_.fontFilePath);
    Font* base = openFont(path, config_.fontSize);
    if (!base) return;
    // The lines break where layout measured them, at the label's own size; they are drawn with
    // the font at the size they are shown, renderScale_ pixels a unit.
    const TextLayout& measured = layout();
    if (measured.lines.empty()) return;
    const float r = renderScale_;
    const Font* font = r == 1.f ? base : openFont(path, config_.fontSize * r);
    if (!font) return;
    const int outline = outlineWidth_ > 0 ? std::max(1, static_cast<int>(std::lround(outlineWidth_ * r))) : 0;
    const Font* outlined = outline > 0 ? openFont(path, config_.fontSize * r, outline) : nullptr;
    // Small sizes draw wider than they measure at the label's own size (hinting rounds every
    // advance up): where a line would pass a fixed width as drawn, the text is broken again at
    // the drawn size, so it wraps instead of being cut at the box's edge.
    TextLayout rewrapped;
    const TextLayout* chosen = &measured;
    if (font != base && dimensions_.width > 0.f) {
        const int fixedW = static_cast<int>(std::ceil(measured.box.width * r));
        bool passes = false;
        for (const std::string& line : measured.lines) passes = passes || measure(font, line) + 2 * outline > fixedW;
        if (passes) {
            rewrapped = layoutText(font, text_, outline, Size(static_cast<float>(fixedW), 0.f));
            chosen = &rewrapped;
        }
    }
    const TextLayout& l = *chosen;
    // Each line's pictures first: a glyph may reach past the advance the text was measured by.
    std::vector<int> widths;
    std::vector<GlyphCoverage> fills, edges;
    int textW = 0;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        const std::string& line = l.lines[i];
        widths.push_back(font == base ? l.widths[i] : measure(font, line));
        fills.push_back(line.empty() ? GlyphCoverage() : font->render(line));
        edges.push_back(outlined && !line.empty() ? outlined->render(line) : GlyphCoverage());
        textW = std::max({textW, widths.back() + 2 * outline, fills.back().width + 2 * outline, edges.back().width});
    }
    const int textH = static_cast<int>(l.lines.size() - 1) * font->lineSkip() + font->height() + 2 * outline;
    drawnTextSize_ = Size(static_cast<float>(textW) / r, static_cast<float>(textH) / r);
    // A box of the text's own size follows the text as drawn (sizes need not scale exactly).
    int boxW = static_cast<int>(std::ceil(measured.box.width * r)),
        boxH = static_cast<int>(std::ceil(measured.box.height * r));
    if (!(dimensions_.width > 0.f)) boxW = std::max(boxW, textW);
    if (!(dimensions_.height > 0.f)) boxH = std::max(boxH, textH);
    if (boxW <= 0 || boxH <= 0) return;
    const Size shadowOffset = shadowOffset_ * r;
    Margins m = shadowMargins(shadow_, shadowOffset);
    Bitmap canvas(boxW + m.left + m.right, boxH + m.top + m.bottom);
    if (canvas.empty()) return;
    int top = 0;
    if (vAlign_ == TextVAlignment::CENTER) top = (boxH - textH) / 2;
    if (vAlign_ == TextVAlignment::BOTTOM) top = boxH - textH;
    int sx = static_cast<int>(std::lround(shadowOffset.width));
    int sy = -static_cast<int>(std::lround(shadowOffset.height));  // picture rows grow downward
    for (size_t i = 0; i < l.lines.size(); ++i) {
        if (l.lines[i].empty()) continue;
        int lineW = widths[i] + 2 * outline;
        int left = 0;
        if (hAlign_ == TextHAlignment::CENTER) left = (boxW - lineW) / 2;
        if (hAlign_ == TextHAlignment::RIGHT) left = boxW - lineW;
        int x = m.left + left, y = m.top + top + static_cast<int>(i) * font->lineSkip();
        const GlyphCoverage& fill = fills[i];
        const GlyphCoverage& edge = edges[i];
        if (shadow_) paintCoverage(canvas, edge.empty() ? fill : edge, x + sx, y + sy, shadowColor_);
        if (!edge.empty()) paintCoverage(canvas, edge, x, y, outlineColor_);
        paintCoverage(canvas, fill, x + outline, y + outline, textColor_);
    }
    texture_ = Texture2D::createWithBitmap(std::move(canvas));
}

namespace {

/// The pixels a unit of the label is shown at, to a 64th; a label is drawn again at a new size
/// when it is shown more than a tenth larger or smaller than its pixels were made for (so a
/// pulsing button's text is not drawn again on every frame).
float renderScaleFor(float shown, float current, const Size& box) {
    if (!(shown > 0.f) || !std::isfinite(shown)) return current;
    if (std::fabs(shown / current - 1.f) <= 0.1f) return current;
    // Pictures of text stay within what any texture may be.
    const float largest = std::max(box.width, box.height);
    const float cap = largest > 0.f ? 4096.f / largest : 64.f;
    return std::max(1.f / 64.f, std::round(std::min(shown, cap) * 64.f) / 64.f);
}

}  // namespace

void Label::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
    const float shown = std::sqrt(std::fabs(toWorld.a * toWorld.d - toWorld.b * toWorld.c)) * renderer.pixelsPerUnit();
    const float scale = renderScaleFor(shown, renderScale_, contentSize_);
    if (scale != renderScale_) {
        renderScale_ = scale;
        dirty_ = true;
    }
    Texture2D* tex = getTextTexture();
    if (!tex) return;
    auto alpha = static_cast<uint8_t>(opacity * 255.f + 0.5f);
    if (alpha == 0) return;
    // The picture has renderScale_ pixels a unit.
    const float k = 1.f / renderScale_;
    Margins m = shadowMargins(shadow_, shadowOffset_ * renderScale_);
    float w = tex->getPixelsWide() * k, h = tex->getPixelsHigh() * k;
    float x0 = -m.left * k, y0 = -m.bottom * k;
    Color4B c(color_.r, color_.g, color_.b, alpha);
    std::vector<Vertex> quad = {
        {toWorld.apply(Vec2(x0, y0)), c, Vec2(0.f, 1.f)},
        {toWorld.apply(Vec2(x0 + w, y0)), c, Vec2(1.f, 1.f)},
        {toWorld.apply(Vec2(x0 + w, y0 + h)), c, Vec2(1.f, 0.f)},
        {toWorld.apply(Vec2(x0, y0 + h)), c, Vec2(0.f, 0.f)},
    };
    static const std::vector<int> kQuad = {0, 1, 2, 0, 2, 3};
    renderer.drawTriangles(tex, quad, kQuad, BlendFunc::AlphaNonPremultiplied);
}

}  // namespace engine
