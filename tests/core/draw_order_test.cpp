/*
 * Checks the order in which the director's draw list puts sprites, and which nodes it leaves out.
 * Each test builds a small tree under an empty running scene and compares picture names, which
 * stand for the sprites, from back to front. The list is built directly through the director, so
 * most tests need no further frame once the tree is ready.
 */
#include <gtest/gtest.h>

#include "support/engine_test.h"
#include "support/pictures.h"

using namespace engine;

namespace {

class DrawOrder : public enginetest::EngineTest {
protected:
    Sprite* sprite(const char* name) { return enginetest::spriteOfSize(name, 10, 10); }

    std::vector<std::string> drawn() {
        std::vector<std::string> names;
        // The cast below holds only while each listed node is a Sprite, so trees here may contain
        // other node types only if those draw nothing, as the scene and the plain overlay node do.
        for (const Node* n : director->buildDrawList().nodesInOrder())
            names.push_back(static_cast<const Sprite*>(n)->getPictureFile());
        return names;
    }
};

TEST_F(DrawOrder, LocalZThenArrivalWithNegativeChildrenUnderTheirParent) {
    Scene* scene = runEmptyScene();
    Sprite* a = sprite("a");
    Sprite* b = sprite("b");
    Sprite* c = sprite("c");
    scene->addChild(a, 1);
    scene->addChild(b, 0);
    scene->addChild(c, 0);  // same z as b, arrived later: on top of b
    a->addChild(sprite("a-under"), -1);
    a->addChild(sprite("a-over"), 0);
    EXPECT_EQ(drawn(), (std::vector<std::string>{"b", "c", "a-under", "a", "a-over"}));

    // At z 2, b passes a, which has z 1 and moves together with its own children.
    b->setLocalZOrder(2);  // a change of z counts as a new arrival
    EXPECT_EQ(drawn(), (std::vector<std::string>{"c", "a-under", "a", "a-over", "b"}));
}

TEST_F(DrawOrder, GlobalZOverridesTheTreeAndIsInheritedBySubtrees) {
    Scene* scene = runEmptyScene();
    Node* overlay = Node::create();
    overlay->setGlobalZOrder(1000);
    // Local z -5 would put the overlay under its siblings, but its global z of 1000 outranks their
    // 0 and the -1 of back.
    scene->addChild(overlay, -5);  // first in tree order, but drawn last
    overlay->addChild(sprite("overlay-child"));
    Sprite* back = sprite("back");
    back->setGlobalZOrder(-1);
    scene->addChild(sprite("plain-1"));
    scene->addChild(back);
    scene->addChild(sprite("plain-2"));
    EXPECT_EQ(drawn(), (std::vector<std::string>{"back", "plain-1", "plain-2", "overlay-child"}));
    EXPECT_EQ(overlay->getChildren()[0]->getGlobalZOrder(), 1000);
}

TEST_F(DrawOrder, VisibilityCascadesOpacityDoesNot) {
    Scene* scene = runEmptyScene();
    Sprite* parent = sprite("parent");
    parent->setOpacity(100);
    Sprite* child = sprite("child");
    parent->addChild(child);
    scene->addChild(parent);

    const DrawList& list = director->buildDrawList();
    // Stops the test here if a command is missing, because the next lines index both.
    ASSERT_EQ(list.commands().size(), 2u);
    // The parent's command comes first, as the child has no negative z; its alpha of 100 must not
    // dim the child's 255.
    EXPECT_EQ(list.vertices()[list.commands()[0].firstVertex].a, 100);
    EXPECT_EQ(list.vertices()[list.commands()[1].firstVertex].a, 255);

    parent->setVisible(false);
    EXPECT_TRUE(drawn().empty());
}

TEST_F(DrawOrder, NonFiniteTransformsAndEmptyPicturesAreNotDrawn) {
    Scene* scene = runEmptyScene();
    Sprite* broken = sprite("broken");
    // Gives an infinite scale, the same value that stretching a picture of zero width to 768 would
    // produce.
    broken->setScale(768.0f / 0.0f);
    scene->addChild(broken);
    scene->addChild(Sprite::create("no-such-picture.png"));
    scene->addChild(sprite("fine"));
    frame();
    EXPECT_EQ(drawn(), (std::vector<std::string>{"fine"}));
}

}  // namespace
