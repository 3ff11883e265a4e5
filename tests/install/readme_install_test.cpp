// README's install recipe, followed word for word: its shell blocks under "## Install" run as
// written in a copy of the source, with a private HOME, so that `~/.local` is a temporary
// prefix; the line that installs the Debian package runs from the same place in a clean Debian
// 12 (clean_debian.h), and zsh, given README's line, finds the completion of the ~/.local
// install. What it installs must be complete (the capture program, the manual, the three
// completions, the documentation with every picture and page its links name, the licences),
// each machine listed once and the user's own apart, the package it makes must carry the same
// and satisfy lintian, and an install from an unfinished build must stop before it copies
// anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "install/clean_debian.h"
#include "install/shell_command.h"
#include "install/shell_pane.h"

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

// The ```sh blocks of the "## Install" section, in order.
std::vector<std::string> install_blocks(const std::string& readme) {
    std::vector<std::string> blocks;
    const std::size_t heading = readme.find("\n## Install\n");
    if (heading == std::string::npos) return blocks;
    const std::size_t section_end = readme.find("\n## ", heading + 1);
    for (std::size_t start = readme.find("```sh\n", heading); start < section_end;
         start = readme.find("```sh\n", start + 1)) {
        const std::size_t end = readme.find("```\n", start + 6);
        if (end == std::string::npos) break;
        blocks.push_back(readme.substr(start + 6, end - start - 6));
    }
    return blocks;
}

// The names of --list-machines, once per line that names one.
std::multiset<std::string> listed_names(const std::string& listing) {
    std::multiset<std::string> names;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && !line.starts_with(' ')) names.insert(line.substr(0, line.find(' ')));
    }
    return names;
}

