package org.strandix.host;

import java.util.List;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.CopyOnWriteArrayList;

/**
 * An advertising network as an app would plug in: it records what the game asks of it, and the
 * test makes it load, fail, reward and dismiss. Like a real network it reports from a thread of
 * its own, never from the game's.
 */
public final class StandInAdNetwork implements AdPlugin {
    private static StandInAdNetwork installed;
    private final List<String> calls = new CopyOnWriteArrayList<>();
    private final Set<String> ready = ConcurrentHashMap.newKeySet();

    /** A new network installed as the game's plug-in. */
    public static void install() {
        installed = new StandInAdNetwork();
        StrandixAds.install(installed);
    }

    /** What the game called so far, in order, joined with ' '. */
    public static String calls() {
        return String.join(" ", installed.calls);
    }

    public static void load(String placement) throws InterruptedException {
        installed.ready.add(placement);
        report(() -> StrandixAds.adViewDidReceiveAd(placement));
    }

    public static void failLoad(String placement) throws InterruptedException {
        installed.ready.remove(placement);
        report(() -> StrandixAds.adViewDidFailToReceiveAdWithError(placement, "no fill"));
    }

    /** The player closes the video on screen, after its reward when {@code toTheEnd}. */
    public static void close(String placement, boolean toTheEnd) throws InterruptedException {
        report(() -> {
            if (toTheEnd) StrandixAds.reward(placement, "diamonds", 1.0);
            StrandixAds.adViewWillDismissScreen(placement);
            StrandixAds.adViewDidDismissScreen(placement);
        });
    }

    private static void report(Runnable events) throws InterruptedException {
        Thread network = new Thread(events, "ad-network");
        network.start();
        network.join();
    }

    @Override
    public void init() {
        calls.add("init");
    }

    @Override
    public void cache(String placement) {
        calls.add("cache:" + placement);
    }

    @Override
    public boolean isAvailable(String placement) {
        return ready.contains(placement);
    }

    @Override
    public void show(String placement) {
        calls.add("show:" + placement);
        ready.remove(placement);
    }
}
