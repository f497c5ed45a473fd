#include "forms/session/SessionBus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

void PrintTo(BusAnswer Answer, std::ostream* Out) {
    *Out << (Answer == BusAnswer::Answered ? "Answered"
             : Answer == BusAnswer::Silent ? "Silent"
                                           : "NotTried");
}

namespace {

using namespace std::chrono_literals;

// How a bus of the test's own meets the one connection it is sent.
enum class Meets { Silent, Answers, AnswersLate, Closes };

// A bus that listens on a socket of its own and meets a connection as told. A silent one takes the
// connection into its backlog and never reads it.
class FakeBus {
public:
    FakeBus(const sockaddr* Address, socklen_t Size, Meets How) {
        FListening = socket(Address->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (FListening < 0 || bind(FListening, Address, Size) != 0 || listen(FListening, 4) != 0)
            throw std::runtime_error(std::string("a bus of the test's own cannot listen: ") +
                                     std::strerror(errno));
        if (How != Meets::Silent)
            FServing = std::thread([this, How] {
                for (int Connection; (Connection = accept(FListening, nullptr, nullptr)) >= 0;) {
                    if (How == Meets::AnswersLate)
                        std::this_thread::sleep_for(200ms);
                    if (How != Meets::Closes)
                        (void)!write(Connection, "REJECTED EXTERNAL\r\n", 19);
                    close(Connection);
                }
            });
    }
    ~FakeBus() {
        // Ends the accept that waits.
        shutdown(FListening, SHUT_RDWR);
        if (FServing.joinable())
            FServing.join();
        close(FListening);
    }
    FakeBus(const FakeBus&) = delete;
    FakeBus& operator=(const FakeBus&) = delete;

    int Listening() const { return FListening; }

private:
    int FListening = -1;
    std::thread FServing;
};

class Folder {
public:
    explicit Folder(const char* Stem) {
        std::string Template = std::string("/tmp/") + Stem + "XXXXXX";
        if (mkdtemp(Template.data()) == nullptr)
            throw std::runtime_error("cannot make a folder");
        FPath = Template;
    }
    ~Folder() { std::filesystem::remove_all(FPath); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

std::unique_ptr<FakeBus> UnixBus(const std::string& Name, Meets How) {
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    std::memcpy(Address.sun_path, Name.data(), Name.size());
    return std::make_unique<FakeBus>(reinterpret_cast<const sockaddr*>(&Address),
                                     static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + Name.size()),
                                     How);
}

// Replaces each "{name}" in Text by its value.
std::string Filled(std::string Text, const std::map<std::string, std::string>& Values) {
    for (const auto& [Name, Value] : Values)
        for (std::size_t At; (At = Text.find("{" + Name + "}")) != std::string::npos;)
            Text.replace(At, Name.size() + 2, Value);
    return Text;
}

// A client is kept waiting only by the first entry that takes its connection, and only if that bus
// says nothing: a bus that answers late but within the bound, refuses, or closes keeps nobody waiting.
TEST(SessionBus, IsSilentOnlyWhereTheFirstBusThatTakesTheConnectionSaysNothing) {
    // A comma in the folder's name, which an address holds escaped.
    const Folder Here("pellandor-bus,");
    std::vector<std::unique_ptr<FakeBus>> Buses;
    std::map<std::string, std::string> Places = {{"folder", Here.Path()}};
    const struct {
        const char* Name;
        Meets How;
    } Unix[] = {{"silent", Meets::Silent},
                {"answers", Meets::Answers},
                {"late", Meets::AnswersLate},
                {"closes", Meets::Closes}};
    for (const auto& Each : Unix) {
        Buses.push_back(UnixBus(Here.Path() + "/" + Each.Name, Each.How));
        std::string Escaped;
        for (const char C : Here.Path() + "/" + Each.Name)
            Escaped += C == ',' ? std::string("%2c") : std::string(1, C);
        Places[Each.Name] = Escaped;
    }
    const std::string Abstract = std::string(1, '\0') + "pellandor-bus-" + std::to_string(getpid());
    Buses.push_back(UnixBus(Abstract, Meets::Silent));
    Places["abstract"] = Abstract.substr(1);
    sockaddr_in Loopback{};
    Loopback.sin_family = AF_INET;
    Loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Buses.push_back(std::make_unique<FakeBus>(reinterpret_cast<const sockaddr*>(&Loopback), sizeof Loopback,
                                              Meets::Silent));
    socklen_t Size = sizeof Loopback;
    ASSERT_EQ(getsockname(Buses.back()->Listening(), reinterpret_cast<sockaddr*>(&Loopback), &Size), 0);
    Places["port"] = std::to_string(ntohs(Loopback.sin_port));

    const struct {
        const char* What;
        const char* Address;
        BusAnswer Wanted;
    } Cases[] = {
        {"a bus that says nothing", "unix:path={silent}", BusAnswer::Silent},
        {"a bus that answers", "unix:path={answers}", BusAnswer::Answered},
        {"a bus that answers late, within the bound", "unix:path={late}", BusAnswer::Answered},
        {"a bus that closes the connection", "unix:path={closes}", BusAnswer::Answered},
        {"a silent bus by an abstract name", "unix:abstract={abstract}", BusAnswer::Silent},
        {"a silent bus over TCP", "tcp:host=127.0.0.1,port={port}", BusAnswer::Silent},
        {"a silent bus past one that is not there", "unix:path={folder}/none;unix:path={silent}",
         BusAnswer::Silent},
        {"a silent bus past empty entries", ";;unix:path={silent};", BusAnswer::Silent},
        {"a silent bus behind one that answers", "unix:path={answers};unix:path={silent}",
         BusAnswer::Answered},
        {"no bus there", "unix:path={folder}/none", BusAnswer::NotTried},
        {"a transport not tried first", "autolaunch:;unix:path={silent}", BusAnswer::NotTried},
        {"an escape cut short", "unix:path={folder}/silen%7;unix:path={silent}", BusAnswer::Silent},
        {"no address", "", BusAnswer::NotTried},
    };
    for (const auto& Case : Cases) {
        const std::string Address = Filled(Case.Address, Places);
        SCOPED_TRACE(std::string(Case.What) + ": " + Address);
        EXPECT_EQ(SessionBusAnswer(Address, 1s), Case.Wanted);
    }
}

// Without DBUS_SESSION_BUS_ADDRESS the client library takes the bus socket in the runtime folder.
TEST(SessionBus, IsLookedForInTheRuntimeFolderWhereTheAddressIsNotSet) {
    const Folder Runtime("pellandor-runtime;");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", Runtime.Path().c_str(), 1);
    EXPECT_EQ(SessionBusAddress(), "") << "with no socket there";
    const auto Bus = UnixBus(Runtime.Path() + "/bus", Meets::Silent);
    std::string Escaped = Runtime.Path() + "/bus";
    Escaped.replace(Escaped.find(';'), 1, "%3b");
    EXPECT_EQ(SessionBusAddress(), "unix:path=" + Escaped);
    EXPECT_EQ(SessionBusAnswer(SessionBusAddress(), 1s), BusAnswer::Silent);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/elsewhere", 1);
    EXPECT_EQ(SessionBusAddress(), "unix:path=/elsewhere");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
