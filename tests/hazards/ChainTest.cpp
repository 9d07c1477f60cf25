// Chains: where the links go along the path, and the links hinging, holding and coming back.
#include <gtest/gtest.h>

#include <cmath>

#include "game/hazards/ChainSpawner.h"
#include "game/levelart/SketchSprite.h"
#include "tests/hazards/HazardWorld.h"

using namespace Larkmoor;
using namespace HazardTest;

namespace {

using Ends = std::vector<std::pair<lark::Vec2, lark::Vec2>>;

// 1.1 / 0.25 is 4.4, so four whole links fit and the last ends at 4 * 0.25 = 1.0, leaving 0.1 of
// the path bare.
TEST(ChainPath, ARemainderShorterThanALinkStaysEmpty) {
    const Ends ends = ChainSpawner::LinkEnds({{0, 0}, {1.1f, 0}}, 0.25f);
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_NEAR(ends.back().second.x, 1.0f, 1e-5f);
}

TEST(ChainPath, ALinkBridgesARightAngleCornerAtItsOwnLength) {
    // 0.3 of a link is left before the corner: the corner link ends sqrt(1 - 0.3^2) links down.
    const Ends ends = ChainSpawner::LinkEnds({{0, 0}, {1.3f, 0}, {1.3f, -3}}, 1);
    ASSERT_GE(ends.size(), 2u);
    // The first link covers x from 0 to 1, so index 1 is the one with an end on each leg. Its
    // length is measured straight across the corner, not along the path: 0.3 squared plus 0.91
    // makes 1, and q lies about 0.954 down.
    const auto& [p, q] = ends[1];
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(q.x, 1.3f, 1e-5f);
    EXPECT_NEAR(q.y, -std::sqrt(0.91f), 1e-5f);
    EXPECT_NEAR((q - p).Length(), 1, 1e-5f);
    // The next link starts where the corner link ended.
    EXPECT_NEAR(ends[2].first.y, q.y, 1e-5f);
}

// A single point has no segment to lay links on, and a zero width could never advance along one;
// both must give an empty list.
TEST(ChainPath, NoLinksWithoutAPathOrAWidth) {
    EXPECT_TRUE(ChainSpawner::LinkEnds({{0, 0}}, 1).empty());
    EXPECT_TRUE(ChainSpawner::LinkEnds({{0, 0}, {2, 0}}, 0).empty());
}

// The template's sprite and collider are both 0.25 wide, and the two-unit path is an exact
// multiple of that, so link positions can be worked out by hand. A change to either size moves the
// numbers in the tests below.
class ChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        link = std::make_unique<lark::GameObject>("Link");
        link->AddComponent<lark::Rigidbody2D>()->mass = 0.2f;
        link->AddComponent<lark::BoxCollider2D>()->size = {0.25f, 0.08f};
        link->AddComponent<lark::HingeJoint2D>();
        auto* sprite = link->AddComponent<SketchSprite>();
        sprite->size = {0.25f, 0.1f};
        link->AddComponent<ChainLink>()->sprite = sprite;
        // Registered before the spawner is activated, since it names its link by this path. The
        // fixture keeps ownership through the link member.
        RegisterLevelTemplate("hazards/link.json", link.get());
        lark::Physics2D::SetGravity({0, -9.81f});

        lark::GameObject* o = w.scene().CreateObject("Chain", w.level);
        // Inactive until the prefab and path are set, because the links already exist when SetUp
        // returns.
        o->SetActive(false);
        spawner = o->AddComponent<ChainSpawner>();
        spawner->linkPrefab = "hazards/link.json";
        spawner->verts = {{0, 0}, {2, 0}};
        o->SetActive(true);
    }
    // World position of one end of a link: side -1 is the end towards the start of the path, 1 the
    // far end. 0.125 is half the link's width, so it must follow the template's size.
    lark::Vec2 LinkEnd(size_t i, float side) const {
        const lark::Transform& t = spawner->links[i]->transform();
        return t.TransformPoint({side * 0.125f, 0, 0}).xy();
    }

    HazardWorld w;
    std::unique_ptr<lark::GameObject> link;
    ChainSpawner* spawner = nullptr;
};

TEST_F(ChainTest, LinksAreMadeAlongThePathAndHangStillUntilSwitchedOn) {
    // A path of 2 at 0.25 a link gives eight links, the first centred half a link in, at 0.125.
    ASSERT_EQ(spawner->links.size(), 8u);
    EXPECT_NEAR(spawner->spriteWidth, 0.25f, 1e-6f);
    EXPECT_NEAR(spawner->links[0]->transform().position().x, 0.125f, 1e-5f);
    EXPECT_EQ(spawner->links[3]->gameObject()->parent(), w.level) << "links live beside the spawner";
    w.Seconds(1);
    // A second under gravity would have pulled loose dynamic bodies well down, so a height near
    // zero proves the links are held.
    EXPECT_NEAR(spawner->links.back()->transform().position().y, 0, 1e-5f) << "a chain that is off fell";
}

TEST_F(ChainTest, SwitchedOnItsLinksHingeAndHoldAndTheLevelPutsThemBack) {
    spawner->SetActive(true);
    w.Seconds(2);
    // Hanging from the world at its start: the first link's back end stays put, the chain drops
    // and every link holds on to the next.
    EXPECT_LT(LinkEnd(0, -1).Length(), 0.02f);
    // The path was level at y = 0, so the far end can only get this low by swinging down.
    EXPECT_LT(spawner->links.back()->transform().position().y, -1.0f);
    // Starts at 1 because each link's near end is compared with the far end of the one before it;
    // the first link is held by the world instead.
    for (size_t i = 1; i < spawner->links.size(); ++i)
        EXPECT_LT((LinkEnd(i, -1) - LinkEnd(i - 1, 1)).Length(), 0.03f) << "link " << i << " came loose";

    // The segment is added only now, so its Init is what switches the chain off and restores the
    // links.
    auto* segment = w.level->AddComponent<LevelSegment>();
    segment->Init();
    EXPECT_FALSE(spawner->active);
    EXPECT_NEAR(spawner->links.back()->transform().position().y, 0, 1e-5f);
    // Seven links come before the last, so its centre belongs at 7 * 0.25 + 0.125 = 1.875.
    EXPECT_NEAR(spawner->links.back()->transform().position().x, 1.875f, 1e-5f);
    w.Seconds(0.5f);
    EXPECT_NEAR(spawner->links.back()->transform().position().y, 0, 1e-5f) << "off again after the reset";
}

}  // namespace
