#pragma once

#include "ComboBox.h"
#include "Events.h"
#include "Label.h"
#include "PaintBox.h"
#include "Panel.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

// What a form publishes to its window definition, member by member: the fields that the definition's
// components fill and the handlers that its events call, each under the member's own name.
template <typename F>
using TPublishedMemberPointer =
    std::variant<TPaintBox * F::*, TPanel * F::*, TLabel * F::*, TComboBox * F::*, void (F::*)(TObject&),
                 void (F::*)(TObject&, TMouseButton, TShiftState, int, int)>;

template <typename F> struct TPublishedMember {
    std::string_view Name;
    TPublishedMemberPointer<F> Member;
};

// Publishes Class::Member under its own name, so that the name in the definition and the member cannot
// drift apart.
#define PUBLISHED(Class, Member)                                                                             \
    ::TPublishedMember<Class> {                                                                              \
#Member, &Class::Member                                                                              \
    }

// A form class as its window definition knows it: the class name that the definition's root names,
// the resource that holds the definition, and the published members.
template <typename F> struct TFormClass {
    std::string_view Name;
    std::string_view Definition;
    std::vector<TPublishedMember<F>> Published;
};

// One form's published members, bound to that form.
using TFieldSlot = std::variant<TPaintBox**, TPanel**, TLabel**, TComboBox**>;
using THandler = std::variant<TNotifyEvent, TMouseEvent>;

struct TBinding {
    std::string Name;
    std::variant<TFieldSlot, THandler> Target;
};

template <typename F> std::vector<TBinding> Bind(F& Form, const std::vector<TPublishedMember<F>>& Members) {
    std::vector<TBinding> Bindings;
    for (const auto& Published : Members) {
        const auto Target = std::visit(
            [&Form](auto Member) -> std::variant<TFieldSlot, THandler> {
                using M = decltype(Member);
                if constexpr (std::is_member_object_pointer_v<M>)
                    return TFieldSlot{&(Form.*Member)};
                else if constexpr (std::is_same_v<M, void (F::*)(TObject&)>)
                    return THandler{
                        TNotifyEvent{[&Form, Member](TObject& Sender) { (Form.*Member)(Sender); }}};
                else
                    return THandler{TMouseEvent{
                        [&Form, Member](TObject& Sender, TMouseButton Button, TShiftState Shift, int X,
                                        int Y) { (Form.*Member)(Sender, Button, Shift, X, Y); }}};
            },
            Published.Member);
        Bindings.push_back({std::string(Published.Name), Target});
    }
    return Bindings;
}
