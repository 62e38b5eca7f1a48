// The placeholder art set: every file the game asks for exists, decodes with the libraries the
// engine uses, fits the layout the screens give, and the generator repeats itself exactly.
#include "assets.h"
#include "engine/platform.h"
#include "support/scratch_folder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zlib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/base64.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The finished set that the read-only tests below inspect. Tests that run the generator write into
// scratch folders instead, so they cannot disturb it.
const fs::path kArtSet = ART_SET_DIR;

using testsupport::readFile;

// Gives one name per manifest line, in file order. A missing manifest reads as empty text and so
// gives an empty list, which is why callers should not take an empty loop for success.
std::vector<std::string> manifestOf(const fs::path& folder) {
    std::vector<std::string> names;
    std::istringstream lines(readFile(folder / "manifest.txt"));
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    return names;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The length test comes first because the subtraction is unsigned and would wrap for a string
    // shorter than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Runs the generator; returns its exit status and collects what it printed.
int runArtgen(const std::string& arguments, std::string* output = nullptr) {
    // The shell splits `arguments` itself, so a caller must quote a path that may hold spaces.
    // Standard error is merged into the pipe so that error messages are collected too.
    const std::string command = std::string("\"") + ARTGEN_PROGRAM + "\" " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    // pclose returns a wait status, not an exit code. It is unpacked below, and a generator killed
    // by a signal gives -1, which matches none of the expected statuses.
    const int status = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


// Size in pixels; 0 by 0 stands for a picture that could not be loaded.
struct Picture {
    int w = 0, h = 0;
};

Picture pictureSize(const std::string& name) {
    SDL_Surface* s = IMG_Load((kArtSet / name).c_str());
    if (!s) return {};
    // The size is copied out before the surface that holds it is freed.
    Picture p{s->w, s->h};
    SDL_FreeSurface(s);
    return p;
}

// The on-screen box of a picture centred at (x, y) and drawn at `scale`.
struct Box {
    // Left, bottom, right and top in design coordinates, where y grows upward, so b is below t.
    double l, b, r, t;
    // The comparisons are strict, so boxes that only touch do not overlap: one spanning 0 to 100
    // and another spanning 100 to 200 are apart.
    bool overlaps(const Box& o) const { return l < o.r && o.l < r && b < o.t && o.b < t; }
};

Box boxOf(const std::string& name, double x, double y, double scale = 1.0) {
    const Picture p = pictureSize(name);
    // Half the scaled size goes to each side of the centre. A 200 by 100 picture at (384, 100)
    // with scale 1.1 spans 274 to 494 across and 45 to 155 up.
    return {x - p.w * scale / 2, y - p.h * scale / 2, x + p.w * scale / 2, y + p.h * scale / 2};
}

}  // namespace

// Runs the generator twice for each mode into separate fresh folders, then compares the manifests,
// the folder contents and finally the bytes of each file.
TEST(ArtSet, SameBuildGivesSameBytesWithAndWithoutLabels) {
    for (const std::string mode : {"", "--labels "}) {
        SCOPED_TRACE("artgen " + mode);
        // Both folders are made anew for each mode, so files left by the unlabelled run cannot
        // hide one that the labelled run fails to write.
        testsupport::ScratchFolder first("artgen"), second("artgen");
        ASSERT_EQ(runArtgen(mode + first.path().string()), 0);
        ASSERT_EQ(runArtgen(mode + second.path().string()), 0);

        const std::vector<std::string> names = manifestOf(first.path());
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names, manifestOf(second.path()));
        EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
        // A set drops repeats, so a smaller size than the list means that some name is listed
        // twice.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "duplicates";

        std::set<std::string> onDisk;
        for (const auto& entry : fs::directory_iterator(first.path())) onDisk.insert(entry.path().filename());
        std::set<std::string> expected(names.begin(), names.end());
        // The manifest is added by hand because it lies in the folder beside the files it lists.
        expected.insert("manifest.txt");
        EXPECT_EQ(onDisk, expected) << "the folder holds exactly the listed files";

        for (const std::string& name : names) {
            const std::string a = readFile(first.path() / name), b = readFile(second.path() / name);
            EXPECT_FALSE(a.empty()) << name;
            // Comparing inside EXPECT_TRUE keeps a failure readable: it prints the name, not the
            // contents of two binary files.
            EXPECT_TRUE(a == b) << name << " differs between two runs";
        }
    }
}

