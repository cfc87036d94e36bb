#pragma once
/// Menu items and their container. The menu itself claims no touches: whoever holds it (for
/// example a paged grid) hit-tests the items and calls selected/unselected/activate.
#include <functional>
#include <vector>

#include "engine/Node.h"

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    /// Calls the callback with this item (when enabled).
    virtual void activate();
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback cb) { callback_ = std::move(cb); }

protected:
    MenuItem() = default;
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

/// An item drawn with a normal image, an optional selected image (shown while selected) and an
/// optional disabled image. Its content size is the normal image's.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selectedImage, Node* disabled, Callback callback);
    bool initWithNormalSprite(Node* normal, Node* selectedImage, Node* disabled, Callback callback);
    void selected() override;
    void unselected() override;
    void setEnabled(bool e) override;
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

protected:
    MenuItemSprite() = default;
    void updateImages();
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

/// A plain container of items at (0, 0) with anchor (0, 0).
class Menu : public Node {
public:
    static Menu* create();
    /// Adds each item with local z-order 0 and its own tag.
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    bool init() override;
};

}  // namespace engine
