// The one glTF accessor reader that meshes and animation clips share: interleaved rows, normalised
// integers, and every way an accessor can point outside its data.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "mesh/gltf_accessor.h"

namespace pavouk {
namespace {

/// One buffer of interleaved rows: a float VEC3 then a normalised unsigned short pair and a signed
/// byte, 3 + 2 + 1 components in 12 + 4 + 1 bytes, padded to a 20-byte stride.
tinygltf::Model interleaved() {
    tinygltf::Model model;
    tinygltf::Buffer buffer;
    // Each value here is a sum of a few powers of two, so it is stored exactly in a float and the
    // tests can compare it as a double without a tolerance.
    const float positions[3][3] = {{1, 2, 3}, {-4, 5.5f, 6}, {7, 8, -9.25f}};
    // The pairs cover both ends of the range, 0 and 65535, and 32768, which lies just above the
    // middle.
    const std::uint16_t shorts[3][2] = {{0, 65535}, {32768, 1}, {65535, 0}};
    const std::int8_t bytes[3] = {127, -128, 0};
    // resize fills with zeros, so the three padding bytes at the end of each row are 0.
    buffer.data.resize(3 * 20);
    for (int row = 0; row < 3; ++row) {
        // Row 1 starts at byte 20, its shorts at 32 and its signed byte at 36. The three rows end
        // at byte 60.
        std::memcpy(&buffer.data[static_cast<std::size_t>(row * 20)], positions[row], 12);
        std::memcpy(&buffer.data[static_cast<std::size_t>(row * 20 + 12)], shorts[row], 4);
        std::memcpy(&buffer.data[static_cast<std::size_t>(row * 20 + 16)], &bytes[row], 1);
    }
    // push_back stores a copy, so the rows have to be filled in before this line. The local buffer
    // is read once more below, for its size.
    model.buffers.push_back(buffer);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteLength = buffer.data.size();
    view.byteStride = 20;
    model.bufferViews.push_back(view);
    // The order of the add calls fixes the accessor indices the tests use: 0 floats, 1 normalised
    // shorts, 2 signed bytes, 3 the same shorts as plain integers.
    const auto add = [&](int type, int componentType, std::size_t offset, bool normalized) {
        tinygltf::Accessor a;
        a.bufferView = 0;
        a.byteOffset = offset;
        a.type = type;
        a.componentType = componentType;
        a.normalized = normalized;
        a.count = 3;
        model.accessors.push_back(a);
    };
    add(TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, 0, false);
    add(TINYGLTF_TYPE_VEC2, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 12, true);
    add(TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_BYTE, 16, true);
    add(TINYGLTF_TYPE_VEC2, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 12, false);
    return model;
}

TEST(GltfAccessor, ReadsInterleavedRowsAndNormalisedIntegers) {
    const tinygltf::Model model = interleaved();
    const GltfAccessor floats(model, 0, "positions");
    ASSERT_EQ(floats.count(), 3u);
    ASSERT_EQ(floats.components(), 3);
    EXPECT_TRUE(floats.isFloat());
    EXPECT_DOUBLE_EQ(floats.get(1, 1), 5.5);
    // Row 2, component 2 sits at byte 2 * 20 + 8 = 48. A reader that ignored the stride would look
    // at 2 * 12 + 8 = 32, among the shorts of row 1.
    EXPECT_DOUBLE_EQ(floats.get(2, 2), -9.25);

    const GltfAccessor shorts(model, 1, "weights");
    EXPECT_FALSE(shorts.isFloat());
    EXPECT_DOUBLE_EQ(shorts.get(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(shorts.get(0, 1), 1.0);
    // 32768 / 65535 is about 0.500008, hence a tolerance where the two ends of the range are
    // compared as exact doubles.
    EXPECT_NEAR(shorts.get(1, 0), 0.5, 1e-4);

    const GltfAccessor bytes(model, 2, "signs");
    EXPECT_DOUBLE_EQ(bytes.get(0, 0), 1.0);
    // Dividing by 127 gives -128 / 127, about -1.008, so the clamp is what brings it to -1.
    EXPECT_DOUBLE_EQ(bytes.get(1, 0), -1.0) << "-128 clamps to -1, as glTF asks";

    const GltfAccessor raw(model, 3, "indices");
    EXPECT_DOUBLE_EQ(raw.get(1, 0), 32768.0) << "integers that are not normalised keep their value";
}

TEST(GltfAccessor, RefusesWhatWouldReadOutsideItsData) {
    // The three range cases miss by known amounts in 60 bytes of data: a fourth float row needs 3
    // * 20 + 12 = 72, the signed bytes moved to offset 20 end at 20 + 40 + 1 = 61, and the last
    // view claims 61.
    const struct {
        const char* name;
        std::function<void(tinygltf::Model&)> damage;
        int index;
        const char* message;
    } cases[] = {
        {"no such accessor", [](tinygltf::Model&) {}, 9, "clip refers to accessor 9, which does not exist"},
        {"negative index", [](tinygltf::Model&) {}, -1, "refers to accessor -1"},
        {"sparse", [](tinygltf::Model& m) { m.accessors[0].sparse.isSparse = true; }, 0, "sparse accessors"},
        {"no view", [](tinygltf::Model& m) { m.accessors[0].bufferView = 4; }, 0, "has no valid buffer view"},
        {"no buffer", [](tinygltf::Model& m) { m.bufferViews[0].buffer = 2; }, 0, "has no valid buffer"},
        {"matrix type", [](tinygltf::Model& m) { m.accessors[0].type = TINYGLTF_TYPE_MAT4; }, 0,
         "unknown type"},
        {"double floats", [](tinygltf::Model& m) { m.accessors[0].componentType = 5130; }, 0, "unknown type"},
        {"one row too many", [](tinygltf::Model& m) { m.accessors[0].count = 4; }, 0, "reaches past the end"},
        {"offset past the view", [](tinygltf::Model& m) { m.accessors[2].byteOffset = 20; }, 2,
         "reaches past"},
        {"view longer than buffer", [](tinygltf::Model& m) { m.bufferViews[0].byteLength = 61; }, 0,
         "reaches past"},
    };
    for (const auto& c : cases) {
        // A fresh model for each case keeps one case's damage out of the next.
        tinygltf::Model model = interleaved();
        c.damage(model);
        try {
            // No value is read: the constructor itself has to throw, before get could touch the
            // data.
            GltfAccessor accessor(model, c.index, "clip");
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const GltfFault& f) {
            EXPECT_NE(f.what.find(c.message), std::string::npos) << c.name << ": " << f.what;
            // rfind with position 0 matches only at the very start, so this is a prefix test.
            EXPECT_EQ(f.what.rfind("clip", 0), 0u) << c.name << ": the fault starts with what was read";
        }
    }
}

}  // namespace
}  // namespace pavouk
