#include "FormReader.h"

#include "ClassRegistry.h"
#include "Form.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>

namespace {

std::string Quoted(const std::string& Text) {
    return "\"" + Text + "\"";
}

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

std::string Joined(const std::vector<std::string_view>& Names) {
    std::string Text;
    for (const std::string_view Name : Names)
        Text += (Text.empty() ? "" : ", ") + std::string(Name);
    return Text;
}

bool IsIdentifier(const std::string& Name) {
    const auto Letter = [](char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; };
    return !Name.empty() && Letter(Name[0]) &&
           std::all_of(Name.begin(), Name.end(), [&](char C) { return Letter(C) || (C >= '0' && C <= '9'); });
}

const char* HandlerKindName(std::size_t Kind) {
    return Kind == 0 ? "a notification (Sender)" : "a mouse event (Sender, Button, Shift, X, Y)";
}

class Reader {
public:
    Reader(TForm& Form, std::string_view Source, const std::vector<TBinding>& Bindings)
        : FForm(Form), FSource(Source) {
        for (const TBinding& Binding : Bindings)
            FBindings.emplace(Binding.Name, &Binding.Target);
    }

    void Read(const std::string& Text, std::string_view ClassName) {
        QJsonParseError Error{};
        const QJsonDocument Document = QJsonDocument::fromJson(QByteArray::fromStdString(Text), &Error);
        if (Error.error != QJsonParseError::NoError)
            FailAtOffset(Text, Error.offset, Error.errorString().toStdString());
        if (!Document.isObject())
            Fail("", "", "the definition must be one component: an object with a Name and a Class");
        ReadComponent(Document.object(), "", nullptr, ClassName);
        ResolveComponentReferences();
        for (const auto& [Name, Target] : FBindings)
            if (std::holds_alternative<TFieldSlot>(*Target) && !FFilled.contains(Name))
                Fail("", "",
                     std::string(ClassName) + " publishes a field " + Quoted(Name) +
                         " that no component fills");
        FForm.ArrangeTabOrder();
        FForm.AlignControls();
    }

private:
    [[noreturn]] void Fail(const std::string& Path, const std::string& Component,
                           const std::string& What) const {
        std::string Message(FSource);
        Message += ": " + (Path.empty() ? std::string("/") : Path);
        if (!Component.empty())
            Message += ": " + Component;
        throw TDefinitionError(Message + ": " + What);
    }

    [[noreturn]] void FailAtOffset(const std::string& Text, int Offset, const std::string& What) const {
        const auto End = Text.begin() + std::clamp<std::ptrdiff_t>(Offset, 0, std::ssize(Text));
        const auto Line = std::count(Text.begin(), End, '\n') + 1;
        const auto LineStart = std::find(std::make_reverse_iterator(End), Text.rend(), '\n').base();
        const auto Column = std::distance(LineStart, End) + 1;
        throw TDefinitionError(std::string(FSource) + ": line " + std::to_string(Line) + ", column " +
                               std::to_string(Column) + ": " + What);
    }

    // Parent is null for the root, which is the form itself and must be of class FormClass.
    void ReadComponent(const QJsonObject& Object, const std::string& Path, TControl* Parent,
                       std::string_view FormClass = {}) {
        static const std::set<QString> Keys{"Name", "Class", "Properties", "Events", "Children"};
        for (auto Entry = Object.begin(); Entry != Object.end(); ++Entry)
            if (!Keys.contains(Entry.key()))
                Fail(Path + "/" + Entry.key().toStdString(), "",
                     "unknown entry; a component has Name, Class, Properties, Events and Children");

        const QJsonValue NameValue = Object.value("Name");
        if (!NameValue.isString() || !IsIdentifier(NameValue.toString().toStdString()))
            Fail(Path + "/Name", "",
                 "a component needs a Name: letters, digits and _, not starting with a digit; not " +
                     Describe(NameValue));
        const std::string Name = NameValue.toString().toStdString();
        if (const auto Earlier = FNames.find(Name); Earlier != FNames.end())
            Fail(Path + "/Name", Name,
                 "the name is taken by the component at " +
                     (Earlier->second.empty() ? "/" : Earlier->second));
        FNames.emplace(Name, Path);

        const QJsonValue ClassValue = Object.value("Class");
        if (!ClassValue.isString())
            Fail(Path + "/Class", Name, "a component needs a Class, not " + Describe(ClassValue));
        const std::string ClassName = ClassValue.toString().toStdString();

        const TClassInfo* Class = nullptr;
        TControl* Control = nullptr;
        if (Parent == nullptr) {
            if (ClassName != FormClass)
                Fail(Path + "/Class", Name,
                     "the window is a " + std::string(FormClass) + ", not " + Quoted(ClassName));
            Class = &FormClassInfo();
            Control = &FForm;
        } else {
            Class = FindControlClass(ClassName);
            if (Class == nullptr)
                Fail(Path + "/Class", Name,
                     "unknown class " + Quoted(ClassName) + "; the classes are " + ControlClassNames());
            Control = &Class->Create(FForm, *Parent);
            FillField(Name, *Control, ClassName, Path);
        }
        Control->SetName(Name);
        FControls.emplace(Name, Control);

        ReadProperties(*Class, *Control, Object.value("Properties"), Path + "/Properties", Name);
        ReadEvents(*Class, *Control, Object.value("Events"), Path + "/Events", Name);

        const QJsonValue Children = Object.value("Children");
        if (Children.isUndefined())
            return;
        if (!Children.isArray())
            Fail(Path + "/Children", Name,
                 "Children must be a list of components, not " + Describe(Children));
        if (!Class->HoldsControls && !Children.toArray().isEmpty())
            Fail(Path + "/Children", Name, "a " + ClassName + " cannot hold other controls");
        int Index = 0;
        for (const QJsonValue Child : Children.toArray()) {
            const std::string ChildPath = Path + "/Children/" + std::to_string(Index++);
            if (!Child.isObject())
                Fail(ChildPath, "", "a component must be an object, not " + Describe(Child));
            ReadComponent(Child.toObject(), ChildPath, Control);
        }
    }

