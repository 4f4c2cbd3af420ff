/*
 * Runs a carousel of shop items: pointer, keys and stick choose the front item, and the player
 * buys it or puts it in a weapon slot. Input changes IndexSelected and then calls UpdateValues,
 * which brings the index into range, refreshes the texts and buttons and sets `pressed`; Selector
 * then eases the carousel to that item over the next frames. start must first take the items and
 * their spacing from the SelectorEditor. Purchases and the three slots are stored by carousel
 * index, so the order of the items is part of the stored data.
 */
#include "menu/selector_manager.h"

#include <cmath>
#include <limits>

#include "anim/animator.h"
#include "audio/audio_source.h"
#include "input/input_service.h"
#include "menu/game_manager.h"
#include "menu/items_manager.h"
#include "menu/selector_editor.h"
#include "physics/collider.h"
#include "physics/physics_world.h"
#include "render/camera.h"
#include "render/renderer.h"
#include "shared/stored_keys.h"
#include "store/settings.h"
#include "ui/text_label.h"
#include "ui/ui_service.h"

namespace pavouk {

namespace {

/// The whole number nearest to x, halves to the even one.
int nearest(float x) {
    // With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    const double r = std::nearbyint(static_cast<double>(x));
    // Written as a negated comparison so that NaN is caught along with infinity and huge values;
    // casting any of them to int would be undefined.
    if (!(std::abs(r) < 1e9)) return 0;
    return static_cast<int>(r);
}

// The remainder takes the sign of i in C++, so a negative one is lifted by count: -1 of 5 items
// gives -1, then 4, the last item. An empty list gives 0 instead of dividing by zero.
int wrapIndex(int i, int count) {
    if (count <= 0) return 0;
    const int m = i % count;
    return m < 0 ? m + count : m;
}

// A label that is not set is passed over, so callers need no check of their own.
void setText(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.get()) t->text = text;
}

/// Nearest hit of a ray with what the items draw, for a world without physics.
SceneObject* pickByBounds(const std::vector<ObjectRef>& items, const Ray& ray) {
    // Slab test: t0 is where the ray has entered every axis range so far and t1 where it first
    // leaves one, and the box is hit while t0 <= t1. Because t0 starts at 0, boxes behind the
    // origin fail and an origin inside a box counts as a hit at 0.
    SceneObject* best = nullptr;
    float bestT = std::numeric_limits<float>::max();
    for (const ObjectRef& ref : items) {
        SceneObject* item = ref.get();
        if (!item) continue;
        for (Renderer* r : item->getComponentsInChildren<Renderer>()) {
            const Bounds b = r->bounds();
            float t0 = 0, t1 = std::numeric_limits<float>::max();
            bool hit = true;
            for (int a = 0; a < 3 && hit; ++a) {
                const float d = ray.direction[a];
                // A ray parallel to this pair of faces would divide by almost zero, so it passes
                // only if its origin already lies between them.
                if (std::abs(d) < 1e-9f) {
                    hit = ray.origin[a] >= b.min[a] && ray.origin[a] <= b.max[a];
                    continue;
                }
                float n = (b.min[a] - ray.origin[a]) / d, f = (b.max[a] - ray.origin[a]) / d;
                // A negative direction meets the max face first. From origin 0 with direction -1,
                // a box from -4 to -2 gives n = 4 and f = 2, swapped to enter at 2 and leave at 4.
                if (n > f) std::swap(n, f);
                t0 = std::max(t0, n);
                t1 = std::min(t1, f);
                hit = t0 <= t1;
            }
            // The result is the object that draws, which may be a part of the item, just as a
            // physics hit may be; tapAt finds the item from either.
            if (hit && t0 < bestT) {
                bestT = t0;
                best = &r->object();
            }
        }
    }
    return best;
}

}  // namespace

