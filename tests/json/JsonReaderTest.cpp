/*
 * Checks what the JSON reader says about text it cannot parse and values that do not fit their
 * reader, and that fitting values come back unchanged. Two parameterised suites hold most cases:
 * one gives raw text to TryParseJson and compares the start of the message, the other parses good
 * text, runs a read on the root and compares the whole message of the JsonError. Plain tests cover
 * brackets inside strings, the throwing parse, defaults and a file that cannot be opened.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/json/JsonReader.h"

namespace {

using lark::JsonDocument;
using lark::JsonError;
using lark::JsonValue;

// EXPECT_FALSE records a failure without leaving the function, so the caller's own comparison
// still runs when text parses by mistake.
std::string ParseErrorOf(const std::string& _text) {
    nlohmann::json out;
    std::string error;
    EXPECT_FALSE(lark::TryParseJson(_text, "f.json", out, &error)) << _text;
    return error;
}

struct TextCase {
    const char* name;
    std::string text;
    std::string error;  // how the error begins
};
// GoogleTest finds this overload by argument-dependent lookup and shows the case name in its
// output instead of the raw bytes of the struct.
void PrintTo(const TextCase& _c, std::ostream* _os) {
    *_os << _c.name;
}

class JsonTextTest : public testing::TestWithParam<TextCase> {};

// Every way text can fail to be a document names the file, the line and the column.
TEST_P(JsonTextTest, FailureNamesTheFileLineAndColumn) {
    const std::string error = ParseErrorOf(GetParam().text);
    // With a start position of 0, rfind can match only at index 0, so this is a starts-with test
    // and the rest of the message is left open.
    EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
}

// Lines and columns count from 1. In number_too_large_for_a_double the second line has two spaces,
// "[1," and a space, so 1e400 begins at column 7. In nested_too_deep 128 brackets are accepted and
// the 129th is refused where it stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonTextTest,
    testing::Values(TextCase{"empty", "", "f.json:1:1: syntax error"},
                    TextCase{"stray_comma", "{\n  \"a\": [1,\n  ]\n}", "f.json:3:3: syntax error"},
                    TextCase{"trailing_text", "{} x", "f.json:1:4: syntax error"},
                    TextCase{"number_too_large_for_a_double", "{\"a\":\n  [1, 1e400]}",
                             "f.json:2:7: number overflow parsing '1e400'"},
                    TextCase{"negative_overflow", "-1e999", "f.json:1:1: number overflow"},
                    TextCase{"invalid_utf8", "\"\xff\"", "f.json:1:2: syntax error"},
                    TextCase{"nested_too_deep", std::string(200, '[') + std::string(200, ']'),
                             "f.json:1:129: nested more than 128 levels deep"}),
    [](const testing::TestParamInfo<TextCase>& _info) { return std::string(_info.param.name); });

// Counted as nesting, the 300 brackets would pass the limit of 128. The escaped quote after them
// must not end the string, or the brace behind it would count as structure.
TEST(JsonText, BracketsInsideTextDoNotCountAsNesting) {
    nlohmann::json out;
    EXPECT_TRUE(lark::TryParseJson("[\"" + std::string(300, '[') + "\\\"{\"]", "f.json", out, nullptr));
}

TEST(JsonText, ThrowingFormCarriesTheSameMessage) {
    try {
        lark::ParseJson("[1e400]", "f.json");
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_EQ(std::string(e.what()), "f.json:1:2: number overflow parsing '1e400'");
    }
}

// The text itself must parse, as the failure has to come from read, which gets the root value and
// walks down to the one that does not fit.
struct ValueCase {
    const char* name;
    std::string text;
    std::function<void(const JsonValue&)> read;
    std::string error;  // the whole message
};
void PrintTo(const ValueCase& _c, std::ostream* _os) {
    *_os << _c.name;
}

class JsonValueTest : public testing::TestWithParam<ValueCase> {};

// A value that does not fit what reads it names the file and the key path.
TEST_P(JsonValueTest, FailureNamesTheFileAndKeyPath) {
    const JsonDocument doc = JsonDocument::Parse(GetParam().text, "f.json");
    try {
        GetParam().read(doc.Root());
        FAIL() << "read without an error";
    } catch (const JsonError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().error);
    }
}

// Paths join keys and list indexes, which count from 0, so Member("x").At(1) is reported as /x/1
// and the root as a bare slash. A missing member is reported at the object that lacks it, an
// unknown key at the key itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonValueTest,
    testing::Values(
        ValueCase{"text_for_a_whole_number", R"({"a": {"b": "3"}})",
                  [](const JsonValue& _v) { _v.Member("a").Int("b", 0); },
                  "f.json: /a/b: expected a whole number, found text"},
        ValueCase{"whole_number_beyond_int", R"({"n": 2147483648})",
                  [](const JsonValue& _v) { _v.Int("n", 0); },
                  "f.json: /n: the whole number 2147483648 is out of range"},
        ValueCase{"fraction_for_a_whole_number", R"({"n": 2.5})", [](const JsonValue& _v) { _v.Int("n", 0); },
                  "f.json: /n: expected a whole number, found a number"},
        ValueCase{"number_beyond_float", R"({"x": [0, 1e300]})",
                  [](const JsonValue& _v) { _v.Member("x").At(1).Float(); },
                  "f.json: /x/1: the number 1e+300 is out of range"},
        ValueCase{"missing_member", R"({"list": [{}]})",
                  [](const JsonValue& _v) { _v.Member("list").At(0).Member("key"); },
                  "f.json: /list/0: missing \"key\""},
        ValueCase{"member_of_a_list", R"([1])", [](const JsonValue& _v) { _v.Has("a") || _v.Find("a"); },
                  "f.json: /: expected an object, found a list"},
        ValueCase{"unknown_key", R"({"good": 1, "typo": 2})",
                  [](const JsonValue& _v) { _v.RejectUnknownKeys({"good"}); }, "f.json: /typo: unknown key"},
        ValueCase{"bad_colour", R"({"c": "green"})",
                  [](const JsonValue& _v) { lark::JsonColor(_v.Member("c")); },
                  "f.json: /c: expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 1"}),
    [](const testing::TestParamInfo<ValueCase>& _info) { return std::string(_info.param.name); });

// Each default differs from the stored value, so a default returned by mistake would show. The
// lowest int is read here, while 2147483648, one past the highest, is refused in the cases above.
TEST(JsonValue, ReadsWhatFitsAndDefaultsWhatIsMissing) {
    const JsonDocument doc = JsonDocument::Parse(
        R"({"i": -2147483648, "f": 0.5, "b": true, "s": "x", "c": [1, 0, 0], "h": "#00ff0080"})", "f.json");
    const JsonValue v = doc.Root();
    EXPECT_EQ(v.Int("i", 0), -2147483648);
    EXPECT_FLOAT_EQ(v.Float("f", 0), 0.5f);
    EXPECT_TRUE(v.Bool("b", false));
    EXPECT_EQ(v.String("s", ""), "x");
    EXPECT_EQ(v.Int("absent", 7), 7);
    EXPECT_FLOAT_EQ(lark::JsonColor(v.Member("c")).r, 1);
    // Hex 80 is 128, and 128 / 255 is about 0.502, hence the tolerance around 0.5.
    EXPECT_NEAR(lark::JsonColor(v.Member("h")).a, 0.5f, 0.01f);
}

TEST(JsonFile, MissingFileIsNamed) {
    try {
        // The path to open and the name to report differ on purpose: the message must carry the
        // second.
        JsonDocument::Read("/nonexistent/levels/x.json", "levels/x.json");
        FAIL();
    } catch (const JsonError& e) {
        EXPECT_EQ(std::string(e.what()), "levels/x.json: cannot open the file");
    }
}

}  // namespace
