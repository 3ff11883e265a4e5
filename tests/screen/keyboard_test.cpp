// The key-wait loop: key codes, input classes, hot keys, the beep on refusal, and the
// keyboard buffer operations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/keyboard.h"
#include "support/test_machine.h"

namespace {

// Integer division gives 2386, the timer divisor that beeped() looks for.
constexpr std::uint16_t divisor_500_hz = 1193180 / 500;

class Keyboard : public ::testing::Test {
protected:
    // The handler table outlives the fixture, so a handler left behind would change later tests,
    // such as the cases that expect F1 or F6 to come back without one.
    ~Keyboard() override
    {
        for (int key = 1; key <= 10; ++key) set_hot_key_handler(key, nullptr);
    }

    // A zero character marks an extended key, which is then told by its scan code; 0 with 0 stands
    // for Ctrl-Break.
    void press(std::uint8_t character, std::uint8_t scan = 0) { tm.host.keys.push_back({character, scan}); }

    // Searches the whole speaker history and counts only a switch-on with the beep's divisor, so
    // other sounds do not pass for a refusal.
    bool beeped() const
    {
        for (const pc::SpeakerEvent& event : tm.machine->speaker_history()) {
            if (event.on && event.divisor == divisor_500_hz) return true;
        }
        return false;
    }

