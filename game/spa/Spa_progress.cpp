// The spa's timed steps: steaming, showering and drying, the water drops that every shower
// brings up and every towel wipes away, the page reset and the sounds.
#include "spa/Spa_view.h"

void Spa_view::SteamProgress() {}

void Spa_view::ShowerProgress() {}

void Spa_view::TowelProgress(engine::Sprite*) {}

void Spa_view::stopWaterDropAnimation() {}

void Spa_view::resetWaterDropAnimation() {}

void Spa_view::resetView() {}

void Spa_view::showToolParticle() {}

void Spa_view::soapRubSound() {}

void Spa_view::resetsoundTag() {}
