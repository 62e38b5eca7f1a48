// The spa's three touch handlers: page arrows, picking a tool from the tray, holding it over
// the face, putting it back.
#include "spa/Spa_view.h"

#include "app/SceneIdioms.h"

using namespace engine;

void Spa_view::onTouchesBegan(const std::vector<Touch*>&, Event*) {}

void Spa_view::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void Spa_view::onTouchesEnded(const std::vector<Touch*>&, Event*) {}

bool Spa_view::pageArrow(Vec2) { return false; }

void Spa_view::pickTool(Vec2, Vec2) {}

void Spa_view::pickTail(Vec2) {}

void Spa_view::moveHeldTool(Vec2) {}

void Spa_view::releaseTool() {}

void Spa_view::tapSound() { playEffect(kTapSound); }
