package org.glimmerparlor.test;

/** A host that offers no exit pop-up and no full-screen ad. */
public class LackingHost {
    public static void showAd() {}
    public static void hideAd() {}
    public static void showLoadingBar() {}
    public static void sharePhoto(String path) {}
}
