#include "engine/engine_state.h"

#include <vector>

#include "state_reset.h"

namespace engine {

namespace {

struct Registered {
    StateReset::Stage stage;
    void (*reset)();
};

// Filled during static initialisation, from other files too; never destroyed, so that no order
// of static destruction matters.
std::vector<Registered>& registered() {
    static auto* all = new std::vector<Registered>;
    return *all;
}

}  // namespace

StateReset::StateReset(Stage stage, void (*reset)()) { registered().push_back({stage, reset}); }

void resetEngineState() {
    for (const StateReset::Stage stage : {StateReset::Stage::Scenes, StateReset::Stage::State, StateReset::Stage::Outputs})
        for (const Registered& r : registered())
            if (r.stage == stage) r.reset();
}

}  // namespace engine
