#pragma once
/// Text labels over TrueType fonts. The glyphs are rendered into a texture once per change
/// (text, font, colour, outline, shadow, dimensions, alignment); the content size comes from the
/// real glyph metrics, or is the fixed dimensions when they are set.
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class Font;
struct TextLayout;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

/// The font settings of a TTF label, to make another label look the same.
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12.f;
};

class Label : public Node {
public:
    /// Null when the font file cannot be loaded. `dimensions` of (0, 0) means the label is as
    /// large as its text. Text colour defaults to white.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlign = TextHAlignment::LEFT);
    /// A label in a system font; any name (including "Arial") resolves to the bundled
    /// DejaVu Sans ("fonts/DejaVuSans.ttf" in the package).
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::LEFT,
                                       TextVAlignment vAlign = TextVAlignment::TOP);
    ~Label() override;
    /// Starts reading the font file `fontFile` (as createWithTTF takes it) in the background, so
    /// that the first label in it does not wait for the file.
    static void prefetchFont(const std::string& fontFile);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const TTFConfig& getTTFConfig() const { return config_; }
    bool isSystemFont() const { return systemFont_; }

    void setTextColor(const Color4B& c);
    const Color4B& getTextColor() const { return textColor_; }
    /// Drop shadow: colour and offset in points (x right, y up); no blur.
    void enableShadow(const Color4B& color, const Size& offset, int blurRadius = 0);
    void enableOutline(const Color4B& color, int width);
    bool isShadowEnabled() const { return shadow_; }
    bool isOutlineEnabled() const { return outlineWidth_ > 0; }
    int getOutlineWidth() const { return outlineWidth_; }

    /// Fixed text box in points; (0, 0) for none.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    /// The lines the text is broken into: at new lines and, inside a fixed width, between words.
    std::vector<std::string> getLines() const;
    /// The room the text itself takes (its widest line by all its lines, outline included); wider
    /// or taller than a fixed box that the text does not fit.
    Size getTextSize() const;
    /// The room the text took when its picture was last made, in units, at the size it was shown
    /// (fonts do not scale exactly, so a text drawn at another size than it was measured at may
    /// take more); zero before its first picture. A fixed box it exceeds cuts the text.
    Size getDrawnTextSize() const { return drawnTextSize_; }

    /// The rendered text texture (updated on demand); null for an empty text. Its pixels are
    /// getRenderScale() a unit: a label is drawn at the size it is shown, so small text keeps its
    /// strokes and large text is not blown up from a small picture.
    Texture2D* getTextTexture();
    float getRenderScale() const { return renderScale_; }
    const Size& getContentSize() const;

    void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;

private:
    Label();
    bool initWith(const std::string& text, const std::string& fontFile, float size, bool systemFont);
    static Label* createWith(const std::string& text, const std::string& fontFile, float fontSize,
                             const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign, bool systemFont);
    void updateTexture();
    /// The text laid out at the label's own size (measured once per change of text, outline or
    /// box, and kept for making its picture).
    const TextLayout& layout() const;
    void relayout();
    std::string text_;
    TTFConfig config_;
    bool systemFont_ = false;
    Color4B textColor_ = Color4B::WHITE;
    bool shadow_ = false;
    Color4B shadowColor_ = Color4B::BLACK;
    Size shadowOffset_;
    int outlineWidth_ = 0;
    Color4B outlineColor_ = Color4B::BLACK;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    mutable std::unique_ptr<TextLayout> layout_;  // null until measured with the font open
    RefPtr<Texture2D> texture_;
    float renderScale_ = 1.f;  // texture pixels per unit of the label
    Size drawnTextSize_;
    bool dirty_ = true;
};

}  // namespace engine