// Select passes the string "poChviliVypni" to invoke, the same one registered here, so the two are
// to be changed together.
void SelectorManager::describe(TypeBuilder<SelectorManager>& t) {
    t.field("GlobalVariables", &SelectorManager::GlobalVariables)
        .field("Menu", &SelectorManager::Menu)
        .field("Onclick", &SelectorManager::Onclick)
        .field("SelectionSpeed", &SelectorManager::SelectionSpeed)
        .field("DragSpeed", &SelectorManager::DragSpeed)
        .field("RotationItem", &SelectorManager::RotationItem)
        .field("FirstItem", &SelectorManager::FirstItem)
        .field("LockMaterial", &SelectorManager::LockMaterial)
        .field("FrameCamera", &SelectorManager::FrameCamera)
        .field("RotateItem", &SelectorManager::RotateItem)
        .field("RotationVector", &SelectorManager::RotationVector)
        .field("AnimToPlay", &SelectorManager::AnimToPlay)
        .field("circleS", &SelectorManager::circleS)
        .field("linear", &SelectorManager::linear)
        .field("Items", &SelectorManager::Items)
        .field("IndexSelected", &SelectorManager::IndexSelected)
        .field("TextSelectedName", &SelectorManager::TextSelectedName)
        .field("ItemData", &SelectorManager::ItemData)
        .field("ItemPrice", &SelectorManager::ItemPrice)
        .field("TextLevel", &SelectorManager::TextLevel)
        .field("TextTotalCoins", &SelectorManager::TextTotalCoins)
        .field("TextSelected", &SelectorManager::TextSelected)
        .field("TextError", &SelectorManager::TextError)
        .field("TextTypVyberu", &SelectorManager::TextTypVyberu)
        .field("cam", &SelectorManager::cam)
        .field("pressed", &SelectorManager::pressed)
        .field("TransformStartRot", &SelectorManager::TransformStartRot)
        .field("TransformStartPos", &SelectorManager::TransformStartPos)
        .field("MouseStartPos", &SelectorManager::MouseStartPos)
        .field("rot", &SelectorManager::rot)
        .field("Deltamouse", &SelectorManager::Deltamouse)
        .field("angle", &SelectorManager::angle)
        .field("distance", &SelectorManager::distance)
        .field("InitialPosCam", &SelectorManager::InitialPosCam)
        .field("current", &SelectorManager::current)
        .field("shop", &SelectorManager::shop)
        .field("TextState", &SelectorManager::TextState)
        .field("buyButton", &SelectorManager::buyButton)
        .field("selectButton", &SelectorManager::selectButton)
        .field("stickThreshold", &SelectorManager::stickThreshold)
        .operation("Pressed", &SelectorManager::Pressed)
        .operation("Purchase", &SelectorManager::Purchase)
        .operation("ResetPurchase", &SelectorManager::ResetPurchase)
        .operation("Select", &SelectorManager::Select)
        .operation("back", &SelectorManager::back)
        .operation("SwapMaterial", &SelectorManager::SwapMaterial)
        .operation("confirm", &SelectorManager::confirm)
        .operation("poChviliVypni", &SelectorManager::poChviliVypni);
}

Settings* SelectorManager::settings() const {
    return world().service<Settings>();
}

// Gives nullptr for an index out of range, an item that no longer exists and an item without an
// ItemsManager, so callers test only the result.
ItemsManager* SelectorManager::itemAt(int index) const {
    if (index < 0 || index >= itemCount()) return nullptr;
    SceneObject* o = Items[static_cast<std::size_t>(index)].get();
    return o ? o->getComponent<ItemsManager>() : nullptr;
}

// ---- start ----

void SelectorManager::start() {
    if (!circleS) circleS = Ref<SelectorEditor>(getComponent<SelectorEditor>());
    SelectorEditor* layout = circleS.get();
    if (layout) {
        // The items are made when the menu is created, so no saved layout holds them: lay them out once.
        if (layout->enabled()) layout->layout();
        // Copied after the layout step above, which fills Items and LinearVector.
        Items = layout->Items;
        linear = layout->LinearVector;
        // Half the radius is the spacing that SelectorEditor::place uses on a line: a Radius of 3
        // puts the items 1.5 apart, so item 2 stands at 3 along it.
        distance = layout->Radius * 0.5f;
    } else {
        world().log().error("SelectorManager on \"", object().name(),
                            "\": no SelectorEditor on its object; the items keep their places");
        for (SceneObject* child : carousel().children()) Items.emplace_back(child);
    }
    const int count = static_cast<int>(carousel().childCount());
    // The same whole-number division as in the layout, so that a turn of `angle` moves exactly one
    // item on: 7 items give 51 degrees in both places.
    if (count > 0) angle = static_cast<float>(360 / count);

    // A label set in the scene is kept; only an empty one is looked up by object name.
    auto label = [&](Ref<Text>& into, std::string_view name) {
        if (into) return;
        if (SceneObject* o = world().find(name)) into = Ref<Text>(o->getComponent<Text>());
    };
    label(TextSelectedName, "TextItemSelected");
    label(ItemData, "ItemData");
    // The name and data labels decide whether there is a text panel at all; without both, the
    // other labels are not looked up.
    if (TextSelectedName && ItemData) {
        label(ItemPrice, "ItemPrice");
        label(TextTotalCoins, "TotalCoins");
        label(TextLevel, "TextLevel");
        label(TextSelected, "ItemDataSelected");
        label(TextError, "ItemDataError");
        label(TextTypVyberu, "ItemDataVyber");
        label(TextState, "ItemState");
        UpdateValues();
        // UpdateValues has asked for a snap, but the carousel is put straight on its first place
        // below, so the request is dropped.
        pressed = false;
    } else {
        world().log().warning("TextGUI not found");
    }

    if (layout) {
        cam = layout->MenuCamera;
        // The editor sets item positions in the space of the carousel's parent. Left on, it would
        // put them back each frame and cancel the turning and sliding done here.
        layout->setEnabled(false);
    }
    if (Camera* c = cam.get()) InitialPosCam = c->transform().position();

    // The resting places are taken after the layout and before anything turns. A vanished item
    // still gets an entry, so that placements_ and Items share their indexes.
    placements_.clear();
    for (const ObjectRef& ref : Items) {
        const SceneObject* o = ref.get();
        placements_.push_back(o ? Placement{o->transform().localPosition(), o->transform().localRotation()}
                                : Placement{});
    }
    CheckLockItem();

    const int n = itemCount();
    if (n > 0) {
        if (layout && layout->Type == SelectorType::Linear) {
            // FirstItem counts from 1, so 3 means index 2. With a spacing of 1.5 along x, the
            // carousel then moves to x = -3, which brings that item to the middle.
            IndexSelected = wrapIndex(FirstItem - 1, n);
            carouselTransform().setLocalPosition(linear * distance * static_cast<float>(-IndexSelected));
        } else {
            carouselTransform().setLocalRotation(angleAxis(angle * static_cast<float>(FirstItem - 1), kUp));
        }
    }
    started_ = true;
}

