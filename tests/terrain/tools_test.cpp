// The offline tools: the biome map picture and its statistics, the normals audit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/assets/image.h"
#include "engine/render/mesh.h"
#include "engine/render/nodes.h"
#include "terrain/mesh_audit.h"
#include "tools/biomemap/biome_stats.h"

namespace jz {
namespace {

// A status of -1 survives only if the shell could not be started, so a check for 0 also catches a
// tool that never ran.
struct ToolRun {
  std::string out;
  int status = -1;
};

// The workspace reaches the tool through its environment, and 2>&1 folds its error output into the
// same text, so a failed check that prints r.out shows both.
ToolRun run_tool(const std::string& name, const std::string& workspace) {
  std::string cmd =
      "JAZIRA_WORKSPACE=" + workspace + " " + std::string(JAZIRA_BUILD_DIR) + "/" + name + " 2>&1";
  ToolRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  // Reads until the pipe is empty before pclose, so a tool that prints more than one buffer is
  // neither blocked nor cut off. The buffer has no terminating zero, hence the append by length.
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  // This is a wait status, not the bare exit code: 0 still means a normal exit with 0, but an exit
  // code of 1 shows up as 256 on Linux.
  r.status = pclose(p);
  return r;
}

// Keeps the order of the output, which the checks by index rely on. A prefix further along a line
// does not count.
std::vector<std::string> lines_starting(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) out.push_back(line);
  return out;
}

TEST(BiomeMapTool, WritesTheMapAndEveryStatistic) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  std::string ws =
      (std::filesystem::temp_directory_path() / ("jz_bm_" + std::to_string(::getpid()))).string();
  // With any leftover folder gone, a map that loads below must come from this run.
  std::filesystem::remove_all(ws);
  ToolRun r = run_tool("jazira-biomemap", ws);
  ASSERT_EQ(r.status, 0) << r.out;

  std::optional<eng::Image> map = eng::Image::load(ws + "/shots/biomemap.png");
  ASSERT_TRUE(map);
  EXPECT_EQ(map->width(), 180);
  EXPECT_EQ(map->height(), 180);
  // PNG stores whole numbers per channel, so 0.1 may not come back exactly; the corners get a
  // tolerance of 0.01.
  glm::vec4 ocean(0.1f, 0.28f, 0.62f, 1.0f);
  for (auto [x, y] : {std::pair{0, 0}, {179, 0}, {0, 179}, {179, 179}})
    EXPECT_NEAR(glm::distance(map->get_pixel(x, y), ocean), 0.0f, 0.01f) << x << "," << y;
  // The centre mark is red.
  EXPECT_EQ(map->get_pixel(89, 89), glm::vec4(1, 0, 0, 1));

  // Two groups share this prefix: five radius lines, then five share lines.
  auto radii = lines_starting(r.out, "BIOME ");
  ASSERT_EQ(radii.size(), 10u);
  for (int b = 0; b < 5; ++b) EXPECT_NE(radii[size_t(b)].find("inscribed_radius_m="), std::string::npos);
  double share = 0.0;
  for (int b = 5; b < 10; ++b) {
    const std::string& l = radii[size_t(b)];
    auto eq = l.find(" = ");
    ASSERT_NE(eq, std::string::npos) << l;
    // Skips the three characters of " = "; stod then stops at the percent sign.
    share += std::stod(l.substr(eq + 3));
    EXPECT_NE(l.find("% of the sampled map"), std::string::npos);
  }
  // The slack of 0.3 allows each of the five printed shares a rounding error of 0.06.
  EXPECT_NEAR(share, 100.0, 0.3);
  EXPECT_EQ(lines_starting(r.out, "FTEST f=").size(), 1u);
  ASSERT_EQ(lines_starting(r.out, "RAW bn(100,100)=").size(), 1u);
  // Index 0 exists because the line asserted just above also starts with "RAW ".
  EXPECT_NE(lines_starting(r.out, "RAW ")[0].find(" period=512 seed=20261292 oct=2"), std::string::npos);
  ASSERT_EQ(lines_starting(r.out, "FIELD n=").size(), 1u);
  for (const char* k : {" min=", " p30=", " p50=", " p65=", " p85=", " max="})
    EXPECT_NE(lines_starting(r.out, "FIELD ")[0].find(k), std::string::npos) << k;
  EXPECT_EQ(lines_starting(r.out, "--- heights around the snow probe point (403,-328)").size(), 1u);
  auto rows = lines_starting(r.out, "z=");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].rfind("z=-328 : ", 0), 0u);
  EXPECT_EQ(std::count(rows[0].begin(), rows[0].end(), '('), 9);
  auto radial = lines_starting(r.out, "RADIAL dir=");
  ASSERT_EQ(radial.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const char* dirs[] = {"+x", "+z", "-x", "-z"};
    EXPECT_EQ(radial[i].rfind(std::string("RADIAL dir=") + dirs[i] + " : 0m=", 0), 0u) << radial[i];
  }
  // A failed ASSERT returns before this, so the folder then stays behind.
  std::filesystem::remove_all(ws);
}

