#include "forms/held/LoggingRules.h"

#include <QLoggingCategory>

#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace {

struct UsersRules {
    std::mutex Lock;
    // By category, the message types the user's rules leave out, as bits of QtMsgType.
    std::map<std::string, unsigned, std::less<>> LeftOut;
    QLoggingCategory::CategoryFilter Theirs{};
};
UsersRules Rules;

constexpr unsigned Bit(QtMsgType Type) {
    return 1u << static_cast<unsigned>(Type);
}

// Qt calls this for each category as it is made and whenever the rules change, with its registry held.
void SeeEveryWarning(QLoggingCategory* Category) {
    if (Rules.Theirs != nullptr)
        Rules.Theirs(Category);
    const unsigned LeftOut = (Category->isWarningEnabled() ? 0 : Bit(QtWarningMsg)) |
                             (Category->isCriticalEnabled() ? 0 : Bit(QtCriticalMsg));
    {
        const std::lock_guard Keeping(Rules.Lock);
        if (LeftOut != 0)
            Rules.LeftOut.insert_or_assign(Category->categoryName(), LeftOut);
        else if (const auto Found = Rules.LeftOut.find(std::string_view(Category->categoryName()));
                 Found != Rules.LeftOut.end())
            Rules.LeftOut.erase(Found);
    }
    Category->setEnabled(QtWarningMsg, true);
    Category->setEnabled(QtCriticalMsg, true);
}

} // namespace

void KeepEveryWarningOn() {
    Rules.Theirs = QLoggingCategory::installFilter(SeeEveryWarning);
}

bool UserLeftOut(QtMsgType Type, const char* Category) {
    const std::lock_guard Keeping(Rules.Lock);
    const auto Found = Rules.LeftOut.find(std::string_view(Category == nullptr ? "default" : Category));
    return Found != Rules.LeftOut.end() && (Found->second & Bit(Type)) != 0;
}
