/*
 * Turns a particle designer's property list into an EmitterDescription and finds the picture that
 * goes with it. Bytes pass through readDictionary into a flat map of values, KeyReader and
 * describe pick out the known keys, and clampToLimits brings the result within bounds before it is
 * returned. The picture is a separate, later step that needs a finished description: embedded text
 * is base64-decoded, inflated, made into a texture and cached. Problems travel as text, with the
 * first one in a description kept, and end in logOnce, whose set of hashes is the state shared by
 * both steps.
 */
#include "emitter_file.h"

#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <variant>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/trace.h"
#include "../platform/float_chars.h"

#include "../platform/state_reset.h"

namespace engine::particles {

namespace {

// GL blend factors as the designer writes them.
constexpr float kGlOne = 1;
// In decimal these two are 770 and 771. A float holds whole numbers this small exactly, so
// describe can compare them with ==.
constexpr float kGlSrcAlpha = 0x0302;
constexpr float kGlOneMinusSrcAlpha = 0x0303;

// A property-list value: a number (<real>, <integer>, <true/>, <false/>), a text (<string>,
// <data>) or anything else (nested <dict>, <array>, ...), which no key of ours takes.
struct Other {};
using Value = std::variant<double, std::string, Other>;

// The whole text must be one finite number: " +12.5\n" gives 12.5, while "12px" gives nothing
// because parsing stops before the end. Blank text, infinities and NaN give nothing too.
std::optional<double> parseNumber(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    if (text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = charsToDouble(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Booleans become 1 and 0, so a key written either way can be read with KeyReader::number.
Value readValue(const pugi::xml_node& node) {
    const std::string_view type = node.name();
    if (type == "true") return 1.0;
    if (type == "false") return 0.0;
    if (type == "real" || type == "integer") {
        if (auto n = parseNumber(node.child_value())) return *n;
        // A malformed number is not reported here. It becomes a problem only if describe asks for
        // its key, so damage under an unread key does no harm.
        return Other{};
    }
    if (type == "string" || type == "data") return std::string(node.child_value());
    return Other{};
}

// Reads the keys of a description out of the dictionary; the first problem ends it.
class KeyReader {
public:
    explicit KeyReader(std::map<std::string, Value> values) : values_(std::move(values)) {}

    // An absent key quietly gives the fallback. A value of the wrong kind also gives it, but
    // records a problem, so results count only once problem() has been found empty.
    float number(const char* key, float fallback) {
        const auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        if (const double* n = std::get_if<double>(&it->second)) return static_cast<float>(*n);
        fail(std::string("key \"") + key + "\" is not a number");
        return fallback;
    }
    Spread spread(const char* key, const char* varianceKey, float fallback = 0.0f) {
        // Braced initialisers run left to right, so a problem with the base key is recorded before
        // one with its variance. An absent variance is 0, which makes each particle draw exactly
        // the base.
        return {number(key, fallback), number(varianceKey, 0.0f)};
    }
    ColorSpread color(const std::string& prefix) {
        auto component = [&](const char* name) {
            // The prefix "start" and the name "Red" give "startColorRed" and
            // "startColorVarianceRed". An absent channel falls back to 1, so a missing colour is
            // opaque white.
            const std::string key = prefix + "Color" + name;
            const std::string variance = prefix + "ColorVariance" + name;
            return spread(key.c_str(), variance.c_str(), 1.0f);
        };
        return {component("Red"), component("Green"), component("Blue"), component("Alpha")};
    }
    std::string text(const char* key) {
        const auto it = values_.find(key);
        if (it == values_.end()) return {};
        if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
        fail(std::string("key \"") + key + "\" is not a string");
        return {};
    }
    void fail(std::string problem) {
        // Later problems are dropped, so the log names the first key that went wrong, in the order
        // describe reads them.
        if (problem_.empty()) problem_ = std::move(problem);
    }
    const std::string& problem() const { return problem_; }

private:
    std::map<std::string, Value> values_;
    std::string problem_;
};

// The <key>/value pairs of the plist's top dictionary; a problem in `problem`.
std::map<std::string, Value> readDictionary(const std::string& bytes, std::string& problem) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
        problem = std::string("not a property list (") + parsed.description() + " at byte " +
                  std::to_string(parsed.offset) + ")";
        return {};
    }
    const pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) {
        problem = "no <plist><dict>";
        return {};
    }
    std::map<std::string, Value> values;
    for (pugi::xml_node key = dict.first_child(); key; key = key.next_sibling()) {
        // Text and other non-element nodes between the pairs are skipped, here and again when
        // looking for the value.
        if (key.type() != pugi::node_element) continue;
        if (std::string_view(key.name()) != "key") {
            problem = std::string("<") + key.name() + "> where a <key> belongs";
            return {};
        }
        pugi::xml_node value = key.next_sibling();
        while (value && value.type() != pugi::node_element) value = value.next_sibling();
        // Another <key> in the value's place means the value was left out. Taking it as the value
        // would shift all later pairs by one.
        if (!value || std::string_view(value.name()) == "key") {
            problem = std::string("key \"") + key.child_value() + "\" has no value";
            return {};
        }
        // When a key appears twice, the later value replaces the earlier one.
        values[key.child_value()] = readValue(value);
        // Moves onto the value, so that the loop's own next_sibling() lands on the following key.
        key = value;
    }
    return values;
}

// Runs to the end even after a problem. The half-valid description is then discarded by
// parseEmitterDescription, which checks keys.problem() before using it.
EmitterDescription describe(KeyReader& keys) {
    EmitterDescription d;
    const float type = keys.number("emitterType", 0);
    // Type 0, or no key at all, leaves the default Gravity. Any other value, 2 for example, is a
    // problem.
    if (type == 1) d.type = EmitterType::Radial;
    else if (type != 0) keys.fail("unknown emitterType " + trace::number(type));
    // Rounds to the nearest whole count, so 250.6 gives 251, and a negative count becomes 0, for
    // which emissionRate() gives 0. The module's own limit is applied later, in clampToLimits, so
    // that it can be logged.
    d.maxParticles = static_cast<int>(std::clamp(std::lround(keys.number("maxParticles", 0)), 0L,
                                                 long{std::numeric_limits<int>::max()}));
    d.duration = keys.number("duration", -1);
    d.life = keys.spread("particleLifespan", "particleLifespanVariance");
    d.angle = keys.spread("angle", "angleVariance");
    d.speed = keys.spread("speed", "speedVariance");
    d.gravity = {keys.number("gravityx", 0), keys.number("gravityy", 0)};
    d.radialAccel = keys.spread("radialAcceleration", "radialAccelVariance");
    d.tangentialAccel = keys.spread("tangentialAcceleration", "tangentialAccelVariance");
    // sourcePositionx/y place the emitter on the designer's canvas; here the node's position
    // does that, so they are not read.
    d.positionVariance = {keys.number("sourcePositionVariancex", 0),
                          keys.number("sourcePositionVariancey", 0)};
    d.startSize = keys.spread("startParticleSize", "startParticleSizeVariance");
    // The −1 is a marker rather than a size: ParticleSystem::Impl::emit compares the base with
    // exactly −1 and then reuses the particle's start size.
    d.finishSize = keys.spread("finishParticleSize", "finishParticleSizeVariance", -1);
    d.startColor = keys.color("start");
    d.finishColor = keys.color("finish");
    d.rotationStart = keys.spread("rotationStart", "rotationStartVariance");
    d.rotationEnd = keys.spread("rotationEnd", "rotationEndVariance");
    d.startRadius = keys.spread("maxRadius", "maxRadiusVariance");
    d.endRadius = keys.spread("minRadius", "minRadiusVariance");
    d.rotatePerSecond = keys.spread("rotatePerSecond", "rotatePerSecondVariance");
    const float source = keys.number("blendFuncSource", kGlSrcAlpha);
    const float destination = keys.number("blendFuncDestination", kGlOneMinusSrcAlpha);
    // Only the destination factor ONE, with source ONE or SRC_ALPHA, adds light: 770 with 1 is
    // Additive, 770 with 771 is Normal. Other pairs also become Normal without a problem being
    // recorded.
    d.blend = (source == kGlOne || source == kGlSrcAlpha) && destination == kGlOne
                  ? BlendMode::Additive
                  : BlendMode::Normal;
    d.textureFileName = keys.text("textureFileName");
    d.textureImageData = keys.text("textureImageData");
    return d;
}

// Base64 as property lists hold it: wrapped over lines, maybe padded with '='. Null when any
// other character appears or the text stops part-way through a byte.
std::optional<std::string> decodeBase64(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t bits = 0;
    int held = 0;  // bits waiting in `bits`
    bool padded = false;
    for (const char ch : text) {
        int value = -1;
        if (ch >= 'A' && ch <= 'Z') value = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') value = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') value = ch - '0' + 52;
        else if (ch == '+') value = 62;
        else if (ch == '/') value = 63;
        else if (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n') continue;
        else if (ch == '=') {
            // After the first '=' only blanks and more '=' may follow. Their number is not
            // checked, so "TQ", "TQ=" and "TQ==" all decode to "M".
            padded = true;
            continue;
        }
        if (value < 0 || padded) return std::nullopt;
        // Each character adds six bits, and a byte leaves as soon as eight are held. For "TW", 19
        // and 22 make 1238 in twelve bits; shifted right by the four that stay, that is 77, or
        // 'M'. Bits already written drift off the top of the unsigned word, and the 0xFF mask
        // hides those still there.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(static_cast<char>((bits >> held) & 0xFF));
        }
    }
    // Two or four bits left over are the padding of the last group; six mean a lost character.
    if (held >= 6) return std::nullopt;
    return out;
}

// Inflates gzip or zlib data (told apart by their headers).
std::optional<std::string> inflateData(const std::string& packed, std::string& problem) {
    z_stream z{};
    // 15 is zlib's largest window, and adding 32 turns on its detection of gzip and zlib headers.
    // From here on each way out must call inflateEnd.
    if (inflateInit2(&z, 15 + 32) != Z_OK) {
        problem = "zlib would not start";
        return std::nullopt;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    std::string out;
    char chunk[16384];
    int status = Z_OK;
    // Growing `out` may throw, and z_stream has no destructor, so the handler has to release
    // zlib's state itself.
    try {
        // The size is checked before each chunk, so `out` passes the limit by at most one chunk of
        // 16384 bytes. A small input that would inflate enormously is therefore stopped early.
        while (status == Z_OK && out.size() <= kMaxEmbeddedPicture) {
            z.next_out = reinterpret_cast<Bytef*>(chunk);
            z.avail_out = sizeof chunk;
            status = inflate(&z, Z_NO_FLUSH);
            // The last chunk is usually part full; avail_out is what inflate left unused.
            out.append(chunk, sizeof chunk - z.avail_out);
        }
    } catch (const std::bad_alloc&) {
        inflateEnd(&z);
        problem = "out of memory";
        return std::nullopt;
    }
    inflateEnd(&z);
    if (out.size() > kMaxEmbeddedPicture) {
        problem = "the image data inflates to more than " + std::to_string(kMaxEmbeddedPicture >> 20) + " MiB";
        return std::nullopt;
    }
    // Input that runs out before the stream's end stops the loop with a status other than
    // Z_STREAM_END and usually no message from zlib, hence the "it ends early" text.
    if (status != Z_STREAM_END) {
        problem = std::string("the image data is not gzip or zlib data (") +
                  (z.msg ? z.msg : "it ends early") + ")";
        return std::nullopt;
    }
    return out;
}

// What logOnce logged, as hashes of the file's path, the content and the line.
std::set<std::size_t>& loggedProblems() {
    static std::set<std::size_t> logged;
    return logged;
}

// Emptying the set lets lines that were already logged appear again after a reset.
const StateReset kResetLogged(StateReset::Stage::State, [] { loggedProblems().clear(); });

// Logs `line` about particle file `file` once for the file's content: scenes create the same
// emitters again at every visit, and a bad file would otherwise repeat its line each time.
// `content` is what the line is about (the file's bytes, its embedded data; empty when absent).
void logOnce(const std::string& file, const std::string& content, const std::string& line) {
    std::set<std::size_t>& logged = loggedProblems();
    const std::string where = files::fullPathFor(file).value_or(file);
    // The '\0' marks keep the parts apart, so "ab" with "c" does not read as "a" with "bc". Only
    // the hash is stored, which avoids keeping whole files in memory, and insert reports true only
    // the first time.
    if (logged.insert(std::hash<std::string>{}(where + '\0' + content + '\0' + line)).second)
        log("%s", line.c_str());
}

// Brings the count and the rate within the limits, logging one line when either was beyond.
void clampToLimits(EmitterDescription& d, const std::string& file, const std::string& bytes) {
    std::string clamped;
    // The count is clamped first because the rate below is worked out from it. With 50000
    // particles and a life of 0.1 s, the count drops to 10000, whose rate of about 100000 a second
    // is still over 60000, so the line names both.
    if (d.maxParticles > kMaxParticles) {
        clamped = "maxParticles " + std::to_string(d.maxParticles) + " to " + std::to_string(kMaxParticles);
        d.maxParticles = kMaxParticles;
    }
    // This only reports the rate; the limit itself is applied by emissionRate(), and `life` keeps
    // the file's value.
    if (d.life.base > 0 && static_cast<float>(d.maxParticles) / d.life.base > kMaxEmissionRate) {
        if (!clamped.empty()) clamped += ", ";
        clamped += "the emission rate (maxParticles / particleLifespan " + trace::number(d.life.base) +
                   ") to " + trace::number(kMaxEmissionRate) + " a second";
    }
    if (!clamped.empty()) logOnce(file, bytes, "Particle file \"" + file + "\" asks too much: clamped " + clamped);
}

}  // namespace

float EmitterDescription::emissionRate() const {
    // Also guards the division. 500 particles living 2 s give 250 a second, which
    // ParticleSystem::update turns into about 4.2 owed particles for a step of 1/60 s.
    if (maxParticles <= 0 || life.base <= 0) return 0.0f;
    return std::min(static_cast<float>(maxParticles) / life.base, kMaxEmissionRate);
}

std::optional<EmitterDescription> loadEmitterDescription(const std::string& file) {
    const files::ReadResult read = files::readAll(file, kMaxFileBytes);
    if (!read.bytes) {
        // There are no bytes to tell one failure from another, so the path and the line alone
        // decide whether it was logged before.
        logOnce(file, {}, read.failure("particle file", file));
        return std::nullopt;
    }
    return parseEmitterDescription(*read.bytes, file);
}

std::optional<EmitterDescription> parseEmitterDescription(const std::string& bytes,
                                                          const std::string& file) {
    std::string problem;
    std::map<std::string, Value> values;
    try {
        values = readDictionary(bytes, problem);
    } catch (const std::bad_alloc&) {
        problem = "out of memory";
    }
    if (problem.empty()) {
        KeyReader keys(std::move(values));
        EmitterDescription description = describe(keys);
        problem = keys.problem();
        if (problem.empty()) {
            // Only a description without problems is clamped, so a rejected file logs its failure
            // and no clamping line.
            clampToLimits(description, file, bytes);
            return description;
        }
    }
    // The bytes are part of what logOnce compares, so a file that was edited and is still bad is
    // logged anew.
    logOnce(file, bytes, "Cannot load particle file \"" + file + "\": " + problem);
    return std::nullopt;
}

RefPtr<Texture> loadEmitterTexture(const EmitterDescription& description, const std::string& file) {
    const std::string& name = description.textureFileName;
    const bool fileExists = !name.empty() && files::fullPathFor(name).has_value();
    if (!fileExists && !description.textureImageData.empty()) {
        // Without a texture name the key comes from the particle file, as in "fire.plist#texture",
        // which keeps the unnamed pictures of different files apart. With a name, emitters that
        // share it share the cached picture.
        const std::string key = name.empty() ? file + "#texture" : name;
        // Looking in the cache first spares decoding and inflating the same data for each new
        // emitter.
        if (Texture* cached = TextureCache::shared().find(key)) return cached;
        std::string problem;
        std::optional<std::string> encoded;
        if (const auto packed = decodeBase64(description.textureImageData))
            encoded = inflateData(*packed, problem);
        else
            problem = "the image data is not base64";
        if (encoded) {
            if (Texture* texture = Texture::createFromEncoded(key, *encoded, &problem)) {
                TextureCache::shared().add(key, texture);
                return texture;
            }
        }
        logOnce(file, description.textureImageData,
                "Cannot decode the texture of particle file \"" + file + "\": " + problem);
        // ParticleSystem::draw skips an emitter without a texture, though its particles go on
        // being updated.
        return nullptr;
    }
    if (name.empty()) {
        logOnce(file, {}, "Particle file \"" + file + "\" names no texture");
        return nullptr;
    }
    // Reached when the named file exists, or when it does not but there is no embedded data to use
    // instead.
    return TextureCache::shared().load(name);
}

}  // namespace engine::particles
