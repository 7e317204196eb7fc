#pragma once
// A UI text drawn with SDL2_ttf from a shipped font ("Fonts/DejaVuSans", "Fonts/DejaVuSans-Bold").
//
// The text is rendered once, white, at the output's pixel size, and kept as a picture until the
// text, font, size or wrap width changes; its colour is applied as a tint when drawn, so a colour
// change or a fade costs nothing. A missing font logs one line naming the path and draws nothing.
#include <memory>
#include <string>

#include "platform/ui/Graphic.h"

class Picture;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Cloneable<Text, Graphic> {
public:
    static constexpr const char* REGULAR = "Fonts/DejaVuSans";
    static constexpr const char* BOLD = "Fonts/DejaVuSans-Bold";

    std::string text;
    std::string font = REGULAR;
    float fontSize = 40;  ///< canvas units (pixels of the 1080x1920 reference)
    TextAnchor alignment = TextAnchor::MiddleCenter;
    /// Break lines at spaces to fit the rect's width (explicit "\n" always breaks).
    bool wrap = true;
    float lineSpacing = 1;

    Text() { raycastTarget = false; }
    void Draw(Renderer& r, const UiDrawContext& ctx) override;

    /// The rendered picture for the current settings at `pixelsPerUnit` (renders on a change
    /// only); nullptr when there is nothing to show or the font is missing.
    std::shared_ptr<Picture> Rendered(float pixelsPerUnit, float wrapWidthUnits);
    /// How many times any text was rendered (tests: no per-frame re-rendering).
    static uint64_t RenderCount();
    /// Closes every loaded font and forgets the fonts found missing (they load again when next
    /// drawn): a new run of the game in the same process starts without them.
    static void ClearFontCache();

private:
    struct Cache {
        std::string text, font;
        int pixelSize = 0, wrapPx = 0;
        float lineSpacing = 1;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        std::shared_ptr<Picture> picture;
        bool valid = false;
    };
    Cache cache_;
};
