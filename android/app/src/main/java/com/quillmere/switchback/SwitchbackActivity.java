package com.quillmere.switchback;

import android.content.ComponentCallbacks2;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL2's activity with the game's native libraries. SDL calls the game's
 * main() (libmain.so) on its own thread; the game sees the activity's life as SDL events and
 * reads its resources from the APK's assets.
 */
public class SwitchbackActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "main"};
    }

    /**
     * SDL's activity answers only onLowMemory (the system's last call before it ends
     * background processes). Android reports memory running short to a running app through
     * onTrimMemory, which SDL's activity does not override: the critical levels go to the same
     * path as onLowMemory (SDL_APP_LOWMEMORY, and the game drops the pictures and sounds nothing
     * uses). The milder levels are left alone: dropping caches there would only cost reloads.
     */
    @Override
    public void onTrimMemory(int level) {
        super.onTrimMemory(level);
        if (isCriticalTrimLevel(level)) {
            onLowMemory();
        }
    }

    /** RUNNING_CRITICAL while the game is in front, COMPLETE when it is next to be ended. */
    static boolean isCriticalTrimLevel(int level) {
        return level == ComponentCallbacks2.TRIM_MEMORY_RUNNING_CRITICAL
                || level >= ComponentCallbacks2.TRIM_MEMORY_COMPLETE;
    }
}
