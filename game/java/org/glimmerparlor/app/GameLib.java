package org.glimmerparlor.app;

/**
 * The game library as its host drives it: the natives a host calls to start the game, hand it
 * its GL surface, run its frames and pass it the player's touches, the back key and the app's
 * pauses. The same class serves the Android activity (through a GLSurfaceView's renderer) and a
 * desktop JVM (which makes its own GL context); it uses nothing of Android.
 *
 * <p>Threads: {@link #start} runs once before any GL work, on whatever thread sets the host up
 * (on a phone, the activity's {@code onCreate}). Every other method runs on the host's GL
 * thread, the one on which the game's GL context is current, as GLSurfaceView's renderer calls
 * do; a phone host posts its touches, back key, pause and resume there with
 * {@code queueEvent}. The game itself touches the engine from that thread only. The host
 * activity's two callbacks ({@code AppActivity.resetViewScale} and
 * {@code AppActivity.saveShareCallback}) are the exception: they may come from any thread, and
 * the game applies them on the GL thread with the next frame's input.
 *
 * <p>A call out of order (a frame, a touch or a pause before any surface, a second start) is
 * logged and otherwise does nothing.
 */
public final class GameLib {
    /** No seed: every random source is seeded from the system. */
    public static final long NO_SEED = -1L;

    /** Touch actions, numbered as Android's MotionEvent numbers its masked actions. */
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;
    public static final int ACTION_POINTER_DOWN = 5;
    public static final int ACTION_POINTER_UP = 6;

    /** Indices into the array {@link #start} returns: the GL context attributes the game asks for. */
    public static final int RED_BITS = 0;
    public static final int GREEN_BITS = 1;
    public static final int BLUE_BITS = 2;
    public static final int ALPHA_BITS = 3;
    public static final int DEPTH_BITS = 4;
    public static final int STENCIL_BITS = 5;

    private GameLib() {}

    /**
     * Loads the game library from a path, as a desktop host does (a phone's activity calls
     * {@code System.loadLibrary("glimmerparlor")} instead). Being a method of this class, the
     * load binds the natives of this class and of the host activity class.
     */
    public static void load(String path) {
        System.load(path);
    }

    /**
     * Starts the game: creates its application object (once per process) and asks it for the GL
     * context attributes, which the host uses to choose its EGL configuration before any context
     * exists (on a phone {@code setEGLConfigChooser(r, g, b, a, depth, stencil)}).
     *
     * @param assets where pictures, property lists and sounds are read: a folder path (a
     *     {@code String}) or, on a phone, the app's {@code android.content.res.AssetManager}
     * @param dataFolder the folder of the settings file, created when missing; null for the
     *     user's default data folder
     * @param seed the seed of every random source (0 to 4294967295), or {@link #NO_SEED}
     * @return the six attributes, indexed by {@link #RED_BITS} to {@link #STENCIL_BITS}; a second
     *     call returns them again and changes nothing; null, with nothing started, when
     *     {@code assets} is missing, names no folder or is of another kind
     */
    public static native int[] start(Object assets, String dataFolder, long seed);

    /**
     * A GL context is current on the calling thread, with a surface. The first time, the game
     * launches (its first scene shows with the next frames); every later time (on a phone the
     * context is lost while the app is in the background) the game's GL state is made anew and
     * every picture put on the device again, and the game goes on where it was.
     */
    public static native void surfaceCreated();

    /** The surface is now {@code width} x {@code height} pixels; the game's design space is stretched over it. */
    public static native void surfaceChanged(int width, int height);

    /**
     * Runs one frame of the game and draws it into the current context's framebuffer.
     *
     * @param seconds the time since the last frame, as the host measured it (tests pass 1/60);
     *     a negative or non-finite time counts as 0, and one above a quarter of a second as a
     *     quarter of a second, so a stalled host does not make the game leap
     */
    public static native void drawFrame(double seconds);

    /**
     * One touch event, as a MotionEvent reports it.
     *
     * @param action one of the ACTION_ constants (the masked action)
     * @param actionIndex the index, in the arrays, of the pointer that went down or up (for
     *     {@link #ACTION_DOWN}, {@link #ACTION_POINTER_DOWN}, {@link #ACTION_UP} and
     *     {@link #ACTION_POINTER_UP}, only that pointer begins or ends; on {@link #ACTION_MOVE}
     *     every pointer moves; on {@link #ACTION_CANCEL} every pointer is cancelled)
     * @param ids the pointer ids, one per pointer
     * @param xs the pointers' x in surface pixels, from the left
     * @param ys the pointers' y in surface pixels, from the top
     */
    public static native void touches(int action, int actionIndex, int[] ids, float[] xs, float[] ys);

    /** The back key was pressed and released. */
    public static native void backKey();

    /** The app goes to the background: the game's time stops and its music pauses. */
    public static native void pause();

    /** The app comes back: the game's time goes on and its music resumes. */
    public static native void resume();
}
