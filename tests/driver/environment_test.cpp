/*
 * Checks the in-place sorting of environment strings and the paged listing that prints them. The
 * listing tests run list_environment() on a simulated machine whose key-wait hook stands in for
 * the user: at each prompt it stores a copy of the screen in `screens` and then presses Enter. One
 * entry in `screens` is therefore one page, and the tests compare its rows with the expected
 * layout. Strings fill the rows from env_top_row to the one above last_row, which is kept for the
 * prompt.
 */
#include "driver/environment.h"

#include <algorithm>
#include <string>
#include <vector>

#include "driver/display.h"
#include "driver_fixture.h"

namespace {

TEST(SortStrings, ByteOrderUpperBeforeLowerPrefixFirstAndStable)
{
    // The \x80 string comes last only if bytes compare as unsigned; as a signed char it would be
    // negative and come first.
    std::string texts[] = {"b=1", "PATH=x", "A=1", "a=1", "PATH=x", "PATH", "\x80=hi", "Z=z"};
    std::vector<char*> array;
    for (std::string& t : texts)
        array.push_back(t.data());
    // The two equal strings can be told apart only by address, so their pointers are kept to check
    // that the sort leaves them in their first order.
    char* first_path = array[1];
    char* second_path = array[4];
    sort_strings(array.data(), static_cast<std::int16_t>(array.size()));
    std::vector<std::string> sorted(array.begin(), array.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"A=1", "PATH", "PATH=x", "PATH=x", "Z=z", "a=1",
                                                "b=1", "\x80=hi"}));
    EXPECT_EQ(array[2], first_path);
    EXPECT_EQ(array[3], second_path);
}

TEST(SortStrings, FewerThanTwoAndOnlyTheFirstN)
{
    std::string b = "B", a = "A";
    char* array[] = {b.data(), a.data(), nullptr};
    // With a count of 1 the "A" behind "B" must stay where it is, although a full sort would swap
    // them.
    sort_strings(array, 1);
    EXPECT_STREQ(array[0], "B");
    sort_strings(array, 0);
    EXPECT_STREQ(array[0], "B");
}

// The listing as the user sees it: strings from env_top_row, prompts on the last row.
class Listing : public DriverTest {
protected:
    // The base SetUp() assigns a fresh SystemInfo, so the layout has to be set after it. Rows 18
    // to 23 then hold six lines of strings.
    void SetUp() override
    {
        DriverTest::SetUp();
        system_info.last_row = 24;
        system_info.env_top_row = 18;
    }

    // Runs the listing; `on_prompt` sees the screen at each prompt (before its key).
    void list(std::vector<std::string> strings)
    {
        // The strings are moved into the member before their addresses are taken, so the pointers
        // stay valid for the whole listing.
        texts = std::move(strings);
        std::vector<char*> envp;
        for (std::string& t : texts)
            envp.push_back(t.data());
        envp.push_back(nullptr);
        // A flush polls once; a wait polls again and again. Answering only the second empty
        // poll in a row keeps the flush before each prompt from eating the answer.
        tm.host.on_key_wait = [this, empty_polls = 0](pc::Machine& machine) mutable {
            if (++empty_polls < 2)
                return;
            // Starts the count again, so the flush before the next prompt is once more the first
            // empty poll.
            empty_polls = 0;
            // The screen is copied before the key is pushed, while the page is still waiting for
            // its answer.
            screens.push_back(capture());
            machine.push_key('\r', 0x1C);
        };
        list_environment(envp.data());
    }

    std::vector<std::string> capture() const
    {
        std::vector<std::string> rows;
        for (int r = 0; r <= system_info.last_row; ++r)
            rows.push_back(row_text(r));
        return rows;
    }

    // The text may have at most 80 characters, because the subtraction is unsigned.
    static std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

    std::vector<std::string> texts;
    std::vector<std::vector<std::string>> screens;
};

const std::string more_prompt = "PRESS ANY KEY TO SEE MORE ENVIRONMENT STRINGS";
const std::string end_prompt = "PRESS ANY KEY TO END REPORT";

