// The engine's process-wide state (its singletons and what it remembers having logged), and the
// one way to put it back as a new process has it.
#pragma once

namespace engine {

// Puts the engine's process-wide state back as a process starts, so that a second run in one
// process (the next test, the next launch of a benchmark) starts clean:
//  - first the director: scenes, view, timers, actions, listeners, queued input and settings,
//    so that what the scenes held goes before the rest is reset;
//  - the audio engine: device closed, music, effects, volumes, sounds logged as unplayable;
//  - the texture cache: every texture and every failure it logged, decoding ahead stopped,
//    pixels kept again;
//  - the settings store: no file, no values, no keys logged for a wrong kind;
//  - the host driver: its renderer abandoned, not started, no early calls logged;
//  - photos (no renderer, no album), the URL opener (the system's), the GL context attributes;
//  - asset lookup (no search folders, no refused names logged), the random source and the base
//    seed of emitters (kDefaultSeed), the particle files logged as faulty;
//  - last, the log and trace sinks: lines to standard error again, and no trace.
// A program takes part with the modules it links. Kept are what a process cannot get back or
// what only orders things: the Java VM a host handed over and the class loader kept from it,
// sound libraries once loaded (one that failed to load is not tried again), the counters behind
// action handles and the order of nodes' arrival. The application object stays; it is its
// owner's.
//
// Call it on the game thread, with no frame running and no host thread calling in: between
// runs (test fixtures, before a launch) and when a run ends (a host's shutdown).
void resetEngineState();

}  // namespace engine