namespace {

bool isPicture(const std::string& name) { return endsWith(name, ".png") || endsWith(name, ".jpg"); }

// The number in artgen's closing line "... with N name labels".
long labelsReported(const std::string& output) {
    // The last " with " is used, so the same word earlier in the output does no harm. Adding 6
    // skips its six characters: "with 12 name labels" gives 12. Output without it gives -1, which
    // differs from a genuine count of 0.
    const std::size_t at = output.rfind(" with ");
    return at == std::string::npos ? -1 : std::atol(output.c_str() + at + 6);
}

}  // namespace

TEST(ArtSet, FileNamesAreWrittenOnThePicturesOnlyWhenAskedFor) {
    testsupport::ScratchFolder plain("artgen"), labelled("artgen");
    std::string plainOutput, labelledOutput;
    ASSERT_EQ(runArtgen(plain.path().string(), &plainOutput), 0);
    ASSERT_EQ(runArtgen("--labels " + labelled.path().string(), &labelledOutput), 0);
    EXPECT_EQ(labelsReported(plainOutput), 0) << plainOutput;

    // The same files, each picture the same size and kind, but the labelled pictures carry
    // their names: every background and button looks different.
    const std::vector<std::string> names = manifestOf(plain.path());
    // Fatal on a mismatch, because the loop opens each name in both folders.
    ASSERT_EQ(names, manifestOf(labelled.path()));
    int pictures = 0, differing = 0;
    for (const std::string& name : names) {
        if (!isPicture(name)) continue;
        ++pictures;
        SDL_Surface* a = IMG_Load((plain.path() / name).c_str());
        SDL_Surface* b = IMG_Load((labelled.path() / name).c_str());
        // Both surfaces must exist before their sizes and formats are read below.
        ASSERT_TRUE(a && b) << name;
        EXPECT_EQ(a->w, b->w) << name;
        EXPECT_EQ(a->h, b->h) << name;
        EXPECT_EQ(a->format->BytesPerPixel, b->format->BytesPerPixel) << name;
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        // This compares the encoded files rather than decoded pixels. It relies on the generator
        // being repeatable, which the test above checks; otherwise a difference would not prove
        // that a label was drawn.
        const bool differs = readFile(plain.path() / name) != readFile(labelled.path() / name);
        differing += differs;
        // These pictures must differ one by one: the JPEG backgrounds and a sample of buttons,
        // thumbnails and panel items. Other pictures only count towards the total checked after
        // the loop.
        if (endsWith(name, ".jpg") || name == "mainscreen_Play-Button.png" || name == "Level_1.png" ||
            name == "setting_1.png" || name == "makeup_thumb_item_6_1.png" || name == "P3_panel_1_1.png") {
            EXPECT_TRUE(differs) << name << " carries no name in the labelled set";
        }
    }
    // A picture that changed must carry at least one label, so the reported number cannot be lower
    // than the number of changed pictures.
    EXPECT_GE(labelsReported(labelledOutput), differing) << labelledOutput;
    // The division is in whole numbers and the comparison is strict: of 250 pictures, 225 is the
    // bound and at least 226 must differ.
    EXPECT_GT(differing, pictures * 9 / 10) << "of " << pictures << " pictures";
}

TEST(ArtSet, BadCommandLinesFailWithOneMessage) {
    testsupport::ScratchFolder scratch("artgen");
    const fs::path file = scratch.path() / "plain-file";
    // The temporary stream closes at the end of this statement, so the file is already on disk
    // when the generator meets it.
    std::ofstream(file) << "x";
    struct Case {
        std::string arguments;
        int status;
    };
    // Status 2 is expected for arguments that make no valid command, and status 1 for a
    // well-formed command whose folder cannot be made. The last path is quoted so that the shell
    // passes it as one argument.
    const Case cases[] = {
        {"", 2},
        {"--bogus", 2},
        {"one two", 2},
        {"--labels", 2},  // the option without a folder
        {"--labels --labels x", 2},
        {"\"" + (file / "inside").string() + "\"", 1},  // a folder under a plain file
    };
    for (const Case& c : cases) {
        std::string output;
        EXPECT_EQ(runArtgen(c.arguments, &output), c.status) << c.arguments;
        // Counting newlines over the merged output shows that exactly one line was printed,
        // whichever stream it went to.
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << c.arguments << ": " << output;
    }
}

