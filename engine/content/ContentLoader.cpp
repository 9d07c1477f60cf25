/*
 * Turns JSON text into a tree of GameObjects and keeps the trees of template files in a cache by
 * path. Parse hands the document to a FileLoader, which builds objects and components recursively,
 * filling plain field values on the way, and then goes over the components again to resolve
 * references by id. Both passes run a component's own Fields through JsonFieldReader, so a field
 * is declared once. A "template" key leads back into ContentLibrary::Template, which may parse
 * another file before the current one goes on. Failures travel as exceptions, and Parse lets
 * loading errors out as ContentError.
 */
#include "engine/content/ContentLoader.h"

#include <cfloat>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/json/JsonReader.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Scene.h"

namespace lark {

using json = nlohmann::json;

namespace {

// What one Parse call shares between the loader and its field readers. The ids belong to this file
// alone: a template is parsed with a context of its own, so the ids written inside it can't be
// referred to from the file that uses it. The pointers don't own the objects.
struct FileContext {
    std::string file;
    std::map<std::string, GameObject*> ids;
};

// Never returns, which callers rely on: they use the checked value right after the call without an
// else. A message reads like "a.json: /object/children/0: expected an object", and an empty
// `where` shows as "/".
[[noreturn]] void Fail(const FileContext& ctx, const std::string& where, const std::string& what) {
    throw ContentError(ctx.file + ": " + (where.empty() ? "/" : where) + ": " + what);
}

// A number that fits a float; anything else (a number out of range too) is refused.
bool ReadFloat(const json& j, float& out) {
    // On failure `out` keeps its old value. The range test comes before the cast because
    // converting a double beyond float's range, such as 1e39, is undefined behaviour.
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return false;
    out = static_cast<float>(d);
    return true;
}

// `out` must have room for maxN floats. Elements the array leaves out are not written, so the
// caller's initial values serve as defaults: [4, 5] read into {0, 0, 0} gives {4, 5, 0}. When it
// returns false, some elements may already have been overwritten.
bool ReadVec(const json& j, float* out, size_t minN, size_t maxN) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
    for (size_t i = 0; i < j.size(); ++i)
        if (!ReadFloat(j[i], out[i])) return false;
    return true;
}

// Reads a component's authored fields from its JSON entry. Two passes: values first (while
// the file's objects are still being made), references once every id is known.
class JsonFieldReader : public FieldVisitor {
public:
    // The pass decides which fields are assigned, not which are visited: value fields are written
    // in Values, references and events in References. Records and lists are walked in both, since
    // either kind of field may sit inside them.
    enum class Mode { Values, References };
    JsonFieldReader(const FileContext& ctx, Mode mode) : ctx_(ctx), mode_(mode) {}

    void Read(Component& c, const json& entry, const std::string& path) {
        frames_.clear();
        // "type" counts as read from the start: the loader uses it to pick the component, and
        // CheckUnknown would otherwise refuse it as a key no field asked for.
        frames_.push_back({&entry, path, {"type"}});
        c.Fields(*this);
        // Checked here and not through PopFrame so the message can name the component type. One
        // pass is enough, because reference fields are marked as seen in the Values pass too.
        if (mode_ == Mode::Values) CheckUnknown(c.TypeName());
        frames_.clear();
    }

