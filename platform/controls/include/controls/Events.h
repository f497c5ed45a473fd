#pragma once

#include "controls/Mouse.h"
#include "objects/Object.h"

#include <cstddef>
#include <functional>
#include <type_traits>
#include <variant>

// A handler told only which object raised the event.
using TNotifyEvent = std::function<void(TObject& Sender)>;

// A handler for a mouse press or release: X and Y are in the control's client pixels, and may lie
// outside it when the control holds the mouse.
using TMouseEvent =
    std::function<void(TObject& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// Every kind of handler that an event calls.
using THandler = std::variant<TNotifyEvent, TMouseEvent>;

namespace EventKinds {

template <typename Event, typename... Kinds> constexpr std::size_t IndexIn(const std::variant<Kinds...>*) {
    constexpr bool Same[] = {std::is_same_v<Event, Kinds>...};
    std::size_t Index = 0;
    while (Index < sizeof...(Kinds) && !Same[Index])
        ++Index;
    return Index;
}

} // namespace EventKinds

// The kind of a handler of type Event, as THandler's index.
template <typename Event>
inline constexpr std::size_t
    HandlerKindOf = EventKinds::IndexIn<Event>(static_cast<const THandler*>(nullptr));