// An odd leftover column goes to the right: the 45-character page prompt gets 17 spaces before it
// and 18 after.
std::string centred(const std::string& text)
{
    const std::size_t left = (80 - text.size()) / 2;
    return std::string(left, ' ') + text + std::string(80 - left - text.size(), ' ');
}

TEST_F(Listing, NoStringsShowsOnlyTheFinalPrompt)
{
    clear_screen();
    list({});
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0][24], centred(end_prompt));
    EXPECT_EQ(screens[0][18], std::string(80, ' '));
    // Column 30 lies inside the 27-character prompt, which covers columns 26 to 52.
    EXPECT_EQ(attribute(24, 30), 0x8F);  // blinking white
}

TEST_F(Listing, EightyCharactersTakeOneRowEightyOneTakeTwo)
{
    clear_screen();
    const std::string eighty(80, 'x');
    const std::string eighty_one = std::string(80, 'y') + "Z";
    list({eighty, eighty_one, "AFTER=1"});
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0][18], eighty);
    EXPECT_EQ(screens[0][19], std::string(80, 'y'));
    EXPECT_EQ(screens[0][20], padded("Z"));
    // The next string directly below shows that neither the full row nor the wrapped one adds an
    // empty line.
    EXPECT_EQ(screens[0][21], padded("AFTER=1"));
    EXPECT_EQ(attribute(18, 0), 0x0E);
}

TEST_F(Listing, SeventhShortStringBreaksThePage)
{
    clear_screen();
    list({"S1=1", "S2=2", "S3=3", "S4=4", "S5=5", "S6=6", "S7=7"});
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0][18], padded("S1=1"));
    EXPECT_EQ(screens[0][23], padded("S6=6"));
    EXPECT_EQ(screens[0][24], centred(more_prompt));
    EXPECT_EQ(screens[1][18], padded("S7=7"));
    // An empty row 19 shows that S2 from the first page was cleared away.
    EXPECT_EQ(screens[1][19], std::string(80, ' '));
    EXPECT_EQ(screens[1][24], centred(end_prompt));
}

TEST_F(Listing, LongStringThatDoesNotFitTheLastRowStartsTheNextPage)
{
    clear_screen();
    const std::string hundred = std::string(80, 'h') + std::string(20, 't');
    // Five short strings leave only row 23 free, and 100 characters need two rows, so the string
    // moves as a whole and row 23 stays blank.
    list({"S1=1", "S2=2", "S3=3", "S4=4", "S5=5", hundred});
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0][22], padded("S5=5"));
    EXPECT_EQ(screens[0][23], std::string(80, ' '));
    EXPECT_EQ(screens[1][18], std::string(80, 'h'));
    EXPECT_EQ(screens[1][19], padded(std::string(20, 't')));
}

TEST_F(Listing, StringTallerThanAPageIsCutToThePage)
{
    clear_screen();
    std::string huge;
    for (int i = 0; i < 500; ++i)
        huge += static_cast<char>('a' + i % 26);
    // 500 characters would need seven rows and a page has six, so the last 20 are dropped and no
    // third page appears.
    list({"FIRST=1", huge});
    ASSERT_EQ(screens.size(), 2u);
    // Page 2 holds the first 480 characters of the string on rows 18..23; the prompt row is
    // untouched by it.
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(screens[1][18 + r], huge.substr(static_cast<std::size_t>(r) * 80, 80));
    EXPECT_EQ(screens[1][24], centred(end_prompt));
}

TEST_F(Listing, EnhancedPagesAreTaller)
{
    set_50_line_mode();
    // The listing's bounds are set by hand here; rows 19 to 48 make the 30 rows of a page.
    system_info.last_row = 49;
    system_info.env_top_row = 19;
    std::vector<std::string> strings;
    for (int i = 0; i < 31; ++i)
        strings.push_back("V" + std::to_string(i) + "=x");
    list(strings);
    // 30 rows a page: the 31st string brings the one page prompt, on row 49.
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0][48], padded("V29=x"));
    EXPECT_EQ(screens[0][49], centred(more_prompt));
    EXPECT_EQ(screens[1][19], padded("V30=x"));
}

}  // namespace
