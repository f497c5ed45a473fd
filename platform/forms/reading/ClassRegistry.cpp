#include "forms/reading/ClassRegistry.h"

#include "controls/ComboBox.h"
#include "controls/Label.h"
#include "controls/PaintBox.h"
#include "controls/Panel.h"

#include <array>

namespace {

// The controls that window definitions can create: each class describes itself.
const std::array ControlClasses{&TComboBox::ClassInfo, &TLabel::ClassInfo, &TPaintBox::ClassInfo,
                                &TPanel::ClassInfo};

} // namespace

const TClassInfo* FindControlClass(std::string_view Name) {
    for (const auto Class : ControlClasses)
        if (Class().Name == Name)
            return &Class();
    return nullptr;
}

std::string ControlClassNames() {
    std::string Names;
    for (const auto Class : ControlClasses)
        Names += (Names.empty() ? "" : ", ") + std::string(Class().Name);
    return Names;
}
