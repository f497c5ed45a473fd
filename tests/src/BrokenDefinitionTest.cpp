#include "forms/reading/FormReader.h"
#include "frmMainFrm.h"
#include "objects/Cast.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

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

// The window's definition with Value at Path, a list of keys and indices from its root.
std::string WindowWith(const std::vector<std::string>& Path, int Value) {
    const std::function<QJsonValue(const QJsonValue&, std::size_t)> Replaced =
        [&](const QJsonValue& Node, std::size_t At) -> QJsonValue {
        if (At == Path.size())
            return Value;
        if (Node.isArray()) {
            QJsonArray Items = Node.toArray();
            const auto Index = static_cast<qsizetype>(std::stoi(Path[At]));
            Items[Index] = Replaced(Items[Index], At + 1);
            return Items;
        }
        QJsonObject Entries = Node.toObject();
        const QString Key = QString::fromStdString(Path[At]);
        Entries[Key] = Replaced(Entries[Key], At + 1);
        return Entries;
    };
    const QJsonDocument Window =
        QJsonDocument::fromJson(QByteArray::fromStdString(ReadResource(":/frmMainFrm.json")));
    return QJsonDocument(Replaced(Window.object(), 0).toObject()).toJson().toStdString();
}

// The other side of each rule's edge, whose far side the fixtures above hold: the window with one value
// at the very edge of what its rule allows builds.
TEST(DefinitionEdge, EachRuleTakesTheValueAtItsEdge) {
    const struct {
        std::vector<std::string> Path;
        int Value;
    } Edges[] = {
        {{"Properties", "Left"}, 16777215},
        {{"Properties", "Left"}, -16777215},
        {{"Children", "0", "Properties", "Width"}, 0},
        {{"Children", "0", "Properties", "Width"}, 16777215},
        {{"Children", "0", "Properties", "Height"}, 0},
        {{"Properties", "TextHeight"}, 1},
        {{"Properties", "TextHeight"}, 16777215},
        {{"Properties", "Font.Height"}, 1000},
        {{"Properties", "Font.Height"}, -1000},
        {{"Children", "1", "Properties", "TabOrder"}, 0},
        {{"Children", "1", "Properties", "TabOrder"}, 16777215},
        {{"Children", "1", "Children", "2", "Properties", "ItemIndex"}, -1},
        {{"Children", "1", "Children", "2", "Properties", "ItemIndex"}, 1},
    };
    for (const auto& Edge : Edges) {
        std::string Where;
        for (const std::string& Key : Edge.Path)
            Where += "/" + Key;
        try {
            TForm::Create<TMainFrm>(WindowWith(Edge.Path, Edge.Value), "edge.json");
        } catch (const std::exception& E) {
            ADD_FAILURE() << Where << " = " << Edge.Value << " was refused: " << E.what();
        }
    }
}

} // namespace
