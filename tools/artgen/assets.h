// The placeholder art set: every picture, particle description and sound the game names,
// each with the function that makes its bytes.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace artgen {

struct Asset {
    std::string name;                   // file name, exactly as the game asks for it
    std::function<std::string()> make;  // the file's bytes; empty means the making failed
};
using Catalogue = std::vector<Asset>;

// Each part of the set adds its files; the makers may run on any thread, in any order.
void addMenuPictures(Catalogue& out);       // splash, title, level select, settings panel
void addMakeupPictures(Catalogue& out);     // makeup and dress-up activities
void addSpaPictures(Catalogue& out);        // spa activity
void addParticles(Catalogue& out);          // emitters and their textures
void addSounds(Catalogue& out);             // music and effects

// The application icon (256 x 256 PNG, no label): the game's face on a round button.
std::string appIcon();

// The whole set, sorted by name.
Catalogue fullCatalogue();

// A numbered file name such as "Level_%d.png" filled in as printf does (the compiler checks
// each pattern against its numbers).
[[gnu::format(printf, 1, 2)]] std::string numbered(const char* pattern, ...);

}  // namespace artgen
