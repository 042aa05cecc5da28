#pragma once

#include <cstdint>

namespace tarvo {

// What a new toast does while another one is on screen.
enum class ToastQueuePolicy : std::int32_t {
    // Wait in the queue.
    Queue = 0,
    // Take the screen at once unless its priority is lower than the shown toast's; else wait.
    Replace = 1,
    // Be discarded.
    DropIfBusy = 2,
};

} // namespace tarvo