void SelectorManager::onEnable() {
    if (!started_) {
        // Laid out as soon as the shop shows, so its first frame does not show the items heaped up.
        if (!circleS) circleS = Ref<SelectorEditor>(getComponent<SelectorEditor>());
        if (SelectorEditor* layout = circleS.get(); layout && layout->enabled()) layout->layout();
        return;
    }
    // Opened again: the slot being filled, the coins and the flags may have changed since.
    syncSlotFlags();
    // This also sets `pressed`, so the carousel settles on the selected item again if the shop was
    // closed in the middle of a snap.
    UpdateValues();
}

// ---- every frame ----

void SelectorManager::update() {
    const UiService* ui = world().service<UiService>();
    // A drag that began on the carousel continues while the pointer crosses the UI, so its release
    // is not missed. Keys are read at the end of the frame, so the step they make is eased to from
    // the next frame on.
    if (dragging_ || !ui || !ui->isPointerOverUi()) SelectbyClick();
    Selector();
    if (RotateItem) TurnTableItem(IndexSelected);
    if (FrameCamera) CameraFix();
    readKeys();
}

void SelectorManager::lateUpdate() {
    if (!backRequested_) return;
    // Cleared first, so one press leads to one call of back.
    backRequested_ = false;
    back();
}

// Presses are summed into `step` before anything moves, so left and right going down in the same
// frame cancel out.
void SelectorManager::readKeys() {
    const InputService* in = world().service<InputService>();
    if (!in) return;
    int step = 0;
    for (std::string_view key : {"left", "down", "a", "pad dpad left"})
        if (in->getKeyDown(key)) --step;
    for (std::string_view key : {"right", "up", "d", "pad dpad right"})
        if (in->getKeyDown(key)) ++step;
    // The stick through the "Horizontal" axis, which the arrow keys and A/D also feed: those step above.
    bool keyHeld = false;
    for (std::string_view key : {"left", "right", "a", "d"}) keyHeld = keyHeld || in->getKey(key);
    // While one of those keys is held the stick reads as 0, otherwise a single key press would
    // step twice.
    const float stick = keyHeld ? 0.0f : in->getAxisRaw("Horizontal");
    // Only the crossing of the threshold counts. With a threshold of 0.5, going from 0.2 to 0.7
    // steps once, and staying at 0.7 does nothing until the stick has come back below 0.5.
    if (stick >= stickThreshold && lastStick_ < stickThreshold) ++step;
    if (stick <= -stickThreshold && lastStick_ > -stickThreshold) --step;
    lastStick_ = stick;
    // Steps are taken one at a time because UpdateValues wraps the index after each: one step left
    // of item 0 lands on the last item.
    for (; step < 0; ++step) {
        --IndexSelected;
        UpdateValues();
    }
    for (; step > 0; --step) {
        ++IndexSelected;
        UpdateValues();
    }
    if (in->getKeyDown("return") || in->getKeyDown("space") || in->getKeyDown("pad a")) confirm();
    // Read after every update, so the main menu does not take the same press for a request to quit.
    if (in->backPressed() || in->getKeyDown("pad b")) backRequested_ = true;
}

