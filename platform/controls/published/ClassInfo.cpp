/*
 * Answers questions about a control class by following its Base links, and turns a definition's
 * values into what the controls' setters take. Properties are gathered from the root class down,
 * while an event is sought from the class up.
 */
#include "controls/published/ClassInfo.h"

#include <stdexcept>

std::vector<const TPropertyInfo*> TClassInfo::AllProperties() const {
    std::vector<const TPropertyInfo*> All =
        Base == nullptr ? std::vector<const TPropertyInfo*>{} : Base->AllProperties();
    for (const TPropertyInfo& Own : Properties) {
        const auto Inherited =
            std::find_if(All.begin(), All.end(), [&](const TPropertyInfo* P) { return P->Name == Own.Name; });
        // Replacing the pointer where it stands keeps the assignment order: a base's A, B with own
        // B, C gives A, own B, C.
        if (Inherited != All.end())
            *Inherited = &Own;
        else
            All.push_back(&Own);
    }
    // These point into the Properties of this class and its bases, so changing those vectors can
    // leave them dangling.
    return All;
}

const TEventInfo* TClassInfo::FindEvent(std::string_view EventName) const {
    for (const TEventInfo& Event : Events)
        if (Event.Name == EventName)
            return &Event;
    // The class's own events come first, so one hides a base's of the same name; null once the
    // bases run out.
    return Base == nullptr ? nullptr : Base->FindEvent(EventName);
}

namespace PropertyValue {

int Within(const TValue& Value, int Low, int High) {
    // Throws std::bad_variant_access unless the value holds an int. Both bounds are allowed.
    const int Number = std::get<int>(Value);
    if (Number < Low || Number > High)
        throw std::invalid_argument("must be from " + std::to_string(Low) + " to " + std::to_string(High) +
                                    ", not " + std::to_string(Number));
    return Number;
}

int Position(const TValue& Value) {
    return Within(Value, -LargestExtent, LargestExtent);
}

int Extent(const TValue& Value) {
    return Within(Value, 0, LargestExtent);
}

int Positive(const TValue& Value) {
    return Within(Value, 1, LargestExtent);
}

} // namespace PropertyValue

std::vector<std::string_view> ColorNameList() {
    std::vector<std::string_view> Names;
    for (const TColorName& Entry : ColorNames)
        Names.push_back(Entry.Name);
    return Names;
}

TColor NamedColor(const TValue& Value) {
    return *ColorNamed(std::get<std::string>(Value));
}

TPropertyInfo TabOrderProperty() {
    // A negative order throws in Extent before SetTabOrder runs, so the control keeps the one it
    // had.
    return Published<TControl>("TabOrder", TValueKind::Integer,
                               [](TControl& C, const TValue& V) { C.SetTabOrder(PropertyValue::Extent(V)); });
}
