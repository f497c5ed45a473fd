#pragma once

#include "controls/Mouse.h"
#include "objects/Object.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>
#include <type_traits>
#include <variant>

// A handler told only which object raised the event.
using TNotifyEvent = std::function<void(TObject& Sender)>;

// A handler for a mouse press or release: X and Y are in the control's client pixels, and may lie
// outside it when the control holds the mouse.
using TMouseEvent =
    std::function<void(TObject& Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// What a handler of each kind takes, for messages.
template <typename Event> inline constexpr std::string_view HandlerTakes = {};
template <> inline constexpr std::string_view HandlerTakes<TNotifyEvent> = "a notification (Sender)";
template <>
inline constexpr std::string_view HandlerTakes<TMouseEvent> = "a mouse event (Sender, Button, Shift, X, Y)";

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

template <typename... Kinds> constexpr auto TakesOf(const std::variant<Kinds...>*) {
    return std::array<std::string_view, sizeof...(Kinds)>{HandlerTakes<Kinds>...};
}

} // namespace EventKinds

// The kind of a handler of type Event, as THandler's index.
template <typename Event>
inline constexpr std::size_t
    HandlerKindOf = EventKinds::IndexIn<Event>(static_cast<const THandler*>(nullptr));

// What a handler of a kind (THandler's index) takes, for messages.
inline constexpr auto HandlerKindTakes = EventKinds::TakesOf(static_cast<const THandler*>(nullptr));