// ---- pointer ----

void SelectorManager::SelectbyClick() {
    const InputService* in = world().service<InputService>();
    if (!in) return;
    const Vec2 pointer = in->pointerPosition();
    const bool down = in->pointerPressed();
    if (down) {
        const UiService* ui = world().service<UiService>();
        // Whether a drag starts is decided only on the press, so a press on a button never moves
        // the carousel, even if the pointer then slides off it.
        dragging_ = !(ui && ui->isPointerOverUi());
        if (!dragging_) return;
        // The drag is measured from these start values on each frame instead of being added up, so
        // the carousel follows the pointer without drift.
        MouseStartPos = Vec3(pointer, 0);
        TransformStartRot = carouselTransform().localEulerAngles();
        TransformStartPos = carouselTransform().localPosition();
    }
    if (!dragging_) return;
    // The release frame counts too: a pointer that moved as it let go has dragged.
    if (down || in->pointerHeld() || in->pointerReleased()) {
        Deltamouse = Vec2(MouseStartPos) - pointer;
        const bool line = circleS && circleS->Type == SelectorType::Linear;
        if (!line) {
            // The fixed time step serves as a constant factor, so the same pointer distance gives
            // the same angle at any frame rate. With a step of 0.02 and a DragSpeed of 20, 100
            // pixels to the left turn the carousel by 40 degrees.
            rot = Deltamouse.x * world().time().fixedDeltaTime * DragSpeed;
            carouselTransform().setLocalEulerAngles(TransformStartRot + Vec3(0, rot, 0));
        } else {
            const Vec3 direction = circleS->LinearVector;
            const float m = std::max(Deltamouse.x, Deltamouse.y);
            const float n = std::min(Deltamouse.x, Deltamouse.y);
            // Takes whichever of the two movements is larger in size and keeps its sign: for (30,
            // -50), m is 30 and n is -50, so d is -50.
            const float d = std::abs(n) > m ? n : m;
            Vec3 p = TransformStartPos + direction * (d * DragSpeed * -0.002f);
            // Where the carousel stands with its last item in the middle: 5 items spaced 1.5 apart
            // along x give x = -6. The drag is held between this point and 0, where the first item
            // is in the middle.
            const Vec3 end = linear * -(distance * static_cast<float>(itemCount() - 1));
            if (p.x < end.x || p.y < end.y || p.z < end.z) {
                p = end;
                IndexSelected = std::max(itemCount() - 1, 0);
            }
            if (p.x > 0 || p.y > 0 || p.z > 0) {
                p = Vec3(0);
                IndexSelected = 0;
            }
            carouselTransform().setLocalPosition(p);
        }
    }
    if (in->pointerReleased()) {
        dragging_ = false;
        // No movement at all makes a tap; a single pixel makes a drag. The offset is that of the
        // release frame, so a pointer that returns to its exact starting point also taps.
        if (Deltamouse == Vec2(0, 0))
            tapAt(pointer);
        else
            endDrag();
    }
}

// Finds the item under the pointer. A tap on an item that is not selected only brings it to the
// front; a tap on the selected one runs its Onclick action.
void SelectorManager::tapAt(Vec2 pointer) {
    const Camera* camera = cam.get() ? cam.get() : Camera::main(world());
    if (!camera) return;
    // The pointer counts pixels from the top; the camera from the bottom.
    const Ray ray =
        camera->screenPointToRay(Vec2(pointer.x, static_cast<float>(camera->screenHeight()) - pointer.y));
    SceneObject* hit = nullptr;
    if (PhysicsWorld* physics = world().service<PhysicsWorld>()) {
        RaycastHit h;
        if (physics->raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(),
                             LayerMask::all(), h))
            hit = &h.object();
    } else {
        hit = pickByBounds(Items, ray);
    }
    if (!hit) return;
    int i = 0;
    for (SceneObject* child : carousel().children()) {
        // SelectorEditor::equip puts the boxes on an item without children or on an item's direct
        // children, so the hit is either the item itself or one level below it.
        if (child == hit || child == hit->parent()) {
            if (IndexSelected != i) {
                IndexSelected = i;
                UpdateValues();
                return;
            }
            Action();
            // The texts are refreshed after the action, and the "Unlock First" message has to
            // follow, since UpdateValues writes the same label.
            UpdateValues();
            if (const ItemsManager* item = child->getComponent<ItemsManager>(); item && item->Locked)
                setItemData("Unlock First");
        }
        ++i;
    }
}

