// What each held tool does to the face while the finger moves: one rule per tool kind, run
// once per moved batch after the tool has been put under the finger.
#include "spa/Spa_view.h"

void Spa_view::soapRule() {}

void Spa_view::showerRule() {}

void Spa_view::steamRule() {}

void Spa_view::pimpleRule() {}

void Spa_view::tweezersRule() {}

void Spa_view::maskRule() {}

void Spa_view::eyePadRule() {}

void Spa_view::restartProgress(const char*, void (Spa_view::*)()) {}
