#pragma once

#include "Control.h"
#include "Published.h"

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class TForm;

// What a window definition may say of a property: its kind of value, and for a name or a set of names,
// the names allowed.
enum class TValueKind { Integer, Boolean, Text, TextList, OneOf, SetOf, Component };

using TValue = std::variant<int, bool, std::string, std::vector<std::string>>;

struct TPropertyInfo {
    std::string_view Name;
    TValueKind Kind;
    std::vector<std::string_view> Names;
    // Given a value of Kind, already checked against Names; throws for a value the control cannot take.
    std::function<void(TControl&, const TValue&)> Assign;
    // For a Component: given the component named, once the whole definition is read, so that a
    // property may name one that comes later.
    std::function<void(TControl&, TControl&)> AssignComponent{};
};

struct TEventInfo {
    std::string_view Name;
    // Which of THandler's kinds the event calls.
    std::size_t HandlerKind;
    std::function<void(TControl&, const THandler&)> Assign;
};

// A class of the layer as a window definition names it: its base, whether it holds other controls,
// how to create it, and its typed properties and events.
struct TClassInfo {
    std::string_view Name;
    const TClassInfo* Base;
    bool HoldsControls;
    // Creates the control on Parent, owned by the form; empty for the form's own class.
    std::function<TControl&(TForm&, TControl& Parent)> Create;
    std::vector<TPropertyInfo> Properties;
    std::vector<TEventInfo> Events;

    // Every property of the class and its bases, in the order they are assigned: a base's before the
    // class's own, and a property that the class redefines in its base's place.
    std::vector<const TPropertyInfo*> AllProperties() const;
    const TEventInfo* FindEvent(std::string_view EventName) const;
};

// The class of the controls that a definition may create, or null for a name it does not know.
const TClassInfo* FindControlClass(std::string_view Name);

// The properties and events of a form, whatever its own class is called.
const TClassInfo& FormClassInfo();

// The names of the classes that FindControlClass knows, for messages.
std::string ControlClassNames();