// Finds the item whose angle on the circle is nearest to the given yaw. An angle of 0 would put
// all items on the same spot, so the selection is then kept.
int SelectorManager::nearestOnCircle(float yawDegrees) const {
    const int n = itemCount();
    if (n == 0 || angle <= 0) return IndexSelected;
    int best = 0;
    float bestGap = std::numeric_limits<float>::max();
    for (int i = 0; i < n; ++i) {
        float gap = std::fmod(std::abs(yawDegrees - angle * static_cast<float>(i)), 360.0f);
        // Measures the shorter way round. With 4 items 90 degrees apart and a yaw of 350, item 0
        // is 350 away one way but 10 the other, and so beats item 3 at 80.
        gap = std::min(gap, 360.0f - gap);
        if (gap < bestGap) {
            bestGap = gap;
            best = i;
        }
    }
    return best;
}

// Turns the place where a drag ended into the nearest item and lets UpdateValues start the snap to
// it.
void SelectorManager::endDrag() {
    const int n = itemCount();
    if (n == 0) return;
    if (!circleS || circleS->Type == SelectorType::Circular) {
        IndexSelected = nearestOnCircle(carouselTransform().localEulerAngles().y);
    } else {
        // The index is read along the line's largest component, which avoids dividing by a zero
        // one.
        int axis = 0;
        if (linear.y >= linear.x && linear.y >= linear.z) axis = 1;
        if (linear.z >= linear.x && linear.z >= linear.y) axis = 2;
        const float ratio = carouselTransform().localPosition()[axis] / linear[axis];
        // With a spacing of 1.5, a position of -4 along x gives 4 / 1.5 = 2.67 and so item 3. A
        // ratio of 0 keeps IndexSelected, which SelectbyClick has set to 0 when the drag ran past
        // the start of the line.
        if (ratio != 0 && !std::isnan(ratio) && distance != 0)
            IndexSelected = wrapIndex(nearest(std::abs(ratio) / distance), n);
    }
    UpdateValues();
}

// ---- snap, turntable, camera ----

void SelectorManager::Selector() {
    // Does nothing unless UpdateValues asked for a snap, and waits while the pointer is held so
    // that it does not pull against a drag.
    if (!pressed) return;
    if (const InputService* in = world().service<InputService>(); in && in->pointerHeld()) return;
    Transform& t = carouselTransform();
    if (!circleS || circleS->Type == SelectorType::Circular) {
        // Item i stands i * angle degrees round the circle, and the same yaw of the carousel
        // brings it to the front: with 4 items, item 3 needs 270 degrees.
        const Quat target = angleAxis(angle * static_cast<float>(IndexSelected), kUp);
        // The share of the remaining way covered in this frame: 0.02 s at a speed of 5 gives a
        // tenth. The clamp stops a long frame from shooting past the target.
        const float f = std::clamp(world().time().deltaTime * SelectionSpeed, 0.0f, 1.0f);
        Quat from = t.localRotation();
        // A quaternion and its negative are the same rotation; flipping the sign makes the blend
        // take the shorter way round.
        if (glm::dot(from, target) < 0) from = -from;
        t.setLocalRotation(glm::normalize(glm::mix(from, target, f)));
        // Each step covers only a part of what is left, so the end is reached by setting the
        // target once it is close enough. That also ends the snap.
        if (angleBetween(t.localRotation(), target) < 0.05f) {
            t.setLocalRotation(target);
            pressed = false;
        }
    } else {
        const Vec3 target = linear * distance * static_cast<float>(-IndexSelected);
        const float f = std::clamp(world().time().fixedDeltaTime * SelectionSpeed, 0.0f, 1.0f);
        t.setLocalPosition(lerp(t.localPosition(), target, f));
        const Vec3 d = glm::abs(t.localPosition() - target);
        if (d.x < 0.05f && d.y < 0.05f && d.z < 0.05f) {
            t.setLocalPosition(target);
            pressed = false;
        }
    }
}

// Puts the item that was on the turntable back on the place recorded in start. The place is local,
// so it holds however the carousel has turned since; a turning_ of -1 means there is nothing to
// put back.
void SelectorManager::restoreFront() {
    if (turning_ < 0 || turning_ >= static_cast<int>(placements_.size())) return;
    if (SceneObject* o = Items[static_cast<std::size_t>(turning_)].get()) {
        const Placement& p = placements_[static_cast<std::size_t>(turning_)];
        o->transform().setLocalPosition(p.position);
        o->transform().setLocalRotation(p.rotation);
    }
    turning_ = -1;
}

