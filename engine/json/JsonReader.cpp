/*
 * Turns JSON text into nlohmann documents and lets callers read them through JsonValue, a cursor
 * that pairs a pointer into the document with the file name and key path used in messages. Parsing
 * funnels through TryParseJson, which checks the depth, runs a SAX parser that remembers where it
 * failed, and builds a "file:line:column" message; ParseJson turns that into an exception. Reading
 * funnels through Find, At and the typed getters, which end in Fail when the kind or range is
 * wrong. Each step down creates a new JsonValue with a longer path, and none of them owns the
 * data.
 */
#include "engine/json/JsonReader.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <sstream>

namespace lark {

using nlohmann::json;

namespace {

// nlohmann's messages start with "[json.exception.parse_error.101] parse error at line 1,
// column 5: "; the place is given our way, so only the words after it are kept.
std::string Plain(std::string_view what) {
    if (auto p = what.find("] "); p != std::string_view::npos && what.substr(0, 1) == "[")
        what.remove_prefix(p + 2);
    // Only syntax errors carry this second prefix. A number overflow loses just its bracketed part
    // and keeps the rest of its message.
    if (what.substr(0, 12) == "parse error ")
        if (auto p = what.find(": "); p != std::string_view::npos) what.remove_prefix(p + 2);
    return std::string(what);
}

// Builds the document like nlohmann's own parser, but keeps where a failure happened: a
// number overflow is reported without a position otherwise.
class PlacedDomParser : public nlohmann::detail::json_sax_dom_parser<json> {
public:
    // The false turns off exceptions in the base parser, so a failure comes back as a false result
    // and through is_errored().
    explicit PlacedDomParser(json& _out) : json_sax_dom_parser(_out, false) {}
    bool parse_error(std::size_t _position, const std::string& _token,
                     const nlohmann::detail::exception& _ex) {
        // A number out of range is reported once it has been read: point at its start.
        const bool wholeToken = dynamic_cast<const nlohmann::detail::out_of_range*>(&_ex) != nullptr;
        // The position counts characters read so far. For "[1e999]" the overflow is reported after
        // 6 characters, and 6 minus the token's 5 gives offset 1, where the number starts. The
        // size check keeps the unsigned subtraction from wrapping.
        position = wholeToken && _token.size() <= _position ? _position - _token.size() : _position;
        offsetIsStart = wholeToken;
        message = Plain(_ex.what());
        return json_sax_dom_parser::parse_error(_position, _token, _ex);
    }
    std::size_t position = 0;
    bool offsetIsStart = false;
    std::string message;
};

// The offset of the first bracket that opens a level deeper than kMaxJsonDepth, if any.
std::optional<std::size_t> TooDeepAt(std::string_view _text) {
    // A plain scan that does not check whether brackets match. Surplus closing brackets may take
    // the depth below zero, but the parser stops at the first of them anyway. With the limit at
    // 128, the 129th nested bracket is the one returned.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < _text.size(); ++i) {
        const char c = _text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and brackets after
            // it are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string LineColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    const std::size_t end = std::min(offset, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

bool TryParseJson(std::string_view text, std::string_view fileName, json& out, std::string* error) {
    auto fail = [&](std::size_t _offset, const std::string& _what) {
        if (error) *error = std::string(fileName) + ":" + LineColumn(text, _offset) + ": " + _what;
        return false;
    };
    // Must come before the parse, since the point is to refuse such a document before it is built.
    if (auto deep = TooDeepAt(text))
        return fail(*deep, "nested more than " + std::to_string(kMaxJsonDepth) + " levels deep");
    // Parsed into a local and moved out only on success, so out keeps its old content after a
    // failure.
    json result;
    PlacedDomParser sax(result);
    // The parser reports the count of characters read; the character at fault is the last one.
    if (!json::sax_parse(text.begin(), text.end(), &sax) || sax.is_errored()) {
        // After 5 characters read, the one at fault is at offset 4. An overflow already points at
        // its start and needs no step back; position 0 stays 0 rather than wrapping.
        const std::size_t at = sax.offsetIsStart ? sax.position : (sax.position > 0 ? sax.position - 1 : 0);
        return fail(at, sax.message.empty() ? "malformed JSON" : sax.message);
    }
    out = std::move(result);
    return true;
}

json ParseJson(std::string_view text, std::string_view fileName) {
    json out;
    std::string error;
    if (!TryParseJson(text, fileName, out, &error)) throw JsonError(error);
    return out;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out) {
    // Binary mode keeps line endings as they are on disk, so offsets in error messages match the
    // file's bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) return false;
    out = buffer.str();
    return true;
}

json ReadJsonFile(const std::filesystem::path& path, std::string_view fileName) {
    const std::string name = fileName.empty() ? path.string() : std::string(fileName);
    std::string text;
    if (!ReadWholeFile(path, text)) throw JsonError(name + ": cannot open the file");
    return ParseJson(text, name);
}

JsonDocument JsonDocument::Parse(std::string_view text, std::string_view fileName) {
    return JsonDocument(ParseJson(text, fileName), std::string(fileName));
}

JsonDocument JsonDocument::Read(const std::filesystem::path& path, std::string_view fileName) {
    // The name is settled here so that parse errors and later errors from Root() name the file
    // alike.
    const std::string name = fileName.empty() ? path.string() : std::string(fileName);
    return JsonDocument(ReadJsonFile(path, name), name);
}

std::string_view JsonKindName(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "a list";
        case json::value_t::string:
            return "text";
        case json::value_t::boolean:
            return "true or false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "a whole number";
        case json::value_t::number_float:
            return "a number";
        // Parsed text never yields these two kinds; they are listed to make the switch complete.
        case json::value_t::binary:
        case json::value_t::discarded:
            break;
    }
    return "something else";
}

Color JsonColor(const JsonValue& value) {
    Color c;
    if (value.IsString()) {
        if (Color::FromHex(value.String().c_str(), c)) return c;
    } else if (value.IsArray() && (value.size() == 3 || value.size() == 4)) {
        // Alpha starts at 1, so [1, 0.5, 0] gives an opaque colour. A channel that is not a number
        // fails inside Float() with the element's own path, such as "/color/2".
        float ch[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < value.size(); ++i) ch[i] = value.At(i).Float();
        return {ch[0], ch[1], ch[2], ch[3]};
    }
    // Also reached by a string that FromHex refuses. Fail never returns, so no value is needed
    // after it.
    value.Fail("expected \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 1");
}

// --- JsonValue ---------------------------------------------------------------------------------

JsonValue::JsonValue(const nlohmann::json& value, std::string file, std::string path)
    : value_(&value), file_(std::move(file)), path_(std::move(path)) {}

std::string JsonValue::Where() const {
    return file_ + ": " + (path_.empty() ? std::string("/") : path_);
}

void JsonValue::Fail(std::string_view what) const {
    throw JsonError(Where() + ": " + std::string(what));
}

void JsonValue::WrongKind(std::string_view expected) const {
    Fail("expected " + std::string(expected) + ", found " + std::string(JsonKindName(*value_)));
}

// Keys are joined without escaping, so a key that itself contains '/' looks like two levels. The
// path is meant for messages, not for looking a value up again.
std::string JsonValue::Child(std::string_view key) const {
    return path_ + "/" + std::string(key);
}

const JsonValue& JsonValue::ExpectObject() const {
    if (!IsObject()) WrongKind("an object");
    return *this;
}

const JsonValue& JsonValue::ExpectArray() const {
    if (!IsArray()) WrongKind("a list");
    return *this;
}

// Unlike Find, this answers false for a value that is not an object instead of throwing.
bool JsonValue::Has(std::string_view key) const {
    return IsObject() && value_->find(key) != value_->end();
}

// A member whose value is null counts as present, so the getters that take a default fail on it
// rather than use the default.
std::optional<JsonValue> JsonValue::Find(std::string_view key) const {
    ExpectObject();
    auto it = value_->find(key);
    if (it == value_->end()) return std::nullopt;
    return JsonValue(*it, file_, Child(key));
}

JsonValue JsonValue::Member(std::string_view key) const {
    auto found = Find(key);
    if (!found) Fail("missing \"" + std::string(key) + "\"");
    return *found;
}

std::vector<std::pair<std::string, JsonValue>> JsonValue::Members() const {
    ExpectObject();
    std::vector<std::pair<std::string, JsonValue>> out;
    out.reserve(value_->size());
    // nlohmann's default object type keeps keys sorted, so members come out in key order, not in
    // file order.
    for (auto it = value_->begin(); it != value_->end(); ++it)
        out.emplace_back(it.key(), JsonValue(*it, file_, Child(it.key())));
    return out;
}

std::vector<std::string> JsonValue::UnknownKeys(std::initializer_list<std::string_view> known) const {
    ExpectObject();
    std::vector<std::string> out;
    for (auto it = value_->begin(); it != value_->end(); ++it) {
        bool listed = false;
        for (std::string_view k : known) listed = listed || it.key() == k;
        if (!listed) out.push_back(it.key());
    }
    return out;
}

void JsonValue::RejectUnknownKeys(std::initializer_list<std::string_view> known) const {
    // The temporary pairs the parent's value with the unknown key's path; only the path matters,
    // since Fail reads nothing else but the file name.
    for (const std::string& key : UnknownKeys(known))
        JsonValue(*value_, file_, Child(key)).Fail("unknown key");
}

std::size_t JsonValue::size() const {
    ExpectArray();
    return value_->size();
}

JsonValue JsonValue::At(std::size_t index) const {
    ExpectArray();
    // The message carries the list's path, because the missing element has none of its own.
    if (index >= value_->size()) Fail("has no element " + std::to_string(index));
    return JsonValue((*value_)[index], file_, Child(std::to_string(index)));
}

std::vector<JsonValue> JsonValue::Elements() const {
    ExpectArray();
    std::vector<JsonValue> out;
    out.reserve(value_->size());
    for (std::size_t i = 0; i < value_->size(); ++i)
        out.emplace_back((*value_)[i], file_, Child(std::to_string(i)));
    return out;
}

bool JsonValue::Bool() const {
    if (!value_->is_boolean()) WrongKind("true or false");
    return value_->get<bool>();
}

// Accepts signed and unsigned integers but not 3.0, which is stored as a float. Unsigned values
// are compared as unsigned: 18446744073709551615 read as a signed 64-bit number would turn into -1
// and pass. 3000000000 exceeds INT_MAX and fails.
int JsonValue::Int() const {
    if (!value_->is_number_integer()) WrongKind("a whole number");
    const bool fits = value_->is_number_unsigned()
                          ? value_->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                          : value_->get<std::int64_t>() >= INT_MIN && value_->get<std::int64_t>() <= INT_MAX;
    if (!fits) Fail("the whole number " + value_->dump() + " is out of range");
    return static_cast<int>(value_->get<std::int64_t>());
}

double JsonValue::Double() const {
    if (!value_->is_number()) WrongKind("a number");
    const double d = value_->get<double>();
    // The parser already refuses numbers too large for a double, but a JsonDocument can also be
    // made from a value built in code, which may hold infinity or NaN.
    if (!std::isfinite(d)) Fail("the number is out of range");
    return d;
}

float JsonValue::Float() const {
    const double d = Double();
    // 1e39 is a valid double but lies beyond FLT_MAX, and converting it to float would be
    // undefined. Digits a float cannot hold are rounded without an error.
    if (std::fabs(d) > FLT_MAX) Fail("the number " + value_->dump() + " is out of range");
    return static_cast<float>(d);
}

std::string JsonValue::String() const {
    if (!value_->is_string()) WrongKind("text");
    return value_->get<std::string>();
}

// This and the four getters below use the default only when the key is absent. A member of the
// wrong kind still throws, with its own path in the message.
bool JsonValue::Bool(std::string_view key, bool defaultValue) const {
    auto m = Find(key);
    return m ? m->Bool() : defaultValue;
}

int JsonValue::Int(std::string_view key, int defaultValue) const {
    auto m = Find(key);
    return m ? m->Int() : defaultValue;
}

float JsonValue::Float(std::string_view key, float defaultValue) const {
    auto m = Find(key);
    return m ? m->Float() : defaultValue;
}

double JsonValue::Double(std::string_view key, double defaultValue) const {
    auto m = Find(key);
    return m ? m->Double() : defaultValue;
}

std::string JsonValue::String(std::string_view key, std::string defaultValue) const {
    auto m = Find(key);
    return m ? m->String() : std::move(defaultValue);
}

}  // namespace lark
