package org.strandix.host;

/** Loads the game library the way the host application does. */
public final class GlueLoader {
    public static void load(String path) {
        System.load(path);
    }
}