// Builds the list of names from fixed entries and numbered families, then looks each up in the
// manifest. A new picture family in the game needs an entry or a loop here to be covered.
TEST(ArtSet, HoldsEveryFileTheGameNames) {
    const std::vector<std::string> names = manifestOf(kArtSet);
    const std::set<std::string> have(names.begin(), names.end());
    // The lookup is exact, including case, spaces and unusual spellings such as "Charector" and
    // "BackgroudMusic". Tidying a name here without renaming the file makes the test fail.
    std::vector<std::string> wanted = {
        "Default1.png", "mainscreen_Bg.png", "mainscreen_Text_1.png", "mainscreen_Charector.png",
        "mainscreen_Play-Button.png", "more1.png", "more2.png", "more3.png", "level_Bg.jpg", "Home.png",
        "Setting_3_off.png", "makeup_bg.jpg", "makeup_character.png", "makeup_character_white-party.png",
        "makeup_Eye-Brow.png", "makeup_character_down-panel.png", "makeup_character_side-panel.png", "Hand.png",
        "P3_ipad_bg.jpg", "P3_panel.png", "P3_char_body.png", "P3_char_Face.png", "P3_char_Eye-White.png",
        "Ph2_i-pad.jpg", "Ph2_panel.png", "LevelDone_next.png", "Ph2_character.png", "Ph2_Tuwal.png",
        "Ph2_T1_Dirt_Face.png", "Ph2_T4_face_dirt.png", "Ph2_T7_Face_mask.png", "Ph2_T5_pimple.png",
        "Ph2_T6_single_hair.png", "Ph2_T1_Bubble.png", "WaterDrop.png", "Ph2_P_Tool_7_2.png",
        "Ph2_P_Tool_10_2.png", "Ph2_P_Tool_13_2.png", "Ph2_Use_Tool_6_2.png", "bgshine.plist",
        "New_Event_Complete.plist", "shower.plist", "steamWave.plist", "BackgroudMusic.mp3",
        "tap button.mp3", "particle_sparkle.mp3", "title_voice.mp3", "soap rub.mp3", "ParticleNew.m4a",
    };
    const auto add = [&](std::string name) { wanted.push_back(std::move(name)); };
    using artgen::numbered;
    for (int n = 1; n <= 3; ++n) add(numbered("Level_%d.png", n)), add(numbered("setting_%d.png", n));
    // Category 6 has 8 items and the other eight categories have 10, which makes 88 items. Each
    // needs a worn picture and a thumbnail, so this loop asks for 176 pictures besides the 9 tool
    // buttons.
    for (int c = 1; c <= 9; ++c) {
        add(numbered("makeup_character_tool_%d.png", c));
        for (int item = 1; item <= (c == 6 ? 8 : 10); ++item)
            add(numbered("makeup_use_item_%d_%d.png", c, item)), add(numbered("makeup_thumb_item_%d_%d.png", c, item));
    }
    for (int item = 1; item <= 10; ++item)
        add(numbered("P3_char_hair_%d.png", item)), add(numbered("P3_char_titra_%d.png", item));
    // Four selector thumbnails, and for each selector eight panel pictures with their eight worn
    // counterparts: 4 + 4 * 8 * 2 = 68 names.
    for (int p = 1; p <= 4; ++p) {
        add(numbered("P3_panel_thumb_%d.png", p));
        for (int item = 1; item <= 8; ++item)
            add(numbered("P3_panel_%d_%d.png", p, item)), add(numbered("P3_char_item_%d_%d.png", p, item));
    }
    for (int tool = 1; tool <= 15; ++tool)
        add(numbered("Ph2_P_Tool_%d.png", tool)), add(numbered("Ph2_Use_Tool_%d.png", tool));

    for (const std::string& file : wanted) EXPECT_TRUE(have.count(file)) << file << " is missing";
    // Here the manifest is checked against the disk. file_size throws when a listed file does not
    // exist, which also fails the test.
    for (const std::string& file : names) EXPECT_GT(fs::file_size(kArtSet / file), 0u) << file;
}

TEST(ArtSet, PicturesDecodeWithSdlImage) {
    for (const std::string& name : manifestOf(kArtSet)) {
        if (!endsWith(name, ".png") && !endsWith(name, ".jpg")) continue;
        // A picture that fails to decode comes back as 0 by 0, so the width check below reports it
        // together with SDL_image's error.
        const Picture p = pictureSize(name);
        EXPECT_GT(p.w, 0) << name << ": " << IMG_GetError();
        // Full-screen backgrounds must match the 768 by 1024 design size exactly.
        if (endsWith(name, ".jpg") || name == "mainscreen_Bg.png") {
            EXPECT_EQ(p.w, 768) << name;
            EXPECT_EQ(p.h, 1024) << name;
        }
    }
    // The splash picture has another shape, so that its stretch over the screen shows.
    const Picture splash = pictureSize("Default1.png");
    // Cross-multiplying compares the shape with 768:1024 without rounding. A 384 by 512 splash
    // gives 393216 on both sides and fails, while 640 by 960 gives 655360 against 737280 and
    // passes. A splash that did not load gives 0 on both sides and fails too.
    EXPECT_NE(splash.w * 1024, splash.h * 768);
}