void SelectorManager::TurnTableItem(int index) {
    // When another item comes to the front, the previous one is first put back, so it does not
    // stay half turned in the row.
    if (index != turning_) restoreFront();
    ItemsManager* item = itemAt(index);
    const Renderer* renderer = item ? item->ItemMesh() : nullptr;
    if (!renderer) return;
    turning_ = index;
    // The item turns about the middle of what it draws, not about its own origin, so its position
    // has to swing round that point together with its rotation.
    const Vec3 pivot = renderer->bounds().center();
    // Normalizing a zero vector would give NaN, so an unset axis becomes straight up.
    const Vec3 axis = glm::length(RotationVector) > 1e-6f ? glm::normalize(RotationVector) : kUp;
    // The factor of 10 makes a RotationItem of 2 turn by 20 degrees a second.
    const Quat turn = angleAxis(RotationItem * world().time().deltaTime * 10.0f, axis);
    Transform& t = item->transform();
    t.setPositionAndRotation(pivot + turn * (t.position() - pivot), turn * t.rotation());
}

// Shifts the camera along x by the difference in height between the first item and the front one:
// heights of 1 and 2 give (1 - 2) * -1.5 = 1.5. The target starts from InitialPosCam and not from
// the present position, so the shifts do not add up.
void SelectorManager::CameraFix() {
    Camera* camera = cam.get();
    const ItemsManager* first = itemAt(0);
    const ItemsManager* front = current.get();
    if (!camera || !first || !front) return;
    const Vec3 target(InitialPosCam.x + (first->BoundingBox().y - front->BoundingBox().y) * -1.5f,
                      InitialPosCam.y, InitialPosCam.z);
    const float f = std::clamp(world().time().deltaTime * 5.0f, 0.0f, 1.0f);
    camera->transform().setPosition(lerp(camera->transform().position(), target, f));
}

// ---- looks ----

void SelectorManager::CheckLockItem() {
    // Locked items are given LockMaterial, if one is set. An unlocked item changes only if it
    // still wears LockMaterial, so a material the player picked stays.
    for (const ObjectRef& ref : Items) {
        SceneObject* o = ref.get();
        ItemsManager* item = o ? o->getComponent<ItemsManager>() : nullptr;
        Renderer* mesh = item ? item->ItemMesh() : nullptr;
        if (!mesh) continue;
        if (!item->Locked) {
            if (mesh->sharedMaterial() == LockMaterial && !item->Materials.empty()) {
                const int shown = item->materialSelected;
                // A selected number outside the item's list falls back to its first material.
                const bool inList = shown >= 0 && shown < static_cast<int>(item->Materials.size());
                mesh->setMaterial(item->Materials[inList ? static_cast<std::size_t>(shown) : 0]);
            }
        } else if (!LockMaterial.empty()) {
            mesh->setMaterial(LockMaterial);
        }
    }
    showLocks();
}

// Only direct children named "Lock" are switched. They show for locked items and also for owned
// ones that are not available.
void SelectorManager::showLocks() {
    for (const ObjectRef& ref : Items) {
        SceneObject* o = ref.get();
        const ItemsManager* item = o ? o->getComponent<ItemsManager>() : nullptr;
        if (!item) continue;
        for (SceneObject* child : o->children())
            if (child->name() == "Lock") child->setActive(item->Locked || !item->available);
    }
}

void SelectorManager::SwapMaterial(bool up) {
    ItemsManager* item = itemAt(IndexSelected);
    // A locked item keeps its material, since a swap would replace the locked look.
    if (!item || item->Locked) return;
    item->SetNewMaterial(up);
}

// ---- texts ----

void SelectorManager::setItemData(const std::string& text) {
    setText(ItemData, text);
}

