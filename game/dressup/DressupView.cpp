/*
 * Builds a screen of a layered character, four selectors and a sliding panel of item rows, then
 * turns touches into outfit changes. Set-up goes from back to front, and the panel must exist
 * before the rows, which are its children. The start of a touch is kept until it ends; a short tap
 * inside the open row's window goes to the item search, and any other touch to the selector
 * search. The panel number ties the parts together: it indexes the selector, its row and the worn
 * picture alike, with index 0 left empty.
 */
#include "dressup/DressupView.h"

#include <string>

#include "app/LookSelection.h"
#include "app/SceneIdioms.h"
#include "engine/log.h"
#include "menus/SettingPanel.h"

using namespace engine;

namespace {

// The header's arrays take panel numbers up to 4, and createCharacter makes one worn picture for
// each panel, so a higher count needs both extended.
constexpr int kPanels = 4;
constexpr int kItemsPerPanel = 8;

// Set-up, in the order it builds the screen.
constexpr const char* kBackground = "P3_ipad_bg.jpg";
constexpr Vec2 kBackgroundAt{384, 512};

constexpr const char* kPanelPicture = "P3_panel.png";
// Only x differs from kPanelAt, so the panel slides 695 layout units straight to the left.
constexpr Vec2 kPanelFrom{1400, 515};
constexpr float kPanelWait = 2.0f;
constexpr float kPanelSlideSeconds = 0.6f;
constexpr Vec2 kPanelAt{705, 515};

constexpr const char* kSelectorPattern = "P3_panel_thumb_%d.png";
constexpr float kSelectorX = 30;
constexpr float kSelectorTopY = 750;
constexpr float kSelectorSpacing = 150;
constexpr double kSelectorFirstWait = 0.3;  // then 0.2 s more for each selector below
constexpr double kSelectorWaitStep = 0.2;
constexpr float kSelectorSlideSeconds = 0.6f;
constexpr float kSelectorSlideBy = 50;

constexpr const char* kItemPattern = "P3_panel_%d_%d.png";
constexpr float kItemGap = 10;
constexpr double kViewWidthPerItem = 1.1;
constexpr float kViewHeight = 650;
constexpr float kContentWidthPerItem = 4;
constexpr double kRowAcrossPanel = 0.65;  // the row's centre, as a share of the panel's width
constexpr double kRowAbovePanelBottom = 0.075;

// Selector 4 is the last to arrive, at 0.9 + 0.6 = 1.5 s, which is when the first pulse begins.
constexpr float kPulseWait = 1.5f;
constexpr float kPulseSeconds = 0.3f;
constexpr double kPulseGrowth = 1.1;
// The largest 32-bit unsigned value: at 0.6 s a round, the pulse in practice runs until it is
// stopped.
constexpr unsigned kPulseRounds = 4294967295u;

constexpr Vec2 kSparkleAt{384, 512};
// The camera in the top-right corner, above the item panel; its photo shows the dressed
// character without the panel and the selectors.
constexpr Vec2 kCameraAt{700, 952};
constexpr int kCameraZ = 110;
// Spans x 84 to 644 and y 40 to 920, which leaves the camera button's centre outside the photo.
constexpr Rect kPhotoArea{84, 40, 560, 880};

// The character, bottom to top.
constexpr double kFit = 1.0;
constexpr double kMakeupOnFigure = 0.22;  // the makeup activity's pictures, drawn smaller
constexpr const char* kWornPattern = "P3_char_item_%d_%d.png";

// Touches.
constexpr float kTapDistance = 10;
constexpr float kRowCloseSeconds = 0.5f;
// The two rows overlap during a switch: the old one is gone at 0.5 s, while the new one starts at
// 0.2 s and is full at 0.7 s.
constexpr float kRowOpenWait = 0.2f;
constexpr float kRowOpenSeconds = 0.5f;


// Selector pulse: 0.3 s up to 1.1 × fit and 0.3 s back, round after round.
std::unique_ptr<Repeat> selectorPulse() {
    // Both targets are absolute scales, so the growth does not add up from round to round.
    const float fit = fitScaleMean();
    return Repeat::create(Sequence::create(ScaleTo::create(kPulseSeconds, timesFit(kPulseGrowth, fit)),
                                           ScaleTo::create(kPulseSeconds, fit)),
                          kPulseRounds);
}

}  // namespace