// Checks the real picture sizes against fixed button positions, so enlarging a picture can fail
// here with no change in code. The selector limit of 150 at 1.1 times allows a height of 136
// pixels, and the thumbnail rows need a panel at least 703 high, since 0.075 of the height plus
// 650 must fit within it.
TEST(ArtSet, ButtonsSideBySideStayApart) {
    // Title screen: the sound button beside the play button swollen to 1.1 times.
    for (const char* sound : {"setting_3.png", "Setting_3_off.png"})
        EXPECT_FALSE(boxOf(sound, 184, 80).overlaps(boxOf("mainscreen_Play-Button.png", 384, 100, 1.1))) << sound;

    // Level select: the three level buttons where they come to rest.
    const Box levels[] = {boxOf("Level_1.png", 584, 662), boxOf("Level_2.png", 384, 262),
                          boxOf("Level_3.png", 184, 662)};
    // Visits each pair once: 1 and 2, 1 and 3, 2 and 3. Buttons 1 and 3 share a height and have
    // centres 400 apart, so they stay clear as long as their half widths add up to no more than
    // 400.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) EXPECT_FALSE(levels[i].overlaps(levels[j])) << i + 1 << " and " << j + 1;

    // Settings panel: its buttons unfold by their own size, so equal sizes never overlap.
    const Picture settings = pictureSize("setting_1.png");
    for (const char* button : {"setting_2.png", "setting_3.png", "Setting_3_off.png"}) {
        EXPECT_EQ(pictureSize(button).w, settings.w) << button;
        EXPECT_EQ(pictureSize(button).h, settings.h) << button;
    }

    // Dress-up selectors 150 apart, each pulsing to 1.1 times; makeup tools 250 apart at full size.
    for (int p = 1; p <= 4; ++p)
        EXPECT_LT(pictureSize("P3_panel_thumb_" + std::to_string(p) + ".png").h * 1.1, 150.0) << p;
    // The tools sit in a row, so it is the width that counts here, whereas the selectors above are
    // limited in height.
    for (int c = 1; c <= 9; ++c)
        EXPECT_LT(pictureSize("makeup_character_tool_" + std::to_string(c) + ".png").w, 250) << c;

    // The thumbnail rows, 650 high from 0.075 of their panel's height, stay on the panel.
    for (const char* panel : {"makeup_character_side-panel.png", "P3_panel.png"})
        EXPECT_LE(0.075 * pictureSize(panel).h + 650, pictureSize(panel).h) << panel;
}

namespace {

// The fully opaque colours of a picture (0xRRGGBB) and how many pixels have each.
std::map<std::uint32_t, int> opaqueColours(const std::string& name) {
    // Stays empty when the picture cannot be loaded, which the callers see as a picture without
    // colours.
    std::map<std::uint32_t, int> colours;
    SDL_Surface* loaded = IMG_Load((kArtSet / name).c_str());
    if (!loaded) return colours;
    // Converting to RGBA32 fixes the byte order as red, green, blue, alpha on any machine, so the
    // indexing below works whatever format the file decoded to.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond 4 * w.
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x) {
            const std::uint8_t* p = row + 4 * x;
            // Partly clear pixels, such as soft edges, are left out because their colours would
            // blur the count. Red 255, green 200, blue 0 is stored under the key 0xFFC800.
            if (p[3] == 255) ++colours[(p[0] << 16) | (p[1] << 8) | p[2]];
        }
    }
    SDL_FreeSurface(s);
    return colours;
}

// Compares the three channels separately and lets each differ by up to 3: 0x102030 is near
// 0x132030 but not near 0x142030.
bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 255) - int((b >> shift) & 255)) > 3) return false;
    return true;
}

}  // namespace

