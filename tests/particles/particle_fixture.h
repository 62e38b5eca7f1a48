// A running scene, a folder of property lists written by the test (and the shipped fixtures
// behind it), and ways to read an emitter's particles back from the frame's draw list.
#pragma once


#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "engine/files.h"
#include "engine/particles.h"
#include "engine/random.h"
#include "support/engine_test.h"
#include "support/pictures.h"
#include "support/scratch_folder.h"

namespace particletest {

// One drawn particle, as the renderer would see it.
struct Quad {
    engine::Vec2 centre;
    float side = 0;
    float clockwiseTurn = 0;  // degrees
    engine::Vertex corner;    // the lower-left vertex (colour, alpha)
};

class ParticleTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::files::setSearchPaths({scratch.path().string(), PARTICLE_TEST_DATA_DIR});
        engine::TextureCache::shared().add("dot.png", enginetest::solidTexture("dot.png", 4, 4));
        engine::random::setSeed(7);
        scene = runEmptyScene();
    }

    void write(const std::string& name, const std::string& text) { scratch.write(name, text); }

    // Writes `name`: the numeric keys given, as <real>s, and the texture "dot.png".
    void writePlist(const std::string& name, const std::vector<std::pair<std::string, double>>& keys) {
        std::string body;
        for (const auto& [key, value] : keys)
            body += "<key>" + key + "</key><real>" + std::to_string(value) + "</real>\n";
        write(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n" + body +
                        "<key>textureFileName</key><string>dot.png</string>\n</dict></plist>\n");
    }

    // An emitter of `file` placed at `position` in `parent` (the scene when null).
    engine::ParticleSystem* emitter(const std::string& file, engine::Vec2 position = {384, 512},
                                    engine::Node* parent = nullptr) {
        engine::ParticleSystem* e = engine::ParticleSystem::create(file);
        e->setPosition(position);
        (parent ? parent : scene)->addChild(e);
        return e;
    }

    // Runs frames until `e` holds `count` particles (at most `limit` frames).
    void framesUntilCount(const engine::ParticleSystem* e, int count, int limit = 600) {
        for (int i = 0; i < limit && e->getParticleCount() != count; ++i) frame();
        ASSERT_EQ(e->getParticleCount(), count);
    }

    // The draw commands of `e` in the last frame's draw list.
    std::vector<engine::DrawCommand> commandsOf(const engine::ParticleSystem* e) const {
        std::vector<engine::DrawCommand> out;
        for (const auto& c : director->drawList().commands())
            if (c.node == e) out.push_back(c);
        return out;
    }

    // The particles of `e` as drawn in the last frame, in draw order.
    std::vector<Quad> quadsOf(const engine::ParticleSystem* e) const {
        std::vector<Quad> out;
        const auto& vertices = director->drawList().vertices();
        for (const auto& c : commandsOf(e))
            for (std::uint32_t i = c.firstVertex; i < c.firstVertex + c.vertexCount; i += 4) {
                const engine::Vertex& ll = vertices[i];
                const engine::Vertex& lr = vertices[i + 1];
                const engine::Vertex& ur = vertices[i + 3];
                const engine::Vec2 edge = lr.position - ll.position;
                Quad q;
                q.centre = (ll.position + ur.position) / 2;
                q.side = edge.length();
                q.clockwiseTurn = -std::atan2(edge.y, edge.x) * 180.0f / std::numbers::pi_v<float>;
                q.corner = ll;
                out.push_back(q);
            }
        return out;
    }

    testsupport::ScratchFolder scratch{"particles"};
    engine::Scene* scene = nullptr;
};

}  // namespace particletest
