#pragma once

#include "forms/Form.h"

#include <string>
#include <string_view>

// The base of a form class that a test defines for itself, with its definition's text at hand. A
// program's form is made only through TForm::Create and keeps its constructor to that; a test's form
// needs no such guard, so its class is just its members and its TFormClass.
template <typename F> class TFormOfTest : public TForm {
public:
    // An F from Definition, which messages call Source.
    static TFormPtr<F> FromText(const std::string& Definition, std::string_view Source) {
        return TForm::Create<F>(Definition, Source);
    }
};
