#pragma once
/// Sharing a result through the host.
#include <string>

class NativeShare {
public:
    /// Shares `title`, `text` and the image file `imagePath` (in the writable folder), with the
    /// popover anchored at (x, y) in design points. Returns at once; a host that cannot share
    /// does nothing.
    static void share(const std::string& title, const std::string& text, const std::string& imagePath, int x,
                      int y);
};
