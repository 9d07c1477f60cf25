#pragma once
// The whole content tree checked at once: every JSON file parses, every template and level
// loads (known components and fields, events that name an object and an operation it has),
// every file a template, level or content list names exists and loads, the screens' designer
// values read, and the text table loads with every row the game and the labels ask for.
// `larkmoor --check-content` prints the problems; the game runs the same check before it
// starts and refuses a broken tree.

#include <string>
#include <vector>

namespace larkmoor_app {

// Every problem found below the content root, each naming the file and the place in it
// (line:column or key path), in a stable order. Components must be registered and the content
// library rooted at assetRoot.
std::vector<std::string> CheckContent(const std::string& assetRoot);

}  // namespace larkmoor_app
