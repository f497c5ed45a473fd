#pragma once

#include <string>
#include <string_view>

// Parts one after another, with Between each two: the lists that the layer's messages name.
template <typename Parts> std::string Joined(const Parts& List, std::string_view Between) {
    std::string Text;
    for (const auto& Part : List) {
        if (!Text.empty())
            Text += Between;
        Text += Part;
    }
    return Text;
}