    void FillField(const std::string& Name, TControl& Control, const std::string& ClassName,
                   const std::string& Path) {
        const auto Binding = FBindings.find(Name);
        if (Binding == FBindings.end() || !std::holds_alternative<TFieldSlot>(*Binding->second))
            Fail(Path + "/Name", Name, "the form publishes no field " + Quoted(Name) + " for this component");
        std::visit(
            [&](auto** Field) {
                using Wanted = std::remove_pointer_t<std::remove_reference_t<decltype(*Field)>>;
                auto* Typed = dynamic_cast<Wanted*>(&Control);
                if (Typed == nullptr)
                    Fail(Path + "/Class", Name,
                         "the form's field " + Quoted(Name) + " holds another class than " + ClassName);
                *Field = Typed;
            },
            std::get<TFieldSlot>(*Binding->second));
        FFilled.insert(Name);
    }

    // A component's Properties or Events: absent is empty, anything but an object is a mistake.
    QJsonObject Section(const QJsonValue& Value, const char* Title, const std::string& Path,
                        const std::string& Name) const {
        if (!Value.isUndefined() && !Value.isObject())
            Fail(Path, Name, std::string(Title) + " must be an object, not " + Describe(Value));
        return Value.toObject();
    }

    void ReadProperties(const TClassInfo& Class, TControl& Control, const QJsonValue& Value,
                        const std::string& Path, const std::string& Name) {
        const QJsonObject Properties = Section(Value, "Properties", Path, Name);
        const std::vector<const TPropertyInfo*> Known = Class.AllProperties();
        for (auto Entry = Properties.begin(); Entry != Properties.end(); ++Entry) {
            const std::string Key = Entry.key().toStdString();
            if (std::none_of(Known.begin(), Known.end(),
                             [&](const TPropertyInfo* P) { return P->Name == Key; }))
                Fail(Path + "/" + Key, Name,
                     "a " + std::string(Class.Name) + " has no property " + Quoted(Key));
        }
        // In the class's order, not the text's: a list's items, say, before the index that selects one.
        for (const TPropertyInfo* Property : Known) {
            const std::string Key(Property->Name);
            if (!Properties.contains(QString::fromStdString(Key)))
                continue;
            const std::string Where = Path + "/" + Key;
            const TValue Parsed =
                ParseValue(*Property, Properties.value(QString::fromStdString(Key)), Where, Name);
            if (Property->Kind == TValueKind::Component) {
                FReferences.push_back({Property, &Control, std::get<std::string>(Parsed), Where, Name});
                continue;
            }
            try {
                Property->Assign(Control, Parsed);
            } catch (const std::exception& E) {
                Fail(Where, Name, E.what());
            }
        }
    }

