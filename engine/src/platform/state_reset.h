// How a module's process-wide state takes part in resetEngineState (engine_state.h): the file
// that holds the state registers its reset with a StateReset object of namespace scope beside it,
// so the reset is there exactly when the state is linked in.
#pragma once

namespace engine {

class StateReset {
public:
    // The order resets run in: the scenes first (they let go of what they hold in the other
    // modules), the outputs last (what a reset logs still reaches the sink of the run).
    enum class Stage { Scenes, State, Outputs };

    // Registers `reset` (at static initialisation) to run in `stage` of every resetEngineState.
    StateReset(Stage stage, void (*reset)());
};

}  // namespace engine
