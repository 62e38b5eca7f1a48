package org.glimmerparlor.hidden;

/** A host class that only a class loader of its own can see (its jar is not on the class path). */
public final class HiddenHost {
    public static volatile int calls;

    private HiddenHost() {}

    public static void count() {
        calls++;
    }
}