// The share of a picture's drawn (not clear) pixels that lie above the design line y = `line`
// when the picture is centred at height `centreY`.
double drawnShareAbove(const std::string& name, double centreY, double line) {
    // A picture that cannot be loaded counts as a share of 0, so a caller asking for a minimum
    // share fails.
    SDL_Surface* loaded = IMG_Load((kArtSet / name).c_str());
    if (!loaded) return 0;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    long drawn = 0, above = 0;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
        // Rows run downward while design heights run upward, and the 0.5 takes the middle of the
        // row. For a picture 100 high centred at 170, row 0 lies at 219.5; with the line at 200,
        // row 19 at 200.5 is above it and row 20 at 199.5 is not.
        const bool high = centreY + s->h / 2.0 - (y + 0.5) > line;
        for (int x = 0; x < s->w; ++x) {
            if (row[4 * x + 3] == 0) continue;
            ++drawn;
            above += high;
        }
    }
    SDL_FreeSurface(s);
    // A fully clear picture would divide by zero, so it gives 0 instead.
    return drawn ? double(above) / double(drawn) : 0;
}

// The makeup screen's bottom panel (bottom centre at y 0, drawn over the character) hides the
// lower neck: every necklace, chain and pendant, lies above it.
TEST(ArtSet, NecklacesShowAboveTheMakeupScreensBottomPanel) {
    // The panel stands on y 0, so its height is also the design height of its top edge.
    const double panelTop = pictureSize("makeup_character_down-panel.png").h;
    ASSERT_GT(panelTop, 0);
    for (int item = 1; item <= 10; ++item) {
        const std::string name = "makeup_use_item_8_" + std::to_string(item) + ".png";
        // Each item is centred at height 170, and at most 3% of its drawn pixels may fall below
        // the panel's top.
        EXPECT_GE(drawnShareAbove(name, 170, panelTop), 0.97) << name;
    }
}

// For each category, loads the worn pictures, picks one distinguishing colour for each item and
// looks for it in the matching thumbnail. Last, it checks that no two items of the category were
// given the same colour.
TEST(ArtSet, EachThumbnailShowsTheItemItPutsOn) {
    // A category's worn pictures and the thumbnails a player picks them by, side by side. Each
    // worn item's own colour (its commonest solid colour that not every item of the category
    // shares, such as the gold of the studs) must show in its own thumbnail.
    struct Category {
        std::string worn;  // the file names without their number and ".png"
        std::string thumbnail;
        int items;
    };
    const Category categories[] = {
        {"makeup_use_item_1_", "makeup_thumb_item_1_", 10},  // hair
        {"makeup_use_item_2_", "makeup_thumb_item_2_", 10},  // eyes
        {"makeup_use_item_6_", "makeup_thumb_item_6_", 8},   // lipstick
        {"makeup_use_item_7_", "makeup_thumb_item_7_", 10},  // earrings
        {"makeup_use_item_9_", "makeup_thumb_item_9_", 10},  // headwear
        {"P3_char_item_1_", "P3_panel_1_", 8},               // gowns
        {"P3_char_item_2_", "P3_panel_2_", 8},               // dresses
        {"P3_char_item_3_", "P3_panel_3_", 8},               // purses
        {"P3_char_item_4_", "P3_panel_4_", 8},               // shoes
    };
    // Unlike artgen::numbered, this takes a prefix rather than a pattern: "P3_panel_1_" and 3 give
    // "P3_panel_1_3.png".
    const auto numbered = [](const std::string& prefix, int item) { return prefix + std::to_string(item) + ".png"; };
    for (const Category& c : categories) {
        // The whole category is loaded first, because whether a colour is shared can only be told
        // from all its items. Item n is at index n - 1.
        std::vector<std::map<std::uint32_t, int>> worn;
        for (int item = 1; item <= c.items; ++item) {
            const std::string name = numbered(c.worn, item);
            worn.push_back(opaqueColours(name));
            ASSERT_FALSE(worn.back().empty()) << name;
        }
        std::set<std::uint32_t> ownColours;
        for (int item = 1; item <= c.items; ++item) {
            std::uint32_t own = 0;
            int most = 0;
            for (const auto& [colour, count] : worn[item - 1]) {
                // A colour counts as shared only when each item of the category has it, such as a
                // common outline. One found in several items but not all may still be chosen.
                const bool shared = std::all_of(worn.begin(), worn.end(), [&](const auto& other) {
                    return other.count(colour) > 0;
                });
                // Suppose an outline covers 900 pixels in each item, while gold covers 300 and
                // white 120 in this one alone: the outline is skipped and gold wins. On a tie the
                // lower colour value stays, since the map is walked in ascending order.
                if (!shared && count > most) own = colour, most = count;
            }
            const std::string name = numbered(c.worn, item);
            // More than 20 pixels are required, so a few stray ones cannot stand for the item.
            ASSERT_GT(most, 20) << name << " has no colour of its own";
            ownColours.insert(own);

            const std::string thumbName = numbered(c.thumbnail, item);
            const auto thumb = opaqueColours(thumbName);
            // One thumbnail colour within 3 per channel is enough; neither an exact match nor a
            // minimum area is asked for.
            EXPECT_TRUE(
                std::any_of(thumb.begin(), thumb.end(), [&](const auto& entry) { return near(entry.first, own); }))
                << thumbName << " lacks the colour " << std::hex << own << " of the item it puts on";
        }
        // Two items with the same chosen colour collapse into one set entry, so a category of 8
        // would show 7 here.
        EXPECT_EQ(static_cast<int>(ownColours.size()), c.items) << c.worn << ": items that look alike";
    }
}

