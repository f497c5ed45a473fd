#pragma once

// The root of every object the program allocates and frees: objects are used through references and
// pointers, never copied, and a delete through this class reaches the most derived destructor.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};
