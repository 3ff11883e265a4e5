#include "host/run/machine_catalog.h"
#include "host/cli/saved_machine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Two profile directories, as an installed vantril and the source tree would have them.
class MachineCatalog : public testing::Test {
protected:
    MachineCatalog() {
        fs::create_directories(first_);
        fs::create_directories(second_);
        write(first_ / "xt.toml", "description = \"IBM XT, installed copy\"\n");
        write(first_ / "broken.toml", "description = \"broken\"\n[video]\nadapter = \"Hercules\"\n");
        write(second_ / "xt.toml", "description = \"IBM XT, source copy\"\n");
        write(second_ / "at.toml", "description = \"IBM AT\"\nprocessor = { type = \"80286\" }\n");
        write(second_ / "default.toml", "description = \"never listed: the built-in machine has the name\"\n");
        write(second_ / "notes.txt", "not a profile");
    }
    ~MachineCatalog() override { fs::remove_all(root_); }

    static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    std::vector<fs::path> directories() const { return {first_, second_}; }

    const fs::path root_ = fs::temp_directory_path() / ("vantril-catalog-" + std::to_string(::getpid()));
    const fs::path first_ = root_ / "first";
    const fs::path second_ = root_ / "second";
};

TEST_F(MachineCatalog, ListsTheBuiltInMachineThenShippedProfilesByName) {
    const auto machines = host::list_machines(directories());
    ASSERT_EQ(machines.size(), 4u);
    EXPECT_EQ(machines[0].name, "default");
    EXPECT_EQ(machines[0].description, pc::default_machine_config().description + " (built in)");
    EXPECT_EQ(machines[1].name, "broken");
    EXPECT_NE(machines[1].description.find("(cannot be used: "), std::string::npos);
    EXPECT_NE(machines[1].description.find("video.adapter"), std::string::npos);
    EXPECT_EQ(machines[2].name, "xt");
    EXPECT_EQ(machines[2].description, "IBM XT, installed copy");
    EXPECT_EQ(machines[3].name, "at");

    const std::string listing = host::format_machine_listing({{"default", "one"}, {"at", "two"}});
    EXPECT_EQ(listing, "default  one\nat       two\n");

    // A long description wraps beside the names, so that the listing fits 80 columns.
    const std::string words = "word word word word word word word word word word word word word word word word";
    EXPECT_EQ(host::format_machine_listing({{"xt", words}}),
              "xt  word word word word word word word word word word word word word word word\n"
              "    word\n");
}

// The listing keeps 80 columns whatever the names: a name too wide for the column stands on a
// line of its own, its description below at the column of the others. A name reads back whole
// from its line's start to the line's end or the first two blanks in a row, as the shell
// completions read it: a blank that would blur that is shown as \x20.
TEST(MachineListing, KeepsEightyColumnsAndEachNameReadsBackWhole) {
    struct Case {
        const char* what;
        std::vector<host::MachineListing> machines;
        std::string expected;
    };
    const std::string longest_saved(64, 'm');
    const std::string hand_made(200, 'h');
    const std::string words = "word word word word word word word word word word word word word word word word";
    for (const Case& each : std::vector<Case>{
             {"names of --save's longest",
              {{"default", "built in"}, {longest_saved, words}, {"at", "IBM AT"}},
              "default  built in\n" + longest_saved +
                  "\n"
                  "         word word word word word word word word word word word word word word\n"
                  "         word word\n"
                  "at       IBM AT\n"},
             {"a name longer than a line", {{hand_made, "by hand"}, {"xt", "IBM XT"}},
              hand_made + "\n    by hand\nxt  IBM XT\n"},
             {"a name as wide as the column allows",
              {{std::string(24, 'w'), "wide"}, {"xt", "IBM XT"}},
              std::string(24, 'w') + "  wide\nxt" + std::string(24, ' ') + "IBM XT\n"},
             {"blanks and control characters",
              {{"a b c", "1"}, {" lead", "2"}, {"trail ", "3"}, {"two  blanks", "4"}, {"line\nend", "5"}},
              "a b c              1\n"
              "\\x20lead           2\n"
              "trail\\x20          3\n"
              "two\\x20\\x20blanks  4\n"
              "line\\x0Aend        5\n"},
         }) {
        EXPECT_EQ(host::format_machine_listing(each.machines), each.expected) << each.what;
    }
}

