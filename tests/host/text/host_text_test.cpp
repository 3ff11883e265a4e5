// Text helpers of the host: "did you mean", wrapping for 80 columns, and host text turned into
// code page 437 without losing a character the code page has.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/text/nearest_name.h"
#include "host/text/text_wrap.h"
#include "host/text/unicode_to_cp437.h"

namespace {

struct NearestCase {
    const char* typed;
    const char* expected;  // empty: no suggestion
};

class NearestName : public testing::TestWithParam<NearestCase> {};

TEST_P(NearestName, SuggestsOnlyWhatIsCloseEnough) {
    const std::vector<std::string> names{"default", "ibm_at_5170", "ibm_xt_5160", "compaq_deskpro_386", "tandy_1000"};
    const auto found = host::nearest_name(GetParam().typed, names);
    EXPECT_EQ(found.value_or(""), GetParam().expected) << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(Cases, NearestName,
                         testing::Values(NearestCase{"defualt", "default"},       // a swap is one edit
                                         NearestCase{"DEFAULT", "default"},       // case does not count
                                         NearestCase{"ibm_at_5071", "ibm_at_5170"},
                                         NearestCase{"ibm_xt", "ibm_xt_5160"},    // cut short
                                         NearestCase{"compaq", "compaq_deskpro_386"},
                                         NearestCase{"tandy1000", "tandy_1000"},
                                         NearestCase{"pdp11", ""}, NearestCase{"xt", ""}, NearestCase{"", ""}));

TEST(TextWrap, WrapsAtBlanksWithinTheWidthAndHangsBesideAHead) {
    EXPECT_EQ(host::wrapped("one two three four", 9), "one two\nthree\nfour\n");
    EXPECT_EQ(host::wrapped("averyveryverylongword x", 8), "averyveryverylongword\nx\n");
    EXPECT_EQ(host::wrapped("", 8), "");
    EXPECT_EQ(host::hanging_paragraph("  -x", "alpha beta gamma", 6, 16), "  -x  alpha beta\n      gamma\n");
    EXPECT_EQ(host::hanging_paragraph("  --long", "alpha", 6, 16), "  --long\n      alpha\n");
}

struct LossyCase {
    const char* utf8;
    const char* cp437;
};

class Utf8ToCp437Lossy : public testing::TestWithParam<LossyCase> {};

TEST_P(Utf8ToCp437Lossy, KeepsEveryCharacterTheCodePageHas) {
    EXPECT_EQ(host::utf8_to_cp437_lossy(GetParam().utf8), GetParam().cp437);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToCp437Lossy,
    testing::Values(LossyCase{"X=\xC3\xA4\xC3\xB6\xC3\xBC\xE2\x82\xAC", "X=\x84\x94\x81?"},  // only the euro sign goes
                    LossyCase{"\xE2\x95\x94\xCE\xB1\xC2\xB0", "\xC9\xE0\xF8"},           // box corner, alpha, degree
                    LossyCase{"a\xFF" "b\xC3", "a?b?"},                                   // bytes that are not UTF-8
                    LossyCase{"\xF0\x9F\x98\x80!", "?!"},                                 // a four-byte character
                    LossyCase{"plain", "plain"}));

TEST(Utf8ToCp437, StrictFormStillRefusesWhatTheCodePageLacks) {
    EXPECT_FALSE(host::utf8_to_cp437("\xE2\x82\xAC"));
    EXPECT_EQ(host::utf8_to_cp437("\xC3\xA4"), "\x84");
}

}  // namespace
