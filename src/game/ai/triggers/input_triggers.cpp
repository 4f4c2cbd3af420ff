/*
 * Polls the input service for a key's change on each evaluation; nothing is remembered here, so a
 * change that falls between evaluations is not caught up later.
 */
#include "ai/triggers/input_triggers.h"

#include "input/input_service.h"

namespace pavouk {

void KeyDownTrigger::describe(TypeBuilder<KeyDownTrigger>& t) {
    t.base<BaseTrigger>().field("keycode", &KeyDownTrigger::keycode);
}

bool KeyDownTrigger::Evaluate(AIBehaviors& fsm) {
    (void)fsm;
    // A world without an input service makes the trigger stay quiet.
    const InputService* input = world().service<InputService>();
    return input && input->getKeyDown(keycode);
}

void KeyUpTrigger::describe(TypeBuilder<KeyUpTrigger>& t) {
    t.base<BaseTrigger>().field("keycode", &KeyUpTrigger::keycode);
}

bool KeyUpTrigger::Evaluate(AIBehaviors& fsm) {
    (void)fsm;
    const InputService* input = world().service<InputService>();
    return input && input->getKeyUp(keycode);
}

}  // namespace pavouk
