#pragma once
// Which long-lived managers are part of this build. The sound manager and the ad manager live in
// their own libraries; until they are built in, the play scene runs silent and without videos.
#if __has_include("audio/SoundManager.h")
#include "audio/SoundManager.h"
#define SWITCHBACK_HAS_SOUND 1
#endif
#if __has_include("ads/GoogleMobileAdManager.h")
#include "ads/GoogleMobileAdManager.h"
#define SWITCHBACK_HAS_ADS 1
#endif
