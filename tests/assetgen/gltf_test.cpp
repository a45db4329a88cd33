// Bodies and clips: valid glTF by the Khronos validator, the Bip01 bones the player looks
// up, skin weights that sum to one, natural height and scale rule, and looping clips with
// keys for every bone.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <tiny_gltf.h>
#pragma GCC diagnostic pop

#include "tests/assetgen/image_io.h"
#include "tools/assetgen/asset_table.h"

using namespace assetgen_test;

namespace {

bool keep_image_bytes(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
                      void*) {
    return true;
}

tinygltf::Model load(const std::string& rel) {
    tinygltf::Model m;
    tinygltf::TinyGLTF io;
    io.SetImageLoader(keep_image_bytes, nullptr);
    std::string err, warn;
    EXPECT_TRUE(io.LoadBinaryFromFile(&m, &err, &warn, project_path(rel))) << rel << ": " << err;
    return m;
}

template <class T>
const T* data_of(const tinygltf::Model& m, int accessor) {
    const tinygltf::Accessor& a = m.accessors[accessor];
    const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
    return reinterpret_cast<const T*>(m.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset);
}

int node_named(const tinygltf::Model& m, const std::string& n) {
    for (size_t i = 0; i < m.nodes.size(); ++i)
        if (m.nodes[i].name == n) return static_cast<int>(i);
    return -1;
}

std::vector<std::string> required_bones() {
    std::vector<std::string> b = {"Bip01 Pelvis", "Bip01 Spine", "Bip01 Spine1", "Bip01 Neck", "Bip01 Head"};
    for (std::string side : {"L", "R"}) {
        for (std::string part : {"Clavicle", "UpperArm", "Forearm", "Hand", "Thigh", "Calf", "Foot", "Toe0"})
            b.push_back("Bip01 " + side + " " + part);
        for (int f = 0; f < 5; ++f)
            for (std::string seg : {"", "1", "2"}) b.push_back("Bip01 " + side + " Finger" + std::to_string(f) + seg);
    }
    return b;
}

}  // namespace

TEST(GltfFiles, KhronosValidatorFindsNoErrors) {
    std::string validator = project_path("node_modules/gltf-validator/package.json");
    if (!std::filesystem::exists(validator))
        GTEST_SKIP() << "gltf-validator is not installed: npm install --no-save gltf-validator";
    std::string cmd = "node " + project_path("tests/assetgen/validate_glb.js") + " " + project_path("");
    for (auto b : jz::assetgen::BODY_NAMES) cmd += " " + project_path("assets/cast/" + std::string(b) + ".glb");
    for (auto c : jz::assetgen::CLIP_NAMES) cmd += " " + project_path("assets/anim/" + std::string(c) + ".glb");
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    int rc = pclose(p);
    EXPECT_EQ(rc, 0) << out;
}

TEST(GltfBodies, BonesWeightsTexturesAndHeight) {
    for (auto name : jz::assetgen::BODY_NAMES) {
        SCOPED_TRACE(std::string(name));
        tinygltf::Model m = load("assets/cast/" + std::string(name) + ".glb");
        ASSERT_EQ(m.skins.size(), 1u);
        std::set<std::string> joints;
        for (int j : m.skins[0].joints) joints.insert(m.nodes[j].name);
        for (const std::string& b : required_bones()) EXPECT_TRUE(joints.count(b)) << "missing bone " << b;

        // The head's rest offset from the neck has no y part: the game's scale rule keeps 1.
        const tinygltf::Node& head = m.nodes[node_named(m, "Bip01 Head")];
        ASSERT_EQ(head.translation.size(), 3u);
        EXPECT_LT(std::fabs(head.translation[1]), 0.01);
        EXPECT_GT(head.translation[0], 0.05);

        ASSERT_EQ(m.meshes.size(), 1u);
        const tinygltf::Primitive& prim = m.meshes[0].primitives[0];
        int wacc = prim.attributes.at("WEIGHTS_0"), pacc = prim.attributes.at("POSITION");
        const glm::vec4* w = data_of<glm::vec4>(m, wacc);
        for (size_t i = 0; i < m.accessors[wacc].count; ++i)
            ASSERT_NEAR(w[i].x + w[i].y + w[i].z + w[i].w, 1.0f, 1e-5f) << "vertex " << i;
        double top = m.accessors[pacc].maxValues[1], bottom = m.accessors[pacc].minValues[1];
        EXPECT_NEAR(top - bottom, 1.75, 0.12) << "a body stands about 1.8 m tall";
        EXPECT_NEAR(bottom, 0.0, 0.02) << "feet on the ground";

        // Head and body pictures (JPEG) and one hair surface with an opacity picture (PNG).
        std::set<std::string> images;
        for (const tinygltf::Image& im : m.images) images.insert(im.name + "|" + im.mimeType);
        EXPECT_TRUE(images.count(std::string(name) + "_head|image/jpeg"));
        EXPECT_TRUE(images.count(std::string(name) + "_body|image/jpeg"));
        EXPECT_TRUE(images.count(std::string(name) + "_hair_opacity|image/png"));
        bool masked = false;
        for (const tinygltf::Material& mat : m.materials) masked |= mat.alphaMode == "MASK";
        EXPECT_TRUE(masked);
    }
}

TEST(GltfClips, LoopingClipsWithKeysForEveryBone) {
    struct Case {
        const char* name;
        double length;
    };
    for (Case c : {Case{"idle", 4.0}, Case{"walk", 34.0 / 30}, Case{"run", 22.0 / 30}}) {
        SCOPED_TRACE(c.name);
        tinygltf::Model m = load(std::string("assets/anim/") + c.name + ".glb");
        ASSERT_GE(m.animations.size(), 1u);
        const tinygltf::Animation& a = m.animations[0];
        std::set<std::string> rotated, moved;
        for (const tinygltf::AnimationChannel& ch : a.channels) {
            const std::string& bone = m.nodes[ch.target_node].name;
            const tinygltf::AnimationSampler& s = a.samplers[ch.sampler];
            const tinygltf::Accessor& in = m.accessors[s.input];
            EXPECT_NEAR(in.maxValues[0], c.length, 1e-4);
            EXPECT_EQ(in.count, static_cast<size_t>(std::lround(c.length * 30)) + 1);
            (ch.target_path == "rotation" ? rotated : moved).insert(bone);
            if (ch.target_path == "rotation") {
                // The last key repeats the first, so the cycle loops without a jump.
                const glm::vec4* q = data_of<glm::vec4>(m, s.output);
                EXPECT_GT(std::fabs(glm::dot(q[0], q[in.count - 1])), 0.9995f) << bone;
            }
        }
        for (const std::string& b : required_bones()) {
            EXPECT_TRUE(rotated.count(b)) << "no rotation keys for " << b;
            EXPECT_TRUE(moved.count(b)) << "no translation keys for " << b;
        }
    }
}
