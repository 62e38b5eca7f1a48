// The particle emitters, as XML property lists in the common particle-designer format, and
// the small textures they use. "New_Event_Complete.plist" carries its texture inside
// (textureImageData: base64 of a gzip-compressed PNG); the others name a texture file.
#include "assets.h"
#include "canvas.h"

extern "C" {
#include <libavutil/base64.h>
}
#include <zlib.h>

#include <charconv>
#include <cmath>
#include <map>

namespace artgen {
namespace {

// One emitter description; every standard key is present, 0 unless set.
class Emitter {
public:
    // Writes the defaults, so a builder sets just what differs. maxParticles, emitterType and
    // textureFileName get no default here, so every builder has to set them itself.
    Emitter() {
        for (const char* key :
             {"angle", "angleVariance", "duration", "finishParticleSize", "finishParticleSizeVariance",
              "gravityx", "gravityy", "maxRadius", "maxRadiusVariance", "minRadius", "minRadiusVariance",
              "particleLifespan", "particleLifespanVariance", "radialAccelVariance", "radialAcceleration",
              "rotatePerSecond", "rotatePerSecondVariance", "rotationEnd", "rotationEndVariance",
              "rotationStart", "rotationStartVariance", "sourcePositionVariancex", "sourcePositionVariancey",
              "sourcePositionx", "sourcePositiony", "speed", "speedVariance", "startParticleSize",
              "startParticleSizeVariance", "tangentialAccelVariance", "tangentialAcceleration"}) {
            real(key, 0);
        }
        for (const char* part : {"startColor", "finishColor", "startColorVariance", "finishColorVariance"})
            colour(part, 0, 0, 0, 0);
        // Ordinary alpha blending is the default. The additive emitters replace the destination
        // factor alone and keep this source factor, so their light is still weighted by alpha.
        integer("blendFuncSource", 770);       // GL_SRC_ALPHA
        integer("blendFuncDestination", 771);  // GL_ONE_MINUS_SRC_ALPHA
    }

    // The setters return the emitter so that calls chain. Assigning through the map replaces an
    // earlier entry, which is how a builder overrides a default without writing a key twice.
    Emitter& real(const std::string& key, double value) {
        char text[32];
        // Gives the shortest text that reads back as the same double, whatever the locale: 0.95
        // becomes "0.95". No terminating zero is written, so the string is built from the range up
        // to `end`.
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        entries_[key] = "<real>" + std::string(text, end) + "</real>";
        return *this;
    }
    Emitter& integer(const std::string& key, int value) {
        entries_[key] = "<integer>" + std::to_string(value) + "</integer>";
        return *this;
    }
    // The value goes into the XML unescaped, so it must not contain "<" or "&". File names and
    // base64 text meet this.
    Emitter& string(const std::string& key, const std::string& value) {
        entries_[key] = "<string>" + value + "</string>";
        return *this;
    }
    // `part` is "startColor", "finishColor", "startColorVariance" or "finishColorVariance".
    Emitter& colour(const std::string& part, double r, double g, double b, double a) {
        // Expands one colour into four real entries, such as startColorRed to startColorAlpha,
        // with components on a 0 to 1 scale.
        real(part + "Red", r).real(part + "Green", g).real(part + "Blue", b).real(part + "Alpha", a);
        return *this;
    }