TEST_F(MachineCatalog, ShippedNamesMatchInAnyCaseWithOrWithoutTheExtension) {
    for (const char* name : {"AT", "at.toml", "At.TOML", "DEFAULT"}) {
        EXPECT_TRUE(std::holds_alternative<pc::MachineConfig>(host::choose_machine(name, directories()))) << name;
    }
    const auto misspelt = host::choose_machine("tx", directories());
    ASSERT_TRUE(std::holds_alternative<host::UsageError>(misspelt));
    EXPECT_NE(std::get<host::UsageError>(misspelt).reason.find("'tx'; did you mean xt?"), std::string::npos)
        << std::get<host::UsageError>(misspelt).reason;
}

TEST_F(MachineCatalog, ChoosesBuiltInShippedOrFileAndRefusesUnknownNames) {
    const auto builtin = host::choose_machine(std::nullopt, directories());
    ASSERT_TRUE(std::holds_alternative<pc::MachineConfig>(builtin));
    EXPECT_EQ(std::get<pc::MachineConfig>(builtin).name, "default");

    const auto at = host::choose_machine("at", directories());
    ASSERT_TRUE(std::holds_alternative<pc::MachineConfig>(at));
    EXPECT_EQ(std::get<pc::MachineConfig>(at).processor.processor, pc::Processor::i80286);

    const auto by_path = host::choose_machine((second_ / "xt.toml").string(), directories());
    ASSERT_TRUE(std::holds_alternative<pc::MachineConfig>(by_path));
    EXPECT_EQ(std::get<pc::MachineConfig>(by_path).description, "IBM XT, source copy");

    EXPECT_TRUE(std::holds_alternative<host::ProfileProblems>(host::choose_machine("broken", directories())));

    const auto unknown = host::choose_machine("pdp11", directories());
    ASSERT_TRUE(std::holds_alternative<host::UsageError>(unknown));
    EXPECT_NE(std::get<host::UsageError>(unknown).reason.find("one of: default, broken, xt, at"), std::string::npos)
        << std::get<host::UsageError>(unknown).reason;

    const auto missing_file = host::choose_machine((root_ / "nowhere.toml").string(), directories());
    ASSERT_TRUE(std::holds_alternative<host::UsageError>(missing_file));
    EXPECT_NE(std::get<host::UsageError>(missing_file).reason.find("no profile file"), std::string::npos);
}

TEST(UserMachineFolder, FollowsTheXdgRules) {
    struct Case {
        const char* xdg_data_home;
        const char* home;
        std::optional<fs::path> folder;
    };
    for (const Case& each : std::vector<Case>{
             {"/data", "/home/u", fs::path("/data/vantril/profiles")},
             {nullptr, "/home/u", fs::path("/home/u/.local/share/vantril/profiles")},
             {"", "/home/u", fs::path("/home/u/.local/share/vantril/profiles")},
             {"relative/data", "/home/u", fs::path("/home/u/.local/share/vantril/profiles")},
             {nullptr, nullptr, std::nullopt},
             {nullptr, "relative", std::nullopt},
         }) {
        EXPECT_EQ(host::user_profile_directory(each.xdg_data_home, each.home), each.folder)
            << (each.xdg_data_home ? each.xdg_data_home : "(unset)") << ", " << (each.home ? each.home : "(unset)");
    }
}

