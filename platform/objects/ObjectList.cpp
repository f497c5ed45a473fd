#include "objects/ObjectList.h"

#include <stdexcept>
#include <string>

void ListIndexError(int Index, int Count) {
    throw std::out_of_range("list index " + std::to_string(Index) + " out of bounds (" +
                            std::to_string(Count) + " items)");
}
