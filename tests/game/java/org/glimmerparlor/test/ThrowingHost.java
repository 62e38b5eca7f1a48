package org.glimmerparlor.test;

/** A host whose exit pop-up throws; everything else it records like the reference host. */
public class ThrowingHost {
    public static int interstitials = 0;

    public static void showAd() {}
    public static void hideAd() {}
    public static void displayInterstitial() { interstitials++; }
    public static void showExitPop() { throw new IllegalStateException("no window for a dialog"); }
    public static void showLoadingBar() {}
    public static void sharePhoto(String path) {}
}