namespace {

std::string gunzip(const std::string& data) {
    z_stream stream{};
    // 15 allows the largest window, and adding 32 makes zlib detect a gzip or zlib header by
    // itself.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) return {};
    std::string out;
    char chunk[16384];
    // The const_cast is needed because next_in may be declared as a pointer to non-const; inflate
    // only reads through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    // Each turn offers an empty chunk and keeps the part that was filled. Data that unpacks to
    // 40000 bytes arrives as 16384, 16384 and 7232.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - stream.avail_out);
    }
    inflateEnd(&stream);
    // Truncated or damaged input ends the loop with another status and gives an empty string, so a
    // partial result never reaches the caller.
    return status == Z_STREAM_END ? out : std::string{};
}

// The plist's top-level dictionary: key -> the text of its value element.
std::map<std::string, std::string> readPlist(const std::string& name, pugi::xml_document& doc) {
    std::map<std::string, std::string> values;
    if (!doc.load_file((kArtSet / name).c_str())) return values;
    // Keys and values alternate as siblings, so a key's value is the element right after it: a key
    // "angle" followed by a real of 90 is stored as "angle" -> "90". The strings are copies and do
    // not depend on doc afterwards.
    for (pugi::xml_node key = doc.child("plist").child("dict").child("key"); key; key = key.next_sibling("key"))
        values[key.text().get()] = key.next_sibling().text().get();
    return values;
}

}  // namespace

TEST(ArtSet, EmittersAreParticleDesignerDescriptions) {
    const char* const kKeys[] = {
        "maxParticles", "duration", "emitterType", "particleLifespan", "particleLifespanVariance", "angle",
        "angleVariance", "speed", "speedVariance", "gravityx", "gravityy", "radialAcceleration",
        "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance", "sourcePositionVariancex",
        "sourcePositionVariancey", "startParticleSize", "startParticleSizeVariance", "finishParticleSize",
        "finishParticleSizeVariance", "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
        "startColorVarianceRed", "startColorVarianceAlpha", "finishColorRed", "finishColorAlpha",
        "finishColorVarianceRed", "finishColorVarianceAlpha", "rotationStart", "rotationStartVariance",
        "rotationEnd", "rotationEndVariance", "blendFuncSource", "blendFuncDestination", "maxRadius",
        "maxRadiusVariance", "minRadius", "minRadiusVariance", "rotatePerSecond", "rotatePerSecondVariance",
        "textureFileName",
    };
    const std::vector<std::string> names = manifestOf(kArtSet);
    const std::set<std::string> have(names.begin(), names.end());
    int embedded = 0;
    std::map<std::string, std::map<std::string, std::string>> emitters;
    for (const char* file : {"bgshine.plist", "New_Event_Complete.plist", "shower.plist", "steamWave.plist"}) {
        pugi::xml_document doc;
        const auto values = readPlist(file, doc);
        // Fatal, because the later lookups with at() throw on a missing key.
        ASSERT_FALSE(values.empty()) << file << " is not a plist dictionary";
        for (const char* key : kKeys) EXPECT_TRUE(values.count(key)) << file << " lacks " << key;
        EXPECT_GT(std::stoi(values.at("maxParticles")), 0) << file;

        // The texture: inside (base64 of a gzip-compressed picture) or a file of the set.
        if (values.count("textureImageData")) {
            const std::string& text = values.at("textureImageData");
            // Base64 turns four characters into at most three bytes, so a buffer as long as the
            // text is large enough. It is cut to the decoded size afterwards.
            std::string packed(text.size(), '\0');
            const int size = av_base64_decode(reinterpret_cast<uint8_t*>(packed.data()), text.c_str(),
                                              static_cast<int>(packed.size()));
            ASSERT_GT(size, 0) << file;
            packed.resize(size);
            // Failed unpacking gives an empty string, which then shows up as a texture that does
            // not decode.
            const std::string png = gunzip(packed);
            // The final 1 lets SDL_image close the stream. The stream reads straight from `png`,
            // which must therefore stay alive until the call returns.
            SDL_Surface* s = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
            EXPECT_TRUE(s) << file << ": embedded texture does not decode";
            SDL_FreeSurface(s);
            ++embedded;
        } else {
            EXPECT_TRUE(have.count(values.at("textureFileName"))) << file << " names a missing texture";
        }
        // Kept beyond this loop for the comparisons between emitters below.
        emitters[file] = values;
    }
    // At least one emitter must carry its texture inside, otherwise the unpacking branch above
    // would go untested.
    EXPECT_GE(embedded, 1);

    // A missing key becomes an empty string through operator[], and stod throws on that, so the
    // test fails rather than comparing with 0.
    const auto number = [&](const char* file, const char* key) { return std::stod(emitters[file][key]); };
    // The glow and the water and steam never stop; the celebration is a short burst.
    EXPECT_EQ(number("bgshine.plist", "duration"), -1);
    EXPECT_EQ(number("shower.plist", "duration"), -1);
    EXPECT_EQ(number("steamWave.plist", "duration"), -1);
    EXPECT_GT(number("New_Event_Complete.plist", "duration"), 0);
    EXPECT_LE(number("New_Event_Complete.plist", "duration"), 1);
    // The shower sprays downward, the steam rises.
    EXPECT_NEAR(number("shower.plist", "angle"), 270, 20);
    // y grows upward, so negative gravity pulls the drops down.
    EXPECT_LT(number("shower.plist", "gravityy"), 0);
    // Angles run counter-clockwise from the right, which makes 90 straight up and 270 straight
    // down. The tolerance accepts 70 to 110 here.
    EXPECT_NEAR(number("steamWave.plist", "angle"), 90, 20);
    EXPECT_GE(number("steamWave.plist", "gravityy"), 0);
}

