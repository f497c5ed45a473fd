#include "forms/messages/Quoted.h"

#include "forms/messages/ProgramLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Names from the environment reach a terminal only through Quoted. Each control character and each byte
// that is not part of a printable UTF-8 character is escaped, at the edges of each range too. A printable
// character passes whole wherever it stands, the very end included.
TEST(Quoted, EscapesEveryControlAndEveryByteThatIsNotUTF8AtTheEdges) {
    const struct {
        const char* What;
        std::string Text;
        std::string Wanted;
    } Cases[] = {
        {"nothing", "", R"("")"},
        {"plain", ":0", R"(":0")"},
        {"the quote and the backslash", "a\"b\\c", R"("a\"b\\c")"},
        {"a newline, a tab, NUL", std::string("a\nb\tc\0d", 7), R"("a\nb\tc\x00d")"},
        {"the first and last C0 controls", "\x01\x1F", R"("\x01\x1F")"},
        {"DEL", "a\x7F", R"("a\x7F")"},
        {"the first C1 control", "\xC2\x80", R"("\xC2\x80")"},
        {"the last C1 control", "\xC2\x9F", R"("\xC2\x9F")"},
        {"the first printable past the C1 controls", "\xC2\xA0", "\"\xC2\xA0\""},
        {"a printable two-byte character at the very end", "x\xC3\xA9", "\"x\xC3\xA9\""},
        {"a printable three-byte character at the very end", "x\xE2\x82\xAC", "\"x\xE2\x82\xAC\""},
        {"a printable four-byte character at the very end", "x\xF0\x9F\x98\x80", "\"x\xF0\x9F\x98\x80\""},
        {"a two-byte character cut short at the end", "x\xC3", R"("x\xC3")"},
        {"a four-byte character cut short at the end", "x\xF0\x9F\x98", R"("x\xF0\x9F\x98")"},
        {"an overlong form", "\xC0\xAF", R"("\xC0\xAF")"},
        {"a surrogate", "\xED\xA0\x80", R"("\xED\xA0\x80")"},
        {"past the last character", "\xF4\x90\x80\x80", R"("\xF4\x90\x80\x80")"},
        {"bytes that are never UTF-8", "\xFF\xFE:300", R"("\xFF\xFE:300")"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Quoted(Case.Text), Case.Wanted) << Case.What;
}

// What PrintLine wrote on standard error.
std::string Printed(std::string_view What) {
    const int Kept = dup(STDERR_FILENO);
    const int File = memfd_create("printed", MFD_CLOEXEC);
    dup2(File, STDERR_FILENO);
    PrintLine("pellandor", What);
    std::fflush(stderr);
    dup2(Kept, STDERR_FILENO);
    close(Kept);
    std::string Written(4096, '\0');
    Written.resize(
        static_cast<std::size_t>(std::max<ssize_t>(pread(File, Written.data(), Written.size(), 0), 0)));
    close(File);
    return Written;
}

// A line of the program's own that holds a text not in quotes, such as the reason Qt gave, is escaped by
// the same rule as a name in quotes. Its quotes and backslashes are left alone, as they are its own.
TEST(Quoted, ALinePrintedWithoutQuotesEscapesItsControlsAtTheEdges) {
    const struct {
        const char* What;
        std::string Text;
        std::string Wanted;
    } Cases[] = {
        {"a newline", "a\nforged", "a\\nforged"},
        {"a quote and a backslash", "\"a\\b\"", "\"a\\b\""},
        {"the last C1 control", "\xC2\x9F", "\\xC2\\x9F"},
        {"bytes that are never UTF-8", "\xFF\xFE", "\\xFF\\xFE"},
        {"NUL", std::string("a\0b", 3), "a\\x00b"},
        {"the last C0 control and the first printable", "\x1F ", "\\x1F "},
        {"DEL and the last printable before it", "~\x7F", "~\\x7F"},
        {"ESC", "\x1B[31m", "\\x1B[31m"},
        {"a printable character at the very end", "x\xC3\xA9", "x\xC3\xA9"},
    };
    for (const auto& Case : Cases) {
        const std::string Line = Printed(Case.Text);
        EXPECT_TRUE(Line == "pellandor: " + Case.Wanted + "\n") << Case.What << ": " << Quoted(Line);
    }
}

} // namespace
