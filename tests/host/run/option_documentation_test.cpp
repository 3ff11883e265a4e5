// The installed documentation keeps up with the option table: every host option has its entry
// in the manual page that the build makes (and installs) and its row in docs/command-line.md,
// and the manual names the files and pages a user looks for next.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "host/run/host_options.h"

namespace {

std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string built_manual_page() { return file_text(VANTRIL_BUILD_DIR "/docs/vantril.1"); }

// The text from `heading` (a ".SH" line) to the next ".SH".
std::string section(const std::string& page, const std::string& heading) {
    const std::size_t start = page.find(".SH " + heading + "\n");
    if (start == std::string::npos) return {};
    const std::size_t end = page.find("\n.SH ", start + 1);
    return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// As roff writes it: every '-' escaped.
std::string roff_dashes(std::string_view text) {
    std::string out;
    for (char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

TEST(OptionDocumentation, EveryHostOptionHasItsEntryInTheManualPage) {
    const std::string options = section(built_manual_page(), "OPTIONS");
    ASSERT_FALSE(options.empty()) << "no OPTIONS section in " VANTRIL_BUILD_DIR "/docs/vantril.1";
    for (const host::OptionHelp& option : host::host_option_help()) {
        // An entry: ".TP", then the option in bold (after its short spelling, if it has one).
        const std::regex entry("\\.TP\n\\\\fB(\\\\-[A-Za-z]\\\\fR, \\\\fB)?" +
                               std::regex_replace(roff_dashes("--" + std::string(option.name)),
                                                  std::regex(R"([\\.])"), R"(\$&)") +
                               "\\\\fR");
        EXPECT_TRUE(std::regex_search(options, entry)) << "--" << option.name << " in:\n" << options;
    }
}

TEST(OptionDocumentation, EveryHostOptionHasItsRowInTheCommandLinePage) {
    const std::string page = file_text(VANTRIL_SOURCE_DIR "/docs/command-line.md");
    ASSERT_FALSE(page.empty());
    for (const host::OptionHelp& option : host::host_option_help()) {
        // A table row that starts with the option: "| `--name ...` |" or "| `-h`, `--name` |".
        const std::regex row("\n\\| (`-[A-Za-z]`, )?`--" + std::string(option.name) + "[` =]");
        EXPECT_TRUE(std::regex_search(page, row)) << "--" << option.name << " has no row in docs/command-line.md";
    }
}

// The page names the short options once, all of them: the option table's and -o.
TEST(OptionDocumentation, TheCommandLinePageNamesEveryShortOptionAndNoOther) {
    const std::string page = file_text(VANTRIL_SOURCE_DIR "/docs/command-line.md");
    std::smatch sentence;
    ASSERT_TRUE(std::regex_search(page, sentence, std::regex(R"(((`-[A-Za-z]`,? )+and `-[A-Za-z]`) are the only short options)")));
    std::set<std::string> named, table{"-" + std::string(host::output_short_option)};
    const std::string list = sentence[1].str();
    const std::regex quoted_option("`(-[A-Za-z])`");
    for (auto match = std::sregex_iterator(list.begin(), list.end(), quoted_option); match != std::sregex_iterator();
         ++match) {
        named.insert((*match)[1].str());
    }
    for (const host::OptionHelp& option : host::host_option_help()) {
        if (!option.short_name.empty()) table.insert("-" + std::string(option.short_name));
    }
    EXPECT_EQ(named, table);
    EXPECT_EQ(page.find("the one short option"), std::string::npos);
}

TEST(OptionDocumentation, ManualPageNamesItsExamplesFilesAndTheDocumentationPages) {
    const std::string page = built_manual_page();
    const std::string examples = section(page, "EXAMPLES");
    EXPECT_NE(examples.find(".B vantril \\-\\-report"), std::string::npos) << examples;
    EXPECT_NE(examples.find(".B vantril \\-\\-import"), std::string::npos) << examples;
    EXPECT_NE(section(page, "FILES").find("share/vantril/capture/VCAPTURE.COM"), std::string::npos);
    // The title line carries the release date (that of the changelog's newest entry).
    EXPECT_TRUE(std::regex_search(page, std::regex(R"(^\.TH VANTRIL 1 "[0-9]{4}-[0-9]{2}-[0-9]{2}" )")))
        << page.substr(0, page.find('\n'));

    // SEE ALSO names these pages, and every page it names is one of docs/.
    const std::string see_also = section(page, "SEE ALSO");
    for (const char* wanted : {"command\\-line.md", "capture.md", "trace.md", "report\\-json.md", "profiles.md"}) {
        EXPECT_NE(see_also.find(wanted), std::string::npos) << wanted << " in:\n" << see_also;
    }
    const std::regex named_page(R"(([a-z\\-]+)\.md)");
    for (auto match = std::sregex_iterator(see_also.begin(), see_also.end(), named_page);
         match != std::sregex_iterator(); ++match) {
        const std::string name = std::regex_replace((*match)[1].str(), std::regex(R"(\\-)"), "-");
        EXPECT_TRUE(std::ifstream(VANTRIL_SOURCE_DIR "/docs/" + name + ".md").good()) << name << ".md";
    }
}

}  // namespace