DressupView* DressupView::create() { return createScreen<DressupView>(); }
Scene* DressupView::createScene() { return createScreenScene<DressupView>(); }

bool DressupView::init() {
    if (!Layer::init()) return false;
    registerScreenTouchListener(this);

    _Bg = addFittedPicture(this, kBackground, kBackgroundAt, fitScaleX(), fitScaleY());
    addBackgroundShine(this);

    // Added before the panel and the selectors, so that they are drawn over the character.
    createCharacter();

    _Panel = addFittedPicture(this, kPanelPicture, kPanelFrom, fitScaleX(), fitScaleY());
    // The ease wraps the wait as well: its backward part falls inside the wait, so the panel
    // stays put for the first 2 s and then comes in, arriving at 2.6 s.
    _Panel->runAction(EaseBackIn::create(
        Sequence::create(DelayTime::create(kPanelWait), MoveTo::create(kPanelSlideSeconds, fitPoint(kPanelAt)))));

    for (int p = 1; p <= kPanels; ++p) {
        _Panel_Thumb[p] = addFittedPicture(this, numberedPicture(kSelectorPattern, p),
                                           {kSelectorX, kSelectorTopY - kSelectorSpacing * (p - 1)}, fitScaleX(),
                                           fitScaleY());
        const auto wait = static_cast<float>(kSelectorFirstWait + kSelectorWaitStep * (p - 1));
        // MoveBy takes a plain distance, so the 50 units are fitted here; in layout units a
        // selector goes from x 30 to 80.
        _Panel_Thumb[p]->runAction(EaseBackOut::create(
            Sequence::create(DelayTime::create(wait),
                             MoveBy::create(kSelectorSlideSeconds, {kSelectorSlideBy * fitScaleX(), 0}))));
        buildRow(p);
    }

    _Selected_Panel = 1;
    // buildRow leaves each row at scale 0; this zero-length action opens row 1 at once, before the
    // panel has slid in.
    _Panel_Scrolllayer[1]->runAction(ScaleTo::create(0, fitScaleMean()));
    // The handle covers the wait and the pulse together, so a switch within the first 1.5 s also
    // cancels a pulse that has not begun.
    _Selector_Pulse[1] = _Panel_Thumb[1]->runAction(Sequence::create(DelayTime::create(kPulseWait), selectorPulse()));

    _Sparkle = addEventParticle(this, fitPoint(kSparkleAt));

    _Setting_Panel = SettingPanel::addTo(this, SettingPanel::kOverActivity);

    addCameraButton(this, kCameraAt, kCameraZ, {kPhotoArea, [this] {
                        std::vector<const Node*> controls{_Setting_Panel, _Panel};
                        // Index 0 is null, so the copied range is elements 1 to 4. The rows need
                        // no entry of their own, being children of the panel.
                        controls.insert(controls.end(), _Panel_Thumb + 1, _Panel_Thumb + 1 + kPanels);
                        return controls;
                    }});
    return true;
}

