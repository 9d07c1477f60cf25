// Links reach the opener program only when they are plain web addresses, one argument each.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platformsvc/UrlOpener.h"

namespace {

// A table of addresses checks the yes-or-no rule by itself, without opening anything. Two further
// tests send links through openers, one that only records them and one that starts a program, and
// then read back the opened and refused lists and the log. A link ends up in the refused list
// either because the rule rejects it or because the program cannot be started.
struct UrlCase {
    const char* name;
    const char* url;
    bool openable;
};

class OpenableUrlTest : public testing::TestWithParam<UrlCase> {};

TEST_P(OpenableUrlTest, OnlyWebAddressesWithAHostAndNoSpaces) {
    EXPECT_EQ(lark::IsOpenableUrl(GetParam().url), GetParam().openable) << GetParam().url;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OpenableUrlTest,
    testing::Values(UrlCase{"https", "https://larkmoor.example/fr/privacy", true},
                    UrlCase{"http_with_query", "http://larkmoor.example/terms?lang=ja", true},
                    UrlCase{"empty", "", false}, UrlCase{"scheme_only", "https://", false},
                    UrlCase{"no_host", "https:///etc/passwd", false},
                    UrlCase{"file", "file:///etc/passwd", false},
                    UrlCase{"javascript", "javascript:alert(1)", false},
                    UrlCase{"option_like", "--help", false},
                    UrlCase{"host_like_an_option", "https://-x", false},
                    UrlCase{"space", "https://larkmoor.example/a b", false},
                    UrlCase{"newline", "https://larkmoor.example/\nrm", false},
                    UrlCase{"tab", "https://larkmoor.example/\t", false}),
    [](const testing::TestParamInfo<UrlCase>& _info) { return std::string(_info.param.name); });

TEST(UrlOpenerTest, HeadlessOpenerRecordsOpenedAndRefusedLinksInOrder) {
    lark::ScopedLogCapture log;
    lark::RecordingUrlOpener urls;
    EXPECT_TRUE(urls.Open("https://larkmoor.example/en/privacy"));
    // Placed between two good links to show that a refusal neither enters the opened list nor
    // disturbs its order.
    EXPECT_FALSE(urls.Open("file:///etc/passwd"));
    EXPECT_TRUE(urls.Open("https://larkmoor.example/en/terms"));
    EXPECT_EQ(urls.opened(), (std::vector<std::string>{"https://larkmoor.example/en/privacy",
                                                       "https://larkmoor.example/en/terms"}));
    EXPECT_EQ(urls.refused(), (std::vector<std::string>{"file:///etc/passwd"}));
    EXPECT_EQ(urls.Method(), "recorded");
    EXPECT_TRUE(log.Contains("only http and https"));
}

TEST(UrlOpenerTest, DesktopOpenerRunsItsProgramAndRefusesWhenItCannotStart) {
    lark::ScopedLogCapture log;
    // `true` stands in for xdg-open: it takes the link as its argument and exits.
    lark::DesktopUrlOpener works("true");
    EXPECT_TRUE(works.Open("https://larkmoor.example/en/privacy"));
    EXPECT_EQ(works.opened().size(), 1u);

    // The address is the one accepted above, so this refusal can only come from the program
    // failing to start.
    lark::DesktopUrlOpener missing("larkmoor-no-such-opener");
    EXPECT_FALSE(missing.Open("https://larkmoor.example/en/privacy"));
    EXPECT_EQ(missing.refused(), (std::vector<std::string>{"https://larkmoor.example/en/privacy"}));
    EXPECT_TRUE(log.Contains("did not start"));
}

}  // namespace
