package org.strandix.host;

import java.nio.charset.StandardCharsets;

/** Stands in for the host's main activity: records every address and share it is handed. */
public final class StrandixActivity {
    public static final String THROWING_URL = "https://throw.example/";
    /** The last address, as Java's own UTF-8 encoding of the string it received. */
    public static byte[] lastUrl;
    public static int opened;
    /** The last share: title, text, image path, x and y joined with '|', in Java's UTF-8. */
    public static byte[] lastShare;
    public static int shared;

    public static void openURL(String url) {
        if (THROWING_URL.equals(url)) throw new IllegalStateException("host failure");
        lastUrl = url == null ? null : url.getBytes(StandardCharsets.UTF_8);
        opened++;
    }

    public static void share(String title, String text, String imagePath, int x, int y) {
        lastShare = String.join("|", title, text, imagePath, Integer.toString(x), Integer.toString(y))
                .getBytes(StandardCharsets.UTF_8);
        shared++;
    }

    public static void reset() {
        lastUrl = null;
        opened = 0;
        lastShare = null;
        shared = 0;
    }
}
