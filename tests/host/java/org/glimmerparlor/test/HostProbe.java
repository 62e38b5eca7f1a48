package org.glimmerparlor.test;

import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

/** A stand-in for the host activity: static methods the native side calls, and what they saw. */
public final class HostProbe {
    /** How many times count() ran, and the thread that ran it last. */
    public static volatile int calls;
    public static volatile Thread lastCaller;

    /** The code points of the last string receive() got, and whether it equals a known path. */
    public static volatile int[] lastCodePoints;
    public static volatile boolean lastWasKnownPath;

    private static final String ACCENTED_PATH = "/tmp/photo-\u00e9.png";
    private static final String EMOJI_PATH = "/tmp/\uD83D\uDE00.png";

    private HostProbe() {}

    public static void count() {
        calls++;
        lastCaller = Thread.currentThread();
    }

    /** Throws with a two-line message holding a character outside the basic plane. */
    public static void refuse() {
        throw new IllegalStateException("host refused \uD83D\uDE00\nnot now");
    }

    public static void receive(String text) {
        lastCodePoints = text.codePoints().toArray();
        lastWasKnownPath = text.equals(ACCENTED_PATH) || text.equals(EMOJI_PATH);
    }

    /** Loads a class from a jar that is not on the class path, through a loader of its own. */
    public static Class<?> loadFromJar(String jar, String className) throws Exception {
        URL url = new File(jar).toURI().toURL();
        return Class.forName(className, true, new URLClassLoader(new URL[] {url}));
    }
}
