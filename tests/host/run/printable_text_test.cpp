#include "host/run/printable_text.h"

#include <gtest/gtest.h>

#include <string>

#include "host/child_process.h"

namespace {

TEST(PrintableText, ControlsBecomeEscapesAndPrintableTextStays)
{
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain ASCII ~", "plain ASCII ~"},
        // One message is one line, whatever its words hold.
        {"two\nlines\tand a tab\r", "two\\x0Alines\\x09and a tab\\x0D"},
        {"\x1b[2J", "\\x1B[2J"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7F"},
        {"Caf\xc3\xa9 \xe2\x98\xba \xe2\x96\x91", "Caf\xc3\xa9 \xe2\x98\xba \xe2\x96\x91"},  // é ☺ ░
        {"\xc2\x9b" "31m", "\\xC2\\x9B31m"},  // U+009B, the eight-bit CSI
        {"\x9b" "31m", "\\x9B31m"},          // a lone byte that is no UTF-8
        {"\xc0\xaf", "\\xC0\\xAF"},          // an overlong encoding
        {"cut \xe2\x98", "cut \\xE2\\x98"},   // a sequence cut short
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::printable_text(c.in), c.out);
}

TEST(PrintableText, ProfileProblemsNeverCarryControlSequences)
{
    const std::string profile = std::string(VANTRIL_SOURCE_DIR) + "/tests/fixtures/control_characters.toml";
    const ChildResult run = run_vantril_binary({"--machine", profile});
    EXPECT_EQ(run.exit_code, 65);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\\x1B[2J"), std::string::npos) << run.err;
}

}  // namespace
