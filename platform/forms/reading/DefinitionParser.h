#pragma once

#include "forms/messages/Quoted.h"

#include <QJsonObject>
#include <QJsonValue>

#include <string>
#include <string_view>
#include <vector>

// One component of a window definition as its text gives it, before anything is made of it. Path is
// where it stands, as keys and indices from the root (empty for the root), for messages.
struct TComponentDefinition {
    std::string Path;
    std::string Name;
    std::string Class;
    QJsonObject Properties;
    QJsonObject Events;
    std::vector<TComponentDefinition> Children;
};

// The tree of components in Text, whose shape is checked: every component an object with a Name that
// is an identifier and unique, a Class, Properties and Events that are objects, and Children that are a
// list of components. Throws TDefinitionError, naming Source and the place, at the first mistake.
TComponentDefinition ParseDefinition(const std::string& Text, std::string_view Source);

// What both steps of reading a definition say of its text.
namespace DefinitionText {

// A value as a message shows it: true, 12, "text", a list, ...
std::string Describe(const QJsonValue& Value);

// Throws the TDefinitionError for What, at Path (the root for an empty one), in Component when named.
[[noreturn]] void Fail(std::string_view Source, const std::string& Path, const std::string& Component,
                       const std::string& What);

} // namespace DefinitionText
