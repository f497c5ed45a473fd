#include "Cast.h"
#include "FormReader.h"
#include "frmMainFrm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& Path) {
    std::ifstream File(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

// Each NAME.json in the folder is the program's window with one mistake, and NAME.expected the one line
// that building the window from it must fail with. The folder is read as the test runs, so that a fixture
// added there is tested without a rebuild; each is read under its own file name, so that its message is
// the same wherever the tree stands. A handler bound to an event whose sender it cannot take passes the
// reader and fails the window's creation instead; the fuzzer takes that as a refusal too.
TEST(BrokenDefinition, EachFailsWithExactlyTheMessageBesideIt) {
    const fs::path Folder(PELLANDOR_BROKEN_DEFINITIONS);
    std::map<std::string, std::map<std::string, fs::path>> Fixtures; // by name, then by extension
    for (const fs::directory_entry& Entry : fs::directory_iterator(Folder))
        Fixtures[Entry.path().stem().string()][Entry.path().extension().string()] = Entry.path();
    ASSERT_FALSE(Fixtures.empty()) << "no fixtures in " << Folder;

    for (const auto& [Name, Files] : Fixtures) {
        if (Files.size() != 2 || !Files.contains(".json") || !Files.contains(".expected")) {
            ADD_FAILURE() << Name << ": wants exactly " << Name << ".json and " << Name << ".expected in "
                          << Folder;
            continue;
        }
        std::string Expected = Contents(Files.at(".expected"));
        if (Expected.ends_with('\n'))
            Expected.pop_back();
        const std::string Source = Name + ".json";
        try {
            TForm::Create<TMainFrm>(Contents(Files.at(".json")), Source);
            ADD_FAILURE() << Source << ": read without complaint";
        } catch (const TDefinitionError& Error) {
            EXPECT_EQ(std::string(Error.what()), Expected) << Source;
        } catch (const TInvalidCast& Error) {
            EXPECT_EQ(std::string(Error.what()), Expected) << Source;
        } catch (const std::exception& Error) {
            ADD_FAILURE() << Source
                          << ": failed with neither a definition error nor a cast's: " << Error.what();
        }
    }
}

} // namespace
