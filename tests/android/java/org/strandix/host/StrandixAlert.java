package org.strandix.host;

import java.nio.charset.StandardCharsets;

/** Stands in for the host's native-alert class. */
public final class StrandixAlert {
    /** The five texts of the last alert joined with '|', in Java's UTF-8. */
    public static byte[] lastTexts;
    public static int shown;

    public static String showNativeAlert(String title, String message, String b1, String b2, String b3) {
        lastTexts = String.join("|", title, message, b1, b2, b3).getBytes(StandardCharsets.UTF_8);
        shown++;
        return "alert-" + shown + "-\u00fc\u2713";
    }

    /** What the host does when the player presses a button: on its own UI thread. */
    public static void dismiss(String identifier, int index) throws InterruptedException {
        Thread ui = new Thread(() -> nativeAlertDidDismiss(identifier, index), "ui");
        ui.start();
        ui.join();
    }

    static native void nativeAlertDidDismiss(String identifier, int index);

    public static void reset() {
        lastTexts = null;
        shown = 0;
    }
}
