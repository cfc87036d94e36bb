package org.strandix.host;

/** An alert class at another path: its native entry is bound by the glue, not found by name. */
public final class OtherAlert {
    public static String showNativeAlert(String title, String message, String b1, String b2, String b3) {
        return "other-1";
    }

    public static void dismiss(String identifier, int index) {
        nativeAlertDidDismiss(identifier, index);
    }

    static native void nativeAlertDidDismiss(String identifier, int index);
}