namespace {

// The defaults describe a file that could not be decoded: no codec, no length and no level.
struct DecodedSound {
    std::string container;
    AVCodecID codec = AV_CODEC_ID_NONE;
    double seconds = 0;
    double peak = 0;
    double rms = 0;
};

// Decodes the whole file with libavformat and libavcodec.
DecodedSound decodeSound(const fs::path& path) {
    DecodedSound out;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return out;
    avformat_find_stream_info(format, nullptr);
    out.container = format->iformat->name;
    // The result is negative when the file has no audio stream; only the container name is filled
    // in then.
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index >= 0) {
        const AVCodecParameters* par = format->streams[index]->codecpar;
        out.codec = par->codec_id;
        const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
        AVCodecContext* ctx = avcodec_alloc_context3(decoder);
        avcodec_parameters_to_context(ctx, par);
        if (avcodec_open2(ctx, decoder, nullptr) == 0) {
            AVPacket* packet = av_packet_alloc();
            AVFrame* frame = av_frame_alloc();
            std::int64_t samples = 0;
            double squares = 0;
            // Drains the decoder after each packet, since one packet may yield no frame or
            // several.
            const auto take = [&] {
                while (avcodec_receive_frame(ctx, frame) == 0) {
                    // nb_samples counts samples per channel, so the sum divided by the sample rate
                    // is the length whatever the number of channels: 88200 at 44100 gives 2
                    // seconds.
                    samples += frame->nb_samples;
                    // Only float samples are measured. Another format still adds to the length but
                    // leaves peak and rms at 0. In the planar format data[0] holds the first
                    // channel, so the levels describe that channel.
                    if (frame->format == AV_SAMPLE_FMT_FLTP || frame->format == AV_SAMPLE_FMT_FLT) {
                        const auto* v = reinterpret_cast<const float*>(frame->data[0]);
                        for (int i = 0; i < frame->nb_samples; ++i) {
                            out.peak = std::max(out.peak, double(std::fabs(v[i])));
                            squares += double(v[i]) * v[i];
                        }
                    }
                }
            };
            while (av_read_frame(format, packet) >= 0) {
                // Packets of other streams, such as an embedded cover picture, are skipped.
                if (packet->stream_index == index && avcodec_send_packet(ctx, packet) == 0) take();
                // Releases the packet's data on each turn, skipped packets included; av_read_frame
                // would otherwise leak a buffer each time.
                av_packet_unref(packet);
            }
            // An empty packet tells the decoder that the input has ended, so it hands over the
            // frames it still holds. Without it the end of the sound would be missing from the
            // length.
            avcodec_send_packet(ctx, nullptr);
            take();
            out.seconds = static_cast<double>(samples) / ctx->sample_rate;
            // The check avoids dividing by zero when nothing was decoded.
            if (samples > 0) out.rms = std::sqrt(squares / static_cast<double>(samples));
            av_frame_free(&frame);
            av_packet_free(&packet);
        }
        avcodec_free_context(&ctx);
    }
    avformat_close_input(&format);
    return out;
}

}  // namespace