    // Walks the map in key order, so the order in which a builder calls the setters has no effect
    // on the text.
    std::string xml() const {
        std::string out =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
            "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n<dict>\n";
        for (const auto& [key, value] : entries_) out += "\t<key>" + key + "</key>\n\t" + value + "\n";
        return out + "</dict>\n</plist>\n";
    }

private:
    std::map<std::string, std::string> entries_;  // sorted keys, as the designer writes them
};

// Compresses in a single pass and returns an empty string on failure, which the caller has to test
// for.
std::string gzip(const std::string& data) {
    z_stream stream{};
    // 15 + 16: a gzip wrapper (no name, no time stamp) around a full-window deflate stream.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound gives the worst-case size for these settings, so one deflate call with Z_FINISH
    // has room to complete. It must come after deflateInit2, whose settings it reads.
    std::string out(deflateBound(&stream, data.size()) + 32, '\0');
    // zlib's next_in may be declared without const, hence the cast; deflate just reads the input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    // Z_STREAM_END means that all input was consumed and the gzip trailer written. With another
    // status the output would be a truncated stream, so it is dropped.
    return status == Z_STREAM_END ? out : std::string{};
}

std::string base64(const std::string& data) {
    // The macro counts four characters for every three bytes begun, plus a terminating zero: 4
    // bytes give 9, cut to 8 below. Empty input gives an empty result, so a failure in gzip()
    // carries through to the caller.
    std::string out(AV_BASE64_SIZE(data.size()), '\0');
    if (!av_base64_encode(out.data(), static_cast<int>(out.size()),
                          reinterpret_cast<const uint8_t*>(data.data()), static_cast<int>(data.size())))
        return {};
    out.resize(out.size() - 1);  // the terminating zero
    return out;
}

// A soft round spot: white (or tinted) in the middle, fading to transparent at the rim.
std::string softSpot(int size, Colour c, double centreAlpha) {
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double r = size / 2.0;
    cairo_pattern_t* p = cairo_pattern_create_radial(r, r, 0, r, r, r);
    // The colour is the same at all three stops and alpha alone falls, so the rim doesn't darken.
    // With size 64 and centreAlpha 0.8, alpha is 0.4 at radius 16 and 0 at 32. The corners lie
    // beyond the last stop and stay transparent.
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, centreAlpha);
    cairo_pattern_add_color_stop_rgba(p, 0.5, c.r, c.g, c.b, centreAlpha * 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    return canvas.png();
}

std::string star() {
    Canvas canvas(32, 32);
    cairo_t* cr = canvas.cr();
    cairo_move_to(cr, 16, 1);
    // Ten steps of 36 degrees from the top tip, with odd steps on the inner radius 6 and even ones
    // on the outer radius 15, make five points. Step 10 lands on the starting point again.
    for (int k = 1; k <= 10; ++k) {
        const double a = -kPi / 2 + k * kPi / 5;
        const double r = k % 2 ? 6 : 15;
        cairo_line_to(cr, 16 + r * std::cos(a), 16 + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    return canvas.png();
}

constexpr int kAdditive = 1;  // GL_ONE as the destination factor: glows add up

// A slow swirl of large soft spots over the whole screen, never ending.
std::string backgroundShine() {
    Emitter e;
    // Type 1 is the format's radial mode, where particles move from maxRadius to minRadius while
    // turning about the source. A duration of -1 means endless.
    e.integer("maxParticles", 50).integer("emitterType", 1).real("duration", -1);
    e.real("particleLifespan", 6).real("particleLifespanVariance", 2);
    e.real("angle", 0).real("angleVariance", 360);
    e.real("maxRadius", 380).real("maxRadiusVariance", 60).real("minRadius", 20);
    // Over an average life of 6 s a spot turns about 72 degrees.
    e.real("rotatePerSecond", 12).real("rotatePerSecondVariance", 6);
    e.real("startParticleSize", 90).real("startParticleSizeVariance", 40);
    e.real("finishParticleSize", 30).real("finishParticleSizeVariance", 10);
    // Alpha starts between 0.14 and 0.30. It is kept low because overlapping spots add up under
    // additive blending and would soon burn out to white.
    e.colour("startColor", 1, 0.95, 0.85, 0.22).colour("startColorVariance", 0, 0.05, 0.1, 0.08);
    e.colour("finishColor", 1, 0.85, 0.95, 0);
    e.integer("blendFuncDestination", kAdditive);
    e.string("textureFileName", "particle_glow.png");
    return e.xml();
}

// A burst of golden stars for 0.6 s, falling away under gravity.
std::string celebration() {
    Emitter e;
    // Type 0 is the gravity mode, which uses speed and acceleration. Emission stops after 0.6 s,
    // but the last stars can live 1.3 s more, so the effect lasts up to about 1.9 s.
    e.integer("maxParticles", 120).integer("emitterType", 0).real("duration", 0.6);
    e.real("particleLifespan", 1.0).real("particleLifespanVariance", 0.3);
    e.real("angle", 90).real("angleVariance", 180);
    e.real("speed", 240).real("speedVariance", 80);
    e.real("gravityx", 0).real("gravityy", -220);
    e.real("tangentialAccelVariance", 40);
    e.real("startParticleSize", 30).real("startParticleSizeVariance", 12);
    e.real("finishParticleSize", 6).real("finishParticleSizeVariance", 4);
    // From 0 to 360 degrees on average, so a typical star makes one full turn in its life; the
    // variances range from no turn to two.
    e.real("rotationStartVariance", 180).real("rotationEnd", 360).real("rotationEndVariance", 180);
    e.colour("startColor", 1, 0.85, 0.3, 1).colour("startColorVariance", 0.3, 0.3, 0.5, 0);
    e.colour("finishColor", 1, 0.5, 0.8, 0);
    e.integer("blendFuncDestination", kAdditive);
    // No file: the texture travels inside the description.
    const std::string texture = base64(gzip(star()));
    // An empty texture means that compression or encoding failed. The whole description is then
    // given up as an empty string instead of being written without its image.
    if (texture.empty()) return {};
    e.string("textureFileName", "").string("textureImageData", texture);
    return e.xml();
}

// Water falling straight down from the shower head, never ending.
std::string showerSpray() {
    Emitter e;
    e.integer("maxParticles", 160).integer("emitterType", 0).real("duration", -1);
    e.real("particleLifespan", 0.7).real("particleLifespanVariance", 0.15);
    e.real("angle", 270).real("angleVariance", 10);
    e.real("speed", 300).real("speedVariance", 50);
    // Gravity adds to the downward speed: an average drop covers 300 * 0.7 + 500 * 0.7 * 0.7 / 2,
    // about 332 units, in its life. Change speed, gravity and lifespan together to keep that
    // length.
    e.real("gravityx", 0).real("gravityy", -500);
    e.real("sourcePositionVariancex", 14).real("sourcePositionVariancey", 4);
    e.real("startParticleSize", 12).real("startParticleSizeVariance", 4);
    e.real("finishParticleSize", 7).real("finishParticleSizeVariance", 3);
    e.colour("startColor", 0.7, 0.88, 1, 0.9).colour("startColorVariance", 0.1, 0.05, 0, 0.1);
    e.colour("finishColor", 0.6, 0.8, 1, 0.25);
    e.string("textureFileName", "particle_water.png");
    return e.xml();
}

// Puffs rising and spreading from the steamer's nozzle, never ending.
std::string steam() {
    Emitter e;
    e.integer("maxParticles", 60).integer("emitterType", 0).real("duration", -1);
    e.real("particleLifespan", 1.8).real("particleLifespanVariance", 0.5);
    e.real("angle", 90).real("angleVariance", 25);
    e.real("speed", 70).real("speedVariance", 25);
    // Positive gravity points up here, so the puffs speed up as they rise, by about 166 units in
    // an average life.
    e.real("gravityx", 0).real("gravityy", 25);
    e.real("tangentialAccelVariance", 30);
    e.real("sourcePositionVariancex", 12).real("sourcePositionVariancey", 4);
    e.real("startParticleSize", 26).real("startParticleSizeVariance", 8);
    // Puffs grow from about 26 to 90 while alpha falls to 0, so they thin out instead of vanishing
    // at full size.
    e.real("finishParticleSize", 90).real("finishParticleSizeVariance", 25);
    e.real("rotationStartVariance", 180).real("rotationEnd", 90).real("rotationEndVariance", 90);
    e.colour("startColor", 1, 1, 1, 0.45).colour("startColorVariance", 0, 0, 0, 0.1);
    e.colour("finishColor", 1, 1, 1, 0);
    e.string("textureFileName", "particle_steam.png");
    return e.xml();
}

}  // namespace

// Stores a file name with the function that makes its contents; nothing is drawn or compressed
// during this call. The three PNG names must match the textureFileName values set in the builders
// above.
void addParticles(Catalogue& out) {
    out.push_back({"bgshine.plist", backgroundShine});
    out.push_back({"New_Event_Complete.plist", celebration});
    out.push_back({"shower.plist", showerSpray});
    out.push_back({"steamWave.plist", steam});
    out.push_back({"particle_glow.png", [] { return softSpot(64, {1, 1, 1}, 1.0); }});
    out.push_back({"particle_water.png", [] { return softSpot(24, {0.75, 0.9, 1.0}, 1.0); }});
    out.push_back({"particle_steam.png", [] { return softSpot(64, {1, 1, 1}, 0.8); }});
}

}  // namespace artgen
