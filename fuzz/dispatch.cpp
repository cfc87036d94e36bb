// The touch dispatcher fed raw events: begins, moves, ends and cancels of any touch id in any
// order (an end with no begin, two begins of one id, bursts of moves, NaN, infinite and huge
// coordinates), between frames. The first input byte chooses the scene:
//  - even: a scene of nodes whose listeners claim touches by the input's say and, from inside
//    their callbacks, add and remove listeners and nodes, change z-orders, hide, pause and
//    replace the scene. A model of the claims checks the dispatcher: moves, ends and cancels
//    reach only the listeners that claimed that touch, each claimer hears the end of it once,
//    and a removed listener hears nothing more.
//  - odd: the game screen of a shipped level, with its buttons and board; whatever the taps
//    open (the level-completed dialog, other screens) gets the same events.
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/AppDelegate.h"
#include "app/Linker.h"
#include "config/Cache.h"
#include "config/XmlSetting.h"
#include "engine/Engine.h"
#include "fuzz/FuzzSupport.h"
#include "platform/NAd.h"
#include "progress/Level.h"
#include "screens/GameLayer.h"
#include "screens/HomeLayer.h"

namespace {

using engine::EventListenerTouchOneByOne;
using engine::Node;
using engine::Touch;
using engine::Vec2;

engine::Runtime* rt() { return engine::Runtime::getInstance(); }
engine::EventDispatcher* dispatcher() { return rt()->getEventDispatcher(); }

// A coordinate: mostly on screen, sometimes NaN, infinite or far away.
float coordinate(fuzz::Input& in) {
    switch (in.byte() % 16) {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return std::numeric_limits<float>::infinity();
        case 2: return -std::numeric_limits<float>::infinity();
        case 3: return static_cast<float>(in.int32()) * 1e6f;
        default: return static_cast<float>(in.range(-100, 1300));
    }
}

// The raw touches in flight, by id; a touch object is made afresh for a begin, or for an event
// of an id that never began.
class Fingers {
public:
    ~Fingers() { clear(); }
    Touch* get(int id, Vec2 at) {
        auto it = touches_.find(id);
        if (it == touches_.end()) it = touches_.emplace(id, new Touch(id, at, at)).first;
        else it->second->moveTo(at, at);
        return it->second;
    }
    Touch* fresh(int id, Vec2 at) {
        drop(id);
        return get(id, at);
    }
    void drop(int id) {
        auto it = touches_.find(id);
        if (it == touches_.end()) return;
        it->second->release();
        touches_.erase(it);
    }
    void clear() {
        for (auto& t : touches_) t.second->release();
        touches_.clear();
    }

private:
    std::map<int, Touch*> touches_;
};

// One raw event from the input; returns false when the input is used up.
bool rawEvent(fuzz::Input& in, Fingers& fingers) {
    if (in.empty()) return false;
    const int kind = in.byte() % 8, id = in.range(0, 3);
    const Vec2 at(coordinate(in), coordinate(in));
    switch (kind) {
        case 0:
        case 1: dispatcher()->dispatchTouchBegan(fingers.fresh(id, at)); break;
        case 2:
        case 3: dispatcher()->dispatchTouchMoved(fingers.get(id, at)); break;
        case 4:
            for (int n = in.range(1, 30); n > 0; --n) {  // a burst of moves
                const Vec2 p(at.x + static_cast<float>(n), at.y - static_cast<float>(n));
                dispatcher()->dispatchTouchMoved(fingers.get(id, p));
            }
            break;
        case 5:
            dispatcher()->dispatchTouchEnded(fingers.get(id, at));
            fingers.drop(id);
            break;
        case 6:
            dispatcher()->dispatchTouchCancelled(fingers.get(id, at));
            fingers.drop(id);
            break;
        case 7: rt()->mainLoop(1.f / 60); break;
    }
    return true;
}

// ---- the scene of listeners that change it --------------------------------------------------

class ListenerScene {
public:
    explicit ListenerScene(fuzz::Input& in) : in_(in) {
        scene_ = engine::Scene::create();
        rt()->replaceScene(scene_);
        rt()->mainLoop(1.f / 60);
        for (int n = in.range(1, 6); n > 0; --n) addNode(scene_);
    }

    void run(Fingers& fingers) {
        for (int events = 0; events < 300 && rawEvent(in_, fingers); ++events) sweep();
        // Every touch ends: each listener still holding a claim hears it now, once.
        for (int id = 0; id <= 3; ++id) {
            dispatcher()->dispatchTouchCancelled(fingers.get(id, Vec2(0, 0)));
            fingers.drop(id);
            sweep();
        }
        FUZZ_CHECK(claims_.empty(), std::to_string(claims_.size()) + " claims never heard their touch end");
    }

private:
    struct Entry {
        Node* node;  // retained by its parent while in the tree; checked through `nodes_`
        EventListenerTouchOneByOne* listener;
    };