// The user's own machines beside the shipped ones: listed after them and marked; a name of
// the user's wins over a shipped one in any case, which is listed as hidden.
class UserMachines : public MachineCatalog {
protected:
    UserMachines() {
        fs::create_directories(users_);
        write(users_ / "mine.toml", "description = \"my own AT\"\nname = \"Something else\"\n");
        write(users_ / "XT.toml", "description = \"my XT\"\n");
        write(users_ / "default.toml", "description = \"never read: the built-in machine has the name\"\n");
    }
    const fs::path users_ = root_ / "users";
};

TEST_F(UserMachines, AreListedAfterTheShippedOnesAndHideTheSameName) {
    const auto machines = host::list_machines(directories(), users_);
    std::vector<std::string> listed;
    for (const auto& machine : machines) listed.push_back(machine.name + ": " + machine.description);
    EXPECT_EQ(listed, (std::vector<std::string>{
                          "default: " + pc::default_machine_config().description + " (built in)",
                          "broken: " + machines[1].description,
                          "xt: IBM XT, installed copy (hidden by your own)",
                          "at: IBM AT",
                          "XT: my XT (your own)",
                          "mine: my own AT (your own)",
                      }));
}

TEST_F(UserMachines, AreChosenByNameAndTheRunKnowsTheNameTheListingShows) {
    const auto mine = host::choose_machine("MINE.toml", directories(), users_);
    ASSERT_TRUE(std::holds_alternative<pc::MachineConfig>(mine));
    EXPECT_EQ(std::get<pc::MachineConfig>(mine).description, "my own AT");
    EXPECT_EQ(std::get<pc::MachineConfig>(mine).name, "mine");

    const auto xt = host::choose_machine("xt", directories(), users_);
    ASSERT_TRUE(std::holds_alternative<pc::MachineConfig>(xt));
    EXPECT_EQ(std::get<pc::MachineConfig>(xt).description, "my XT");

    // A shipped machine however it was typed, and a profile file by its own name, never its path.
    const auto at = host::choose_machine("AT.TOML", directories(), users_);
    ASSERT_TRUE(std::holds_alternative<pc::MachineConfig>(at));
    EXPECT_EQ(std::get<pc::MachineConfig>(at).name, "at");
    const auto by_path = host::choose_machine((users_ / "mine.toml").string(), directories(), users_);
    ASSERT_TRUE(std::holds_alternative<pc::MachineConfig>(by_path));
    EXPECT_EQ(std::get<pc::MachineConfig>(by_path).name, "Something else");
    const auto by_plain_path = host::choose_machine((second_ / "at.toml").string(), directories(), users_);
    EXPECT_EQ(std::get<pc::MachineConfig>(by_plain_path).name, "at");

    const auto missing = host::choose_machine("nothing", directories(), fs::path(root_ / "no-such-folder"));
    EXPECT_TRUE(std::holds_alternative<host::UsageError>(missing));
}

// An unknown name among many machines: the message names as many as a screen shows and says
// how many more the listing has, and the nearest name is still found among them all.
TEST_F(UserMachines, AnUnknownNameListsAScreenfulOfTheAcceptedOnes) {
    for (int i = 0; i < 30; ++i) write(users_ / ("machine" + std::to_string(100 + i) + ".toml"), "");
    const auto unknown = host::choose_machine("machine1299", directories(), users_);
    ASSERT_TRUE(std::holds_alternative<host::UsageError>(unknown));
    const std::string& reason = std::get<host::UsageError>(unknown).reason;
    // default, the user's 32 and the shipped broken and at: 35, of which 20 are named.
    const std::size_t from = reason.find("one of: default, XT, machine100, ");
    const std::size_t to = reason.find(" and 15 more, which --list-machines lists)");
    ASSERT_NE(from, std::string::npos) << reason;
    ASSERT_NE(to, std::string::npos) << reason;
    EXPECT_EQ(std::count(reason.begin() + from, reason.begin() + to, ','), 19) << reason;
    EXPECT_NE(reason.find("did you mean machine129?"), std::string::npos) << reason;
}