    using FieldVisitor::Field;
    // As in the other value fields, an absent key leaves `v` alone, so the component keeps its
    // default or what the template gave it.
    void Field(const char* name, bool& v) override {
        if (auto* j = Value(name)) v = Typed(name, *j).Bool();
    }
    void Field(const char* name, int& v) override {
        if (auto* j = Value(name)) v = Typed(name, *j).Int();
    }
    void Field(const char* name, float& v) override {
        if (auto* j = Value(name)) v = Typed(name, *j).Float();
    }
    void Field(const char* name, std::string& v) override {
        if (auto* j = Value(name)) v = Typed(name, *j).String();
    }
    void Field(const char* name, Vec2& v) override {
        if (auto* j = Value(name)) {
            float f[2];
            if (!ReadVec(*j, f, 2, 2)) Bad(name, "expected [x, y]");
            v = {f[0], f[1]};
        }
    }
    void Field(const char* name, Vec3& v) override {
        if (auto* j = Value(name)) {
            float f[3] = {0, 0, 0};
            if (!ReadVec(*j, f, 2, 3)) Bad(name, "expected [x, y] or [x, y, z]");
            v = {f[0], f[1], f[2]};
        }
    }
    void Field(const char* name, Color& v) override {
        if (auto* j = Value(name)) v = JsonColor(Typed(name, *j));
    }
    void Field(const char* name, std::vector<int>& v) override { List(name, v, "whole numbers"); }
    void Field(const char* name, std::vector<float>& v) override { List(name, v, "numbers"); }
    void Field(const char* name, std::vector<std::string>& v) override { List(name, v, "texts"); }
    void Field(const char* name, std::vector<Vec2>& v) override {
        if (auto* j = Value(name)) {
            if (!j->is_array()) Bad(name, "expected a list of [x, y]");
            // A list in the file replaces the old contents instead of adding to them, so an entry
            // that updates a template's component must give the whole list.
            v.clear();
            for (auto& e : *j) {
                float f[2];
                if (!ReadVec(e, f, 2, 2)) Bad(name, "expected a list of [x, y]");
                v.push_back({f[0], f[1]});
            }
        }
    }

    void Object(const char* name, GameObject*& ref) override {
        if (auto* j = Reference(name)) ref = Resolve(name, *j);
    }
    void Objects(const char* name, std::vector<GameObject*>& refs) override {
        if (auto* j = Reference(name)) {
            if (!j->is_array()) Bad(name, "expected a list of object ids");
            refs.clear();
            for (auto& e : *j) refs.push_back(Resolve(name, e));
        }
    }
    void ComponentRef(const char* name, Component*& ref, TypeCheck check) override {
        if (auto* j = Reference(name)) ref = ResolveComponent(name, *j, check);
    }
    void ComponentRefs(const char* name, std::vector<Component*>& refs, TypeCheck check) override {
        if (auto* j = Reference(name)) {
            if (!j->is_array()) Bad(name, "expected a list of object ids");
            refs.clear();
            for (auto& e : *j) refs.push_back(ResolveComponent(name, e, check));
        }
    }
    void Event(const char* name, AuthoredEvent& event) override {
        auto* j = Reference(name);
        if (!j) return;
        if (!j->is_array()) Bad(name, "expected a list of { \"target\", \"op\", \"arg\" } calls");
        event.calls.clear();
        for (auto& call : *j) {
            if (!call.is_object() || !call.contains("target") || !call.contains("op"))
                Bad(name, "each call needs \"target\" and \"op\"");
            EventCall ec;
            // A null target is accepted and leaves the call without an object.
            // AuthoredEvent::Invoke skips such calls, and the operation check below is skipped for
            // them as well.
            ec.target = Resolve(name, call["target"]);
            if (!call["op"].is_string()) Bad(name, "\"op\" must be text");
            ec.operation = call["op"].get<std::string>();
            if (call.contains("arg"))
                ec.argument = call["arg"].is_string() ? call["arg"].get<std::string>() : call["arg"].dump();
            // Possible only in the References pass, when the whole tree stands and the target has
            // all its components. A misspelt operation thus stops the load instead of showing up
            // when the event fires.
            if (ec.target && !ComponentRegistry::Global().HasOperation(*ec.target, ec.operation))
                Bad(name, "'" + ec.target->name + "' has no operation '" + ec.operation + "'");
            event.calls.push_back(std::move(ec));
        }
    }

