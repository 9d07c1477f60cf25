/*
 * Checks how a locale name picks one of the game's languages, and which environment variable
 * supplies that name. Both tests run a table of cases: the first hands each name to
 * LocLanguageFromLocale, the second gives DeviceLanguage a lookup function over a small map, so
 * each case brings its own variables. English is the expected answer whenever nothing fits.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/loc/DeviceLanguage.h"

using namespace Larkmoor;

TEST(DeviceLanguage, LocaleNamesMapToTheGamesLanguages) {
    struct Case {
        const char* locale;
        LocLanguages expected;
    };
    // The names differ in separator, letter case and the tail after '.' or '@', none of which
    // changes the expected language. The region matters for Chinese only: pt_PT and es_MX still
    // get the one Portuguese and the one Spanish the game has.
    const Case cases[] = {
        {"ja_JP.UTF-8", LocLanguages::Japanese},
        {"fr_FR.UTF-8", LocLanguages::French},
        {"fr_CA", LocLanguages::French},
        {"de_AT@euro", LocLanguages::German},
        {"it_IT.ISO-8859-1", LocLanguages::Italian},
        {"es_MX.UTF-8", LocLanguages::Spanish},
        {"ko_KR.EUC-KR", LocLanguages::Korean},
        {"pt_PT.UTF-8", LocLanguages::Brazilian_Portuguese},
        {"pt-BR", LocLanguages::Brazilian_Portuguese},
        {"ru_RU.KOI8-R", LocLanguages::Russian},
        {"th_TH.TIS-620", LocLanguages::Thai},
        {"ar_EG.UTF-8", LocLanguages::Arabic},
        {"AR", LocLanguages::Arabic},
        {"en_GB.UTF-8", LocLanguages::English},
        // Chinese needs a script or a region to tell the two scripts apart.
        {"zh_CN.UTF-8", LocLanguages::Chinese_Simplified},
        {"zh_SG", LocLanguages::Chinese_Simplified},
        {"zh-Hans", LocLanguages::Chinese_Simplified},
        {"zh_TW.Big5", LocLanguages::Chinese_Traditional},
        {"zh_HK.UTF-8", LocLanguages::Chinese_Traditional},
        {"zh_Hant_TW", LocLanguages::Chinese_Traditional},
        {"zh-Hant-HK", LocLanguages::Chinese_Traditional},
        {"zh_Hans_HK", LocLanguages::Chinese_Simplified},  // the script decides over the region
        {"zh", LocLanguages::English},
        {"zh.UTF-8", LocLanguages::English},
        // Unsupported or unnamed languages use the default.
        {"nl_NL.UTF-8", LocLanguages::English},
        {"sr_RS@latin", LocLanguages::English},
        {"C", LocLanguages::English},
        {"C.UTF-8", LocLanguages::English},
        {"POSIX", LocLanguages::English},
        {"", LocLanguages::English},
        {"_", LocLanguages::English},
        {"jam_JM", LocLanguages::English},  // starts like Japanese but is not
    };
    // The quotes in the message keep the empty locale visible when that case fails.
    for (const Case& c : cases)
        EXPECT_EQ(LocLanguageFromLocale(c.locale), c.expected) << '"' << c.locale << '"';
}

TEST(DeviceLanguage, MessagesFollowTheUsualVariablePrecedence) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        LocLanguages expected;
    };
    const Case cases[] = {
        {"LC_ALL first",
         {{"LC_ALL", "ko_KR"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}},
         LocLanguages::Korean},
        {"then LC_MESSAGES", {{"LC_MESSAGES", "fr_FR"}, {"LANG", "de_DE"}}, LocLanguages::French},
        {"then LANG", {{"LANG", "de_DE.UTF-8"}}, LocLanguages::German},
        {"empty values are skipped",
         {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "th_TH"}},
         LocLanguages::Thai},
        {"other categories do not count", {{"LC_TIME", "ja_JP"}, {"LANG", "it_IT"}}, LocLanguages::Italian},
        {"nothing set", {}, LocLanguages::English},
    };
    for (const Case& c : cases) {
        // This answers like getenv: nullptr for a variable that is not set, but a pointer to ""
        // for one that is set and empty, which is a separate case above. The pointer refers to the
        // string held in the case's map, so it stays valid during the call.
        const auto lookup = [&c](const char* _name) -> const char* {
            auto it = c.env.find(_name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(DeviceLanguage(lookup), c.expected) << c.name;
    }
}
