// The process-wide state as at start-up, for tests that run the engine
// in-process one after another.
#pragma once

// The attack and evaluation tables built, the Normal style, language and
// modes as at start-up without karvo.ini, no log file, no tablebases, no
// queued input.
void ResetProcessState();
