#include "forms/reading/DefinitionBinder.h"

#include "forms/Form.h"
#include "forms/messages/Joined.h"
#include "forms/reading/ClassRegistry.h"
#include "forms/reading/FormBuilding.h"

#include <QJsonArray>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <set>

using namespace DefinitionText;

namespace {

class Binder {
public:
    Binder(TForm& Form, std::string_view Source, const std::vector<TBinding>& Bindings)
        : FForm(Form), FSource(Source) {
        for (const TBinding& Binding : Bindings)
            FBindings.emplace(Binding.Name, &Binding.Target);
    }

    void Bind(const TComponentDefinition& Root, std::string_view ClassName) {
        Component(Root, nullptr, ClassName);
        ResolveComponentReferences();
        for (const auto& [Name, Target] : FBindings)
            if (std::holds_alternative<TFieldSlot>(*Target) && !FFilled.contains(Name))
                Fail(FSource, "", "",
                     std::string(ClassName) + " publishes a field " + Quoted(Name) +
                         " that no component fills");
        TFormBuilding::ArrangeTabOrder(FForm);
        TFormBuilding::AlignControls(FForm);
    }

private:
    // Parent is null for the root, which is the form itself and must be of class FormClass.
    void Component(const TComponentDefinition& Definition, TControl* Parent,
                   std::string_view FormClass = {}) {
        const std::string& Path = Definition.Path;
        const std::string& Name = Definition.Name;
        const TClassInfo* Class = nullptr;
        TControl* Control = nullptr;
        if (Parent == nullptr) {
            if (Definition.Class != FormClass)
                Fail(FSource, Path + "/Class", Name,
                     "the window is a " + std::string(FormClass) + ", not " + Quoted(Definition.Class));
            Class = &TForm::ClassInfo();
            Control = &FForm;
        } else {
            Class = FindControlClass(Definition.Class);
            if (Class == nullptr)
                Fail(FSource, Path + "/Class", Name,
                     "unknown class " + Quoted(Definition.Class) + "; the classes are " +
                         ControlClassNames());
            Control = &TFormBuilding::CreateControl(FForm, *Class, *Parent);
            FillField(Definition, *Control);
        }
        Control->SetName(Name);
        FControls.emplace(Name, Control);

        Properties(*Class, *Control, Definition);
        Events(*Class, *Control, Definition);

        if (!Class->HoldsControls && !Definition.Children.empty())
            Fail(FSource, Path + "/Children", Name, "a " + Definition.Class + " cannot hold other controls");
        for (const TComponentDefinition& Child : Definition.Children)
            Component(Child, Control);
    }

    void FillField(const TComponentDefinition& Definition, TControl& Control) {
        const std::string& Name = Definition.Name;
        const auto Binding = FBindings.find(Name);
        if (Binding == FBindings.end() || !std::holds_alternative<TFieldSlot>(*Binding->second))
            Fail(FSource, Definition.Path + "/Name", Name,
                 "the form publishes no field " + Quoted(Name) + " for this component");
        if (!std::get<TFieldSlot>(*Binding->second)(Control))
            Fail(FSource, Definition.Path + "/Class", Name,
                 "the form's field " + Quoted(Name) + " holds another class than " + Definition.Class);
        FFilled.insert(Name);
    }

    void Properties(const TClassInfo& Class, TControl& Control, const TComponentDefinition& Definition) {
        const std::string Path = Definition.Path + "/Properties";
        const std::string& Name = Definition.Name;
        const QJsonObject& Properties = Definition.Properties;
        const std::vector<const TPropertyInfo*> Known = Class.AllProperties();
        for (auto Entry = Properties.begin(); Entry != Properties.end(); ++Entry) {
            const std::string Key = Entry.key().toStdString();
            if (std::none_of(Known.begin(), Known.end(),
                             [&](const TPropertyInfo* P) { return P->Name == Key; }))
                Fail(FSource, Path + "/" + Key, Name,
                     "a " + std::string(Class.Name) + " has no property " + Quoted(Key));
        }
        // In the class's order, not the text's: a list's items, say, before the index that selects one.
        for (const TPropertyInfo* Property : Known) {
            const std::string Key(Property->Name);
            if (!Properties.contains(QString::fromStdString(Key)))
                continue;
            const std::string Where = Path + "/" + Key;
            const TValue Parsed =
                Value(*Property, Properties.value(QString::fromStdString(Key)), Where, Name);
            if (Property->Kind == TValueKind::Component) {
                FReferences.push_back({Property, &Control, std::get<std::string>(Parsed), Where, Name});
                continue;
            }
            try {
                Property->Assign(Control, Parsed);
            } catch (const std::exception& E) {
                Fail(FSource, Where, Name, E.what());
            }
        }
    }

