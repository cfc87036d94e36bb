#pragma once
/// Native alerts shown by the host, with up to three buttons and an optional result callback.
///
/// The host returns an identifier for each alert it shows; an alert shown with a callback is
/// registered under that identifier until the host reports its dismissal (an alert that is
/// never dismissed stays registered; a second alert with the same identifier replaces the
/// first). The registry lives for the process and is used on the main thread only.
#include <cstddef>
#include <functional>
#include <string>

class NativeAlert {
public:
    /// Which kind of button closed the alert.
    enum class ButtonType : int {
        /// host button index -2
        CANCEL = -1,
        /// any index other than -1 and -2
        OTHER = 0,
        /// host button index -1
        DEFAULT = 1,
    };
    using Callback = std::function<void(int tag, ButtonType type)>;

    /// Shows an alert with a title, a message and up to three button labels (empty labels are
    /// left out). When `callback` is set it is called once with (`tag`, the button type) when
    /// the alert is dismissed. Nothing is shown or registered when the host cannot show alerts.
    static void showWithCallback(const std::string& title, const std::string& message, const std::string& button1,
                                 const std::string& button2, const std::string& button3, int tag,
                                 const Callback& callback);
    /// An alert with one button and no callback.
    static void show(const std::string& title, const std::string& message, const std::string& button1);
    /// The host reports that the alert `identifier` was closed with the button at host index
    /// `index`: calls its callback with its tag and the button type, then forgets it. An
    /// identifier that is not registered is ignored.
    static void alertDidDismiss(const std::string& identifier, int index);

    /// The button type for a host button index: -1 → DEFAULT, -2 → CANCEL, else OTHER.
    static ButtonType buttonTypeForIndex(int index);
    /// Alerts waiting for their dismissal.
    static size_t pendingCount();
    /// Whether an alert with that identifier is waiting for its dismissal.
    static bool isPending(const std::string& identifier);
};
