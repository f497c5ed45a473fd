#pragma once

#include "controls/Control.h"
#include "controls/Events.h"
#include "controls/published/HandlerKinds.h"
#include "graphics/Color.h"
#include "objects/Cast.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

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

// A class of controls as a window definition names it: its base, whether it holds other controls, how
// to create one, and the properties and events it publishes. Each class declares its own beside itself.
struct TClassInfo {
    std::string_view Name;
    const TClassInfo* Base;
    bool HoldsControls;
    // Creates a control on Parent; empty for a class that a definition cannot create, such as a form's.
    std::function<std::unique_ptr<TControl>(TComponentKey, TControl& Parent)> Create;
    std::vector<TPropertyInfo> Properties;
    std::vector<TEventInfo> Events;

    // Every property of the class and its bases, in the order they are assigned: a base's before the
    // class's own, and a property that the class redefines in its base's place.
    std::vector<const TPropertyInfo*> AllProperties() const;
    const TEventInfo* FindEvent(std::string_view EventName) const;
};

// How a class's description creates its controls.
template <std::derived_from<TControl> C>
std::unique_ptr<TControl> CreateOn(TComponentKey Key, TControl& Parent) {
    return std::make_unique<C>(Key, Parent);
}

// A property of class C: Apply takes a C and the value, which is of Kind and one of Names.
template <std::derived_from<TControl> C, typename Setter>
TPropertyInfo Published(std::string_view Name, TValueKind Kind, Setter Apply,
                        std::vector<std::string_view> Names = {}) {
    return {Name, Kind, std::move(Names),
            [Apply](TControl& Control, const TValue& Value) { Apply(As<C>(Control), Value); }};
}

// The event that a member of class C holds; the handler it calls is of the member's kind.
template <std::derived_from<TControl> C, typename Event>
TEventInfo Published(std::string_view Name, Event C::*Member) {
    static_assert(HandlerKindOf<Event> < std::variant_size_v<THandler>,
                  "an event's handler is of a kind THandler holds");
    return {Name, HandlerKindOf<Event>, [Member](TControl& Control, const THandler& Handler) {
                As<C>(Control).*Member = std::get<Event>(Handler);
            }};
}

// How a property reads its value from a definition.
namespace PropertyValue {

// Names that a definition gives values of type T by.
template <typename T, std::size_t N> using TNameTable = std::array<std::pair<std::string_view, T>, N>;

template <typename T, std::size_t N> std::vector<std::string_view> NamesOf(const TNameTable<T, N>& Table) {
    std::vector<std::string_view> Names;
    for (const auto& Entry : Table)
        Names.push_back(Entry.first);
    return Names;
}

// The value that a name stands for; the reader has checked the name against the table already.
template <typename T, std::size_t N> T Named(const TNameTable<T, N>& Table, const TValue& Value) {
    const std::string& Name = std::get<std::string>(Value);
    return std::find_if(Table.begin(), Table.end(), [&](const auto& Entry) { return Entry.first == Name; })
        ->second;
}

// Values as properties take them; each throws std::invalid_argument for one out of its range.
int Position(const TValue& Value); // a place, as far as LargestExtent either way
int Extent(const TValue& Value);   // a size, from 0 to LargestExtent
int Positive(const TValue& Value); // a size of at least 1
int Within(const TValue& Value, int Low, int High);

} // namespace PropertyValue

// The colours that a definition can name, and the colour a name stands for; the reader has checked the
// name against the list already.
std::vector<std::string_view> ColorNameList();
TColor NamedColor(const TValue& Value);

// Where Tab reaches a control among its siblings, for the classes of controls that take the focus.
TPropertyInfo TabOrderProperty();
