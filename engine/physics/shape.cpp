/*
 * Builds collision shapes on Bullet from plain sizes and point lists. Bad input is clamped or
 * dropped instead of failing, so the make functions return a Shape in each case, though one
 * without a Bullet shape when no usable triangle or point is left; callers find that out by a null
 * bt() or bt_convex(). Primitives and hulls own all their data, while a triangle mesh also carries
 * the arrays that Bullet reads in place.
 */
#include "engine/physics/shape.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/memory.h"

namespace eng {

namespace {

// Margin of hulls, which Bullet adds around their points; small so rays hit the surface.
constexpr float HULL_MARGIN = 0.001f;
constexpr float MIN_SIZE = 0.001f;

btVector3 to_bt(const glm::vec3& v) { return {v.x, v.y, v.z}; }

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float positive(float v, const char* what) {
  // Zero, negative, NaN and infinite sizes all fail this test and become MIN_SIZE, as does a small
  // positive one such as 0.0005.
  if (std::isfinite(v) && v >= MIN_SIZE) return v;
  log("PHYSICS bad shape size ", what, "=", v, " using ", MIN_SIZE);
  return MIN_SIZE;
}

}  // namespace

// Bullet keeps raw pointers to array and, through it, into both vectors. They must not grow once
// the mesh is registered, and the struct must stay at its address; handing over the unique_ptr
// keeps it there.
struct Shape::MeshData {
  std::vector<btVector3> vertices;
  std::vector<int> indices;
  btTriangleIndexVertexArray array;
  MemoryCharge charge;  // the arrays and the shape's tree over them
};

Shape::Shape(Kind kind, std::unique_ptr<btCollisionShape> bt, std::unique_ptr<MeshData> mesh)
    : kind_(kind), mesh_(std::move(mesh)), bt_(std::move(bt)) {}

// Defined here because destroying the members needs the full MeshData and Bullet types, which the
// header only declares.
Shape::~Shape() = default;

// Asks the Bullet shape and not kind_: an empty hull has is_convex() true yet gives null here.
btConvexShape* Shape::bt_convex() const {
  if (!bt_ || !bt_->isConvex()) return nullptr;
  return static_cast<btConvexShape*>(bt_.get());
}

int Shape::triangle_count() const { return mesh_ ? static_cast<int>(mesh_->indices.size() / 3) : 0; }

std::shared_ptr<Shape> make_box_shape(glm::vec3 half_extents) {
  btVector3 h(positive(half_extents.x, "box.x"), positive(half_extents.y, "box.y"),
              positive(half_extents.z, "box.z"));
  // These are half extents. With 0.5, 0.02 and 0.5 the margin below becomes 0.01, half the
  // thinnest; from 0.08 upward the cap of 0.04 holds.
  auto bt = std::make_unique<btBoxShape>(h);
  // Bullet keeps the box's margin inside its extents; a thin box needs a thinner margin.
  bt->setMargin(std::min(0.04f, 0.5f * std::min({h.x(), h.y(), h.z()})));
  return std::make_shared<Shape>(Shape::Kind::Box, std::move(bt));
}

std::shared_ptr<Shape> make_sphere_shape(float radius) {
  return std::make_shared<Shape>(Shape::Kind::Sphere,
                                 std::make_unique<btSphereShape>(positive(radius, "sphere.r")));
}

std::shared_ptr<Shape> make_cylinder_shape(float radius, float height) {
  float r = positive(radius, "cylinder.r");
  float h = positive(height, "cylinder.h");
  // Bullet takes half extents here as well, so the full height is halved.
  auto bt = std::make_unique<btCylinderShape>(btVector3(r, 0.5f * h, r));
  bt->setMargin(std::min(0.04f, 0.5f * std::min(r, 0.5f * h)));
  return std::make_shared<Shape>(Shape::Kind::Cylinder, std::move(bt));
}

std::shared_ptr<Shape> make_capsule_shape(float radius, float height) {
  float r = positive(radius, "capsule.r");
  float h = positive(height, "capsule.h");
  if (h < 2.0f * r) {
    log("PHYSICS capsule height ", h, " below its diameter, using ", 2.0f * r);
    h = 2.0f * r;
  }
  // Bullet wants the distance between the cap centres: radius 0.4 and height 1.8 give 1.0. A
  // height of just two radii gives 0, a sphere.
  return std::make_shared<Shape>(Shape::Kind::Capsule, std::make_unique<btCapsuleShape>(r, h - 2.0f * r));
}

std::shared_ptr<Shape> make_concave_shape(const std::vector<glm::vec3>& triangle_vertices) {
  auto mesh = std::make_unique<Shape::MeshData>();
  // Rounds down to whole triangles: 8 vertices leave 6.
  size_t usable = triangle_vertices.size() - triangle_vertices.size() % 3;
  if (usable != triangle_vertices.size())
    log("PHYSICS concave shape vertex count ", triangle_vertices.size(),
        " not a multiple of 3, dropping the rest");
  mesh->vertices.reserve(usable);
  mesh->indices.reserve(usable);
  size_t dropped = 0;
  for (size_t i = 0; i < usable; i += 3) {
    const glm::vec3& a = triangle_vertices[i];
    const glm::vec3& b = triangle_vertices[i + 1];
    const glm::vec3& c = triangle_vertices[i + 2];
    // One bad corner drops the whole triangle, so the corners kept stay in groups of three.
    if (!finite(a) || !finite(b) || !finite(c)) {
      ++dropped;
      continue;
    }
    for (const glm::vec3* v : {&a, &b, &c}) {
      // The index is taken before the vertex is added, so it names that vertex. Corners are not
      // merged, and the indices simply run 0, 1, 2 and on.
      mesh->indices.push_back(static_cast<int>(mesh->vertices.size()));
      mesh->vertices.push_back(to_bt(*v));
    }
  }
  if (dropped) log("PHYSICS concave shape dropped ", dropped, " triangles with non-finite corners");
  if (mesh->indices.empty()) {
    log("PHYSICS concave shape has no triangles; it collides with nothing");
    return std::make_shared<Shape>(Shape::Kind::Concave, nullptr);
  }
  // Filled only now that both vectors have their final size, since it stores pointers into them.
  btIndexedMesh part;
  part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
  part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
  part.m_triangleIndexStride = 3 * sizeof(int);
  part.m_numVertices = static_cast<int>(mesh->vertices.size());
  part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
  // btVector3 holds a fourth, unused float, so the step is its full size and not three floats.
  part.m_vertexStride = sizeof(btVector3);
  part.m_indexType = PHY_INTEGER;
  part.m_vertexType = PHY_FLOAT;
  mesh->array.addIndexedMesh(part, PHY_INTEGER);
  auto bt = std::make_unique<btBvhTriangleMeshShape>(&mesh->array, true);
  constexpr size_t BVH_BYTES_PER_TRIANGLE = 32;  // two quantized tree nodes
  // One triangle is charged 3 * 16 + 3 * 4 + 32 = 92 bytes.
  mesh->charge = MemoryCharge(MemKind::Collision, mesh->vertices.size() * sizeof(btVector3) +
                                                      mesh->indices.size() * sizeof(int) +
                                                      size_t(part.m_numTriangles) * BVH_BYTES_PER_TRIANGLE);
  return std::make_shared<Shape>(Shape::Kind::Concave, std::move(bt), std::move(mesh));
}

std::shared_ptr<Shape> make_convex_hull_shape(const std::vector<glm::vec3>& points) {
  auto bt = std::make_unique<btConvexHullShape>();
  // Points that are not finite are skipped without a log line. Passing false puts off the bounds
  // update, which is then done once after the loop.
  for (const glm::vec3& p : points)
    if (finite(p)) bt->addPoint(to_bt(p), false);
  if (bt->getNumPoints() == 0) {
    log("PHYSICS convex hull without points; it collides with nothing");
    return std::make_shared<Shape>(Shape::Kind::ConvexHull, nullptr);
  }
  bt->recalcLocalAabb();
  bt->setMargin(HULL_MARGIN);
  return std::make_shared<Shape>(Shape::Kind::ConvexHull, std::move(bt));
}

}  // namespace eng
