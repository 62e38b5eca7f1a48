#include "assets.h"

#include <algorithm>
#include <cstdio>

namespace artgen {

std::string numbered(const char* pattern, int a) {
    char name[128];
    std::snprintf(name, sizeof name, pattern, a);
    return name;
}

std::string numbered(const char* pattern, int a, int b) {
    char name[128];
    std::snprintf(name, sizeof name, pattern, a, b);
    return name;
}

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
