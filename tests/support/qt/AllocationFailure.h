#pragma once

// Makes one chosen allocation through operator new, aligned or not, fail with std::bad_alloc, to show
// what a failing allocation does to the code under test. The test binary replaces the global operator
// new for it.
namespace AllocationFailure {

// From now on, counts the allocations and makes the Nth of them (counting from 1) fail; 0 fails none.
void FailAt(long N);

// The allocations counted since the last FailAt.
long Count();

// Fails the Nth allocation for as long as it lives, and then no more.
class Armed {
public:
    explicit Armed(long N) { FailAt(N); }
    ~Armed() { FailAt(0); }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
};

} // namespace AllocationFailure
