/*
 * Folds the state of a running world into one 64-bit number, feeding it in a fixed order: the
 * clock, the random generator, the scene name, then object after object with its components.
 * Component fields go through hashField(), which picks the bytes by the field's described type and
 * calls itself for lists and records. Everything ends in StateHash::bytes(), where each step
 * builds on the one before, so adding or reordering a call changes the result for the same world.
 */
#include "scene/state_hash.h"

#include "core/component.h"
#include "core/world.h"

namespace pavouk {
namespace {

// Objects enter by name, as a pointer would differ from run to run. A null reference adds a marker
// text, so it still counts in the digest.
void hashObjectName(const SceneObject* o, StateHash& h) {
    if (!o) {
        h.text("<none>");
        return;
    }
    h.text(o->name());
}

void hashField(const FieldType& type, const void* field, StateHash& h) {
    switch (type.kind) {
        case FieldKind::Bool:
            // The casts to 64 bits choose the integer overload of number(); a plain bool or int
            // would be ambiguous between it and the float one.
            h.number(static_cast<std::uint64_t>(*static_cast<const bool*>(field)));
            break;
        case FieldKind::Int:
            // Negative values are sign-extended: -1 enters as 64 one bits.
            h.number(static_cast<std::uint64_t>(*static_cast<const int*>(field)));
            break;
        case FieldKind::Float:
            h.number(*static_cast<const float*>(field));
            break;
        case FieldKind::String:
            h.text(*static_cast<const std::string*>(field));
            break;
        case FieldKind::Vec2:
            h.bytes(field, sizeof(Vec2));
            break;
        case FieldKind::Vec3:
            h.bytes(field, sizeof(Vec3));
            break;
        case FieldKind::Vec4:
            h.bytes(field, sizeof(Vec4));
            break;
        case FieldKind::Quat:
            h.bytes(field, sizeof(Quat));
            break;
        case FieldKind::Enum:
            h.number(static_cast<std::uint64_t>(type.getEnum(field)));
            break;
        case FieldKind::ObjectRef:
            hashObjectName(static_cast<const ObjectRef*>(field)->get(), h);
            break;
        case FieldKind::ComponentRef: {
            // A set reference adds its owner's name and then the component's type name; an empty
            // one adds just the marker.
            const Component* c = type.getComponent(field);
            hashObjectName(c ? &c->object() : nullptr, h);
            if (c) h.text(c->type().name);
            break;
        }
        case FieldKind::AssetRef:
            h.text(static_cast<const AssetRef*>(field)->path);
            break;
        case FieldKind::TemplateRef:
            h.text(static_cast<const TemplateRef*>(field)->path);
            break;
        case FieldKind::LayerMask:
            h.number(static_cast<std::uint64_t>(static_cast<const LayerMask*>(field)->bits));
            break;
        case FieldKind::List: {
            // The list accessors take a mutable list; they only read here.
            void* list = const_cast<void*>(field);
            const std::size_t n = type.listSize(list);
            // The length goes in first so that neighbouring lists cannot run together: [1,2],[3]
            // and [1],[2,3] would otherwise feed the same bytes.
            h.number(static_cast<std::uint64_t>(n));
            for (std::size_t i = 0; i < n; ++i) hashField(*type.element, type.listAt(list, i), h);
            break;
        }
        case FieldKind::Record:
            for (const RecordFieldInfo& f : type.record->fields)
                hashField(*f.type, f.address(const_cast<void*>(field)), h);
            break;
    }
}

}  // namespace

void StateHash::bytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    // Xor first, then multiply, wrapping modulo 2^64; the other order would be a different hash. A
    // size of 0 leaves the digest as it was.
    for (std::size_t i = 0; i < size; ++i) {
        h_ ^= p[i];
        h_ *= 1099511628211ull;
    }
}

void StateHash::text(std::string_view s) {
    // Without the length, "ab" followed by "c" would hash like "a" followed by "bc".
    number(static_cast<std::uint64_t>(s.size()));
    bytes(s.data(), s.size());
}

void StateHash::vector(const Vec3& v) {
    bytes(&v, sizeof v);
}

void hashWorldState(const World& world, StateHash& h) {
    const Time& t = world.time();
    h.number(t.time);
    h.number(t.unscaledTime);
    h.number(t.timeScale);
    h.number(t.fixedTime);
    h.number(static_cast<std::uint64_t>(t.frameCount));
    // The generator's next draw stands for its state (drawn from a copy: the run goes on untouched).
    Random random = const_cast<World&>(world).random();
    h.number(random.next());
    h.text(world.sceneName());
    h.number(static_cast<std::uint64_t>(world.objectCount()));
    world.forEachObject([&](SceneObject& o) {
        h.text(o.name());
        h.text(o.tag());
        h.number(static_cast<std::uint64_t>(o.layer()));
        h.number(static_cast<std::uint64_t>(o.activeSelf()));
        const Transform& tr = o.transform();
        h.vector(tr.localPosition());
        h.bytes(&tr.localRotation(), sizeof(Quat));
        h.vector(tr.localScale());
        for (const auto& c : o.components()) {
            h.text(c->type().name);
            h.number(static_cast<std::uint64_t>(c->enabled()));
            for (const FieldInfo& f : c->type().fields) hashField(*f.type, f.address(*c), h);
        }
    });
}

}  // namespace pavouk
