// The machine's environment: private by default, the host's only on request and then with
// secrets masked, and --env working as DOS's SET.
#include "host/run/machine_environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/run/program_launch.h"
#include "host/run/secret_masking.h"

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
        NameCase{"", false},
        // Names the first word rule missed: short words of their own and long ones inside.
        NameCase{"SSHPASS", true}, NameCase{"MYSQL_PWD", true}, NameCase{"DB_PW", true},
        NameCase{"LDAP_BIND_PW", true}, NameCase{"GH_PAT", true}, NameCase{"STRIPE_SK", true},
        NameCase{"SENTRY_DSN", true}, NameCase{"SLACK_WEBHOOK_URL", true}, NameCase{"OTP_SEED", true},
        NameCase{"NETRC_LINE", true}, NameCase{"CI_JOB_JWT", true}, NameCase{"HTTP_AUTHORIZATION", true},
        NameCase{"AWS_SESSION_TOKEN", true}, NameCase{"DOCKER_CREDS", true}, NameCase{"URL_SIG", true},
        // ...without catching the words they hide in.
        NameCase{"SKIP_TESTS", false}, NameCase{"PATHEXT", false}, NameCase{"SPEED", false},
        NameCase{"DSNAME", false}, NameCase{"PWRAP", false}, NameCase{"SIGNAL_MODE", false}));

// Values whose variable's name gives nothing away: the value's shape decides. Realistic names
// and values, those masked (whole or in part) and ordinary ones that must stay as they are.
struct ShapeCase {
    const char* name;
    const char* value;
    const char* shown;  // nullptr: shown unchanged
};

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name << "=" << c.value; }

class HostValueShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(HostValueShapes, AreMaskedByShapeWhateverTheName) {
    const ShapeCase& c = GetParam();
    std::string text = std::string(c.name) + "=" + c.value;
    char* host_environment[] = {text.data(), nullptr};
    const std::string expected = std::string(c.name) + "=" + (c.shown ? c.shown : c.value);
    EXPECT_EQ(host::host_environment_strings(host_environment, false), Strings{expected});
    EXPECT_EQ(host::host_environment_strings(host_environment, true), Strings{text});
}