    // False means the key is absent, and no frame is pushed then. EndRecord must follow only a
    // true result, or it would pop the frame of the enclosing record.
    bool BeginRecord(const char* name) override {
        const json* j = Find(name);
        if (!j) return false;
        if (!j->is_object()) Bad(name, "expected an object");
        frames_.push_back({j, Here(name), {}});
        return true;
    }
    void EndRecord() override { PopFrame(); }
    int BeginList(const char* name, int) override {
        const json* j = Find(name);
        // -1 says the file doesn't mention the list, while 0 is a list that is there but empty.
        // Only a result of 0 or more has pushed a ListFrame for EndList to pop.
        if (!j) return -1;
        if (!j->is_array()) Bad(name, "expected a list");
        lists_.push_back({j, Here(name)});
        return static_cast<int>(j->size());
    }
    void BeginElement(int index) override {
        auto& l = lists_.back();
        const json& e = (*l.j)[static_cast<size_t>(index)];
        // The path comes from the list's frame, as the element's own frame isn't pushed yet:
        // element 2 of ".../points" gets ".../points/2".
        std::string path = l.path + "/" + std::to_string(index);
        if (!e.is_object()) Fail(ctx_, path, "expected an object");
        frames_.push_back({&e, path, {}});
    }
    void EndElement() override { PopFrame(); }
    void EndList() override { lists_.pop_back(); }

private:
    // One JSON object being read. Nested records and list elements stack up in frames_, and names
    // are looked up in the top one only.
    struct Frame {
        const json* j;
        std::string path;
        // Names the component asked for, whether or not the file has them; CheckUnknown compares
        // the file's keys against these.
        std::set<std::string> seen;
    };
    struct ListFrame {
        const json* j;
        std::string path;
    };

    std::string Here(const char* name) const { return frames_.back().path + "/" + name; }
    JsonValue Typed(const char* name, const json& j) const { return JsonValue(j, ctx_.file, Here(name)); }
    [[noreturn]] void Bad(const char* name, const std::string& what) const { Fail(ctx_, Here(name), what); }

    // Marks the name as seen before looking it up. Every field goes through here in both passes,
    // even one the current pass won't assign, or CheckUnknown would report valid keys.
    const json* Find(const char* name) {
        Frame& f = frames_.back();
        f.seen.insert(name);
        auto it = f.j->find(name);
        return it == f.j->end() ? nullptr : &*it;
    }
    // In the References pass the lookup still runs for its mark in `seen`, but the null result
    // makes the caller leave the field as it is.
    const json* Value(const char* name) { return mode_ == Mode::Values ? Find(name) : (Find(name), nullptr); }
    const json* Reference(const char* name) {
        const json* j = Find(name);
        return mode_ == Mode::References ? j : nullptr;
    }
    GameObject* Resolve(const char* name, const json& id) {
        // An explicit null clears the reference, including one inherited from a template; leaving
        // the key out keeps it.
        if (id.is_null()) return nullptr;
        if (!id.is_string()) Bad(name, "expected an object id");
        auto it = ctx_.ids.find(id.get<std::string>());
        if (it == ctx_.ids.end()) Bad(name, "no object with id '" + id.get<std::string>() + "' in this file");
        return it->second;
    }
    // "objectId": its first component the check accepts; "objectId:Type": its first of that type.
    Component* ResolveComponent(const char* name, const json& ref, TypeCheck check) {
        if (ref.is_null()) return nullptr;
        if (!ref.is_string()) Bad(name, "expected an object id");
        const std::string text = ref.get<std::string>();
        const size_t colon = text.find(':');
        const std::string type = colon == std::string::npos ? std::string() : text.substr(colon + 1);
        // For "door:Mover" the colon is at 4, giving id "door" and type "Mover". Without a colon,
        // substr(0, npos) is the whole text. The id is passed on as JSON text, never null, so
        // Resolve either returns an object or throws and `o` needs no check. Since the first colon
        // splits the text, an id containing one can't be reached this way.
        GameObject* o = Resolve(name, json(text.substr(0, colon)));
        for (auto& c : o->components())
            if (check(c.get()) && (type.empty() || type == c->TypeName())) return c.get();
        Bad(name, "object '" + text.substr(0, colon) + "' has no component of " +
                      (type.empty() ? std::string("the required type") : "type '" + type + "'"));
    }
    template <class T>
    void List(const char* name, std::vector<T>& v, const char* what) {
        if (auto* j = Value(name)) {
            if (!j->is_array()) Bad(name, std::string("expected a list of ") + what);
            v.clear();
            for (const JsonValue& e : Typed(name, *j).Elements()) {
                if constexpr (std::is_same_v<T, std::string>)
                    v.push_back(e.String());
                else if constexpr (std::is_same_v<T, int>)
                    v.push_back(e.Int());
                else
                    v.push_back(e.Float());
            }
        }
    }
    void PopFrame() {
        // The frame must still be on the stack for this check, as it holds both the keys and the
        // names seen.
        if (mode_ == Mode::Values) CheckUnknown(nullptr);
        frames_.pop_back();
    }
    // A key no field reads is a typo or a field that no longer exists: say so.
    void CheckUnknown(const char* typeName) const {
        const Frame& f = frames_.back();
        for (auto it = f.j->begin(); it != f.j->end(); ++it)
            if (!f.seen.count(it.key()))
                Fail(ctx_, f.path + "/" + it.key(),
                     std::string("unknown field") +
                         (typeName ? std::string(" of ") + typeName : std::string()));
    }

