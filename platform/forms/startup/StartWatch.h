#pragma once

#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>

// While it lives, Qt's start is watched: past DisplayAnswerBound the program prints that the display
// did not answer, under Name, and ends at once with status 1, from the watching thread, as the one that
// waits may never return.
class StartWatch {
public:
    explicit StartWatch(std::string_view Name);
    ~StartWatch();
    StartWatch(const StartWatch&) = delete;
    StartWatch& operator=(const StartWatch&) = delete;

private:
    void Watch();

    std::string_view FName;
    std::mutex FLock;
    std::condition_variable FWake;
    bool FStarted{};
    std::thread FThread;
};