// Every change of the selection ends here. The index may come in one step outside the range and is
// wrapped, so 5 of 5 items becomes 0 and -1 becomes 4; then `current`, the texts and the buttons
// are set from the front item.
void SelectorManager::UpdateValues() {
    pressed = true;
    const int n = itemCount();
    if (IndexSelected >= n) IndexSelected = 0;
    if (IndexSelected < 0) IndexSelected = std::max(n - 1, 0);
    SceneObject* front = n > 0 ? Items[static_cast<std::size_t>(IndexSelected)].get() : nullptr;
    Settings* s = settings();
    const GameManager* gm = GlobalVariables.get();
    const int level = gm ? gm->Level : 0;

    if (front) setText(TextSelectedName, front->name());
    setText(TextLevel, cat("LVL ", level));
    // The coins shown come from the settings, while Purchase checks gm->Coins, so a new amount has
    // to be stored before this runs for it to appear.
    if (s) setText(TextTotalCoins, cat("$", s->getInt(kMoney)));
    current = Ref<ItemsManager>(front ? front->getComponent<ItemsManager>() : nullptr);
    const ItemsManager* item = current.get();

    if (s) {
        // The stored number of the slot being filled, 0 to 2; any other value leaves the label as
        // it was.
        switch (s->getInt(kZmacklytlacitko)) {
            case 0:
                setText(TextTypVyberu, "SELECT FIRST WEAPON");
                break;
            case 1:
                setText(TextTypVyberu, "SELECT SECOND WEAPON");
                break;
            case 2:
                setText(TextTypVyberu, "SELECT THIRD WEAPON");
                break;
            default:
                break;
        }
    }
    // Without an ItemsManager on the front object only the general labels change; the item labels
    // and both buttons keep their last state.
    if (!item) return;
    // The flags are those last written by syncSlotFlags. If more than one is set, the earliest
    // slot is named.
    setText(TextSelected, item->first    ? "First Weapon"
                          : item->second ? "Second Weapon"
                          : item->third  ? "Third Weapon"
                                         : "");
    if (!item->available)
        setItemData("Not available");
    else if (level < item->AvailableAtLvl && item->Locked)
        setItemData(cat("Available at level ", item->AvailableAtLvl));
    else
        setItemData(item->ItemData);
    // An owned item gets an empty text, which clears the price of the item shown before it.
    setText(ItemPrice, item->Locked ? cat("Price $", item->value) : std::string());
    if (!item->available)
        setText(TextState, "NOT AVAILABLE");
    else if (item->Locked)
        setText(TextState, cat("LOCKED  \xC2\xB7  LEVEL ", item->AvailableAtLvl));
    else
        setText(TextState, "OWNED");
    // At most one of the two buttons shows, and neither does for an item that is not available.
    if (SceneObject* b = buyButton.get()) b->setActive(item->Locked && item->available);
    if (SceneObject* b = selectButton.get()) b->setActive(!item->Locked && item->available);
}

void SelectorManager::poChviliVypni() {
    // Clears the refusal text; Select schedules this three seconds after showing it.
    setText(TextError, "");
}

// ---- acting on the front item ----

bool SelectorManager::isLocked() const {
    // With no item at the front this is false, so confirm goes on to Select, which returns without
    // doing anything.
    const ItemsManager* item = itemAt(IndexSelected);
    return item && item->Locked;
}

void SelectorManager::Pressed(bool next) {
    // May leave the range by one; UpdateValues wraps it.
    IndexSelected += next ? 1 : -1;
    UpdateValues();
}

void SelectorManager::Action() {
    ItemsManager* item = itemAt(IndexSelected);
    switch (Onclick) {
        case ActionOnCLick::ChangeMaterial:
            SwapMaterial(true);
            break;
        case ActionOnCLick::PlayAnimation:
            if (item && !item->Locked)
                if (auto* animator = item->object().getComponentInChildren<Animator>()) {
                    // The item's own animation takes precedence over the shared AnimToPlay and
                    // blends in over a longer time.
                    if (item->CustomAnimation.empty())
                        animator->crossFade(AnimToPlay, 0.05f);
                    else
                        animator->crossFade(item->CustomAnimation, 0.2f);
                }
            break;
        case ActionOnCLick::SelectSelected:
            Select();
            break;
    }
}

// One key serves both purposes: it buys a locked item and selects an owned one, so a newly bought
// item takes a second press to be selected.
void SelectorManager::confirm() {
    if (isLocked())
        Purchase();
    else
        Select();
}

void SelectorManager::Purchase() {
    ItemsManager* item = itemAt(IndexSelected);
    GameManager* gm = GlobalVariables.get();
    if (!item) return;
    if (!gm) {
        world().log().error("SelectorManager on \"", object().name(),
                            "\": GlobalVariables is not set; nothing can be bought");
        return;
    }
    if (!item->available) {
        setItemData("Not available");
        return;
    }
    // A purchase needs enough coins, a locked item and a high enough level, all at once; a price
    // equal to the coins held is accepted.
    if (gm->Coins >= item->value && item->Locked && gm->Level >= item->AvailableAtLvl) {
        if (Settings* s = settings()) s->setInt(itemKey(IndexSelected), 1);
        // Unlocked before showLocks and UpdateValues run, because both read this flag to hide the
        // lock and to swap the buy button for the select button.
        item->Locked = false;
        item->SetNewMaterial(true);
        gm->Purchase(item->value);
        showLocks();
        UpdateValues();
        return;
    }
    // An owned item is owned, whatever the coins held.
    if (!item->Locked)
        setItemData("Already Owned");
    else if (gm->Level < item->AvailableAtLvl)
        setItemData("Low level");
    else
        setItemData("Not enough coins");
}

