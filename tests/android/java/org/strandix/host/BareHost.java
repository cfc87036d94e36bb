package org.strandix.host;

/** A host class whose methods have the right names but the wrong types. */
public final class BareHost {
    public static int calls;

    public static void openURL(int url) { calls++; }

    public static void showNativeAlert(String title, String message) { calls++; }

    public static void share(String title) { calls++; }
}