INSTANTIATE_TEST_SUITE_P(
    Values, HostValueShapes,
    testing::Values(
        // HTTP credentials, in headers and alone.
        ShapeCase{"CURL_HEADER", "Authorization: Bearer abc.def-123", "********"},
        ShapeCase{"EXTRA_HEADERS", "X-Trace: 1, authorization:Basic dXNlcjpwYXNz", "********"},
        ShapeCase{"UPSTREAM", "Bearer 0a1b2c3d4e5f", "********"},
        ShapeCase{"PROXY_HEADER", "Basic YWxhZGRpbjpvcGVuc2VzYW1l", "********"},
        ShapeCase{"MOTD", "Basic settings apply", nullptr},
        // JSON Web Tokens.
        ShapeCase{"OIDC_ASSERTION",
                  "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJzdWIiOiIxMjM0In0.SflKxwRJSMeKKF2QT4fwpMeJf36POk6yJV_adQssw5c",
                  "********"},
        ShapeCase{"ID_HEADER", "x=eyJraWQiOiJrMSJ9.eyJpc3MiOiJjaSJ9.c2ln", "********"},
        // Passwords in URLs: masked alone, one holding / or # included; the user stays.
        ShapeCase{"DATABASE_URL", "mysql://root:My/Sql#Pw@host/db", "mysql://root:********@host/db"},
        ShapeCase{"REDIS", "redis://:p4ss@cache:6379/0", "redis://:********@cache:6379/0"},
        ShapeCase{"MIRRORS", "ftp://a:b@one ftp://c:d@two", "ftp://a:********@one ftp://c:********@two"},
        ShapeCase{"HOMEPAGE", "https://example.org/docs/index.html?lang=en#top", nullptr},
        ShapeCase{"RELEASE", "https://host/path@v1:2", nullptr},
        ShapeCase{"ANON_FTP", "ftp://anonymous@ftp.example.org/pub", nullptr},
        // user:password@host without a scheme, as proxies are written.
        ShapeCase{"http_proxy", "squid:S3cr3t!@proxy.corp:3128", "squid:********@proxy.corp:3128"},
        ShapeCase{"ALL_PROXY", "me:pa@ss@10.0.0.1", "me:********@10.0.0.1"},
        ShapeCase{"GIT_REMOTE", "git@github.com:owner/repo.git", nullptr},
        ShapeCase{"MAILTO", "root@localhost", nullptr},
        // Webhooks: the path is the key.
        ShapeCase{"NOTIFY", "https://hooks.example.com/services/abc/def", "https://hooks.example.com/********"},
        ShapeCase{"CHAT", "https://chat.example/api/webhooks/77/tame", "https://chat.example/********"},
        // Secret-named settings inside a value.
        ShapeCase{"CONNECTION", "Server=db;User Id=sa;Password=hunter2;", "********"},
        ShapeCase{"ODBC", "DSN=prod;UID=app;PWD=x", "********"},
        ShapeCase{"FEED", "https://example.org/feed?user=me&access_token=abc", "********"},
        ShapeCase{"JAVA_TOOL_OPTIONS", "-Djavax.net.ssl.trustStorePassword=changeit", "********"},
        ShapeCase{"SETTINGS_JSON", "{\"api_key\": \"k\"}", "********"},
        ShapeCase{"MACHINE_LINE", "machine example.org login me password hunter2", "********"},
        ShapeCase{"TLS", "-----BEGIN OPENSSH PRIVATE KEY----- b3BlbnNzaC", "********"},
        // Tokens: a service's prefix, or a long random-looking word.
        ShapeCase{"GITHUB", "ghp_aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "********"},
        ShapeCase{"CHAT_BOT", "xoxb-17-tame-tame", nullptr},
        ShapeCase{"AWS_ID", "AKIAIOSFODNN7EXAMPLE", "********"},
        ShapeCase{"BUILD_ARG", "--token-value 9fK2mQ7xLp4Vz8RtY3nB", "********"},
        ShapeCase{"BUILD_DIGEST", "d41d8cd98f00b204e9800998ecf8427e", "********"},
        // Command lines: the password of a user option's user:password, mysql's attached -p
        // after a user, and the value of a secret-named option.
        ShapeCase{"CURLOPT", "-u admin:RANDOMPASS", "-u admin:********"},
        ShapeCase{"CURL_ARGS", "-s --user admin:pw -o out", "-s --user admin:******** -o out"},
        ShapeCase{"WGET_ARGS", "--proxy-user=me:p:w --quiet", "--proxy-user=me:******** --quiet"},
        ShapeCase{"CURL_PROXY", "-Usquid:S3cr3t! -x proxy:3128", "-Usquid:******** -x proxy:3128"},
        ShapeCase{"MYSQL_CMD", "mysql -u root -phunter2 shop", "mysql -u root -p******** shop"},
        ShapeCase{"DUMP_CMD", "mysqldump --user=app -pS3cret", "mysqldump --user=app -p********"},
        ShapeCase{"DEPLOY_ARGS", "--verbose --password hunter2", "********"},
        ShapeCase{"LOGIN_ARGS", "--password=hunter2", "********"},
        ShapeCase{"API_ARGS", "--api-key k1 --region eu", "********"},
        // ...but no user and group, port, flag without a value or time.
        ShapeCase{"DOCKER_ARGS", "run -u 1000:1000 -p8080:80 img", nullptr},
        ShapeCase{"DOCKER_USER", "--user www-data:www-data -p53:53/udp", nullptr},
        ShapeCase{"PSQL_ARGS", "-U postgres -h db:5432", nullptr},
        ShapeCase{"SORT_ARGS", "sort -u -t: -k2", nullptr},
        ShapeCase{"SYNC_ARGS", "--no-password --auth-type basic --key-file id.pem", nullptr},
        ShapeCase{"AT_TIME", "12:30", nullptr},
        ShapeCase{"DOS_PATH", "C:\\DOS;C:\\WINDOWS", nullptr},
        ShapeCase{"DOS_PROMPT", "$p$g", nullptr},
        // Ordinary values stay, long or not.
        ShapeCase{"PATH", "/usr/local/sbin:/usr/local/bin:/usr/lib/x86_64-linux-gnu/bin", nullptr},
        ShapeCase{"PROMPT", "$P$G", nullptr},
        ShapeCase{"COMSPEC", "C:\\COMMAND.COM", nullptr},
        ShapeCase{"TEMP", "C:\\TEMP", nullptr},
        ShapeCase{"TERM", "xterm-256color", nullptr},
        ShapeCase{"LANG", "en_US.UTF-8", nullptr},
        ShapeCase{"LS_COLORS", "rs=0:di=01;34:ln=01;36:mh=00:pi=40;33:so=01;35:*.tar=01;31", nullptr},
        ShapeCase{"DBUS_ADDRESS", "unix:path=/run/user/1000/bus", nullptr},
        ShapeCase{"PROJECT", "/home/user/projects/app2024/build3", nullptr},
        ShapeCase{"BUILD_LABEL", "release2024candidate1", nullptr},
        ShapeCase{"INVOCATION", "550e8400-e29b-41d4-a716-446655440000", nullptr},
        ShapeCase{"EMPTY", "", nullptr}),
    [](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(HostEnvironmentStrings, MasksSecretsAndUrlPasswordsUnlessAskedAndKeepsCodePageCharacters) {
    std::string texts[] = {"HOME=/root",
                           "GITHUB_TOKEN=ghp_123",
                           "EMPTY_PASSWORD=",
                           "DATABASE_URL=postgres://user:pw@db:5432/x?a=b://c",
                           "MIRROR=https://host/path@v1:2",
                           "GREETING=\xC3\xA4\xC3\xB6\xC3\xBC\xE2\x82\xAC",
                           "NOEQUALS"};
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
    Strings environment{"COMSPEC=C:\\COMMAND.COM", "Path=C:\\DOS", "windir=C:\\WINDOWS"};
    host::set_environment_string(environment, GetParam().assignment);
    EXPECT_EQ(environment, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Assignments, SetLikeDos,
    testing::Values(
        SetCase{"path=C:\\BIN", {"COMSPEC=C:\\COMMAND.COM", "windir=C:\\WINDOWS", "PATH=C:\\BIN"}},
        SetCase{"WINDIR=", {"COMSPEC=C:\\COMMAND.COM", "Path=C:\\DOS"}},
        SetCase{"NOSUCH=", {"COMSPEC=C:\\COMMAND.COM", "Path=C:\\DOS", "windir=C:\\WINDOWS"}},
        SetCase{"new=a=b", {"COMSPEC=C:\\COMMAND.COM", "Path=C:\\DOS", "windir=C:\\WINDOWS", "NEW=a=b"}},
        SetCase{"NOTE=caf\xC3\xA9\xE2\x82\xAC",
                {"COMSPEC=C:\\COMMAND.COM", "Path=C:\\DOS", "windir=C:\\WINDOWS", "NOTE=caf\x82?"}}));

TEST(PrepareMachineConfig, PrivateByDefaultHostEnvironmentOnRequest) {
    char home[] = "HOME=/root";
    char token[] = "API_TOKEN=t0k3n";
    char* host_environment[] = {home, token, nullptr};

    pc::MachineConfig floppy_only = pc::default_machine_config();
    floppy_only.environment.reset();
    floppy_only.dos.current_drive = 0;
    host::HostOptions options;
    EXPECT_EQ(host::prepare_machine_config(floppy_only, options, host_environment).environment,
              (Strings{"COMSPEC=A:\\COMMAND.COM", "PATH=A:\\DOS", "PROMPT=$P$G", "TEMP=A:\\TEMP"}));

    pc::MachineConfig profiled = pc::default_machine_config();
    profiled.environment = Strings{"PROMPT=$N$G"};
    options.extra_environment = {"prompt=$P$G", "TEMP=C:\\TMP"};
    EXPECT_EQ(host::prepare_machine_config(profiled, options, host_environment).environment,
              (Strings{"PROMPT=$P$G", "TEMP=C:\\TMP"}));

    options.extra_environment = {"HOME="};
    options.host_environment = true;
    EXPECT_EQ(host::prepare_machine_config(profiled, options, host_environment).environment,
              (Strings{"API_TOKEN=********"}));
    options.show_secrets = true;
    EXPECT_EQ(host::prepare_machine_config(profiled, options, host_environment).environment,
              (Strings{"API_TOKEN=t0k3n"}));
}

}  // namespace
