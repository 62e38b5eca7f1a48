// The host's callbacks from a thread of their own while the game runs its frames, as an ad
// network calls back on a phone. Built with ThreadSanitizer by ./test as well, which must find
// no race.
#include <atomic>
#include <thread>

#include "app/Globals.h"
#include "bridge/CommanBridge.h"
#include "engine/director.h"
#include "engine/store.h"
#include "game_test.h"

using namespace engine;

namespace gametest {
namespace {

class HostThread : public GameTest {};

TEST_F(HostThread, CallbacksFromAnotherThreadApplyOnTheGameThreadInTheirOrder) {
    launchToTitle();
    constexpr int kCalls = 200;
    std::atomic<int> made{0};
    std::thread adNetwork([&] {
        for (int i = 1; i <= kCalls; ++i) {
            // Ratios 0.5 to 0.999, the last one 0.5 + 199/400.
            Java_org_glimmerparlor_app_AppActivity_resetViewScale(nullptr, nullptr, 0.5f + static_cast<float>(i - 1) / 400.0f);
            if (i % 50 == 0) Java_org_glimmerparlor_app_AppActivity_saveShareCallback(nullptr, nullptr);
            made.fetch_add(1, std::memory_order_release);
            std::this_thread::yield();
        }
    });
    // The game runs frames meanwhile and reads what the callbacks write.
    while (made.load(std::memory_order_acquire) < kCalls) {
        frame();
        EXPECT_GE(viewScaleRatio, 0.5f);
    }
    adNetwork.join();
    frame();
    EXPECT_EQ(viewScaleRatio, 0.5f + 199.0f / 400.0f);
    EXPECT_EQ(Store::shared().getFloat("AdScaleRatio"), viewScaleRatio);
    int scaled = 0;
    for (const std::string& line : log.lines()) scaled += line.starts_with("SCALE AD = ");
    EXPECT_EQ(scaled, kCalls);
    EXPECT_EQ(log.count("Share Done"), kCalls / 50);
    advance(1.0);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getScaleY(), viewScaleRatio);
}

}  // namespace
}  // namespace gametest