void DressupView::buildRow(int p) {
    ScrollView* row = ScrollView::create();
    _Panel_Scrolllayer[p] = row;
    _Panel->addChild(row, 0);

    float h = 0;
    // h is carried through the eight calls and ends as the height of the whole stack, which
    // becomes the content height below.
    for (int j = 1; j <= kItemsPerPanel; ++j)
        _Panel_Item[p][j] = stackInRow(row, numberedPicture(kItemPattern, p, j), h, kItemGap);

    const float itemWidth = _Panel_Item[p][1]->getContentSize().width;
    row->setViewSize({static_cast<float>(kViewWidthPerItem * itemWidth), kViewHeight});
    row->setContentSize({kContentWidthPerItem * itemWidth, h});
    row->setDirection(ScrollView::Direction::Vertical);
    const Size panel = _Panel->getContentSize();
    // Centres the window at 65% of the panel's width, in the panel's own unscaled units: with a
    // panel 600 wide and items 100 wide, the window is 110 wide and x is 390 - 55 = 335.
    row->setPosition(static_cast<float>(kRowAcrossPanel * panel.width - 0.5 * row->getViewSize().width),
                     static_cast<float>(kRowAbovePanelBottom * panel.height));
    // Needs the view and content sizes set above, as the offset is worked out from both.
    scrollToTop(p);
    row->setScale(0);
}

void DressupView::scrollToTop(int p) {
    ScrollView* row = _Panel_Scrolllayer[p];
    // The offset places the content's bottom edge relative to the window's: content 1650 high in
    // the 650 window gets -1000, which brings its top edge level with the window's top.
    row->setContentOffset({0, -(row->getContentSize().height - row->getViewSize().height)}, false);
}

void DressupView::createCharacter() {
    _Character = Layer::create();
    addChild(_Character, 0);

    const auto part = [this](const std::string& picture, Vec2 position, double scale) {
        const float fitted = timesFit(scale, fitScaleMean());
        return addFittedPicture(_Character, picture, position, fitted, fitted);
    };
    // The order of these calls is the drawing order, so the eyes lie beneath the face and the
    // makeup on top of it. The numbers of _Char_Item are panel numbers, which is why they appear
    // here as 4, 1, 2, 3.
    _Eye_White = part("P3_char_Eye-White.png", {358, 810}, kFit);
    _Eye_Ball = part(numberedPicture("makeup_use_item_2_%d.png", Eye_ball), {358, 809}, kMakeupOnFigure);
    _Body = part("P3_char_body.png", {374, 414}, kFit);
    _Face = part("P3_char_Face.png", {358, 814}, kFit);
    _Eyeshadow = part(numberedPicture("makeup_use_item_3_%d.png", Eyeshadow), {359, 815}, kMakeupOnFigure);
    _Eye_Lash = part(numberedPicture("makeup_use_item_4_%d.png", EyeLash), {359, 812}, kMakeupOnFigure);
    _Char_Item[4] = part(numberedPicture(kWornPattern, 4, Shouse), {366, 116}, kFit);
    _Char_Item[1] = part(numberedPicture(kWornPattern, 1, DressSelected), {348, 386}, kFit);
    _Char_Item[2] = part(numberedPicture(kWornPattern, 2, DressSelected1), {365, 496}, kFit);
    // Built although hidden, so that choosing from panel 2 only has to change its texture and swap
    // the visibility of the two sets.
    _Char_Item[2]->setVisible(false);
    _Neckless = part(numberedPicture("makeup_use_item_8_%d.png", Neckless), {360, 730}, kMakeupOnFigure);
    _Lipstic = part(numberedPicture("makeup_use_item_6_%d.png", Lipstic), {359, 773}, kMakeupOnFigure);
    _Blush = part(numberedPicture("makeup_use_item_5_%d.png", blushes), {359, 789}, kMakeupOnFigure);
    _Hair = part(numberedPicture("P3_char_hair_%d.png", Hair), {358, 769}, kFit);
    _Earing = part(numberedPicture("makeup_use_item_7_%d.png", Earing), {358, 773}, kMakeupOnFigure);
    _Titra = part(numberedPicture("P3_char_titra_%d.png", Headwear), {359, 852}, kFit);
    _Char_Item[3] = part(numberedPicture(kWornPattern, 3, purse), {209, 370}, kFit);
}

void DressupView::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    _Touch_Start = toLayerPoint(this, touches);
}

