/*
 * Keeps one process-wide table of named callbacks and calls them only when a report is filled.
 */
#include "engine/runtime/Report.h"

#include <map>

namespace lark {

namespace {
// Built on first use, so static initializers elsewhere can register sections.
std::map<std::string, Report::Section>& Sections() {
    static std::map<std::string, Report::Section> sections;
    return sections;
}
}  // namespace

void Report::SetSection(const std::string& name, Section section) {
    Sections()[name] = std::move(section);
}

void Report::RemoveSection(const std::string& name) {
    Sections().erase(name);
}

void Report::Fill(nlohmann::json& out) {
    // An empty callback adds no key.
    for (auto& [name, section] : Sections())
        if (section) out[name] = section();
}

}  // namespace lark
