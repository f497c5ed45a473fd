#include "forms/reading/FormReader.h"
#include "frmMainFrm.h"
#include "objects/Cast.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& Path) {
    std::ifstream File(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

// Path, a JSON pointer, within Node, set to Value.
QJsonValue Replaced(const QJsonValue& Node, std::span<const QString> Path, const QJsonValue& Value) {
    if (Path.empty())
        return Value;
    if (Node.isArray()) {
        QJsonArray Items = Node.toArray();
        const qsizetype Index = Path.front().toLongLong();
        Items[Index] = Replaced(Items[Index], Path.subspan(1), Value);
        return Items;
    }
    QJsonObject Entries = Node.toObject();
    Entries[Path.front()] = Replaced(Entries[Path.front()], Path.subspan(1), Value);
    return Entries;
}

// The window's definition with each value of Changes at the JSON pointer it is keyed by.
std::string WindowWith(const QJsonObject& Changes) {
    QJsonValue Window =
        QJsonDocument::fromJson(QByteArray::fromStdString(ReadResource(":/frmMainFrm.json"))).object();
    for (auto Change = Changes.begin(); Change != Changes.end(); ++Change) {
        const QStringList Path = Change.key().split('/').mid(1);
        Window = Replaced(Window, Path, Change.value());
    }
    return QJsonDocument(Window.toObject()).toJson().toStdString();
}

// Each NAME.json in the folder is the program's window with one mistake, and NAME.expected the one line
// that building the window from it must fail with. Where the mistake is one value of the real window,
// NAME.change holds just that value, keyed by its JSON pointer, in place of a copy of the whole window
// that would have to follow every change to it; it is read as NAME.json. The folder is read as the test
// runs, so that a fixture added there is tested without a rebuild; each is read under its own file name,
// so that its message is the same wherever the tree stands. A handler bound to an event whose sender it
// cannot take passes the reader and fails the window's creation instead; the fuzzer takes that as a
// refusal too.
TEST(BrokenDefinition, EachFailsWithExactlyTheMessageBesideIt) {
    const fs::path Folder(PELLANDOR_BROKEN_DEFINITIONS);
    std::map<std::string, std::map<std::string, fs::path>> Fixtures; // by name, then by extension
    for (const fs::directory_entry& Entry : fs::directory_iterator(Folder))
        Fixtures[Entry.path().stem().string()][Entry.path().extension().string()] = Entry.path();
    ASSERT_FALSE(Fixtures.empty()) << "no fixtures in " << Folder;

    for (const auto& [Name, Files] : Fixtures) {
        if (Files.size() != 2 || !Files.contains(".expected") ||
            (!Files.contains(".json") && !Files.contains(".change"))) {
            ADD_FAILURE() << Name << ": wants exactly " << Name << ".expected and either " << Name
                          << ".json or " << Name << ".change in " << Folder;
            continue;
        }
        std::string Expected = Contents(Files.at(".expected"));
        if (Expected.ends_with('\n'))
            Expected.pop_back();
        const std::string Source = Name + ".json";
        std::string Definition;
        if (Files.contains(".json")) {
            Definition = Contents(Files.at(".json"));
        } else {
            const QJsonDocument Changes =
                QJsonDocument::fromJson(QByteArray::fromStdString(Contents(Files.at(".change"))));
            if (!Changes.isObject() || Changes.object().isEmpty()) {
                ADD_FAILURE() << Name << ".change: wants an object of values keyed by JSON pointers";
                continue;
            }
            Definition = WindowWith(Changes.object());
        }
        try {
            TForm::Create<TMainFrm>(Definition, Source);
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

// The other side of each rule's edge, whose far side the fixtures above hold: the window with one value
// at the very edge of what its rule allows builds.
TEST(DefinitionEdge, EachRuleTakesTheValueAtItsEdge) {
    const struct {
        const char* Path;
        int Value;
    } Edges[] = {
        {"/Properties/Left", 16777215},
        {"/Properties/Left", -16777215},
        {"/Children/0/Properties/Width", 0},
        {"/Children/0/Properties/Width", 16777215},
        {"/Children/0/Properties/Height", 0},
        {"/Properties/TextHeight", 1},
        {"/Properties/TextHeight", 16777215},
        {"/Properties/Font.Height", 1000},
        {"/Properties/Font.Height", -1000},
        {"/Children/1/Properties/TabOrder", 0},
        {"/Children/1/Properties/TabOrder", 16777215},
        {"/Children/1/Children/2/Properties/ItemIndex", -1},
        {"/Children/1/Children/2/Properties/ItemIndex", 1},
    };
    for (const auto& Edge : Edges) {
        try {
            TForm::Create<TMainFrm>(WindowWith({{Edge.Path, Edge.Value}}), "edge.json");
        } catch (const std::exception& E) {
            ADD_FAILURE() << Edge.Path << " = " << Edge.Value << " was refused: " << E.what();
        }
    }
}

} // namespace
