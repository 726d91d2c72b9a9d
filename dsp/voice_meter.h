// Four decaying peak levels, each within 0..4 (1 = full scale), filled by the engine once per frame.
#pragma once

namespace saturate {

struct VoiceMeter {
    float input = 0.0f;       // absolute input
    float output = 0.0f;      // absolute output
    float difference = 0.0f;  // absolute added signal as it reaches the output
    float overload = 0.0f;    // amount by which the absolute output exceeds 1
    float decay = 0.0f;       // per-sample factor by which held peaks fall; set by the owner
};

}  // namespace saturate
