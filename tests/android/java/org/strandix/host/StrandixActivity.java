package org.strandix.host;

import java.nio.charset.StandardCharsets;

/** Stands in for the host's main activity: records every address it is asked to open. */
public final class StrandixActivity {
    public static final String THROWING_URL = "https://throw.example/";
    /** The last address, as Java's own UTF-8 encoding of the string it received. */
    public static byte[] lastUrl;
    public static int opened;

    public static void openURL(String url) {
        if (THROWING_URL.equals(url)) throw new IllegalStateException("host failure");
        lastUrl = url == null ? null : url.getBytes(StandardCharsets.UTF_8);
        opened++;
    }

    public static void reset() {
        lastUrl = null;
        opened = 0;
    }
}
