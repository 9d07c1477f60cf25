#pragma once
// The one way the game reads JSON: content, screens, remote settings and their cache, save
// backups, service settings. Nothing a file holds can abort the game: every failure becomes a
// JsonError that names the file and the place,
//
//   levels/s0_b0_l0.json:12:7: syntax error ...          text that does not parse
//   content/pencils.json: /pencils/3/coinCost: expected a whole number, found text
//
// A number too large for a double, a document nested absurdly deep and a value of the wrong
// kind or out of range for what reads it are errors like any other.

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace lark {

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "line:column" (both from 1) of a byte offset into text; an offset past the end names the end.
std::string LineColumn(std::string_view text, std::size_t offset);

// Deeper documents are refused before they are parsed, so that nothing reading one recurses
// without bound.
inline constexpr int kMaxJsonDepth = 128;

// Parses a whole document; throws JsonError "file:line:column: what".
nlohmann::json ParseJson(std::string_view text, std::string_view fileName);
// The same without throwing: false and *error (may be null) on failure.
bool TryParseJson(std::string_view text, std::string_view fileName, nlohmann::json& out, std::string* error);

// Reads a file whole; false when it cannot be opened or read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);
// Reads and parses a file; fileName names it in errors (default: the path). Throws JsonError.
nlohmann::json ReadJsonFile(const std::filesystem::path& path, std::string_view fileName = {});

// A value of a parsed document together with where it is. The document must outlive it.
// Reads check the kind and the range and throw JsonError "file: /key/path: problem".
class JsonValue {
public:
    JsonValue(const nlohmann::json& value, std::string file, std::string path = {});

    const nlohmann::json& json() const { return *value_; }
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    // "file: /key/path" ("file: /" for the document itself).
    std::string Where() const;
    [[noreturn]] void Fail(std::string_view what) const;

    bool IsObject() const { return value_->is_object(); }
    bool IsArray() const { return value_->is_array(); }
    bool IsString() const { return value_->is_string(); }
    bool IsNumber() const { return value_->is_number(); }
    bool IsNull() const { return value_->is_null(); }
    // Throw unless the value is of that kind; return the value for chaining.
    const JsonValue& ExpectObject() const;
    const JsonValue& ExpectArray() const;

    // Members of an object (reading a member of anything else fails).
    bool Has(std::string_view key) const;
    std::optional<JsonValue> Find(std::string_view key) const;
    JsonValue Member(std::string_view key) const;  // a required member
    std::vector<std::pair<std::string, JsonValue>> Members() const;
    // Keys outside known (typos, or fields that no longer exist).
    std::vector<std::string> UnknownKeys(std::initializer_list<std::string_view> known) const;
    // Fails on the first key outside known.
    void RejectUnknownKeys(std::initializer_list<std::string_view> known) const;

    // Elements of an array.
    std::size_t size() const;
    JsonValue At(std::size_t index) const;
    std::vector<JsonValue> Elements() const;

    // This value, read as a type.
    bool Bool() const;
    int Int() const;        // a whole number that fits an int
    float Float() const;    // any number that fits a float
    double Double() const;  // any finite number
    std::string String() const;

    // An optional member read as a type; the default when the member is absent.
    bool Bool(std::string_view key, bool defaultValue) const;
    int Int(std::string_view key, int defaultValue) const;
    float Float(std::string_view key, float defaultValue) const;
    double Double(std::string_view key, double defaultValue) const;
    std::string String(std::string_view key, std::string defaultValue) const;

private:
    std::string Child(std::string_view key) const;
    [[noreturn]] void WrongKind(std::string_view expected) const;

    const nlohmann::json* value_;
    std::string file_;
    std::string path_;
};

// A parsed document that owns its value.
class JsonDocument {
public:
    JsonDocument(nlohmann::json value, std::string file) : value_(std::move(value)), file_(std::move(file)) {}
    // Throw JsonError.
    static JsonDocument Parse(std::string_view text, std::string_view fileName);
    static JsonDocument Read(const std::filesystem::path& path, std::string_view fileName = {});

    JsonValue Root() const { return JsonValue(value_, file_); }
    const nlohmann::json& json() const { return value_; }
    const std::string& file() const { return file_; }

private:
    nlohmann::json value_;
    std::string file_;
};

// A colour: "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] with channels from 0 to 1.
Color JsonColor(const JsonValue& value);

// The kind of a value in words ("text", "a whole number", ...), for messages.
std::string_view JsonKindName(const nlohmann::json& value);

}  // namespace lark
