#include "engine/Menu.h"

#include "engine/Runtime.h"

namespace engine {

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item (it often replaces the scene); keep it alive meanwhile.
    retain();
    Callback cb = callback_;
    cb(this);
    release();
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selectedImage, Node* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    return makeAutoreleased(item, item->initWithNormalSprite(normal, selectedImage, disabled, std::move(callback)));
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selectedImage, Node* disabled, Callback callback) {
    if (!normal || !Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    callback_ = std::move(callback);
    // The images sit at the item's origin, filling it; the item is as large as its normal image.
    for (Node* image : {normal, selectedImage, disabled}) {
        if (!image || image->getParent()) continue;
        image->setAnchorPoint(Vec2::ZERO);
        image->setPosition(Vec2::ZERO);
        addChild(image);
    }
    normal_ = normal->getParent() == this ? normal : nullptr;
    if (!normal_) return false;
    selectedImage_ = selectedImage && selectedImage->getParent() == this ? selectedImage : nullptr;
    disabled_ = disabled && disabled->getParent() == this ? disabled : nullptr;
    setContentSize(normal->getContentSize());
    updateImages();
    return true;
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool e) {
    MenuItem::setEnabled(e);
    updateImages();
}

void MenuItemSprite::updateImages() {
    // Exactly one image shows: disabled (when there is one), else selected (when there is one),
    // else normal.
    Node* shown = normal_;
    if (!enabled_ && disabled_) shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_) shown = selectedImage_;
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setVisible(image == shown);
}

Menu* Menu::create() {
    auto* menu = new Menu();
    return makeAutoreleased(menu, menu->init());
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    Menu* menu = create();
    if (!menu) return nullptr;
    for (MenuItem* item : items)
        if (item) menu->addChild(item, 0, item->getTag());
    return menu;
}

bool Menu::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ZERO);
    setPosition(Vec2::ZERO);
    setContentSize(Runtime::getInstance()->getVisibleWorldRect().size);
    return true;
}

}  // namespace engine
