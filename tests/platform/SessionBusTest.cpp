/*
 * Checks how an address of a D-Bus session bus is found and whether the bus behind it would keep a
 * client waiting. The first test starts fake listeners and a real daemon, keeps their addresses by
 * name, fills those into address templates and asks about them in parallel. The second works
 * through the process's environment: it points the runtime folder at a temporary one and compares
 * the address found before and after a socket appears there. Sockets with a path live in temporary
 * folders that outlast the listeners and are removed with their contents at the end of each test.
 */
#include "forms/session/SessionBus.h"

#include "SessionBuses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it stands outside
// the unnamed namespace below. A value that is neither of the first two prints as NotAsked.
void PrintTo(BusAnswer Answer, std::ostream* Out) {
    *Out << (Answer == BusAnswer::Answered ? "Answered"
             : Answer == BusAnswer::Silent ? "Silent"
                                           : "NotAsked");
}

namespace {

using namespace std::chrono_literals;

// Owns a newly made folder for the length of a scope. Copying is deleted because two owners would
// each remove the same folder.
class Folder {
public:
    explicit Folder(const char* Stem) {
        // mkdtemp overwrites the six X's in place, so it needs a writable string, and the path is
        // taken only after it succeeds.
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

// Replaces each "{name}" in Text by its value.
std::string Filled(std::string Text, const std::map<std::string, std::string>& Values) {
    // The 2 counts the braces: "{folder}" is 6 + 2 characters. Each search starts again from the
    // front, so a value must not contain its own name in braces, or the loop would not end. A name
    // without a value stays as it is.
    for (const auto& [Name, Value] : Values)
        for (std::size_t At; (At = Text.find("{" + Name + "}")) != std::string::npos;)
            Text.replace(At, Name.size() + 2, Value);
    return Text;
}

// A client is kept waiting by a bus that takes its connection, or holds it in connect(), and does not
// answer its first call, wherever the handshake stops; the client library tries each entry in turn
// until one connects. A bus that answers, refuses or closes, or none there at all, keeps nobody waiting.
TEST(SessionBus, IsSilentWhereTheClientLibraryWouldWaitForItsFirstAnswer) {
    // A comma in the folder's name, which an address holds escaped.
    const Folder Here("pellandor-bus,");
    // Declared after the folder, so the listeners are destroyed before their folder is removed.
    std::vector<std::unique_ptr<FakeBus>> Buses;
    // A comma parts the key=value pairs of a D-Bus address, so a bare one would cut the path
    // short: "/tmp/a,b" becomes "/tmp/a%2cb".
    const auto Escaped = [](const std::string& Path) {
        std::string Text;
        for (const char C : Path)
            Text += C == ',' ? std::string("%2c") : std::string(1, C);
        return Text;
    };
    std::map<std::string, std::string> Places = {{"folder", Escaped(Here.Path())}};
    const struct {
        const char* Name;
        Meets How;
    } Unix[] = {{"silent", Meets::Silent},   {"full", Meets::Full},       {"agrees", Meets::AgreesThenSilent},
                {"garbles", Meets::Garbles}, {"refuses", Meets::Refuses}, {"late", Meets::ClosesLate}};
    for (const auto& Each : Unix) {
        // The socket is bound to the plain path; only the address carries the escaped one.
        Buses.push_back(UnixBus(Here.Path() + "/" + Each.Name, Each.How));
        Places[Each.Name] = Escaped(Here.Path() + "/" + Each.Name);
    }
    // Skipping leaves the whole test, so without the daemon the cases with fake buses are not run
    // either.
    if (access("/usr/bin/dbus-daemon", X_OK) != 0)
        GTEST_SKIP() << "dbus-daemon is not installed (Debian package dbus-daemon)";
    Places["real"] = Escaped(Here.Path() + "/real");
    const RealBus Real("unix:path=" + Places["real"]);
    // A leading zero byte puts the name in Linux's abstract namespace, where it has no file. The
    // process id keeps concurrent runs apart. The address leaves the zero byte out, hence
    // substr(1).
    const std::string Abstract = std::string(1, '\0') + "pellandor-bus-" + std::to_string(getpid());
    Buses.push_back(UnixBus(Abstract, Meets::AgreesThenSilent));
    Places["abstract"] = Abstract.substr(1);
    sockaddr_in Loopback{};
    Loopback.sin_family = AF_INET;
    Loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still zero here, so the kernel picks a free one, which getsockname then reads
    // back.
    Buses.push_back(std::make_unique<FakeBus>(reinterpret_cast<const sockaddr*>(&Loopback), sizeof Loopback,
                                              Meets::Silent));
    socklen_t Size = sizeof Loopback;
    ASSERT_EQ(getsockname(Buses.back()->Listening(), reinterpret_cast<sockaddr*>(&Loopback), &Size), 0);
    Places["port"] = std::to_string(ntohs(Loopback.sin_port));

    // Semicolons part the entries of an address. In the last row "%7" lacks its second hex digit,
    // and Answered is wanted although a silent bus follows: a malformed address counts as a whole,
    // not entry by entry.
    const struct {
        const char* What;
        const char* Address;
        BusAnswer Wanted;
    } Cases[] = {
        {"a bus that says nothing", "unix:path={silent}", BusAnswer::Silent},
        {"a bus whose backlog is full", "unix:path={full}", BusAnswer::Silent},
        {"a bus that agrees to the authentication and goes silent", "unix:path={agrees}", BusAnswer::Silent},
        {"a bus that answers with garbled bytes", "unix:path={garbles}", BusAnswer::Silent},
        {"a silent bus by an abstract name", "unix:abstract={abstract}", BusAnswer::Silent},
        {"a silent bus over TCP", "tcp:host=127.0.0.1,port={port}", BusAnswer::Silent},
        {"a silent bus past one that is not there", "unix:path={folder}/none;unix:path={agrees}",
         BusAnswer::Silent},
        {"a silent bus past a transport nobody knows", "foo:;unix:path={silent}", BusAnswer::Silent},
        {"a silent bus past a bus that cannot be launched", "autolaunch:;unix:path={silent}",
         BusAnswer::Silent},
        {"a real bus", "unix:path={real}", BusAnswer::Answered},
        {"a real bus in front of a silent one", "unix:path={real};unix:path={silent}", BusAnswer::Answered},
        {"a bus that refuses", "unix:path={refuses}", BusAnswer::Answered},
        {"a bus that closes the connection within the bound", "unix:path={late}", BusAnswer::Answered},
        {"no bus there", "unix:path={folder}/none", BusAnswer::Answered},
        {"an address the library cannot read", "unix:path={folder}/silen%7;unix:path={silent}",
         BusAnswer::Answered},
    };
    // All asked at once: each silent one takes the whole bound.
    std::vector<std::future<BusAnswer>> Answers;
    // The async policy gives each question its own thread. Deferred ones would run in turn at
    // get(), and nine silent cases at 2 s each would take some 18 s.
    for (const auto& Case : Cases)
        Answers.push_back(std::async(std::launch::async, [Address = Filled(Case.Address, Places)] {
            return BusQuestion(Address, 2s).Answer();
        }));
    for (std::size_t At = 0; At < std::size(Cases); ++At) {
        SCOPED_TRACE(std::string(Cases[At].What) + ": " + Filled(Cases[At].Address, Places));
        // Futures are in the order of the cases, and get() rethrows what a question threw.
        EXPECT_EQ(Answers[At].get(), Cases[At].Wanted);
    }
}

// Without DBUS_SESSION_BUS_ADDRESS the client library takes the user's own bus socket in the runtime
// folder.
TEST(SessionBus, IsLookedForInTheRuntimeFolderWhereTheAddressIsNotSet) {
    // The semicolon would end an address entry, so the address found must hold it as "%3b".
    const Folder Runtime("pellandor-runtime;");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", Runtime.Path().c_str(), 1);
    EXPECT_EQ(SessionBusAddress(), "") << "with no socket there";
    const std::string Path = Runtime.Path() + "/bus";
    const auto Bus = UnixBus(Path, Meets::Silent);
    std::string Escaped = Path;
    Escaped.replace(Escaped.find(';'), 1, "%3b");
    EXPECT_EQ(SessionBusAddress(), "unix:path=" + Escaped);
    EXPECT_EQ(BusQuestion(SessionBusAddress(), 1s).Answer(), BusAnswer::Silent);
    // Only root may give a file away, so other users skip this check. The group of -1 leaves the
    // group unchanged.
    if (getuid() == 0) {
        ASSERT_EQ(lchown(Path.c_str(), 4321, -1), 0);
        EXPECT_EQ(SessionBusAddress(), "") << "with another user's socket there";
    }
    // An address in the environment is returned unchanged and goes before the runtime folder.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/elsewhere", 1);
    EXPECT_EQ(SessionBusAddress(), "unix:path=/elsewhere");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
