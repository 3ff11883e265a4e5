// The machine's environment: private by default, the host's only on request and then with
// secrets masked, and --env working as DOS's SET.
#include "host/cli/machine_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/cli/program_launch.h"

namespace {

using Strings = std::vector<std::string>;

struct NameCase {
    const char* name;
    bool secret;
};

class SecretLookingName : public testing::TestWithParam<NameCase> {};

TEST_P(SecretLookingName, FollowsTheWordRule) {
    EXPECT_EQ(host::looks_secret(GetParam().name), GetParam().secret) << GetParam().name;
}

// Pairs with the same letters show where the line is drawn: XDG_SESSION_ID is secret but
// SESSIONNAME is not, apiKey is but MONKEY is not. A short word has to stand apart, by an
// underscore, a digit or a change of case.
INSTANTIATE_TEST_SUITE_P(
    Names, SecretLookingName,
    testing::Values(
        // Whole short words, in any case and with a plural S.
        NameCase{"AWS_SECRET_ACCESS_KEY", true}, NameCase{"SSH_KEYS", true}, NameCase{"db_pass", true},
        NameCase{"SIM_PIN", true}, NameCase{"HTTP_AUTH", true}, NameCase{"XDG_SESSION_ID", true},
        NameCase{"apiKey", true}, NameCase{"DB2PASS", true},
        // Long telltales anywhere in a word.
        NameCase{"SECRET_TOKEN", true}, NameCase{"GITHUBTOKEN", true}, NameCase{"MYSQL_PASSWORD", true},
        NameCase{"LDAPPASSWD", true}, NameCase{"GPG_PASSPHRASE", true}, NameCase{"GOOGLE_CREDENTIALS", true},
        NameCase{"COOKIEJAR", true}, NameCase{"X_APIKEY", true}, NameCase{"PRIVATE_DATA", true},
        // Short telltales inside other words, and the shell's working directory, are not secrets.
        NameCase{"PASSAGE", false}, NameCase{"COMPASS_DIR", false}, NameCase{"KEYBOARD", false},
        NameCase{"MONKEY", false}, NameCase{"AUTHOR", false}, NameCase{"SPINE", false}, NameCase{"PWD", false},
        NameCase{"OLDPWD", false}, NameCase{"PATH", false}, NameCase{"SESSIONNAME", false},
        NameCase{"", false}));

// The mask is eight asterisks for the seven characters of the token and the two of the URL
// password alike, so it does not show their length; an empty value stays empty. In a URL only the
// text between the user's colon and the @ before the host is masked, which leaves the later :// in
// the query and the @ in MIRROR's path alone. The euro sign has no place in code page 437 and
// becomes a question mark.
TEST(HostEnvironmentStrings, MasksSecretsAndUrlPasswordsUnlessAskedAndKeepsCodePageCharacters) {
    std::string texts[] = {"HOME=/root",
                           "GITHUB_TOKEN=ghp_123",
                           "EMPTY_PASSWORD=",
                           "DATABASE_URL=postgres://user:pw@db:5432/x?a=b://c",
                           "MIRROR=https://host/path@v1:2",
                           "GREETING=\xC3\xA4\xC3\xB6\xC3\xBC\xE2\x82\xAC",
                           "NOEQUALS"};
    // These pointers borrow from texts, which must outlive them. The loop takes each string by
    // reference because a pointer into a copy would dangle after its turn, and the null pointer
    // marks the end of the list.
    std::vector<char*> host_environment;
    for (std::string& text : texts) host_environment.push_back(text.data());
    host_environment.push_back(nullptr);

    EXPECT_EQ(host::host_environment_strings(host_environment.data(), false),
              (Strings{"HOME=/root", "GITHUB_TOKEN=********", "EMPTY_PASSWORD=",
                       "DATABASE_URL=postgres://user:********@db:5432/x?a=b://c", "MIRROR=https://host/path@v1:2",
                       "GREETING=\x84\x94\x81?", "NOEQUALS"}));
    EXPECT_EQ(host::host_environment_strings(host_environment.data(), true)[1], "GITHUB_TOKEN=ghp_123");
    EXPECT_EQ(host::host_environment_strings(host_environment.data(), true)[3],
              "DATABASE_URL=postgres://user:pw@db:5432/x?a=b://c");
}

struct SetCase {
    const char* assignment;
    Strings expected;
};

class SetLikeDos : public testing::TestWithParam<SetCase> {};

TEST_P(SetLikeDos, ReplacesRemovesOrAppends) {
    // The mixed-case names matter: the cases below name them in other case and must still find
    // them. The whole list is compared, so order counts as well.
    Strings environment{"COMSPEC=C:\\COMMAND.COM", "Path=C:\\DOS", "windir=C:\\WINDOWS"};
    host::set_environment_string(environment, GetParam().assignment);
    EXPECT_EQ(environment, GetParam().expected);
}

// Replacing removes the old string and appends the new one with its name in capitals: path=C:\BIN
// takes Path out of the middle and puts PATH last. An empty value removes the name, or changes
// nothing if it is not there. The name ends at the first equals sign, so new=a=b sets NEW to a=b.
INSTANTIATE_TEST_SUITE_P(
    Assignments, SetLikeDos,
    testing::Values(
        SetCase{"path=C:\\BIN", {"COMSPEC=C:\\COMMAND.COM", "windir=C:\\WINDOWS", "PATH=C:\\BIN"}},
        SetCase{"WINDIR=", {"COMSPEC=C:\\COMMAND.COM", "Path=C:\\DOS"}},
        SetCase{"NOSUCH=", {"COMSPEC=C:\\COMMAND.COM", "Path=C:\\DOS", "windir=C:\\WINDOWS"}},
        SetCase{"new=a=b", {"COMSPEC=C:\\COMMAND.COM", "Path=C:\\DOS", "windir=C:\\WINDOWS", "NEW=a=b"}},
        SetCase{"NOTE=caf\xC3\xA9\xE2\x82\xAC",
                {"COMSPEC=C:\\COMMAND.COM", "Path=C:\\DOS", "windir=C:\\WINDOWS", "NOTE=caf\x82?"}}));

// The later calls share profiled and options, so each expectation builds on the settings made
// before it.
TEST(PrepareMachineConfig, PrivateByDefaultHostEnvironmentOnRequest) {
    char home[] = "HOME=/root";
    char token[] = "API_TOKEN=t0k3n";
    char* host_environment[] = {home, token, nullptr};

    pc::MachineConfig floppy_only = pc::default_machine_config();
    floppy_only.environment.reset();
    // Drive 0 is A:, and the default strings take their paths from it.
    floppy_only.dos.current_drive = 0;
    host::HostOptions options;
    EXPECT_EQ(host::prepare_machine_config(floppy_only, options, host_environment).environment,
              (Strings{"COMSPEC=A:\\COMMAND.COM", "PATH=A:\\DOS", "PROMPT=$P$G", "TEMP=A:\\TEMP"}));

    pc::MachineConfig profiled = pc::default_machine_config();
    // A profile's own list replaces the default strings whole: COMSPEC and PATH are missing from
    // the result.
    profiled.environment = Strings{"PROMPT=$N$G"};
    options.extra_environment = {"prompt=$P$G", "TEMP=C:\\TMP"};
    EXPECT_EQ(host::prepare_machine_config(profiled, options, host_environment).environment,
              (Strings{"PROMPT=$P$G", "TEMP=C:\\TMP"}));

    // HOME comes from the host and is still removed, so the extra strings are applied after the
    // host's. The profile's PROMPT is gone too: the host environment takes its place and is not
    // added to it.
    options.extra_environment = {"HOME="};
    options.host_environment = true;
    EXPECT_EQ(host::prepare_machine_config(profiled, options, host_environment).environment,
              (Strings{"API_TOKEN=********"}));
    options.show_secrets = true;
    EXPECT_EQ(host::prepare_machine_config(profiled, options, host_environment).environment,
              (Strings{"API_TOKEN=t0k3n"}));
}

}  // namespace