    const FileContext& ctx_;
    Mode mode_;
    std::vector<Frame> frames_;
    std::vector<ListFrame> lists_;
};

// A component waiting for the References pass. `entry` points into the parsed document and
// `component` into the tree under construction, so both must outlive the loader's work; Parse
// keeps the document alive until Load returns.
struct PendingComponent {
    Component* component;
    const json* entry;
    std::string path;
};

// Loads a single document. Build collects pending_ as it goes and Load consumes it, so an instance
// serves one Load call.
class FileLoader {
public:
    FileLoader(ContentLibrary& library, FileContext& ctx) : library_(library), ctx_(ctx) {}

    std::unique_ptr<GameObject> Load(const json& doc) {
        if (!doc.is_object() || !doc.contains("object")) Fail(ctx_, "", "expected { \"object\": { ... } }");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "object") Fail(ctx_, "/" + it.key(), "unknown key");
        auto root = Build(doc["object"], "/object");
        JsonFieldReader refs(ctx_, JsonFieldReader::Mode::References);
        // Must wait until Build has returned for the root: a reference may name an object further
        // down the file, whose id isn't in ctx_.ids before then.
        for (auto& p : pending_) refs.Read(*p.component, *p.entry, p.path);
        return root;
    }

private:
    // Makes one object and, recursively, its children. Keys are applied on top of the template's
    // clone, so a key that is left out keeps the template's value. Each key is tested with
    // contains() first, because operator[] on a const json must not be given a missing key.
    std::unique_ptr<GameObject> Build(const json& j, const std::string& path) {
        static const std::set<std::string> known = {"name",       "id",       "tag",      "layer",
                                                    "active",     "position", "rotation", "scale",
                                                    "components", "children", "template"};
        if (!j.is_object()) Fail(ctx_, path, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!known.count(it.key())) Fail(ctx_, path + "/" + it.key(), "unknown key");

        std::unique_ptr<GameObject> o;
        if (j.contains("template")) {
            if (!j["template"].is_string()) Fail(ctx_, path + "/template", "expected a file path");
            const GameObject* t = nullptr;
            try {
                t = &library_.Template(j["template"].get<std::string>());
            } catch (const ContentError& e) {
                // Wraps the template's own error, so the message shows the place that used the
                // template as well as the fault inside it.
                Fail(ctx_, path + "/template", std::string("cannot use template: ") + e.what());
            }
            // The cached tree is shared by all its users, so it is cloned and the changes below
            // touch only the copy.
            o = CloneTree(*t);
        } else {
            if (!j.contains("name")) Fail(ctx_, path, "an object needs a \"name\"");
            o = std::make_unique<GameObject>();
        }
        if (j.contains("name")) {
            if (!j["name"].is_string()) Fail(ctx_, path + "/name", "expected text");
            o->name = j["name"].get<std::string>();
        }
        if (j.contains("id")) {
            if (!j["id"].is_string()) Fail(ctx_, path + "/id", "expected text");
            auto id = j["id"].get<std::string>();
            // emplace doesn't replace an existing entry, so `second` is false for an id already
            // used anywhere in this file.
            if (!ctx_.ids.emplace(id, o.get()).second) Fail(ctx_, path + "/id", "duplicate id '" + id + "'");
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) Fail(ctx_, path + "/tag", "expected text");
            o->tag = j["tag"].get<std::string>();
        }
        if (j.contains("layer")) {
            const json& l = j["layer"];
            // A value that is neither a whole number nor text, such as 2.5, becomes -1 and fails
            // the range check below together with unknown names.
            int layer = l.is_number_integer() ? JsonValue(l, ctx_.file, path + "/layer").Int()
                        : l.is_string()       ? Layers::NameToLayer(l.get<std::string>())
                                              : -1;
            if (layer < 0 || layer >= Layers::kCount)
                Fail(ctx_, path + "/layer", "unknown layer " + l.dump());
            o->layer = layer;
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean()) Fail(ctx_, path + "/active", "expected true or false");
            o->SetActive(j["active"].get<bool>());
        }
        if (j.contains("position")) {
            // With two numbers z becomes 0, even if the template had another z.
            float f[3] = {0, 0, 0};
            if (!ReadVec(j["position"], f, 2, 3))
                Fail(ctx_, path + "/position", "expected [x, y] or [x, y, z]");
            o->transform().SetLocalPosition({f[0], f[1], f[2]});
        }
        if (j.contains("rotation")) {
            float r;
            if (!ReadFloat(j["rotation"], r)) Fail(ctx_, path + "/rotation", "expected degrees");
            o->transform().SetLocalRotation(r);
        }
        if (j.contains("scale")) {
            // A single number scales all three axes, while [2, 3] gives {2, 3, 1}. ReadFloat
            // leaves `f` untouched when it refuses the value, so the fallback starts from ones.
            float f[3] = {1, 1, 1};
            float s;
            if (ReadFloat(j["scale"], s))
                f[0] = f[1] = f[2] = s;
            else if (!ReadVec(j["scale"], f, 2, 3))
                Fail(ctx_, path + "/scale", "expected a number or [x, y]");
            o->transform().SetLocalScale({f[0], f[1], f[2]});
        }
        if (j.contains("components")) {
            const json& list = j["components"];
            if (!list.is_array()) Fail(ctx_, path + "/components", "expected a list");
            JsonFieldReader values(ctx_, JsonFieldReader::Mode::Values);
            // The n-th entry of a type updates the n-th component of that type the template
            // brought; entries beyond those add components.
            const size_t inherited = o->components().size();
            std::map<std::string, int> seenOfType;
            for (size_t i = 0; i < list.size(); ++i) {
                std::string cpath = path + "/components/" + std::to_string(i);
                const json& entry = list[i];
                if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
                    Fail(ctx_, cpath, "a component needs a \"type\"");
                std::string type = entry["type"].get<std::string>();
                // Counts down to the wanted match. Say the template brought A, B, A and the file
                // lists A three times: the first entry has wanted 0 and takes the first A; the
                // second has 1, drops to 0 there and takes the last A; the third has 2, finds no
                // match and adds a new A.
                int wanted = seenOfType[type]++;
                Component* target = nullptr;
                for (size_t k = 0; k < inherited && !target; ++k) {
                    Component* c = o->components()[k].get();
                    // The order of the tests matters: `wanted` goes down only for components of
                    // the same type.
                    if (type == c->TypeName() && wanted-- == 0) target = c;
                }
                if (!target) {
                    auto made = ComponentRegistry::Global().Create(type);
                    if (!made) Fail(ctx_, cpath + "/type", "unknown component type '" + type + "'");
                    target = o->AttachComponent(std::move(made));
                }
                values.Read(*target, entry, cpath);
                // Recorded for inherited components too, since an entry may change their
                // references as well as their values.
                pending_.push_back({target, &entry, cpath});
            }
        }
        if (j.contains("children")) {
            const json& list = j["children"];
            if (!list.is_array()) Fail(ctx_, path + "/children", "expected a list");
            for (size_t i = 0; i < list.size(); ++i) {
                // Always makes a new object: children listed here are added to those of a template
                // and don't update them by name or position.
                auto child = Build(list[i], path + "/children/" + std::to_string(i));
                GameObject* raw = child.get();
                AttachChild(*o, std::move(child));
                (void)raw;
            }
        }
        return o;
    }

    static void AttachChild(GameObject& parent, std::unique_ptr<GameObject> child) {
        // Outside a scene the tree is plain ownership; the scene adopts it later.
        Scene::AttachOutsideScene(parent, std::move(child));
    }

    ContentLibrary& library_;
    FileContext& ctx_;
    std::vector<PendingComponent> pending_;
};

}  // namespace