// The GameManager is reset first, since the loop compares each item with the level that remains
// after it. At level 1, an item available at level 2 is locked again, while one available at level
// 1 keeps its flag.
void SelectorManager::ResetPurchase() {
    GameManager* gm = GlobalVariables.get();
    if (!gm) return;
    gm->ResetPurshase();
    for (const ObjectRef& ref : Items) {
        SceneObject* o = ref.get();
        if (ItemsManager* item = o ? o->getComponent<ItemsManager>() : nullptr;
            item && item->AvailableAtLvl > gm->Level)
            item->Locked = true;
    }
    CheckLockItem();
    UpdateValues();
}

// Puts the front item into the slot that is being filled and closes the shop. Each refusal leaves
// the shop open and the stored slots as they were.
void SelectorManager::Select() {
    ItemsManager* item = itemAt(IndexSelected);
    if (!item) return;
    if (item->Locked) {
        setItemData("Unlock first");
        return;
    }
    if (!item->available) {
        setItemData("Not available");
        return;
    }
    Settings* s = settings();
    if (!s) return;
    std::string_view target, other1, other2;
    // The slot number picks the key to write and the two others to search for the same item; an
    // unknown number ends the call with nothing stored.
    switch (s->getInt(kZmacklytlacitko)) {
        case 0:
            target = kFirstWeapon, other1 = kSecondWeapon, other2 = kThirdWeapon;
            break;
        case 1:
            target = kSecondWeapon, other1 = kFirstWeapon, other2 = kThirdWeapon;
            break;
        case 2:
            target = kThirdWeapon, other1 = kFirstWeapon, other2 = kSecondWeapon;
            break;
        default:
            return;
    }
    auto slotName = [](std::string_view key) {
        return key == kFirstWeapon ? "first" : key == kSecondWeapon ? "second" : "third";
    };
    // An item may fill only one slot. If item 4 is the first weapon, choosing it as the second is
    // refused, but choosing it again as the first goes through, as the target slot itself is not
    // compared.
    std::string_view holder;
    if (s->getInt(other1) == IndexSelected)
        holder = other1;
    else if (s->getInt(other2) == IndexSelected)
        holder = other2;
    if (!holder.empty()) {
        if (auto* sound = getComponent<AudioSource>()) sound->play();
        setText(TextError, cat("Already selected as ", slotName(holder), " weapon"));
        // A repeated refusal starts the three seconds anew: with refusals at 0 s and 2 s the text
        // is cleared at 5 s, not at 3 s.
        cancelInvoke("poChviliVypni");
        invoke("poChviliVypni", 3);
        return;
    }
    // Stored before dalsiVeci, which reads the slots back from the settings to set the items'
    // flags.
    s->setInt(target, IndexSelected);
    dalsiVeci();
}

// Sets the three flags of each item anew from the stored slots, so an item that has lost its slot
// loses its flag as well.
void SelectorManager::syncSlotFlags() {
    const Settings* s = settings();
    if (!s) return;
    const int first = s->getInt(kFirstWeapon), second = s->getInt(kSecondWeapon),
              third = s->getInt(kThirdWeapon);
    for (int i = 0; i < itemCount(); ++i)
        if (ItemsManager* item = itemAt(i)) {
            item->first = first == i;
            item->second = second == i;
            item->third = third == i;
        }
}

void SelectorManager::closeShop() {
    // The turned item is put back while the shop is still active, so it stands on its place when
    // the shop opens again.
    restoreFront();
    // Without a shop object set, this component's own object is switched off instead.
    SceneObject* o = shop.get() ? shop.get() : &object();
    o->setActive(false);
}

// Finishes a successful selection. Items is indexed without a range check here, so it relies on
// Select having found an item at IndexSelected.
void SelectorManager::dalsiVeci() {
    syncSlotFlags();
    if (GameManager* gm = GlobalVariables.get()) {
        gm->vypniDino();
        if (SceneObject* o = Items[static_cast<std::size_t>(IndexSelected)].get())
            gm->ItemSelected = ObjectRef(o);
    }
    closeShop();
}

// Leaves the shop without storing a selection and brings the main menu back. From the keys it is
// reached through lateUpdate, not directly.
void SelectorManager::back() {
    closeShop();
    if (SceneObject* m = Menu.get()) m->setActive(true);
    if (SceneObject* canvas = world().find("CanvasSelector")) canvas->setActive(false);
    if (GameManager* gm = GlobalVariables.get()) gm->vypniDino();
}

}  // namespace pavouk
