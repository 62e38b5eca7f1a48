/*
 * Collects the entries of five adders in one list, then sorts it by plain string comparison,
 * keeping duplicates.
 */
#include "assets.h"

#include <algorithm>
#include <cstdio>

namespace artgen {

Catalogue fullCatalogue() {
    Catalogue all;
    addMenuPictures(all);
    addMakeupPictures(all);
    addSpaPictures(all);
    addParticles(all);
    addSounds(all);
    std::sort(all.begin(), all.end(), [](const Asset& a, const Asset& b) { return a.name < b.name; });
    return all;
}

}  // namespace artgen