ContentLibrary::ContentLibrary(std::string root) : root_(std::move(root)) {}

void ContentLibrary::SetRoot(std::string root) {
    root_ = std::move(root);
    // The cache is keyed by relative path, and under a new root the same path may mean another
    // file. References and pointers obtained from Template before this call are no longer valid.
    cache_.clear();
}

std::string ContentLibrary::PathOf(const std::string& relative) const {
    // With root "data", "ui/menu.json" becomes "data/ui/menu.json"; a path starting with '/'
    // ignores the root.
    if (root_.empty() || (!relative.empty() && relative[0] == '/')) return relative;
    return root_ + "/" + relative;
}

ContentLibrary& ContentLibrary::Global() {
    static ContentLibrary library;
    return library;
}

std::string ContentLibrary::ReadText(const std::string& relativePath) const {
    std::ifstream f(PathOf(relativePath), std::ios::binary);
    if (!f) throw ContentError(relativePath + ": cannot open (looked in " + PathOf(relativePath) + ")");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Builds a new tree on each call and caches nothing but the templates it uses. `fileName` serves
// only for messages. The caller owns the result.
std::unique_ptr<GameObject> ContentLibrary::Parse(const std::string& text, const std::string& fileName) {
    json doc;
    std::string error;
    if (!TryParseJson(text, fileName, doc, &error)) throw ContentError(error);
    FileContext ctx{fileName, {}};
    FileLoader loader(*this, ctx);
    try {
        return loader.Load(doc);
    } catch (const JsonError& e) {
        // Value readers report bad input as JsonError; it is converted so that callers,
        // TryTemplate among them, need to catch only one type.
        throw ContentError(e.what());
    }
}

// Returns the cached tree, loading it on first use. The library keeps ownership; callers clone it
// to get an object of their own.
const GameObject& ContentLibrary::Template(const std::string& relativePath) {
    if (auto it = cache_.find(relativePath); it != cache_.end()) return *it->second;
    // A file is cached only once fully parsed, so one that uses itself never finds itself in the
    // cache and would recurse without end. Depths 0 to 16 are let through, and the load nested
    // below them throws.
    if (depth_ > 16)
        throw ContentError(relativePath + ": templates nest too deeply (a template that uses itself?)");
    ++depth_;
    std::unique_ptr<GameObject> tree;
    try {
        tree = Parse(ReadText(relativePath), relativePath);
    } catch (...) {
        // The count must go down on failure too, or failed loads would add up until sound
        // templates were refused.
        --depth_;
        throw;
    }
    --depth_;
    // The slot is made only after parsing succeeded. Made earlier, a failed load would leave an
    // empty entry that the next call would find and dereference.
    auto& slot = cache_[relativePath];
    slot = std::move(tree);
    return *slot;
}

// For callers that can go on without the template: a failure is logged and gives null. `error` may
// be null, and it is left unchanged on success, so the return value is what tells the outcome.
const GameObject* ContentLibrary::TryTemplate(const std::string& relativePath, std::string* error) {
    try {
        return &Template(relativePath);
    } catch (const ContentError& e) {
        Log::Error(e.what());
        if (error) *error = e.what();
        return nullptr;
    }
}

}  // namespace lark
