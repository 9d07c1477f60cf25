#pragma once
// Scenes and templates as JSON data files under the content root:
//
//   { "object": { "name": "Crate", "id": "crate", "tag": "Drawn", "layer": "Default",
//                 "active": true, "position": [0, 1], "rotation": 0, "scale": [1, 1],
//                 "components": [ { "type": "SpriteRenderer", "color": "#c08040" } ],
//                 "children": [ { "template": "templates/wheel.json", "position": [1, 0] } ] } }
//
// A component entry names its type and sets its authored fields; a string in a reference
// field is the "id" of another object of the same file; an event is a list of
// { "target": id, "op": operation, "arg": text }. A "template" entry copies another file's
// object and applies the entry's settings over it (components of a type the template
// already has are updated, others are added). Errors name the file and the place.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/scene/GameObject.h"

namespace lark {

class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ContentLibrary {
public:
    explicit ContentLibrary(std::string root = {});

    const std::string& root() const { return root_; }
    void SetRoot(std::string root);
    std::string PathOf(const std::string& relative) const;

    // The object tree of a content file, loaded once and kept (it never enters the scene:
    // instantiate copies of it). Throws ContentError naming the file and place.
    const GameObject& Template(const std::string& relativePath);
    // As above, but logs the error and returns null.
    const GameObject* TryTemplate(const std::string& relativePath, std::string* error = nullptr);
    // Parses text as if it were the named file (tests, tools).
    std::unique_ptr<GameObject> Parse(const std::string& text, const std::string& fileName);

    // Reads a JSON file under the root; throws ContentError with file:line:column on a syntax error.
    std::string ReadText(const std::string& relativePath) const;

    // The library of the running game.
    static ContentLibrary& Global();

private:
    std::string root_;
    std::map<std::string, std::unique_ptr<GameObject>> cache_;
    int depth_ = 0;
};

}  // namespace lark
