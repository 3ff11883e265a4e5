/*
 * Checks how machines are listed and chosen, against profile files written to a temporary folder
 * for each test. The fixture gives two directories in search order, and each test passes that pair
 * on, so a name present in both shows which copy wins. Choosing yields one of three alternatives:
 * a machine, the problems of a profile that was found but refused, or a usage error for a name
 * that matches nothing. A test checks which alternative it holds before reading it.
 */
#include "host/cli/machine_catalog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Two profile directories, as an installed vantril and the source tree would have them.
class MachineCatalog : public testing::Test {
protected:
    // Only xt is in both directories, with a different description in each, so a test can tell the
    // copies apart by their text. The adapter in broken.toml is one the loader refuses.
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

    // The process id keeps test processes that run at once out of each other's folder. This member
    // must stay above the two below: members are initialised in the order they are declared, and
    // both are built from it.
    const fs::path root_ = fs::temp_directory_path() / ("vantril-catalog-" + std::to_string(::getpid()));
    const fs::path first_ = root_ / "first";
    const fs::path second_ = root_ / "second";
};

TEST_F(MachineCatalog, ListsTheBuiltInMachineThenShippedProfilesByName) {
    const auto machines = host::list_machines(directories());
    // Six files give three entries: the second xt is hidden by the first, default.toml by the
    // built-in machine, and notes.txt is no profile. The built-in machine makes four.
    ASSERT_EQ(machines.size(), 4u);
    EXPECT_EQ(machines[0].name, "default");
    EXPECT_EQ(machines[0].description, pc::default_machine_config().description + " (built in)");
    EXPECT_EQ(machines[1].name, "broken");
    EXPECT_NE(machines[1].description.find("(cannot be used: "), std::string::npos);
    EXPECT_NE(machines[1].description.find("video.adapter"), std::string::npos);
    EXPECT_EQ(machines[2].name, "xt");
    EXPECT_EQ(machines[2].description, "IBM XT, installed copy");
    // Names are sorted within a directory, not across both: at comes from the second directory and
    // so follows xt.
    EXPECT_EQ(machines[3].name, "at");

    const std::string listing = host::format_machine_listing({{"default", "one"}, {"at", "two"}});
    EXPECT_EQ(listing, "default  one\nat       two\n");

    // A long description wraps beside the names, so that the listing fits 80 columns.
    const std::string words = "word word word word word word word word word word word word word word word word";
    // The name and the gap take four columns. Fifteen words need 74 more and end at 78; the
    // sixteenth would reach 83.
    EXPECT_EQ(host::format_machine_listing({{"xt", words}}),
              "xt  word word word word word word word word word word word word word word word\n"
              "    word\n");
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

    // A path picks exactly that file, past the installed copy that the plain name xt would give.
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

}  // namespace
