package org.glimmerparlor.app;

import java.util.ArrayList;
import java.util.List;

/**
 * The host side of the game library: the static methods the library calls, and the two native
 * methods through which the host calls back into it.
 *
 * An Android host implements the static methods with its ad network, dialogs and share sheet;
 * this reference host only records each call (see {@link #takeCalls()}), so a desktop JVM can
 * load the library and check what it asked for. Every method returns without throwing, as the
 * library expects, and is safe to call on the game thread.
 */
public class AppActivity {
    private static final List<String> calls = new ArrayList<>();

    private static synchronized void record(String call) {
        calls.add(call);
    }

    /** The calls recorded since the last take, oldest first, e.g. "showExitPop" or "sharePhoto:/tmp/a.png". */
    public static synchronized String[] takeCalls() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    /** Loads the game library from a path (desktop hosts; Android uses System.loadLibrary). */
    public static void loadLibrary(String path) {
        System.load(path);
    }

    // --- called by the library ---------------------------------------------------------------

    /** Shows the banner ad. */
    public static void showAd() { record("showAd"); }

    /** Hides the banner ad. */
    public static void hideAd() { record("hideAd"); }

    /** Shows a full-screen ad, if one is ready. */
    public static void displayInterstitial() { record("displayInterstitial"); }

    /** Asks the player whether to leave the game. */
    public static void showExitPop() { record("showExitPop"); }

    /** Shows a loading indicator. */
    public static void showLoadingBar() { record("showLoadingBar"); }

    /** Opens the share sheet for the picture at {@code path}; reports back through saveShareCallback. */
    public static void sharePhoto(String path) { record("sharePhoto:" + path); }

    /**
     * Opens a web address for the game (its more-games link). A phone host asks a grown-up first;
     * this one records "openURL:" and the address.
     */
    public static void openURL(String url) { record("openURL:" + url); }

    // --- implemented by the library ----------------------------------------------------------

    /** Squashes the game's view vertically to {@code ratio} (while an ad covers part of it). */
    public native void resetViewScale(float ratio);

    /** Tells the game that a share has finished. */
    public native void saveShareCallback();
}
