#pragma once

#include <chrono>

#include <time.h>

// Polls Done until it holds or Timeout passes; returns whether it held.
template <typename Condition>
bool WaitUntil(Condition&& Done, std::chrono::milliseconds Timeout = std::chrono::seconds(10)) {
    const auto Deadline = std::chrono::steady_clock::now() + Timeout;
    for (;;) {
        if (Done())
            return true;
        if (std::chrono::steady_clock::now() > Deadline)
            return false;
        struct timespec Pause {
            0, 10'000'000
        };
        nanosleep(&Pause, nullptr);
    }
}
