/*
 * Checks skeletal animation from single tracks up to drawn pixels. A shared two-bone rig is given
 * to a SkeletonAnimator, which is stepped by hand with Advance so that poses depend on chosen
 * times rather than on a running clock. The last test renders that rig in software and reads the
 * image back.
 */
#include <gtest/gtest.h>

#include "engine/anim/SkeletonAnimator.h"
#include "engine/core/Log.h"
#include "engine/render/RendererFactory.h"
#include "engine/runtime/Runtime.h"

namespace lark {
namespace {

// The arm starts 1 unit along x from the root and its capsule is centred 0.5 further on, at x 1.5.
// Raise turns the arm from 0 to 90 degrees and does not loop.
std::shared_ptr<SkeletonData> TwoBoneArm() {
    auto d = std::make_shared<SkeletonData>();
    int root = d->AddBone("root", -1, {});
    int arm = d->AddBone("arm", root, {{1, 0}, 0, {1, 1}});
    RigPart part;
    part.bone = arm;
    part.shape = RigShape::Capsule;
    part.center = {0.5f, 0};
    part.size = {1, 0.3f};
    part.fill = {0.9f, 0.2f, 0.2f, 1};
    d->AddPart(part);
    d->clips.push_back({"Idle", 1, true, {}});
    d->clips.push_back({"Raise", 1, false, {{arm, RigChannel::Rotation, {{0, 0}, {1, 90}}}}});
    return d;
}

TEST(Skeleton, TracksEaseBetweenKeysAndHoldAtTheEnds) {
    RigTrack t{0, RigChannel::Rotation, {{0, 0}, {1, 90}}};
    EXPECT_FLOAT_EQ(t.Sample(-1), 0);
    EXPECT_FLOAT_EQ(t.Sample(0.5f), 45);
    EXPECT_LT(t.Sample(0.25f), 22.5f);  // eased: slow start
    EXPECT_FLOAT_EQ(t.Sample(2), 90);
}

TEST(Skeleton, ChildBonesFollowTheirParentsAndStatesCrossFade) {
    Runtime rt;
    auto* a = rt.scene().CreateObject("Rig")->AddComponent<SkeletonAnimator>();
    a->crossFade = 0.2f;
    a->SetSkeleton(TwoBoneArm());
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Idle"));
    a->transform().SetPosition({2, 0, 0});
    Affine2 rest = a->BoneWorld("arm");
    // Object at 2 plus the arm's offset of 1.
    EXPECT_NEAR(rest.tx, 3, 1e-5);

    a->Play("Raise", 0, 1);  // end pose at once, but faded in from Idle
    EXPECT_NEAR(a->pose().local()[1].rotation, 0, 1e-4);
    // Halfway through the 0.2 s fade; the wide bounds ask for a blend without fixing its curve.
    a->Advance(0.1f);
    float mid = a->pose().local()[1].rotation;
    EXPECT_GT(mid, 10);
    EXPECT_LT(mid, 80);
    // 0.3 s in total, past the end of the fade.
    a->Advance(0.2f);
    EXPECT_NEAR(a->pose().local()[1].rotation, 90, 1e-3);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 1);  // non-looping: held

    ScopedLogCapture log;
    // An unknown state leaves the current one playing and logs one warning.
    a->Play("Dance");
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Raise"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(Skeleton, DrawsItsPartsWhereTheBonesAre) {
    Runtime rt;
    auto* a = rt.scene().CreateObject("Rig")->AddComponent<SkeletonAnimator>();
    a->SetSkeleton(TwoBoneArm());
    a->transform().SetPosition({2, 0, 0});
    auto r = CreateSoftwareRenderer(100, 100);
    ASSERT_TRUE(r);
    CameraView view;
    view.center = {1.5f, 0};  // object space: the render system sets the object transform
    view.size = 1;
    r->SetView(view);
    r->BeginFrame({1, 1, 1, 1});
    a->Draw(*r);
    r->EndFrame();
    Image img;
    ASSERT_TRUE(r->ReadPixels(img));
    // The view is centred on the capsule, so the middle pixel is its red fill and the corner stays
    // background white.
    Color32 centre = img.At(50, 50);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 100);
    Color32 corner = img.At(5, 5);
    EXPECT_GT(corner.g, 200);
}

}  // namespace
}  // namespace lark