TEST_F(UserMachines, SavedNamesArePlainNewAndNoShippedMachines) {
    struct Case {
        std::string name;
        bool replace;
        std::string expected;  // the file's name, or a part of the refusal
    };
    fs::create_symlink(root_ / "outside", users_ / "dangling.toml");
    for (const Case& each : std::vector<Case>{
             {"new", false, "new.toml"},
             {"New.TOML", false, "New.toml"},
             {"mine", true, "mine.toml"},
             {"my-486_dx2.v2", false, "my-486_dx2.v2.toml"},
             {"mine", false, "you have a machine named 'mine' already"},
             {"MINE", false, "you have a machine named 'mine' already"},
             {"Mine", true, "mine.toml"},
             {"at", false, "'at' is the name of a shipped machine"},
             {"DEFAULT", false, "is the name of a shipped machine"},
             {"../escape", false, "'../escape' is not a plain machine name"},
             {"a/b", false, "not a plain machine name"},
             {"..", false, "not a plain machine name"},
             {".hidden", false, "not a plain machine name"},
             {"-x", false, "not a plain machine name"},
             {"two words", false, "not a plain machine name"},
             {"", false, "not a plain machine name"},
             {".toml", false, "not a plain machine name"},
             {std::string(65, 'a'), false, "not a plain machine name"},
             {"a.toml.toml", false, "'a.toml.toml' would be listed as 'a.toml', which --machine takes for 'a'"},
             {"b.Toml.TOML", true, "would be listed as 'b.Toml'"},
             {"dangling", false, "dangling.toml is there already"},
             {"dangling.toml", true, "dangling.toml"},
         }) {
        const auto file = host::saved_machine_file(each.name, users_, directories(), each.replace);
        if (const auto* error = std::get_if<host::UsageError>(&file)) {
            EXPECT_NE(error->reason.find(each.expected), std::string::npos) << each.name << ": " << error->reason;
        } else {
            EXPECT_EQ(std::get<fs::path>(file), users_ / each.expected) << each.name;
        }
    }
}

// Whatever --save accepts, --list-machines shows by one name and --machine takes back, by
// that name and by the one given.
TEST_F(UserMachines, SavedNamesAreListedAndChosenBackAsTheyAre) {
    const struct {
        std::string given;
        std::string listed;  // empty: refused
    } cases[] = {
        {"plain", "plain"},
        {"Upper.Case", "Upper.Case"},
        {"x.toml", "x"},
        {"y.TOML", "y"},
        {"toml", "toml"},
        {"toml.toml", "toml"},
        {"dot.", "dot."},
        {"a..toml", "a."},
        {"c.toml.", "c.toml."},
        {"c.toml_", "c.toml_"},
        {"v1.0-rc_2", "v1.0-rc_2"},
        {std::string(64, 'n') + ".toml", std::string(64, 'n')},
        {"a.toml.toml", ""},
        {"b.Toml.TOML", ""},
        {"toml.toml.toml", ""},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.given);
        const auto file = host::saved_machine_file(each.given, users_, directories(), false);
        ASSERT_EQ(std::holds_alternative<fs::path>(file), !each.listed.empty());
        if (each.listed.empty()) continue;
        write(std::get<fs::path>(file), "description = \"saved\"\n");
        const auto machines = host::list_machines(directories(), users_);
        EXPECT_EQ(std::count_if(machines.begin(), machines.end(),
                                [&](const host::MachineListing& m) { return m.name == each.listed; }),
                  1);
        for (const std::string& typed : {each.listed, each.given}) {
            const auto chosen = host::choose_machine(typed, directories(), users_);
            ASSERT_TRUE(std::holds_alternative<pc::MachineConfig>(chosen)) << typed;
            EXPECT_EQ(std::get<pc::MachineConfig>(chosen).name, each.listed) << typed;
            EXPECT_EQ(std::get<pc::MachineConfig>(chosen).description, "saved") << typed;
        }
        fs::remove(std::get<fs::path>(file));
    }
}

}  // namespace
