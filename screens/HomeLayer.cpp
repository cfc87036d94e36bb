#include "screens/HomeLayer.h"

#include "engine/Node.h"

engine::Scene* HomeLayer::createScene() { return engine::Scene::create(); }
