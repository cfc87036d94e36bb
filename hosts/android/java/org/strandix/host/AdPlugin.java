package org.strandix.host;

/**
 * The advertising plug-in as the game calls it. The app implements it over its advertising
 * network and installs it with {@link StrandixAds#install} before the game starts. Placements
 * are named "banner", "interstitial" and "rewarded_video".
 *
 * <p>The game calls these methods on its own thread. What happens to a placement is reported
 * back through the static methods of {@link StrandixAds}, from any thread.
 */
public interface AdPlugin {
    /** Starts the network (once, at launch). */
    void init();

    /** Requests a placement to be loaded; report adViewDidReceiveAd or adViewDidFailToReceiveAdWithError. */
    void cache(String placement);

    /** Whether the placement is loaded and can be shown now. */
    boolean isAvailable(String placement);

    /** Puts the loaded placement on screen; report adViewDidDismissScreen when the player closes it. */
    void show(String placement);
}
