package com.quillmere.switchback;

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
}