    TValue Value(const TPropertyInfo& Property, const QJsonValue& Value, const std::string& Path,
                 const std::string& Name) const {
        const auto Expected = [&](const std::string& What) {
            Fail(FSource, Path, Name, "expected " + What + ", not " + Describe(Value));
        };
        const auto Strings = [&]() {
            std::vector<std::string> Items;
            if (!Value.isArray())
                Expected("a list of texts");
            for (const QJsonValue Item : Value.toArray()) {
                if (!Item.isString())
                    Fail(FSource, Path, Name, "expected a list of texts, not one holding " + Describe(Item));
                Items.push_back(Item.toString().toStdString());
            }
            return Items;
        };
        const auto Allowed = [&](const std::string& Item) {
            if (std::find(Property.Names.begin(), Property.Names.end(), Item) == Property.Names.end())
                Fail(FSource, Path, Name, Quoted(Item) + " is not one of " + Joined(Property.Names, ", "));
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
                Expected("one of " + Joined(Property.Names, ", "));
            std::string Item = Value.toString().toStdString();
            Allowed(Item);
            return Item;
        }
        case TValueKind::SetOf: {
            std::vector<std::string> Items = Strings();
            for (std::size_t Index = 0; Index < Items.size(); ++Index) {
                Allowed(Items[Index]);
                if (std::find(Items.begin(), Items.begin() + Index, Items[Index]) != Items.begin() + Index)
                    Fail(FSource, Path, Name, Quoted(Items[Index]) + " is listed twice");
            }
            return Items;
        }
        }
        Fail(FSource, Path, Name, "a property of unknown kind"); // unreachable: every kind is handled above
    }

    void Events(const TClassInfo& Class, TControl& Control, const TComponentDefinition& Definition) {
        const std::string Path = Definition.Path + "/Events";
        const std::string& Name = Definition.Name;
        const QJsonObject& Events = Definition.Events;
        for (auto Entry = Events.begin(); Entry != Events.end(); ++Entry) {
            const std::string Key = Entry.key().toStdString();
            const std::string Where = Path + "/" + Key;
            const TEventInfo* Event = Class.FindEvent(Key);
            if (Event == nullptr)
                Fail(FSource, Where, Name, "a " + std::string(Class.Name) + " has no event " + Quoted(Key));
            if (!Entry.value().isString())
                Fail(FSource, Where, Name, "expected the name of a handler, not " + Describe(Entry.value()));
            const std::string HandlerName = Entry.value().toString().toStdString();
            const auto Binding = FBindings.find(HandlerName);
            if (Binding == FBindings.end() || !std::holds_alternative<THandler>(*Binding->second))
                Fail(FSource, Where, Name, "the form publishes no handler " + Quoted(HandlerName));
            const THandler& Handler = std::get<THandler>(*Binding->second);
            if (Handler.index() != Event->HandlerKind)
                Fail(FSource, Where, Name,
                     "the handler " + Quoted(HandlerName) + " takes " +
                         std::string(HandlerKindTakes[Handler.index()]) + ", but " + Key + " calls " +
                         std::string(HandlerKindTakes[Event->HandlerKind]));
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
                Fail(FSource, Ref.Path, Ref.Component, "no component is named " + Quoted(Ref.Named));
            try {
                Ref.Property->AssignComponent(*Ref.Control, *Named->second);
            } catch (const std::exception& E) {
                Fail(FSource, Ref.Path, Ref.Component, E.what());
            }
        }
    }

    TForm& FForm;
    std::string_view FSource;
    std::map<std::string, TControl*> FControls;
    std::vector<Reference> FReferences;
    std::map<std::string, const std::variant<TFieldSlot, THandler>*> FBindings;
    std::set<std::string> FFilled;
};

} // namespace

void BindDefinition(TForm& Form, const TComponentDefinition& Root, std::string_view ClassName,
                    std::string_view Source, const std::vector<TBinding>& Bindings) {
    Binder(Form, Source, Bindings).Bind(Root, ClassName);
}