    void addNode(Node* parent) {
        if (entries_.size() >= 24 || !parent) return;
        Node* node = Node::create();
        node->setContentSize(engine::Size(static_cast<float>(in_.range(0, 1200)), static_cast<float>(in_.range(0, 1200))));
        node->setPosition(static_cast<float>(in_.range(-200, 900)), static_cast<float>(in_.range(-200, 1300)));
        if (in_.byte() % 5 == 0) node->setGlobalZOrder(static_cast<float>(in_.range(-2, 2)));
        parent->addChild(node, in_.range(-3, 3));
        node->retain();  // kept alive for the model; released at the end
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(in_.byte() % 2 == 0);
        EventListenerTouchOneByOne* self = listener;
        listener->onTouchBegan = [this, self](Touch* t, engine::Event*) {
            const bool claim = in_.byte() % 3 != 0;
            act();
            if (claim && self->isRegistered()) claims_.insert({self, t->getId()});
            return claim;
        };
        listener->onTouchMoved = [this, self](Touch* t, engine::Event*) {
            FUZZ_CHECK(claims_.count({self, t->getId()}), "a move reached a listener that did not claim the touch");
            act();
        };
        auto end = [this, self](Touch* t, engine::Event*) {
            FUZZ_CHECK(claims_.erase({self, t->getId()}) == 1, "an end reached a listener without the claim");
            act();
        };
        listener->onTouchEnded = end;
        listener->onTouchCancelled = end;
        if (in_.byte() % 4 == 0) dispatcher()->addEventListenerWithFixedPriority(listener, in_.range(1, 3) * (in_.byte() % 2 ? 1 : -1));
        else dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        listener->retain();
        entries_.push_back({node, listener});
    }

    // What a callback may do to the scene.
    void act() {
        if (entries_.empty()) return;
        Entry& e = entries_[static_cast<size_t>(in_.range(0, static_cast<int>(entries_.size()) - 1))];
        switch (in_.byte() % 12) {
            case 0: dispatcher()->removeEventListener(e.listener); break;
            case 1: e.node->removeFromParent(); break;
            case 2: e.node->setLocalZOrder(in_.range(-3, 3)); break;
            case 3: e.node->setGlobalZOrder(static_cast<float>(in_.range(-2, 2))); break;
            case 4: e.node->setVisible(!e.node->isVisible()); break;
            case 5: e.node->isPaused() ? e.node->resume() : e.node->pause(); break;
            case 6: addNode(in_.byte() % 2 ? scene_ : (e.node->getParent() ? e.node : nullptr)); break;
            case 7:
                if (!e.listener->isRegistered() && e.node->getParent())
                    dispatcher()->addEventListenerWithSceneGraphPriority(e.listener, e.node);
                break;
            case 8:
                if (!e.node->getParent()) scene_->addChild(e.node, in_.range(-3, 3));
                break;
            case 9:  // another scene (it runs from the next frame on)
                if (in_.byte() % 4 == 0) {
                    scene_ = engine::Scene::create();
                    rt()->replaceScene(scene_);
                }
                break;
            default: break;  // most callbacks change nothing
        }
        sweep();
    }

    // Claims of listeners that are no longer registered are gone with them.
    void sweep() {
        for (auto it = claims_.begin(); it != claims_.end();)
            it = it->first->isRegistered() ? std::next(it) : claims_.erase(it);
    }

public:
    ~ListenerScene() {
        for (Entry& e : entries_) {
            dispatcher()->removeEventListener(e.listener);
            e.listener->release();
            e.node->removeFromParent();
            e.node->release();
        }
    }

private:
    fuzz::Input& in_;
    engine::Scene* scene_ = nullptr;
    std::vector<Entry> entries_;
    std::set<std::pair<EventListenerTouchOneByOne*, int>> claims_;
};

// ---- the game screen --------------------------------------------------------------------------

void playGameScreen(fuzz::Input& in, Fingers& fingers) {
    static const bool launched = [] {
        XmlSetting::getInstance()->loadXml("config.xml", "config");
        rt()->setView(std::make_unique<engine::View>(engine::Size(768, 1136)));
        static AppDelegate app(&HomeLayer::createScene);
        app.applicationDidFinishLaunching();
        return true;
    }();
    (void)launched;
    Level* level = Level::getInstance();
    level->setCurrentWorld(in.byte() % 2 ? "meadow" : "tunnels");
    level->setCurrentLevel(in.range(0, 20));
    rt()->replaceScene(GameLayer::createScene());
    for (int i = 0; i < 3; ++i) rt()->mainLoop(1.f / 60);
    FUZZ_CHECK(dynamic_cast<GameLayer*>(Linker::getCurrentLayer()) != nullptr, "the game screen came up");
    for (int events = 0; events < 400 && rawEvent(in, fingers); ++events) {
    }
    fingers.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzz::setUp(STRANDIX_PACKAGE_DIR), true);
    (void)ready;
    fuzz::Input in(data, size);
    {
        Fingers fingers;
        if (in.byte() % 2 == 0) {
            rt()->setView(std::make_unique<engine::View>(engine::Size(768, 1136)));
            ListenerScene scene(in);
            scene.run(fingers);
        } else {
            playGameScreen(in, fingers);
        }
        // Touches still held by the dispatcher's claimers end here, before the scene goes.
        for (int id = 0; id <= 3; ++id) {
            dispatcher()->dispatchTouchCancelled(fingers.get(id, Vec2(0, 0)));
            fingers.drop(id);
        }
    }
    rt()->replaceScene(engine::Scene::create());
    rt()->mainLoop(1.f / 60);
    NAd::getInstance()->cancelVideo();
    engine::AutoreleasePool::drain();
    return 0;
}