    TestMachine tm;
};

// Ordinary characters by input class ---------------------------------------------------------

struct ClassCase {
    std::int16_t input_class;
    std::uint8_t character;
    bool accepted;
};

class InputClass : public Keyboard, public ::testing::WithParamInterface<ClassCase> {};

// A refused character is not skipped in favour of the next one: get_key returns zero for it at
// once, so one press always answers one call.
TEST_P(InputClass, AcceptsOrBeepsAndGivesZero)
{
    const ClassCase c = GetParam();
    press(c.character, 0x10);

    const std::int16_t key = get_key(c.input_class);

    // Characters come back as positive values up to 255, so 0xFF is 255 and cannot be confused
    // with the negative codes of extended keys.
    EXPECT_EQ(key, c.accepted ? c.character : 0);
    EXPECT_EQ(beeped(), !c.accepted);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, InputClass,
    ::testing::Values(
        // Text: letters, digits, punctuation, white space, Escape, Enter, Backspace.
        ClassCase{input_text, 'a', true}, ClassCase{input_text, 'Z', true},
        ClassCase{input_text, '7', true}, ClassCase{input_text, '~', true},
        ClassCase{input_text, '!', true}, ClassCase{input_text, 9, true},
        ClassCase{input_text, 27, true}, ClassCase{input_text, 13, true},
        ClassCase{input_text, 8, true}, ClassCase{input_text, ' ', true},
        ClassCase{input_text, 1, false}, ClassCase{input_text, 127, false},
        ClassCase{input_text, 128, false}, ClassCase{input_text, 0xE1, false},
        // Letters: letters and white space only.
        ClassCase{input_letters, 'q', true}, ClassCase{input_letters, 9, true},
        ClassCase{input_letters, 13, true}, ClassCase{input_letters, '5', false},
        ClassCase{input_letters, '.', false}, ClassCase{input_letters, 27, false},
        // Digits: digits and the blank.
        ClassCase{input_digits, '0', true}, ClassCase{input_digits, ' ', true},
        ClassCase{input_digits, 8, true}, ClassCase{input_digits, 'a', false},
        ClassCase{input_digits, 9, false}, ClassCase{input_digits, '-', false},
        // Any other class takes everything.
        ClassCase{5, 1, true}, ClassCase{-1, 128, true}, ClassCase{3, 0xFF, true}));

// Extended keys and hot keys ------------------------------------------------------------------

struct ExtendedCase {
    // The code is the negated scan code, for example 0x2D gives -45. Ctrl-C is the exception: it
    // arrives as character 3, and both it and Ctrl-Break give key_ctrl_c.
    const char* name;
    std::uint8_t character, scan;
    std::int16_t code;
};

const ExtendedCase extended_cases[] = {
    {"ctrl_c", 3, 0x2E, key_ctrl_c},
    {"ctrl_break", 0, 0, key_ctrl_c},
    {"f6_has_no_handler", 0, 0x40, key_f6},
    {"f10", 0, 0x44, key_f10},
    {"f1_without_handler", 0, 0x3B, key_f1},
    {"shift_tab", 0, 0x0F, key_shift_tab},
    {"up", 0, 0x48, key_up},
    {"pgdn", 0, 0x51, key_pgdn},
    {"alt_x_unvalidated", 0, 0x2D, -45},
};

class ExtendedKey : public Keyboard, public ::testing::WithParamInterface<ExtendedCase> {};

TEST_P(ExtendedKey, ComesBackAsMinusItsScanCodeInEveryClass)
{
    // Extended keys bypass the class filter, so even the digits class must return them, and
    // without a beep.
    for (const std::int16_t input_class : {input_text, input_letters, input_digits}) {
        press(GetParam().character, GetParam().scan);
        EXPECT_EQ(get_key(input_class), GetParam().code) << "class " << input_class;
    }
    EXPECT_FALSE(beeped());
}

INSTANTIATE_TEST_SUITE_P(Keys, ExtendedKey, ::testing::ValuesIn(extended_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Handlers are plain functions without a context, so they record their calls in a global, which a
// test has to clear before use.
std::vector<std::int16_t> handled_keys;

// Zeroing the key tells get_key that the press is used up, and get_key then returns zero.
int use_up_key(std::int16_t* key)
{
    handled_keys.push_back(*key);
    *key = 0;
    return 0;
}

// Leaves the key as it is, so get_key hands the same code on to its caller.
int leave_key(std::int16_t* key)
{
    handled_keys.push_back(*key);
    return 0;
}

TEST_F(Keyboard, HotKeyHandlerGetsTheCodeAndDecidesTheResult)
{
    handled_keys.clear();
    ASSERT_EQ(set_hot_key_handler(1, use_up_key), 0);
    ASSERT_EQ(set_hot_key_handler(7, leave_key), 0);
    press(0, 0x3B);  // F1
    press(0, 0x41);  // F7
    press(0, 0x3C);  // F2: no handler

    // One call per press, in order: F1 is used up, F7 passes through its handler unchanged, and F2
    // comes back without any handler having seen it.
    EXPECT_EQ(get_key(input_text), 0);
    EXPECT_EQ(get_key(input_text), key_f7);
    EXPECT_EQ(get_key(input_text), key_f2);
    EXPECT_EQ(handled_keys, (std::vector<std::int16_t>{key_f1, key_f7}));
}

// 0 and 11 are the numbers just outside the table, and both are refused with -1.
TEST_F(Keyboard, HotKeyTableTakesOnlyF1ToF10)
{
    EXPECT_EQ(set_hot_key_handler(0, use_up_key), -1);
    EXPECT_EQ(set_hot_key_handler(11, use_up_key), -1);
}

TEST_F(Keyboard, HandlerCanWaitForKeysItself)
{
    // A window opened by F1 runs its own key loop, where F1 reaches the handler again.
    static int depth;
    // The counter is static because a lambda without captures, needed for the function pointer,
    // cannot reach ordinary locals. It keeps its value between runs, hence the reset.
    depth = 0;
    const HotKeyHandler nested = [](std::int16_t* key) {
        *key = 0;
        ++depth;
        // Zero means a handler used up the key, so the loop goes on; any other key ends it.
        while (get_key(input_text) == 0) {
        }
        return 0;
    };
    set_hot_key_handler(1, nested);
    // The first F1 starts the outer handler, whose loop reads the second F1 and starts the inner
    // one. The first Esc ends the inner loop, get_key gives the outer loop zero, and the second
    // Esc ends that. Then 'k' is still waiting for the test.
    press(0, 0x3B);
    press(0, 0x3B);
    press(27, 0x01);  // closes the inner loop
    press(27, 0x01);  // closes the outer loop
    press('k', 0x25);

    EXPECT_EQ(get_key(input_text), 0);
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(get_key(input_text), 'k');
}

TEST_F(Keyboard, WaitingRedrawsTheClockLine)
{
    // A date of its own, so that the line is drawn afresh whatever earlier tests drew.
    tm.host.clock = pc::DateTime{1991, 3, 14, 15, 9, 26, 0};
    int polls = 0;
    // The key arrives only on the third poll, so the loop has idle passes in which to draw the
    // clock. Without it get_key would have nothing to return.
    tm.host.on_key_wait = [&](pc::Machine& machine) {
        if (++polls == 3) machine.push_key('z', 0x2C);
    };

    EXPECT_EQ(get_key(input_text), 'z');

    // The clock line sits on row 2.
    std::string row2;
    // A text cell is two bytes, character first, so a row takes 160 bytes and only every second
    // byte is collected.
    for (int col = 0; col < 80; ++col) {
        row2 += static_cast<char>(tm.machine->memory().byte(0xB8000 + 2 * 160 + col * 2));
    }
    EXPECT_NE(row2.find("TIME"), std::string::npos) << row2;
}

// read_key, flush_keys, stuff_keys ----------------------------------------------------------

TEST_F(Keyboard, ReadKeyTellsExtendedKeysApart)
{
    // read_key returns 1 for an extended key and gives its scan code as a positive number, unlike
    // get_key. Ctrl-C and Ctrl-Break both read as extended code 3.
    press('a', 0x1E);
    press(0, 0x3B);
    press(3, 0x2E);
    press(0, 0);
    std::int16_t code = 0;

    EXPECT_EQ(read_key(code), 0);
    EXPECT_EQ(code, 'a');
    EXPECT_EQ(read_key(code), 1);
    EXPECT_EQ(code, 0x3B);
    EXPECT_EQ(read_key(code), 1);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(read_key(code), 1);
    EXPECT_EQ(code, 3);
}

TEST_F(Keyboard, FlushEmptiesTheBuffer)
{
    // The keys go straight into the machine's keyboard buffer here, not into the host queue that
    // press() fills.
    for (const char c : std::string("abc")) tm.machine->push_key(static_cast<std::uint8_t>(c), 0);
    EXPECT_EQ(key_waiting(), 1);

    EXPECT_EQ(flush_keys(), 0);

    EXPECT_EQ(key_waiting(), 0);
}

TEST_F(Keyboard, StuffedKeysReplaceWaitingOnes)
{
    tm.machine->push_key('a', 0x1E);

    // The result counts the keys stuffed, not those waiting; the 'a' is discarded first, so only
    // 'x' can be read afterwards.
    EXPECT_EQ(stuff_keys("x"), 1);

    std::int16_t code = 0;
    EXPECT_EQ(read_key(code), 0);
    EXPECT_EQ(code, 'x');
    EXPECT_EQ(key_waiting(), 0);
}

TEST_F(Keyboard, StuffingStopsAtFifteenKeystrokes)
{
    // Twenty characters against the fifteen that the BIOS buffer holds: 'a' to 'o' are kept and
    // the rest are dropped, with the count telling how many went in.
    const std::string text = "abcdefghijklmnopqrst";

    EXPECT_EQ(stuff_keys(text.c_str()), 15);

    std::string read;
    std::int16_t code = 0;
    while (key_waiting() != 0) {
        read_key(code);
        read += static_cast<char>(code);
    }
    EXPECT_EQ(read, text.substr(0, 15));
}

// An empty text still empties the buffer, so the waiting 'a' is lost although nothing replaces it.
TEST_F(Keyboard, StuffingNothingLeavesNoKeys)
{
    tm.machine->push_key('a', 0x1E);
    EXPECT_EQ(stuff_keys(""), 0);
    EXPECT_EQ(key_waiting(), 0);
}

}  // namespace
