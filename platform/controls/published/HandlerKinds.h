#pragma once

#include "controls/Events.h"

#include <array>
#include <string_view>
#include <variant>

// What a handler of each kind takes, for the messages of a definition that binds the wrong kind.
template <typename Event> inline constexpr std::string_view HandlerTakes = {};
template <> inline constexpr std::string_view HandlerTakes<TNotifyEvent> = "a notification (Sender)";
template <>
inline constexpr std::string_view HandlerTakes<TMouseEvent> = "a mouse event (Sender, Button, Shift, X, Y)";

namespace EventKinds {

template <typename... Kinds> constexpr auto TakesOf(const std::variant<Kinds...>*) {
    return std::array<std::string_view, sizeof...(Kinds)>{HandlerTakes<Kinds>...};
}

} // namespace EventKinds

// What a handler of a kind (THandler's index) takes.
inline constexpr auto HandlerKindTakes = EventKinds::TakesOf(static_cast<const THandler*>(nullptr));
