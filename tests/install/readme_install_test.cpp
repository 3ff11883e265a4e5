// README's install recipe, followed word for word: its shell block under "## Install" runs
// as written in a copy of the source, with a private HOME, so that `~/.local` is a temporary
// prefix. What it installs must be complete (the capture program, the manual, the three
// completions, the documentation with every picture and page its links name, the licences),
// the package it makes must carry the same, and an install from an unfinished build must stop
// before it copies anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "install/shell_command.h"

namespace {

namespace fs = std::filesystem;
using install_test::Command;
using install_test::quoted;
using install_test::run;
using install_test::shell_quoted;

std::string file_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The first ```sh block after the "## Install" heading.
std::string install_recipe(const std::string& readme) {
    const std::size_t heading = readme.find("\n## Install\n");
    if (heading == std::string::npos) return {};
    const std::size_t start = readme.find("```sh\n", heading);
    const std::size_t end = readme.find("```\n", start + 6);
    if (start == std::string::npos || end == std::string::npos) return {};
    return readme.substr(start + 6, end - start - 6);
}

class ReadmeInstall : public testing::Test {
protected:
    // One folder per build tree, the same on every run, so that ccache serves the second run of
    // the test from the first (it keys on the source's absolute paths).
    static fs::path root() {
        return fs::temp_directory_path() /
               ("vantril-readme-install-" + std::to_string(std::hash<std::string>{}(VANTRIL_BUILD_DIR)));
    }
    void TearDown() override { fs::remove_all(root()); }
};

TEST_F(ReadmeInstall, RecipeWorksAsWrittenAndInstallsEverythingItsPagesName) {
    // The recipe makes a build of its own, the same whichever build runs the test.
    if (VANTRIL_SANITIZER_BUILD) GTEST_SKIP() << "the plain build follows the recipe";
    if (run("command -v dpkg-deb && command -v dpkg-shlibdeps").status != 0) GTEST_SKIP() << "no dpkg-dev";
    const std::string recipe = install_recipe(file_text(fs::path(VANTRIL_SOURCE_DIR) / "README.md"));
    ASSERT_NE(recipe.find("cmake --install"), std::string::npos) << recipe;

    // A copy of the source as a user has it: no build tree, no repository.
    fs::remove_all(root());
    const fs::path source = root() / "vantril";
    const fs::path home = root() / "home";
    fs::create_directories(source);
    fs::create_directories(home);
    const Command copied = run("tar -C " + quoted(VANTRIL_SOURCE_DIR) + " --exclude=./build --exclude=./.git -cf - . | tar -C " +
                               quoted(source) + " -xf -");
    ASSERT_EQ(copied.status, 0) << copied.output;

    // The machine's compiler cache stays in use under the private HOME; the build uses both cores.
    const std::string cache = run("ccache -k cache_dir 2>/dev/null").output;
    const std::string environment =
        "HOME=" + quoted(home) + " CMAKE_BUILD_PARALLEL_LEVEL=2" +
        (cache.empty() ? "" : " CCACHE_DIR=" + shell_quoted(cache.substr(0, cache.find('\n'))));
    const Command followed = run("cd " + quoted(source) + " && " + environment + " bash -e -c " + shell_quoted(recipe));
    ASSERT_EQ(followed.status, 0) << recipe << "\n"
                                  << followed.output.substr(followed.output.size() > 4000 ? followed.output.size() - 4000 : 0);

    const fs::path prefix = home / ".local";
    for (const char* file : {"bin/vantril", "share/vantril/profiles/VCAPTURE.COM", "share/vantril/profiles/ibm_at_5170.toml",
                             "share/vantril/profiles/vcapture_1440k.img", "share/vantril/profiles/DOSBOX.TXT",
                             "share/man/man1/vantril.1.gz", "share/bash-completion/completions/vantril",
                             "share/zsh/vendor-completions/_vantril", "share/fish/vendor_completions.d/vantril.fish",
                             "share/doc/vantril/LICENSE", "share/doc/vantril/copyright"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    }
    EXPECT_EQ(run(quoted(prefix / "bin/vantril") + " --list-machines").status, 0);

    // Every relative link and picture of the installed pages is installed too.
    const fs::path documents = prefix / "share/doc/vantril";
    const std::regex link(R"(\]\(([^)#: ]+)(#[^)]*)?\))");
    int links = 0;
    for (const auto& entry : fs::recursive_directory_iterator(documents)) {
        if (entry.path().extension() != ".md") continue;
        const std::string text = file_text(entry.path());
        for (auto match = std::sregex_iterator(text.begin(), text.end(), link); match != std::sregex_iterator(); ++match) {
            ++links;
            EXPECT_TRUE(fs::exists(entry.path().parent_path() / (*match)[1].str()))
                << entry.path() << " links " << (*match)[1].str();
        }
    }
    EXPECT_GT(links, 40);

    // The licence and the machine-readable copyright file that names what the program links
    // and reads.
    EXPECT_NE(file_text(documents / "LICENSE").find("Copyright (c) 2026 The VANTRIL developers"), std::string::npos);
    const std::string copyright = file_text(documents / "copyright");
    EXPECT_TRUE(copyright.starts_with("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    for (const char* named : {"License: Expat", "toml++", "nlohmann-json", "License: MIT/X11", "License: libpng-2.0",
                              "License: Zlib", "GCC-Runtime-Library-Exception", "License: LGPL-2.1", "vgabios.bin"}) {
        EXPECT_NE(copyright.find(named), std::string::npos) << named;
    }

    // The package carries the same.
    const Command packages = run("ls " + quoted(source / "build/release") + "/vantril_*.deb");
    ASSERT_EQ(packages.status, 0) << packages.output;
    const std::string deb = packages.output.substr(0, packages.output.find('\n'));
    const std::string contents = run("dpkg-deb --contents " + shell_quoted(deb)).output;
    for (const char* file : {"./usr/share/doc/vantril/copyright", "./usr/share/doc/vantril/docs/images/default-main.png",
                             "./usr/share/vantril/profiles/VCAPTURE.COM", "./usr/share/fish/vendor_completions.d/vantril.fish"}) {
        EXPECT_NE(contents.find(file), std::string::npos) << file;
    }

    // An install from a build that lacks a file it installs stops before copying anything,
    // and says what to build.
    fs::remove(source / "build/release/docs/vantril.1.gz");
    const fs::path partial = root() / "partial";
    const Command refused = run("cd " + quoted(source) + " && cmake --install build/release --prefix " + quoted(partial));
    EXPECT_NE(refused.status, 0) << refused.output;
    EXPECT_NE(refused.output.find("--target vantril"), std::string::npos) << refused.output;
    std::error_code absent;
    for (const auto& entry : fs::recursive_directory_iterator(partial, absent)) {
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << " was installed by a failed install";
    }
}

}  // namespace
