// The makeup activity's touches. A batch is a tap when it ends less than 10 units from where
// it began (layer space); only the last touch of a batch counts. Dragging the bar and the rows
// is the scroll views' own work: they never swallow a touch, so every batch reaches here.
#include <cstdint>

#include "app/LookSelection.h"
#include "app/SceneIdioms.h"
#include "engine/log.h"
#include "makeup/MakeUp.h"

using namespace engine;

namespace {

constexpr float kTapDistance = 10;  // a tap ends strictly closer than this
constexpr Vec2 kSidePanelIn{705, 525};
constexpr float kSidePanelSlideSeconds = 1;
constexpr float kToolPulseSeconds = 0.3f;
constexpr double kToolPulseLow = 0.8;  // of fitScaleMean
constexpr std::uint32_t kToolPulseRounds = 4294967295u;  // in effect without end
constexpr const char* kShowRowKey = "1";
constexpr float kShowRowDelay = 0.1f;

}  // namespace

void MakeUp::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    _Touch_Start = toLayerPoint(this, touches);
}

void MakeUp::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    logTouchMoved(toLayerPoint(this, touches));
}

void MakeUp::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    const Vec2 p = toLayerPoint(this, touches);
    if (_Touch_Start.distance(p) < kTapDistance) tapTool(touches.back());
    // Tested again: a tap that has just opened a category may also land on its row.
    if (_Touch_Start.distance(p) < kTapDistance) tapThumbnail(touches.back());
    log("Vec2(POSX*%2.0f,POSY*%2.0f)", p.x, p.y);
}

void MakeUp::tapTool(const Touch* touch) {
    // The point in the bar's content, wherever the bar is scrolled.
    Vec2 q = _Main_Down_Scrolllayer->convertTouchToNodeSpace(touch);
    q.x -= _Main_Down_Scrolllayer->getContentOffset().x;
    for (int c = 1; c <= kCategories; ++c) {
        if (!_Tool[c]->getBoundingBox().containsPoint(q)) continue;
        if (_First_Tap == 1) {
            _First_Tap = 0;
            _Hand->setVisible(false);
            _Side_Panel->runAction(MoveTo::create(kSidePanelSlideSeconds, fitPoint(kSidePanelIn)));
        }
        playEffect(kTapSound);
        _Tool[_Selected_Tool]->stopAllActions();  // it keeps the scale it has now
        const float fit = fitScaleMean();
        _Tool[c]->runAction(Repeat::create(Sequence::create(ScaleTo::create(kToolPulseSeconds, fit),
                                                            ScaleTo::create(kToolPulseSeconds, timesFit(kToolPulseLow, fit))),
                                           kToolPulseRounds));
        Hide_Thumb_Scrolllayer();
        _Selected_Tool = c;
        _Total_Item = itemCountOf(c);
        // A show still pending stays the only one; it opens whatever category is open by then.
        scheduleOnce([this] { Show_Selected_Thumb_Scrolllayer(); }, kShowRowDelay, kShowRowKey);
    }
}

void MakeUp::tapThumbnail(const Touch* touch) {
    ScrollView* row = _Thumb_Scrolllayer[_Selected_Tool];
    // Only inside the row's window: the items scrolled out of it lie under the panels' edges
    // and the tool bar, where the player cannot see them.
    const Vec2 inRow = row->convertTouchToNodeSpace(touch);
    const Size view = row->getViewSize();
    if (!Rect(0, 0, view.width, view.height).containsPoint(inRow)) return;
    const Vec2 r{inRow.x, inRow.y - row->getContentOffset().y};
    for (int j = 1; j <= _Total_Item; ++j) {
        Sprite* thumb = _Thumb_Item[_Selected_Tool][j];
        if (!thumb->getBoundingBox().containsPoint(r)) continue;
        log("Touch=%d", j);
        thumb->runAction(pressPulse());
        _Use_Item[_Selected_Tool]->setTexture(numberedPicture(kUseItemPattern, _Selected_Tool, j));
        *lookSelectionOf(_Selected_Tool) = j;
        playEffect(kSparkleSound);
        _Sparkle->setPosition(_Use_Item[_Selected_Tool]->getPosition());
        _Sparkle->resetSystem();
    }
}
