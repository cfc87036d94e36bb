package org.strandix.host;

/**
 * The bridge between the app's advertising plug-in and the game. The methods may be called from
 * any thread; the game hears each event on its own thread at its next frame, in the order the
 * events were reported.
 */
public final class StrandixAds {
    private StrandixAds() {}

    /** Makes {@code plugin} the game's advertising plug-in (null removes it). */
    public static native void install(AdPlugin plugin);

    /** The placement finished loading and can be shown. */
    public static native void adViewDidReceiveAd(String placement);

    /** The placement could not be loaded; {@code message} says why (for logs only). */
    public static native void adViewDidFailToReceiveAdWithError(String placement, String message);

    /** The placement is about to cover the screen. */
    public static native void adViewWillPresentScreen(String placement);

    /** The placement is about to leave the screen. */
    public static native void adViewWillDismissScreen(String placement);

    /** The placement left the screen (the player closed it). */
    public static native void adViewDidDismissScreen(String placement);

    /** The player followed the advertisement out of the app. */
    public static native void adViewWillLeaveApplication(String placement);

    /** The player earned the placement's reward; report it before the dismissal. */
    public static native void reward(String placement, String currency, double amount);

    /** A loaded placement could not be put on screen. */
    public static native void adViewDidFailToPresentWithError(String placement, String message);
}