TEST(NormalsTool, HealthyTerrainPrintsOnlyDone) {
  ToolRun r = run_tool("jazira-normals", "/tmp");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(lines_starting(r.out, "NORMALS_DONE").size(), 1u);
  EXPECT_TRUE(lines_starting(r.out, "MESH ").empty()) << r.out;
  // Two blocks of 49 make 98 chunks; the bound tolerates up to 8 fewer.
  EXPECT_GE(lines_starting(r.out, "CHUNK ").size(), 90u);  // two 7 x 7 blocks
}

TEST(MeshAudit, CountsBrokenNormalsAndTangents) {
  eng::Node root("root");
  auto* good = root.add(std::make_unique<eng::MeshInstance>("Good"));
  good->mesh = eng::make_box({1, 1, 1});
  auto* bad = root.add(std::make_unique<eng::MeshInstance>("Bad"));
  eng::MeshArrays a;
  a.positions = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {2, 0, 0}, {3, 0, 0}, {2, 0, 1}};
  // Vertex 1 is exactly zero and vertex 3, at 1e-8, is short enough to count as zero too, giving
  // zero_n=2. The NaN of vertex 2 goes to nan_n alone.
  a.normals = {{0, 1, 0}, {0, 0, 0}, {0, NAN, 0}, {0, 1e-8f, 0}, {0, 1, 0}, {0, 1, 0}};
  // Tangents have one counter for both faults: vertex 1 has a zero direction despite its w of 1,
  // and vertex 3 is NaN, so zero_t=2.
  a.tangents = {{1, 0, 0, 1}, {0, 0, 0, 1}, {1, 0, 0, 1}, {NAN, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
  auto mesh = std::make_shared<eng::Mesh>();
  mesh->add_surface(a);
  bad->mesh = mesh;
  auto* holder = root.add(std::make_unique<eng::Node>("Holder"));
  holder->add(std::make_unique<eng::MeshInstance>("Empty"));

  auto audits = audit_meshes(&root);
  // The instance without a mesh gets no entry, and the two others come in tree order.
  ASSERT_EQ(audits.size(), 2u);
  EXPECT_FALSE(audits[0].broken());
  const MeshAudit& b = audits[1];
  EXPECT_EQ(b.path, "root/Bad");
  EXPECT_EQ(b.total, 6u);
  EXPECT_EQ(b.zero_n, 2u);
  EXPECT_EQ(b.nan_n, 1u);
  EXPECT_EQ(b.zero_t, 2u);
  ASSERT_EQ(b.at.size(), 2u);
  EXPECT_EQ(b.line().rfind("MESH root/Bad surf=1 total=6 zero_n=2 nan_n=1 zero_t=2 at=", 0), 0u) << b.line();
}

TEST(BiomeStats, InscribedSteps) {
  const int W = 9;
  std::vector<int> grid(W * W, 0);
  for (int y = 2; y <= 6; ++y)
    for (int x = 2; x <= 6; ++x) grid[size_t(y * W + x)] = 1;  // a 5 x 5 block of code 1
  // The block's middle cell (4,4) is 3 steps from the nearest cell of another code, at x=1 or x=7.
  EXPECT_EQ(biomemap::inscribed_steps(grid, W, W, 1), 3);
  EXPECT_EQ(biomemap::inscribed_steps(grid, W, W, 4), 0);  // absent
  std::vector<int> full(W * W, 2);
  EXPECT_EQ(biomemap::inscribed_steps(full, W, W, 2), 0);  // covers everything
  // Ocean ring: the deepest ocean cell is a corner, 4 steps from the block.
  EXPECT_EQ(biomemap::inscribed_steps(grid, W, W, 0), 4);
}

}  // namespace
}  // namespace jz