void DressupView::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void DressupView::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    const Vec2 point = toLayerPoint(this, touches);
    log("Vec2(POSX*%3.0f,POSY*%3.0f)", point.x, point.y);

    // back() requires a batch with at least one touch.
    const Touch* touch = touches.back();
    const ScrollView* row = _Panel_Scrolllayer[_Selected_Panel];
    // The row is a child of the panel, so this rectangle is in the panel's space and the touch is
    // converted to that space for the test. Selectors are children of the layer and are tested
    // with the layer point instead.
    const Rect window(row->getPosition(), row->getViewSize());
    // The limit is exclusive: a touch from (100, 200) to (106, 208) has moved exactly 10 and is no
    // tap. A drag that scrolls the row therefore dresses nothing, and switchPanel ignores it
    // unless it ends on another selector.
    if (_Touch_Start.distance(point) < kTapDistance && window.containsPoint(_Panel->convertTouchToNodeSpace(touch)))
        chooseItem(touch);
    else
        switchPanel(point);
}

void DressupView::chooseItem(const Touch* touch) {
    const int panel = _Selected_Panel;
    const ScrollView* row = _Panel_Scrolllayer[panel];
    // Item boxes are in content space, so the scroll offset is taken off: with an offset of -1000,
    // a touch at y 600 in the window is at y 1600 in the content. A tap in the gap between items
    // matches no box and changes nothing.
    const Vec2 inContent = row->convertTouchToNodeSpace(touch) - row->getContentOffset();
    for (int j = 1; j <= kItemsPerPanel; ++j) {
        if (j == _Selected_Item || !_Panel_Item[panel][j]->getBoundingBox().containsPoint(inContent)) continue;
        log("Touch=%d", j);
        _Selected_Item = j;
        _Panel_Item[panel][j]->runAction(pressPulse());
        playEffect(kSparkleSound);
        // The sparkle and the worn picture have different parents, but _Character is never moved
        // from its initial position, so the picture's position is used unchanged.
        _Sparkle->setPosition(_Char_Item[panel]->getPosition());
        _Sparkle->resetSystem();
        // Panel and item pick the picture: item 5 of panel 2 loads P3_char_item_2_5.png. The
        // sprite itself stays, and with it its place in the drawing order.
        _Char_Item[panel]->setTexture(numberedPicture(kWornPattern, panel, j));
        // One dress set is worn at a time.
        if (panel == 1) {
            _Char_Item[1]->setVisible(true);
            _Char_Item[2]->setVisible(false);
        } else if (panel == 2) {
            _Char_Item[2]->setVisible(true);
            _Char_Item[1]->setVisible(false);
        }
        return;
    }
}

void DressupView::switchPanel(Vec2 point) {
    for (int p = 1; p <= kPanels; ++p) {
        if (p == _Selected_Panel || !_Panel_Thumb[p]->getBoundingBox().containsPoint(point)) continue;
        // A row still opening or closing after an earlier switch stops there and is opened or
        // closed anew from its present scale: the last switch wins, and only the open panel's
        // row ends at full scale.
        _Panel_Scrolllayer[_Selected_Panel]->stopAllActions();
        _Panel_Scrolllayer[p]->stopAllActions();
        // Stops the pulse by its handle rather than with stopAllActions, which would also halt a
        // selector still sliding in and leave it short of its place.
        _Panel_Thumb[_Selected_Panel]->stopAction(_Selector_Pulse[_Selected_Panel]);
        _Selector_Pulse[p] = _Panel_Thumb[p]->runAction(selectorPulse());
        // Must come before _Selected_Panel changes, since it still has to find the row being
        // closed.
        _Panel_Scrolllayer[_Selected_Panel]->runAction(ScaleTo::create(kRowCloseSeconds, 0));
        _Selected_Panel = p;
        // The row's earlier scroll position is dropped during the 0.2 s wait, before the row
        // starts to grow.
        scrollToTop(p);
        _Panel_Scrolllayer[p]->runAction(
            Sequence::create(DelayTime::create(kRowOpenWait), ScaleTo::create(kRowOpenSeconds, fitScaleMean())));
        return;
    }
}
