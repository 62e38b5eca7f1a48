package org.glimmerparlor.test;

/**
 * What a phone gives its GL thread, made on the JDK: an OpenGL ES 2 context with a pbuffer
 * surface of Mesa's surfaceless EGL platform, current on the thread that made it; and a few
 * probes into the running game for what a test cannot see in a frame.
 */
final class TestSurface {
    private TestSurface() {}

    /** Loads the helper library (after the game library, which it uses). */
    static void load(String path) {
        System.load(path);
    }

    /** Makes a context and surface of width x height and makes them current here; 0 and a message on standard error when it cannot. */
    static native long create(int width, int height);

    /** Releases and destroys what create made (it must be current on this thread). */
    static native void destroy(long surface);

    /** The current framebuffer's pixels, RGBA rows from the top. */
    static native byte[] readPixels(int width, int height);

    /** The game's time: the sum of the steps of the frames it ran. */
    static native double gameTime();

    /** Whether the game's background music is paused. */
    static native boolean musicPaused();

    /** The view scale ratio the game holds. */
    static native float viewScaleRatio();
}
