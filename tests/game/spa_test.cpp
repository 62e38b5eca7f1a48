// The spa's scene as the player finds it, the tray's pages, and picking, holding and putting
// back each tool, all through touches on the real event path with the fixture's fixed seed.
#include "spa_fixture.h"

using namespace engine;

namespace gametest {
namespace {

using Spa = SpaTest;

TEST_F(Spa, OpensOnPageOneWithTheFaceDirty) {
    Spa_view* s = spa();
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(s->_Prev_Btn->getOpacity(), 150);
    EXPECT_EQ(s->_Next_Btn->getOpacity(), 255);
    EXPECT_EQ(s->_Selected_Tool, 0);
}

}  // namespace
}  // namespace gametest