    TValue ParseValue(const TPropertyInfo& Property, const QJsonValue& Value, const std::string& Path,
                      const std::string& Name) const {
        const auto Expected = [&](const std::string& What) {
            Fail(Path, Name, "expected " + What + ", not " + Describe(Value));
        };
        const auto Strings = [&]() {
            std::vector<std::string> Items;
            if (!Value.isArray())
                Expected("a list of texts");
            for (const QJsonValue Item : Value.toArray()) {
                if (!Item.isString())
                    Fail(Path, Name, "expected a list of texts, not one holding " + Describe(Item));
                Items.push_back(Item.toString().toStdString());
            }
            return Items;
        };
        const auto Allowed = [&](const std::string& Item) {
            if (std::find(Property.Names.begin(), Property.Names.end(), Item) == Property.Names.end())
                Fail(Path, Name, Quoted(Item) + " is not one of " + Joined(Property.Names));
        };
        switch (Property.Kind) {
        case TValueKind::Integer: {
            const double Number = Value.toDouble(0.5);
            if (!Value.isDouble() || std::trunc(Number) != Number || Number < INT_MIN || Number > INT_MAX)
                Expected("a whole number");
            return static_cast<int>(Number);
        }
        case TValueKind::Boolean:
            if (!Value.isBool())
                Expected("true or false");
            return Value.toBool();
        case TValueKind::Text:
            if (!Value.isString())
                Expected("a text");
            return Value.toString().toStdString();
        case TValueKind::Component:
            if (!Value.isString())
                Expected("the name of a component");
            return Value.toString().toStdString();
        case TValueKind::TextList:
            return Strings();
        case TValueKind::OneOf: {
            if (!Value.isString())
                Expected("one of " + Joined(Property.Names));
            std::string Item = Value.toString().toStdString();
            Allowed(Item);
            return Item;
        }
        case TValueKind::SetOf: {
            std::vector<std::string> Items = Strings();
            for (std::size_t Index = 0; Index < Items.size(); ++Index) {
                Allowed(Items[Index]);
                if (std::find(Items.begin(), Items.begin() + Index, Items[Index]) != Items.begin() + Index)
                    Fail(Path, Name, Quoted(Items[Index]) + " is listed twice");
            }
            return Items;
        }
        }
        Fail(Path, Name, "a property of unknown kind"); // unreachable: every kind is handled above
    }

    void ReadEvents(const TClassInfo& Class, TControl& Control, const QJsonValue& Value,
                    const std::string& Path, const std::string& Name) {
        const QJsonObject Events = Section(Value, "Events", Path, Name);
        for (auto Entry = Events.begin(); Entry != Events.end(); ++Entry) {
            const std::string Key = Entry.key().toStdString();
            const std::string Where = Path + "/" + Key;
            const TEventInfo* Event = Class.FindEvent(Key);
            if (Event == nullptr)
                Fail(Where, Name, "a " + std::string(Class.Name) + " has no event " + Quoted(Key));
            if (!Entry.value().isString())
                Fail(Where, Name, "expected the name of a handler, not " + Describe(Entry.value()));
            const std::string HandlerName = Entry.value().toString().toStdString();
            const auto Binding = FBindings.find(HandlerName);
            if (Binding == FBindings.end() || !std::holds_alternative<THandler>(*Binding->second))
                Fail(Where, Name, "the form publishes no handler " + Quoted(HandlerName));
            const THandler& Handler = std::get<THandler>(*Binding->second);
            if (Handler.index() != Event->HandlerKind)
                Fail(Where, Name,
                     "the handler " + Quoted(HandlerName) + " takes " + HandlerKindName(Handler.index()) +
                         ", but " + Key + " calls " + HandlerKindName(Event->HandlerKind));
            Event->Assign(Control, Handler);
        }
    }

    // A property that names another component, assigned once every component exists.
    struct Reference {
        const TPropertyInfo* Property;
        TControl* Control;
        std::string Named;
        std::string Path;
        std::string Component;
    };

    void ResolveComponentReferences() {
        for (const Reference& Ref : FReferences) {
            const auto Named = FControls.find(Ref.Named);
            if (Named == FControls.end())
                Fail(Ref.Path, Ref.Component, "no component is named " + Quoted(Ref.Named));
            try {
                Ref.Property->AssignComponent(*Ref.Control, *Named->second);
            } catch (const std::exception& E) {
                Fail(Ref.Path, Ref.Component, E.what());
            }
        }
    }

    TForm& FForm;
    std::string_view FSource;
    std::map<std::string, TControl*> FControls;
    std::vector<Reference> FReferences;
    std::map<std::string, const std::variant<TFieldSlot, THandler>*> FBindings;
    std::map<std::string, std::string> FNames; // each component's name, with the path where it stands
    std::set<std::string> FFilled;
};

} // namespace

std::string ReadResource(std::string_view Path) {
    QFile File(QString::fromUtf8(Path.data(), static_cast<qsizetype>(Path.size())));
    if (!File.open(QIODevice::ReadOnly))
        throw TDefinitionError(std::string(Path) + ": no such window definition is built in");
    return File.readAll().toStdString();
}

void ReadDefinition(TForm& Form, std::string_view ClassName, const std::string& Definition,
                    std::string_view Source, const std::vector<TBinding>& Bindings) {
    Reader(Form, Source, Bindings).Read(Definition, ClassName);
}