std::multiset<std::string> shipped_names() {
    std::multiset<std::string> names{"default"};
    for (const auto& entry : fs::directory_iterator(fs::path(VANTRIL_SOURCE_DIR) / "profiles")) {
        if (entry.path().extension() == ".toml") names.insert(entry.path().stem().string());
    }
    return names;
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
    const std::vector<std::string> blocks = install_blocks(file_text(fs::path(VANTRIL_SOURCE_DIR) / "README.md"));
    ASSERT_EQ(blocks.size(), 3u) << "the install, the Debian package, zsh's line";
    const std::string& recipe = blocks[0];
    ASSERT_NE(recipe.find("cmake --install"), std::string::npos) << recipe;
    EXPECT_NE(recipe.find("--parallel"), std::string::npos) << recipe;
    // The package is made where the build is; the line that installs it runs as root.
    std::string packaging, package_install;
    std::istringstream package_lines(blocks[1]);
    for (std::string line; std::getline(package_lines, line);) {
        (line.starts_with("sudo ") ? package_install : packaging) += line + "\n";
    }
    ASSERT_TRUE(package_install.starts_with("sudo apt install ./")) << blocks[1];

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
    const Command followed =
        run("cd " + quoted(source) + " && " + environment + " bash -e -c " + shell_quoted(recipe + packaging));
    ASSERT_EQ(followed.status, 0) << recipe << "\n"
                                  << followed.output.substr(followed.output.size() > 4000 ? followed.output.size() - 4000 : 0);

    const fs::path prefix = home / ".local";
    for (const char* file : {"bin/vantril", "share/vantril/capture/VCAPTURE.COM", "share/vantril/machines/ibm_at_5170.toml",
                             "share/vantril/capture/vcapture_1440k.img", "share/vantril/capture/DOSBOX.TXT",
                             "share/man/man1/vantril.1.gz", "share/bash-completion/completions/vantril",
                             "share/zsh/site-functions/_vantril", "share/fish/vendor_completions.d/vantril.fish",
                             "share/doc/vantril/LICENSE", "share/doc/vantril/copyright", "share/doc/vantril/changelog.gz"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    }

    // Each machine is listed once, and the user's own folder holds nothing of the install's; a
    // saved machine adds one line, marked as the user's.
    const std::string vantril = "XDG_DATA_HOME= HOME=" + quoted(home) + " " + quoted(prefix / "bin/vantril");
    const Command listing = run(vantril + " --list-machines");
    ASSERT_EQ(listing.status, 0) << listing.output;
    EXPECT_EQ(listed_names(listing.output), shipped_names()) << listing.output;
    EXPECT_FALSE(fs::exists(prefix / "share/vantril/profiles"));
    const Command saved =
        run(vantril + " --import " + quoted(fs::path(VANTRIL_SOURCE_DIR) / "tests/fixtures/captures/DOSBOX.TXT") +
            " --save mine");
    ASSERT_EQ(saved.status, 0) << saved.output;
    const Command with_own = run(vantril + " --list-machines");
    std::multiset<std::string> expected = shipped_names();
    expected.insert("mine");
    EXPECT_EQ(listed_names(with_own.output), expected) << with_own.output;
    EXPECT_NE(with_own.output.find("(your own)"), std::string::npos) << with_own.output;
    EXPECT_EQ(with_own.output.find("(your own)"), with_own.output.rfind("(your own)")) << with_own.output;

    // zsh, given README's line in ~/.zshrc above compinit, completes from the ~/.local install.
    if (run("command -v tmux && command -v zsh").status == 0) {
        std::ofstream(home / ".zshrc") << blocks[2] << "autoload -Uz compinit && compinit -u\nPS1='$ '\n";
        install_test::ShellPane zsh(root() / "tmux-zsh", home,
                                    "env -i TERM=xterm HOME=" + quoted(home) + " PATH=" + quoted(prefix / "bin") +
                                        ":/usr/bin:/bin zsh -i");
        ASSERT_TRUE(zsh.started());
        EXPECT_EQ(zsh.cursor_line("$"), "$");
        zsh.type("vantril --list-m");
        zsh.press("Tab");
        EXPECT_EQ(zsh.cursor_line("$ vantril --list-machines"), "$ vantril --list-machines");
    }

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
    const Command packages = run("ls " + quoted(source / "build/packager") + "/vantril_*.deb");
    ASSERT_EQ(packages.status, 0) << packages.output;
    const std::string deb = packages.output.substr(0, packages.output.find('\n'));
    const std::string contents = run("dpkg-deb --contents " + shell_quoted(deb)).output;
    for (const char* file : {"./usr/share/doc/vantril/copyright", "./usr/share/doc/vantril/docs/images/default-main.png",
                             "./usr/share/vantril/capture/VCAPTURE.COM", "./usr/share/zsh/vendor-completions/_vantril",
                             "./usr/share/fish/vendor_completions.d/vantril.fish", "./usr/share/doc/vantril/changelog.gz"}) {
        EXPECT_NE(contents.find(file), std::string::npos) << file;
    }

    // lintian finds nothing to warn of, let alone an error.
    if (run("command -v lintian").status == 0) {
        const Command linted = run("lintian --allow-root " + shell_quoted(deb));
        EXPECT_EQ(linted.output.find("\nE: "), std::string::npos) << linted.output;
        EXPECT_EQ(linted.output.find("\nW: "), std::string::npos) << linted.output;
        EXPECT_FALSE(linted.output.starts_with("E: ") || linted.output.starts_with("W: ")) << linted.output;
    }

    // README's line installs the package with apt from the top of the checkout, as root, in a
    // clean Debian 12 that has neither the program nor the libraries it loads.
    if (install_test::clean_debian_unavailable().empty()) {
        const fs::path system = root() / "debian12";
        const Command made = install_test::make_clean_debian(system);
        ASSERT_EQ(made.status, 0) << made.output;
        fs::create_directories(system / "root/vantril/build/packager");
        fs::copy_file(deb, system / "root/vantril/build/packager" / fs::path(deb).filename());
        std::ofstream(system / "etc/apt/apt.conf.d/90assume-yes") << "APT::Get::Assume-Yes \"true\";\n";
        const Command updated = install_test::run_in(system, "apt-get update");
        ASSERT_EQ(updated.status, 0) << updated.output;
        const Command installed = install_test::run_in(system, "cd /root/vantril && " + package_install.substr(5));
        ASSERT_EQ(installed.status, 0) << package_install << installed.output;
        const Command shown = install_test::run_in(system, "vantril --headless --machine ibm_at_5170");
        EXPECT_EQ(shown.status, 124) << shown.output;
    }

    // An install from a build that lacks a file it installs stops before copying anything,
    // and says what to build.
    fs::remove(source / "build/packager/docs/vantril.1.gz");
    const fs::path partial = root() / "partial";
    const Command refused = run("cd " + quoted(source) + " && cmake --install build/packager --prefix " + quoted(partial));
    EXPECT_NE(refused.status, 0) << refused.output;
    EXPECT_NE(refused.output.find("--target vantril"), std::string::npos) << refused.output;
    std::error_code absent;
    for (const auto& entry : fs::recursive_directory_iterator(partial, absent)) {
        EXPECT_FALSE(entry.is_regular_file()) << entry.path() << " was installed by a failed install";
    }
}

}  // namespace
