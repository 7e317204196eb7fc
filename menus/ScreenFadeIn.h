#pragma once
// Opens the main screen out of black: a full-screen black image over everything fades away over
// `SECONDS` (ease out) when the screen starts, then switches itself off. The splash ends on black,
// and the play scene's Home ends on a cut, so the title never appears with a hard cut.
//
// The veil never takes a tap (its image is not a raycast target): a player who taps at once
// reaches the button under it.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class Image;

class ScreenFadeIn : public Cloneable<ScreenFadeIn> {
public:
    static constexpr float SECONDS = 0.4f;

    /// The black image; its alpha goes from 1 to 0.
    Ref<Image> veil;

    void Start() override;
};
