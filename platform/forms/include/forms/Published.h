#pragma once

#include "controls/Control.h"
#include "controls/Events.h"

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

// A form's field for a control, bound to that form: fills the field with Control when Control is of the
// field's class, and says whether it was.
using TFieldSlot = std::function<bool(TControl& Control)>;

// One member that a form publishes to its window definition, bound to that form: a field that a
// component fills, or a handler that events call.
struct TBinding {
    std::string Name;
    std::variant<TFieldSlot, THandler> Target;
};

// What a form of class F publishes, member by member: a field that holds a control, or a handler of one
// of THandler's kinds, under the member's own name. Any control's class and any handler of a kind that
// an event calls can be published; nothing else compiles.
template <typename F> struct TPublishedMember {
    template <std::derived_from<TControl> C>
    TPublishedMember(std::string_view AName, C* F::*Field)
        : Name(AName), Bind([Field](F& Form) -> std::variant<TFieldSlot, THandler> {
              return TFieldSlot{[&Form, Field](TControl& Control) {
                  auto* Typed = dynamic_cast<C*>(&Control);
                  if (Typed != nullptr)
                      Form.*Field = Typed;
                  return Typed != nullptr;
              }};
          }) {}

    template <typename... Args>
    TPublishedMember(std::string_view AName, void (F::*Handler)(Args...))
        : Name(AName), Bind([Handler](F& Form) -> std::variant<TFieldSlot, THandler> {
              using Event = std::function<void(Args...)>;
              static_assert(HandlerKindOf<Event> < std::variant_size_v<THandler>,
                            "a published handler is of a kind that events call");
              return THandler{Event{[&Form, Handler](Args... Arguments) { (Form.*Handler)(Arguments...); }}};
          }) {}

    std::string_view Name;
    std::function<std::variant<TFieldSlot, THandler>(F&)> Bind;
};

// Publishes Class::Member under its own name, so that the name in the definition and the member cannot
// drift apart.
#define PUBLISHED(Class, Member) ::TPublishedMember<Class>(#Member, &Class::Member)

// A form class as its window definition knows it: the class name that the definition's root names,
// the resource that holds the definition, and the published members.
template <typename F> struct TFormClass {
    std::string_view Name;
    std::string_view Definition;
    std::vector<TPublishedMember<F>> Published;

    // The published members of Form, bound to it.
    std::vector<TBinding> Bind(F& Form) const {
        std::vector<TBinding> Bindings;
        for (const auto& Member : Published)
            Bindings.push_back({std::string(Member.Name), Member.Bind(Form)});
        return Bindings;
    }
};
