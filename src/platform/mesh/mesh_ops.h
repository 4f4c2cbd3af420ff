#pragma once
// Operations on MeshData shared by the generators, the recipe reader and the glTF loader.

#include <string>

#include "mesh/mesh_data.h"

namespace pavouk {

/// Bounds of all positions; zero bounds at the origin for a mesh without positions.
[[nodiscard]] Bounds computeBounds(const MeshData& mesh);

/// The axis-aligned box around `local` after transforming it by `m` (its eight corners).
[[nodiscard]] Bounds transformBounds(const Bounds& local, const Mat4& m);

/// Appends `src` transformed by `m` to `dst`; normals follow the inverse transpose. A negative
/// determinant (mirroring) reverses the winding so the outside stays outside. Missing attributes
/// are filled (normals computed, uvs zero, colors white) when the other side has them.
void appendMesh(MeshData& dst, const MeshData& src, const Mat4& m);

/// Multiplies every vertex color by `tint` (adds white colors first when there are none).
void tintMesh(MeshData& mesh, const Vec4& tint);

/// Smooth normals: each vertex gets the area-weighted mean of its triangles' normals.
void computeNormals(MeshData& mesh);

/// Unshares vertices so that every triangle has its own face normal (a faceted look).
void makeFlatShaded(MeshData& mesh);

/// Merges vertices whose every attribute is identical (faceting and merging leave many), so the
/// GPU transforms each corner once.
void weldVertices(MeshData& mesh);

/// Reverses the winding of every triangle.
void reverseWinding(MeshData& mesh);

/// Checks the invariants of MeshData: indices in threes and in range, attribute counts matching the
/// positions, finite positions. Returns an empty string when valid, else what is wrong.
[[nodiscard]] std::string validateMesh(const MeshData& mesh);

/// A unit cube (centred on the origin) in one flat color: the stand-in for a mesh that failed to load.
[[nodiscard]] MeshData makeFallbackMesh();

}  // namespace pavouk
