#include "forms/reading/DefinitionParser.h"

#include "forms/DefinitionError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <map>
#include <set>

using namespace DefinitionText;

namespace {

bool IsIdentifier(const std::string& Name) {
    const auto Letter = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
    return !Name.empty() && Letter(Name[0]) &&
           std::all_of(Name.begin(), Name.end(), [&](char C) { return Letter(C) || (C >= '0' && C <= '9'); });
}

class Parser {
public:
    explicit Parser(std::string_view Source) : FSource(Source) {}

    TComponentDefinition Parse(const std::string& Text) {
        QJsonParseError Error{};
        const QJsonDocument Document = QJsonDocument::fromJson(QByteArray::fromStdString(Text), &Error);
        if (Error.error != QJsonParseError::NoError)
            FailAtOffset(Text, Error.offset, Error.errorString().toStdString());
        if (!Document.isObject())
            Fail(FSource, "", "", "the definition must be one component: an object with a Name and a Class");
        return Component(Document.object(), "");
    }

private:
    [[noreturn]] void FailAtOffset(const std::string& Text, int Offset, const std::string& What) const {
        const auto End = Text.begin() + std::clamp<std::ptrdiff_t>(Offset, 0, std::ssize(Text));
        const auto Line = std::count(Text.begin(), End, '\n') + 1;
        const auto LineStart = std::find(std::make_reverse_iterator(End), Text.rend(), '\n').base();
        const auto Column = std::distance(LineStart, End) + 1;
        throw TDefinitionError(std::string(FSource) + ": line " + std::to_string(Line) + ", column " +
                               std::to_string(Column) + ": " + What);
    }

    TComponentDefinition Component(const QJsonObject& Object, const std::string& Path) {
        static const std::set<QString> Keys{"Name", "Class", "Properties", "Events", "Children"};
        for (auto Entry = Object.begin(); Entry != Object.end(); ++Entry)
            if (!Keys.contains(Entry.key()))
                Fail(FSource, Path + "/" + Entry.key().toStdString(), "",
                     "unknown entry; a component has Name, Class, Properties, Events and Children");

        TComponentDefinition Component{Path, {}, {}, {}, {}, {}};
        const QJsonValue NameValue = Object.value("Name");
        if (!NameValue.isString() || !IsIdentifier(NameValue.toString().toStdString()))
            Fail(FSource, Path + "/Name", "",
                 "a component needs a Name: letters, digits and _, not starting with a digit; not " +
                     Describe(NameValue));
        Component.Name = NameValue.toString().toStdString();
        if (const auto Earlier = FNames.find(Component.Name); Earlier != FNames.end())
            Fail(FSource, Path + "/Name", Component.Name,
                 "the name is taken by the component at " +
                     (Earlier->second.empty() ? "/" : Earlier->second));
        FNames.emplace(Component.Name, Path);

        const QJsonValue ClassValue = Object.value("Class");
        if (!ClassValue.isString())
            Fail(FSource, Path + "/Class", Component.Name,
                 "a component needs a Class, not " + Describe(ClassValue));
        Component.Class = ClassValue.toString().toStdString();

        Component.Properties = Section(Object.value("Properties"), "Properties", Path, Component.Name);
        Component.Events = Section(Object.value("Events"), "Events", Path, Component.Name);

        const QJsonValue Children = Object.value("Children");
        if (Children.isUndefined())
            return Component;
        if (!Children.isArray())
            Fail(FSource, Path + "/Children", Component.Name,
                 "Children must be a list of components, not " + Describe(Children));
        int Index = 0;
        for (const QJsonValue Child : Children.toArray()) {
            const std::string ChildPath = Path + "/Children/" + std::to_string(Index++);
            if (!Child.isObject())
                Fail(FSource, ChildPath, "", "a component must be an object, not " + Describe(Child));
            Component.Children.push_back(this->Component(Child.toObject(), ChildPath));
        }
        return Component;
    }

    // A component's Properties or Events: absent is empty, anything but an object is a mistake.
    QJsonObject Section(const QJsonValue& Value, const char* Title, const std::string& Path,
                        const std::string& Name) const {
        const std::string Where = Path + "/" + Title;
        if (!Value.isUndefined() && !Value.isObject())
            Fail(FSource, Where, Name, std::string(Title) + " must be an object, not " + Describe(Value));
        return Value.toObject();
    }

    std::string_view FSource;
    std::map<std::string, std::string> FNames; // each component's name, with the path where it stands
};

} // namespace

TComponentDefinition ParseDefinition(const std::string& Text, std::string_view Source) {
    return Parser(Source).Parse(Text);
}

namespace DefinitionText {

std::string Describe(const QJsonValue& Value) {
    switch (Value.type()) {
    case QJsonValue::Null:
        return "null";
    case QJsonValue::Bool:
        return Value.toBool() ? "true" : "false";
    case QJsonValue::Double:
        return QString::number(Value.toDouble()).toStdString();
    case QJsonValue::String:
        return Quoted(Value.toString().toStdString());
    case QJsonValue::Array:
        return "a list";
    case QJsonValue::Object:
        return "an object";
    case QJsonValue::Undefined:
        break;
    }
    return "nothing";
}

void Fail(std::string_view Source, const std::string& Path, const std::string& Component,
          const std::string& What) {
    std::string Message(Source);
    Message += ": " + (Path.empty() ? std::string("/") : Path);
    if (!Component.empty())
        Message += ": " + Component;
    throw TDefinitionError(Message + ": " + What);
}

} // namespace DefinitionText