// The mixer adds the music and the effects playing with it and clips the sum: the music plays
// at an even level with room above it, and the music with two of the loudest effects at their
// peaks stays under full scale, with a little to spare for the mixer's resampling.
TEST(ArtSet, MusicAndTheLoudestEffectsTogetherStayUnderFullScale) {
    const DecodedSound music = decodeSound(kArtSet / "BackgroudMusic.mp3");
    // Converts the level to decibels below full scale: an rms of 0.126 is about -18 dB. The
    // tolerance accepts roughly 0.106 to 0.150, and music that did not decode gives minus infinity
    // and fails.
    const double musicDb = 20 * std::log10(music.rms);
    EXPECT_NEAR(musicDb, -18, 1.5) << "dBFS RMS";
    double loudest = 0;
    for (const char* file : {"tap button.mp3", "particle_sparkle.mp3", "title_voice.mp3", "soap rub.mp3", "ParticleNew.m4a"})
        loudest = std::max(loudest, decodeSound(kArtSet / file).peak);
    // This is the worst case, with the peaks falling together. Music at 0.4 with a loudest effect
    // of 0.25 gives 0.9 and passes; an effect at 0.3 gives 1.0 and fails.
    EXPECT_LT(music.peak + 2 * loudest, 0.95) << "music " << music.peak << ", loudest effect " << loudest;
}

TEST(ArtSet, SoundsAreRealMp3AndAacThatTheMixerPlays) {
    struct Case {
        const char* file;
        double shortest, longest;
    };
    // The bounds are in seconds, with the music far longer than the effects.
    const Case cases[] = {
        {"BackgroudMusic.mp3", 30.0, 90.0}, {"tap button.mp3", 0.08, 1.1}, {"particle_sparkle.mp3", 0.1, 1.1},
        {"title_voice.mp3", 0.1, 1.1},     {"soap rub.mp3", 0.1, 1.1},    {"ParticleNew.m4a", 0.1, 1.1},
    };
    // This comes before SDL_Init because SDL picks its audio driver there.
    engine::platform::preferHeadlessDrivers();
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // The device must be open before sounds are loaded, since the mixer converts each chunk to the
    // device's format.
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    Mix_Init(MIX_INIT_MP3);
    for (const Case& c : cases) {
        const DecodedSound sound = decodeSound(kArtSet / c.file);
        const bool mp3 = endsWith(c.file, ".mp3");
        EXPECT_EQ(sound.codec, mp3 ? AV_CODEC_ID_MP3 : AV_CODEC_ID_AAC) << c.file;
        // libavformat names a demuxer by a comma-separated list of formats, so the expected name
        // is searched for within it rather than compared whole.
        EXPECT_NE(sound.container.find(mp3 ? "mp3" : "mp4"), std::string::npos) << c.file << ": " << sound.container;
        EXPECT_GE(sound.seconds, c.shortest) << c.file;
        EXPECT_LE(sound.seconds, c.longest) << c.file;
        EXPECT_GT(sound.peak, 0.1) << c.file << " is silent";
        // The AAC file is checked through libavcodec alone; the mixer is asked to load just the
        // MP3 files.
        if (mp3) {
            Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile((kArtSet / c.file).c_str(), "rb"), 1);
            EXPECT_TRUE(chunk && chunk->alen > 0) << c.file << ": " << Mix_GetError();
            if (chunk) Mix_FreeChunk(chunk);
        }
    }
    // The music is loaded again as Mix_Music, which the mixer decodes while playing, unlike the
    // chunks above that are decoded in full on loading.
    Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromFile((kArtSet / "BackgroudMusic.mp3").c_str(), "rb"), 1);
    EXPECT_TRUE(music) << Mix_GetError();
    if (music) Mix_FreeMusic(music);
    // Teardown runs in reverse order of set-up, after the chunks and the music have been freed.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
}
