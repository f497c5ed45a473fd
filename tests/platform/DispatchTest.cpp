// Built into a program of its own that links the controls alone: the forms' library, whose application
// object makes itself the report for every handler, is not in it, so nothing reports but the fallback.
#include "controls/Dispatch.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Where no application object reports what escapes a handler, its text alone still reaches standard
// error, one line a failure, whatever was thrown.
TEST(Dispatch, AnErrorWithNoApplicationObjectToReportItGoesToStandardError) {
    testing::internal::CaptureStderr();
    Dispatch([] { throw std::runtime_error("cannot draw"); });
    Dispatch([] { throw 42; });
    Dispatch([] {});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "cannot draw\nan error of unknown kind\n");
}

} // namespace
