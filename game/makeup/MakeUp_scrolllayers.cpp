// The makeup activity's tool bar and thumbnail rows. Positions here are in the parent's own
// units (the panels carry the fit scale) and are not fitted again.
#include "app/SceneIdioms.h"
#include "makeup/MakeUp.h"

using namespace engine;

namespace {

// The tool bar on the bottom panel.
constexpr Size kToolBarView{768, 200};
constexpr const char* kToolPattern = "makeup_character_tool_%d.png";  // with the category
constexpr float kToolSpacing = 250;
constexpr float kToolOffsetX = -110;  // tool 1 at x = 140, tool 9 at 2140
constexpr float kToolY = 100;
constexpr double kToolScale = 0.8;  // of fitScaleMean
constexpr float kToolBarContentWidth = 2250;

// The thumbnail rows on the side panel, item 1 at the bottom of the content.
constexpr int kRowZ = 15;
constexpr const char* kThumbPattern = "makeup_thumb_item_%d_%d.png";  // category, item
constexpr float kThumbGap = 30;
constexpr float kRowViewWidthPerThumb = 1.2f;
constexpr float kRowViewHeight = 650;
constexpr float kRowContentWidthPerThumb = 4;
constexpr float kRowXInPanel = 0.65f;  // of the panel's width, for the window's centre
constexpr float kRowYInPanel = 0.075f;  // of the panel's height, for the window's bottom
constexpr float kRowOpensSeconds = 0.1f;  // row 1 at set-up
constexpr float kRowSwapSeconds = 0.3f;

// A scale-to held in a sequence, as the rows are grown and shrunk.
std::unique_ptr<Sequence> scaleRow(float seconds, float scale) {
    return Sequence::create(ScaleTo::create(seconds, scale));
}

}  // namespace

void MakeUp::Create_Main_Down_Scrolllayer() {
    _Main_Down_Scrolllayer = ScrollView::create();
    _Down_Panel->addChild(_Main_Down_Scrolllayer, 0);
    _Main_Down_Scrolllayer->setViewSize(kToolBarView);
    _Main_Down_Scrolllayer->setDirection(ScrollView::Direction::Horizontal);
    _Main_Down_Scrolllayer->setPosition(0, 0);
    for (int c = 1; c <= kCategories; ++c) {
        _Tool[c] = Sprite::create(numberedPicture(kToolPattern, c));
        _Tool[c]->setPosition(kToolSpacing * c + kToolOffsetX, kToolY);
        _Tool[c]->setScale(timesFit(kToolScale, fitScaleMean()));
        _Main_Down_Scrolllayer->addChild(_Tool[c], 0);
    }
    _Main_Down_Scrolllayer->setContentSize({kToolBarContentWidth, _Tool[1]->getContentSize().height});
}

void MakeUp::Create_All_Thumb_Scrolllayer() {
    for (int c = 1; c <= kCategories; ++c) {
        float h = 0;
        ScrollView* row = ScrollView::create();
        _Thumb_Scrolllayer[c] = row;
        _Side_Panel->addChild(row, kRowZ);
        _Total_Item = itemCountOf(c);
        for (int j = 1; j <= _Total_Item; ++j)
            _Thumb_Item[c][j] = stackInRow(row, numberedPicture(kThumbPattern, c, j), h, kThumbGap);
        row->runAction(scaleRow(0, 0));  // gone at once
        const float thumbWidth = _Thumb_Item[c][1]->getContentSize().width;
        row->setViewSize({kRowViewWidthPerThumb * thumbWidth, kRowViewHeight});
        row->setContentSize({kRowContentWidthPerThumb * thumbWidth, h});
        row->setDirection(ScrollView::Direction::Vertical);
        const Size panel = _Side_Panel->getContentSize();
        row->setPosition(kRowXInPanel * panel.width - 0.5f * row->getViewSize().width, kRowYInPanel * panel.height);
        // The top of the content at the top of the window: the highest items show first.
        row->setContentOffset({0, -(row->getContentSize().height - row->getViewSize().height)});
    }
    _Selected_Tool = 1;
    _Thumb_Scrolllayer[1]->runAction(scaleRow(kRowOpensSeconds, fitScaleMean()));
}

void MakeUp::Hide_Thumb_Scrolllayer() {
    _Thumb_Scrolllayer[_Selected_Tool]->runAction(scaleRow(kRowSwapSeconds, 0));
}

void MakeUp::Show_Selected_Thumb_Scrolllayer() {
    _Thumb_Scrolllayer[_Selected_Tool]->runAction(scaleRow(kRowSwapSeconds, fitScaleMean()));
}
