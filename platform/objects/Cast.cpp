#include "objects/Cast.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

std::string ClassNameOf(const std::type_info& Type) {
    int Status = 0;
    const std::unique_ptr<char, decltype(&std::free)> Name(
        abi::__cxa_demangle(Type.name(), nullptr, nullptr, &Status), &std::free);
    return Status == 0 && Name ? std::string(Name.get()) : std::string(Type.name());
}
