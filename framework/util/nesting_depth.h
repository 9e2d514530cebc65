// Process-wide nesting counter of the draw step and of queued widget deletion. Main thread only.
#pragma once

// leaving false: one level deeper; leaving true: one level up, never below 0. Returns the depth.
int ChangeNestingDepth(bool leaving);
