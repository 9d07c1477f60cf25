// Every component type the content can name keeps every authored field in a copy (a template
// instantiated, an object taken from a pool): the copy of a template whose fields all differ
// from their defaults dumps the same, field by field.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Registration.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "tests/support/FieldProbe.h"

namespace {

std::vector<std::string> RegisteredTypes() {
    larkmoor_app::RegisterComponents();
    return lark::ComponentRegistry::Global().TypeNames();
}

class ComponentCopyTest : public ::testing::TestWithParam<std::string> {};

// Component references point at a component of the target that the check accepts, added the
// first time one is asked for.
lark::Component* ComponentOn(lark::GameObject& target, lark::FieldVisitor::TypeCheck check) {
    for (const auto& c : target.components())
        if (check(c.get())) return c.get();
    const auto& registry = lark::ComponentRegistry::Global();
    for (const std::string& type : registry.TypeNames()) {
        std::unique_ptr<lark::Component> candidate = registry.Create(type);
        if (check(candidate.get())) return target.AttachComponent(std::move(candidate));
    }
    return nullptr;
}

TEST_P(ComponentCopyTest, CopyOfATemplateKeepsEveryAuthoredField) {
    // Inactive: nothing wakes, the fields are all there is.
    lark::Runtime runtime;
    lark::GameObject& templateRoot = *runtime.scene().CreateObject("Template");
    templateRoot.SetActive(false);
    lark::GameObject* target = runtime.scene().CreateObject("Target", &templateRoot);
    lark::Component* original =
        templateRoot.AttachComponent(lark::ComponentRegistry::Global().Create(GetParam()));
    ASSERT_NE(original, nullptr);

    const nlohmann::json defaults = lark::test::FieldDump::Of(*original);
    lark::test::FieldPerturber perturb(
        target, [target](lark::FieldVisitor::TypeCheck check) { return ComponentOn(*target, check); });
    original->Fields(perturb);
    const nlohmann::json authored = lark::test::FieldDump::Of(*original);
    if (!defaults.empty()) EXPECT_NE(authored, defaults) << "the perturbed template changed nothing";

    std::unique_ptr<lark::GameObject> copy = lark::CloneTree(templateRoot);
    ASSERT_EQ(copy->components().size(), 1u);
    lark::Component& copied = *copy->components().front();
    EXPECT_STREQ(copied.TypeName(), original->TypeName());
    EXPECT_EQ(lark::test::FieldDump::Of(copied), authored);
}

INSTANTIATE_TEST_SUITE_P(Registered, ComponentCopyTest, ::testing::ValuesIn(RegisteredTypes()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
