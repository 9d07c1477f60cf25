#pragma once
// The observable state written by --report. Subsystems add their own sections; the field
// names are a public interface (testers' scripts read them): extend, never rename.

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace lark {

namespace Report {
using Section = std::function<nlohmann::json()>;
// Adds or replaces the section written under `name`.
void SetSection(const std::string& name, Section section);
void RemoveSection(const std::string& name);
// Every section, in name order, merged into `out`.
void Fill(nlohmann::json& out);
}  // namespace Report

}  // namespace lark
