/*
 * Turns a marked-up string into plain text, a table of looks, and spans that tie byte ranges of
 * the text to a look or an icon. ParseRichText walks from one '<' to the next: the text before it
 * goes out in the look on top of a stack, then the tag pushes a look, takes one off, adds an icon,
 * or is itself put out as text. Small helpers for colours and icon names decide whether such a tag
 * is well formed. At later finds the span of a byte, relying on the spans being in order.
 */
#include "engine/render/RichText.h"

#include <algorithm>

namespace lark {

namespace {

// "#rgb"-style colours: 6 or 8 hex digits after the hash.
bool ParseHexColor(std::string_view _s, Color32& _out) {
    if (_s.size() >= 2 && _s.front() == '"' && _s.back() == '"') _s = _s.substr(1, _s.size() - 2);
    // Only 7 or 9 characters pass, so the digits after the hash come in pairs and the inner loop
    // stays inside the view.
    if (_s.empty() || _s.front() != '#' || (_s.size() != 7 && _s.size() != 9)) return false;
    uint8_t v[4] = {0, 0, 0, 255};
    // "#ff8000" gives 255, 128, 0 and leaves v[3] at 255, opaque. _out is written only once every
    // digit has parsed, so a failed call leaves it alone.
    for (size_t i = 1, k = 0; i < _s.size(); i += 2, ++k) {
        int byte = 0;
        for (size_t j = i; j < i + 2; ++j) {
            const char c = _s[j];
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0) return false;
            byte = byte * 16 + d;
        }
        v[k] = static_cast<uint8_t>(byte);
    }
    _out = {v[0], v[1], v[2], v[3]};
    return true;
}

// Strips one pair of matching quotes; a lone or mismatched quote stays. The result is a view into
// the argument, so ParseRichText copies the name into icons.
std::string_view Unquote(std::string_view _s) {
    if (_s.size() >= 2 && (_s.front() == '"' || _s.front() == '\'') && _s.back() == _s.front())
        return _s.substr(1, _s.size() - 2);
    return _s;
}

// The icon name of a sprite tag's body ("sprite name=\"star\"", "sprite=star"); empty when none.
std::string_view SpriteName(std::string_view _body) {
    if (_body.substr(0, 7) == "sprite=") return Unquote(_body.substr(7));
    if (_body.substr(0, 7) != "sprite ") return {};
    const size_t at = _body.find("name=");
    return at == std::string_view::npos ? std::string_view{} : Unquote(_body.substr(at + 5));
}

}  // namespace

void RichText::Clear() {
    plain.clear();
    looks.clear();
    spans.clear();
    icons.clear();
}

const RichSpan* RichText::At(uint32_t _offset) const {
    // upper_bound gives the first span that starts after the offset, so the one before it is the
    // only candidate: with spans 0-3 and 3-6, offset 3 yields the second, and offset 6 fails the
    // end test.
    auto it = std::upper_bound(spans.begin(), spans.end(), _offset,
                               [](uint32_t o, const RichSpan& s) { return o < s.begin; });
    if (it == spans.begin()) return nullptr;
    --it;
    return _offset < it->end ? &*it : nullptr;
}

void ParseRichText(std::string_view _markup, RichText& _out) {
    _out.Clear();
    _out.looks.push_back({});
    struct Open {
        char kind;
        RichLook look;
    };
    std::vector<Open> stack;
    auto current = [&]() -> const RichLook& { return stack.empty() ? _out.looks[0] : stack.back().look; };
    // Equal looks share one index. The default look pushed first keeps index 0, which is what text
    // outside open tags gets.
    auto lookIndex = [&](const RichLook& _look) {
        for (size_t i = 0; i < _out.looks.size(); ++i)
            if (_out.looks[i] == _look) return static_cast<uint16_t>(i);
        _out.looks.push_back(_look);
        return static_cast<uint16_t>(_out.looks.size() - 1);
    };
    auto append = [&](std::string_view _text, uint16_t _look, int16_t _icon) {
        if (_text.empty()) return;
        const auto begin = static_cast<uint32_t>(_out.plain.size());
        _out.plain.append(_text);
        const auto end = static_cast<uint32_t>(_out.plain.size());
        // Neighbouring text of one look merges: "a", an unknown tag of 3 bytes and "b" end up as a
        // single span of 5 bytes. Icons stay apart, since a span can name only one.
        if (_icon < 0 && !_out.spans.empty() && _out.spans.back().icon < 0 &&
            _out.spans.back().look == _look && _out.spans.back().end == begin)
            _out.spans.back().end = end;
        else
            _out.spans.push_back({begin, end, _look, _icon});
    };
    size_t i = 0;
    while (i < _markup.size()) {
        const size_t lt = _markup.find('<', i);
        if (lt == std::string_view::npos) {
            append(_markup.substr(i), lookIndex(current()), -1);
            break;
        }
        append(_markup.substr(i, lt - i), lookIndex(current()), -1);
        const size_t gt = _markup.find('>', lt + 1);
        if (gt == std::string_view::npos) {
            append(_markup.substr(lt), lookIndex(current()), -1);
            break;
        }
        const std::string_view body = _markup.substr(lt + 1, gt - lt - 1);
        const std::string_view tag = _markup.substr(lt, gt - lt + 1);
        i = gt + 1;
        RichLook look = current();
        Color32 color;
        if (body == "b" || body == "i" || body == "u") {
            (body == "b" ? look.bold : body == "i" ? look.italic : look.underline) = true;
            stack.push_back({body[0], look});
        } else if (body.substr(0, 6) == "color=" && ParseHexColor(body.substr(6), color)) {
            look.colored = true;
            look.color = color;
            stack.push_back({'c', look});
        } else if (body == "/b" || body == "/i" || body == "/u" || body == "/color") {
            const char kind = body == "/color" ? 'c' : body[1];
            auto open =
                std::find_if(stack.rbegin(), stack.rend(), [kind](const Open& o) { return o.kind == kind; });
            if (open == stack.rend()) {
                append(tag, lookIndex(current()), -1);
                continue;
            }
            // Closing an outer tag keeps the inner ones open: rebuild the looks above it.
            const auto at = std::next(open).base();
            // Each entry holds a complete look, inherited flags included, so those above the
            // closed tag cannot be pushed back as they are. With b then i open, closing b rebuilds
            // i on the default look: the text after it stays italic and loses bold.
            std::vector<Open> above(std::next(at), stack.end());
            stack.erase(at, stack.end());
            for (Open& o : above) {
                RichLook l = current();
                const RichLook& mine = o.look;
                if (o.kind == 'b') l.bold = true;
                if (o.kind == 'i') l.italic = true;
                if (o.kind == 'u') l.underline = true;
                if (o.kind == 'c') {
                    l.colored = true;
                    l.color = mine.color;
                }
                stack.push_back({o.kind, l});
            }
        } else if (std::string_view name = SpriteName(body); !name.empty()) {
            _out.icons.emplace_back(name);
            append("\xEF\xBF\xBC", lookIndex(current()), static_cast<int16_t>(_out.icons.size() - 1));
        } else {
            append(tag, lookIndex(current()), -1);
        }
    }
}

}  // namespace lark
