#pragma once

#include "forms/Form.h"

class TControl;
struct TClassInfo;

// What the definition reader and the form's own window do to a form, which no program of the layer may:
// make its controls, lay them out, chain them for Tab.
class TFormBuilding {
public:
    static TControl& CreateControl(TForm& Form, const TClassInfo& Class, TControl& Parent) {
        return Form.CreateControl(Class, Parent);
    }
    static void AlignControls(TForm& Form) { Form.AlignControls(); }
    static void ArrangeTabOrder(TForm& Form) { Form.ArrangeTabOrder(); }
};
