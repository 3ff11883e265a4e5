// Whole runs of every shipped machine: each one goes through its report, opens F1 to F5, pages
// the windows that page to their last page, lists its environment to the end and ends with
// status 0. Its screens must equal the machine's golden file (tests/whole/golden/NAME.cells),
// which scripts/refresh-gallery.sh rewrites after a deliberate change.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>

#include "machine_library_support.h"
#include "vantril_run.h"

namespace {

// What a tour of one machine has to expect: which detail windows open on it, how many PgDn
// presses bring a paging window to its last page and then once more (which must change
// nothing), and how many pages its environment listing takes.
struct MachineTour {
    const char* name;
    bool xms_window;
    bool ems_window;
    int ems_page_downs;
    bool disks_window;
    int rom_page_downs;
    int environment_pages;
};

// Test listings name the machine rather than the record's bytes.
void PrintTo(const MachineTour& tour, std::ostream* out) { *out << tour.name; }

constexpr MachineTour tours[] = {
    // name                      F2     F3     PgDn   F4     F5 PgDn  environment pages
    {"att_6300_v30",             false, false, 0,     true,  0,       1},
    {"bochs_pc_cirrus",          true,  false, 0,     true,  0,       1},
    {"cad_486_weitek",           true,  false, 0,     true,  0,       1},
    {"compaq_deskpro_386",       false, true,  0,     true,  0,       1},
    {"compaq_lte_386s20",        true,  false, 0,     true,  0,       1},
    {"compaq_portable",          false, false, 0,     false, 0,       1},
    {"dosbox_hercules",          true,  true,  0,     false, 0,       1},
    {"dosbox_svga_s3",           true,  true,  0,     true,  0,       1},
    {"dosbox_tandy",             true,  true,  0,     false, 0,       1},
    {"ibm_at_5170",              false, true,  0,     true,  0,       1},
    {"ibm_pc_5150",              false, false, 0,     false, 0,       1},
    {"ibm_ps2_model_30",         false, false, 0,     true,  0,       1},
    {"ibm_ps2_model_80",         true,  true,  2,     true,  0,       1},
    {"ibm_xt_5160",              false, true,  0,     true,  0,       1},
    {"nec_v20_clone",            false, false, 0,     true,  0,       1},
    {"netware_486_workstation",  true,  true,  3,     true,  2,       4},
    {"pga_cad_workstation",      false, true,  0,     true,  0,       2},
    {"qemu_pc_seabios",          true,  true,  0,     true,  0,       2},
    {"tandy_1000",               false, false, 0,     true,  0,       1},
    {"tandy_2000",               false, false, 0,     true,  0,       1},
    {"xt_compatible_80188",      true,  true,  0,     true,  0,       1},
};

enum class Expect { report, window, no_window, page_down, environment_page };

struct Step {
    std::string label;
    Expect expect;
    std::string title;    // window and page_down steps
    bool last_page_down;  // page_down steps: the press that must change nothing
    bool pages = false;   // window steps: the window has more than one page
};

struct TourScript {
    std::string keys;
    std::vector<Step> steps;  // one per snapshot the keys take, in order
};

TourScript script_for(const MachineTour& tour)
{
    TourScript script;
    const auto snap = [&](const std::string& keys, Step step) {
        script.keys += keys + " snap ";
        script.steps.push_back(std::move(step));
    };
    // Opens a window (or finds that it does not open), pages it, closes it.
    const auto visit = [&](const std::string& key, const std::string& title, bool opens, int page_downs) {
        if (!opens) {
            snap(key, {key + " (opens nothing)", Expect::no_window, "", false});
            return;
        }
        snap(key, {key, Expect::window, title, false, page_downs > 0});
        for (int press = 1; press <= page_downs; ++press)
            snap("PgDn", {key + " PgDn " + std::to_string(press), Expect::page_down, title, press == page_downs});
        script.keys += "Esc ";
    };
    snap("", {"report", Expect::report, "", false});
    visit("F1", " VANTRIL Help ", true, 0);
    visit("F2", " EXTended Memory Details ", tour.xms_window, 0);
    visit("F3", " EXPanded Memory Details ", tour.ems_window, tour.ems_page_downs);
    visit("F4", " Physical Disk Drive(s) Details ", tour.disks_window, 0);
    visit("F5", " System & Extension ROM Details ", true, tour.rom_page_downs);
    for (int page = 2; page <= tour.environment_pages; ++page)
        snap("Enter", {"environment page " + std::to_string(page), Expect::environment_page, "", false});
    script.keys += "Enter";
    return script;
}

bool shows(const Snapshot& s, const std::string& text)
{
    for (int r = 0; r < s.rows; ++r)
        if (s.row(r).find(text) != std::string::npos)
            return true;
    return false;
}

bool same_screen(const Snapshot& a, const Snapshot& b) { return a.chars == b.chars && a.attrs == b.attrs; }

std::string read_text_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ShippedMachine : public ::testing::TestWithParam<MachineTour> {};

TEST_P(ShippedMachine, ToursEveryWindowAndMatchesItsGoldenScreens)
{
    const MachineTour& tour = GetParam();
    for (const std::string& image : rom_image_paths(read_shipped_profile(tour.name)))
        if (!std::filesystem::exists(image))
            GTEST_SKIP() << "ROM image " << image << " is not installed (Debian packages vgabios and seabios)";

    const TourScript script = script_for(tour);
    const RunResult run = run_vantril({"--machine", tour.name, "--keys", script.keys});
    ASSERT_EQ(run.exit_code, 0) << run.err << "keys: " << script.keys;
    ASSERT_EQ(run.snapshots.size(), script.steps.size() + 1) << "keys: " << script.keys;

    std::vector<std::string> labels;
    std::vector<const Snapshot*> prompts;  // the screens that wait at an environment prompt
    for (std::size_t i = 0; i < script.steps.size(); ++i) {
        const Step& step = script.steps[i];
        const Snapshot& shot = run.snapshots[i];
        labels.push_back(step.label);
        SCOPED_TRACE(step.label);
        switch (step.expect) {
        case Expect::report:
        case Expect::environment_page:
            prompts.push_back(&shot);
            break;
        case Expect::window:
            EXPECT_TRUE(shows(shot, step.title)) << "no window titled '" << step.title << "'";
            EXPECT_EQ(shows(shot, "[PgDn] for more"), step.pages) << "the window's pages are not as expected";
            break;
        case Expect::no_window:
            EXPECT_TRUE(same_screen(shot, run.snapshots.front())) << "the screen changed";
            break;
        case Expect::page_down:
            EXPECT_TRUE(shows(shot, step.title)) << "the window closed";
            if (step.last_page_down) {
                EXPECT_TRUE(same_screen(shot, run.snapshots[i - 1])) << "the window had more pages";
                EXPECT_TRUE(shows(shot, "[PgUp] for more")) << "not on the last page";
            } else
                EXPECT_FALSE(same_screen(shot, run.snapshots[i - 1])) << "the window did not page";
            break;
        }
    }
    for (std::size_t page = 0; page < prompts.size(); ++page) {
        const Snapshot& shot = *prompts[page];
        const bool last = page + 1 == prompts.size();
        EXPECT_NE(shot.row(shot.rows - 1).find(last ? "PRESS ANY KEY TO END REPORT"
                                                    : "PRESS ANY KEY TO SEE MORE ENVIRONMENT STRINGS"),
                  std::string::npos)
            << "environment page " << page + 1 << " of " << prompts.size();
    }

    const std::filesystem::path golden = golden_path(tour.name);
    if (updating_golden_files()) {
        std::filesystem::create_directories(golden.parent_path());
        std::ofstream(golden, std::ios::binary) << run.out;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing: run scripts/refresh-gallery.sh";
    const std::string difference = golden_difference(read_text_file(golden), run.out, labels);
    EXPECT_TRUE(difference.empty()) << tour.name << " differs from " << golden.filename() << ": " << difference
                                    << "\n(scripts/refresh-gallery.sh rewrites it after a deliberate change)";
}

INSTANTIATE_TEST_SUITE_P(ShippedMachines, ShippedMachine, ::testing::ValuesIn(tours),
                         [](const ::testing::TestParamInfo<MachineTour>& info) {
                             return std::string(info.param.name);
                         });

TEST(MachineLibrary, EveryShippedProfileIsTouredAndFixed)
{
    std::vector<std::string> toured;
    for (const MachineTour& tour : tours)
        toured.emplace_back(tour.name);
    std::ranges::sort(toured);
    const std::vector<std::string> shipped = shipped_machine_names();
    EXPECT_EQ(shipped, toured) << "every profile in profiles/ needs a tour here, and only those";
    EXPECT_GE(shipped.size(), 10u);

    // The host's clock and environment would make the screens differ from run to run.
    for (const std::string& name : shipped) {
        const toml::table profile = read_shipped_profile(name);
        EXPECT_TRUE(profile.contains("clock")) << name << " has no fixed clock";
        EXPECT_TRUE(profile["environment"].is_array()) << name << " has no fixed environment";
    }
}

TEST(MachineLibrary, ListMachinesNamesEveryProfileWithItsDescription)
{
    const RunResult run = run_vantril_alone({"--list-machines"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // One entry a machine: a description too long for 80 columns goes on below its name.
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        if (line.starts_with(' ') && !lines.empty())
            lines.back() += " " + line.substr(line.find_first_not_of(' '));
        else
            lines.push_back(line);
    }
    for (const std::string& name : shipped_machine_names()) {
        const toml::table profile = read_shipped_profile(name);
        const std::string description = profile["description"].value_or(std::string());
        EXPECT_FALSE(description.empty()) << name;
        EXPECT_LE(description.size(), 200u) << name;
        // Without its ROM images a machine is listed with the reason it cannot be used.
        const auto images = rom_image_paths(profile);
        const bool usable =
            std::ranges::all_of(images, [](const std::string& path) { return std::filesystem::exists(path); });
        const bool listed = std::ranges::any_of(lines, [&](const std::string& line) {
            const std::size_t spaces = line.find_first_not_of(' ', name.size());
            return line.starts_with(name + "  ") && spaces != std::string::npos &&
                   (!usable || line.substr(spaces) == description);
        });
        EXPECT_TRUE(listed) << name << " is not listed with \"" << description << "\" in:\n" << run.out;
    }
}

// The library is meant to show every answer the report can give for the processor, the
// coprocessor, the adapter and the DOS generation, and a machine with every drive letter.
TEST(MachineLibrary, CoversEveryProcessorCoprocessorAdapterAndDosGeneration)
{
    std::set<std::string> processors, coprocessors, adapters, dos_majors;
    bool every_drive_letter = false;
    for (const std::string& name : shipped_machine_names()) {
        const RunResult run = run_vantril({"--machine", name, "--keys", "snap"});
        if (run.snapshots.empty())
            continue;  // a machine whose ROM images are not installed
        const Snapshot& s = run.snapshots.front();
        const std::string chips = s.text(6, 24, 26);
        const std::size_t slash = chips.find(" / ");
        ASSERT_NE(slash, std::string::npos) << name << ": " << chips;
        processors.insert(chips.substr(0, slash));
        coprocessors.insert(chips.substr(slash + 3, chips.find_last_not_of(' ') - slash - 2));
        dos_majors.insert(s.text(7, 24, 1));
        for (int r = 11; r < s.rows; ++r) {
            if (s.text(r, 0, 20) == "DISPLAY MODE/ADAPTER") {
                const std::string display = s.text(r, 24, 26);
                const std::size_t dash = display.find(" - ");
                ASSERT_NE(dash, std::string::npos) << name << ": " << display;
                adapters.insert(display.substr(dash + 3, display.find_first_of(" ", dash + 3) - dash - 3));
            }
        }
        every_drive_letter |= s.text(7, 69, 11) == "ABCDEFGHIJK" && s.text(8, 65, 15) == "LMNOPQRSTUVWXYZ";
    }
    EXPECT_EQ(processors, (std::set<std::string>{"8088", "8086", "NEC V20", "NEC V30", "80188", "80186", "80286",
                                                 "80386", "80386SX", "80486"}));
    EXPECT_EQ(coprocessors,
              (std::set<std::string>{"None", "8087", "80287", "80387", "Weitek 1167", "Weitek & 80387"}));
    EXPECT_EQ(adapters, (std::set<std::string>{"MDA", "CGA", "EGA", "PGA", "VGA", "MCGA", "Unknown"}));
    EXPECT_EQ(dos_majors, (std::set<std::string>{"2", "3", "4", "5", "6"}));
    EXPECT_TRUE(every_drive_letter) << "no machine has all 26 drive letters attached";
}

}  // namespace
