#pragma once
// An animator controller of named looping states on one layer and no transitions of its own, for
// tests in which every blend the animator shows must come from the code under test.

#include <initializer_list>
#include <memory>
#include <string>

#include "anim/animator.h"
#include "anim/controller.h"

namespace pavouk::testing {

inline std::shared_ptr<const AnimatorController> loopingStates(std::initializer_list<const char*> names) {
    auto c = std::make_shared<AnimatorController>();
    AnimatorLayerDef layer;
    layer.name = "Base Layer";
    for (const char* n : names) {
        AnimatorStateDef s;
        s.name = n;
        s.nameHash = Animator::stringToHash(n);
        s.fullPathHash = Animator::stringToHash(std::string("Base Layer.") + n);
        s.loop = true;
        layer.states.push_back(std::move(s));
    }
    c->layers.push_back(std::move(layer));
    return c;
}

}  // namespace pavouk::testing
