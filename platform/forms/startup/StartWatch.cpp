#include "forms/startup/StartWatch.h"

#include "forms/held/HeldOutput.h"
#include "forms/messages/PlatformMessages.h"
#include "forms/startup/StartUpLimits.h"

#include <string>
#include <system_error>

StartWatch::StartWatch(std::string_view Name) : FName(Name) {
    try {
        FThread = std::thread([this] { Watch(); });
    } catch (const std::system_error&) {
        // A thread the system refuses leaves Qt's start unwatched, as it was.
    }
}

StartWatch::~StartWatch() {
    {
        const std::lock_guard Hold(FLock);
        FStarted = true;
    }
    FWake.notify_one();
    if (FThread.joinable())
        FThread.join();
}

void StartWatch::Watch() {
    std::unique_lock Hold(FLock);
    if (FWake.wait_for(Hold, DisplayAnswerBound, [this] { return FStarted; }))
        return;
    // Not exit(): the main thread is inside Qt, whose objects exit's destructors would free under it.
    PrintAndExitAtOnce(FName, UnansweredDisplay() + " did not answer within " +
                                  std::to_string(DisplayAnswerBound.count()) + " s");
}
