#include "menu/selector_editor.h"

#include <cmath>

#include "menu/items_manager.h"
#include "physics/colliders.h"
#include "render/camera.h"
#include "render/mesh_renderer.h"

namespace pavouk {

namespace {

/// The point of an item that the layout puts on its place: the middle of what it draws.
Vec3 referencePoint(const SceneObject& child) {
    if (const auto* own = child.getComponent<MeshRenderer>()) return own->bounds().center();
    // A shop item draws through a model child; its middle, not the grip, belongs on the circle.
    if (const auto* item = child.getComponent<ItemsManager>())
        if (const Renderer* r = item->ItemMesh()) return r->bounds().center();
    return child.transform().position();
}

/// A box collider around what `o` draws, so that a tap can find it.
void addFittedBox(SceneObject& o) {
    auto& box = o.addComponent<BoxCollider>();
    if (const auto* mesh = o.getComponent<MeshRenderer>()) {
        const Bounds b = mesh->localBounds();
        if (b.size() != Vec3(0)) {
            box.center = b.center();
            box.size = b.size();
        }
    }
}

}  // namespace

void SelectorEditor::storageInArray() {
    Items.clear();
    for (SceneObject* child : object().children()) Items.emplace_back(child);
}

void SelectorEditor::start() {
    if (enabled()) storageInArray();
}

void SelectorEditor::update() {
    layout();
}

Vec3 SelectorEditor::place(int index) const {
    const float i = static_cast<float>(index);
    if (Type == SelectorType::Linear) return LinearVector * (i * Radius * 0.5f);
    const float a = glm::radians(i * angle);
    return {std::cos(a) * Radius, 0, std::sin(a) * Radius};
}

void SelectorEditor::layout() {
    LinearVector = {LinearX, LinearY, LinearZ};
    const auto& children = object().children();
    const int count = static_cast<int>(children.size());
    if (count > 0) angle = static_cast<float>(360 / count);  // whole degrees: 23 items sit 15 apart

    const SceneObject* parent = object().parent();
    auto toWorld = [&](const Vec3& p) { return parent ? parent->transform().transformPoint(p) : p; };
    const Quat parentTurn = parent ? parent->transform().rotation() : identityRotation();
    for (int i = 0; i < count; ++i) {
        SceneObject& child = *children[static_cast<std::size_t>(i)];
        Transform& t = child.transform();
        if (faceOutward && Type == SelectorType::Circular)
            t.setLocalRotation(eulerToQuat({0, -static_cast<float>(i) * angle, 0}));
        const Vec3 target = toWorld(place(i));
        t.setPosition(target + (t.position() - referencePoint(child)));
    }

    if (Camera* camera = MenuCamera.get()) {
        const Vec3 local = Vec3(CameraOffset, object().transform().localPosition().y, 0) + CameraPosition;
        camera->transform().setPositionAndRotation(
            toWorld(local), parentTurn * eulerToQuat(Vec3(0, -90, 0) + CameraRotation));
    }

    // Items made after the start (the shop's come from the catalogue) are equipped too, not only a
    // list that changed length.
    bool differs = Items.size() != children.size();
    for (std::size_t i = 0; i < children.size() && !differs; ++i) differs = Items[i].get() != children[i];
    if (differs) storageInArray();
    equip();
}

void SelectorEditor::equip() {
    for (SceneObject* child : object().children()) {
        if (!child->getComponent<ItemsManager>()) child->addComponent<ItemsManager>();
        if (child->childCount() == 0) {
            if (!child->getComponent<Collider>()) addFittedBox(*child);
            continue;
        }
        for (SceneObject* part : child->children())
            if (part->getComponent<Renderer>() && !part->getComponent<Collider>()) addFittedBox(*part);
    }
}

}  // namespace pavouk
