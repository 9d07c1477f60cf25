// The look a pencil leaves on its lines, through the real game binary: a pencil equipped from
// a returning player's save draws lines that carry its decals or its effects at the ends or
// travelling along them; the plain grey pencil draws a plain line.
#include <gtest/gtest.h>

#include "tests/app/AppRunner.h"
#include "tests/app/PointerScript.h"

namespace larkmoor_test {
namespace {

nlohmann::json PlayerWith(const std::string& _pencil, int _id) {
    return {{"format", "larkmoor-save"},
            {"version", 1},
            {"entries",
             {{{"key", "Unlocked" + _pencil}, {"type", "int"}, {"value", 1}},
              {{"key", "CurrentPencilId"}, {"type", "int"}, {"value", _id}},
              {{"key", "AtLeastOneBought"}, {"type", "int"}, {"value", 1}}}}};
}

TEST(PencilLine, EachPencilLeavesItsOwnDecorations) {
    const struct {
        const char* pencil;
        int id;  // its name's row, as the save stores it
        bool start, end, travelling, decals;
    } cases[] = {{"Grey_Pencil", 34, false, false, false, false}, {"Star", 53, false, false, false, true},
                 {"Heart", 48, false, false, false, true},        {"Rocket", 51, false, true, false, false},
                 {"TNT", 56, true, false, false, false},          {"Laser", 161, false, false, true, false}};
    PointerScript stroke;
    const int released = stroke.Drag(60, {{-2.5f, 3.0f}, {-1.0f, 3.4f}, {0.5f, 3.0f}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pencil);
        const std::filesystem::path dir = FreshDir(std::string("pencil_line_") + c.pencil);
        std::ofstream(dir / "save.json") << PlayerWith(c.pencil, c.id).dump();
        std::ofstream(dir / "script.txt") << stroke.Text();
        const std::string data = " --data-dir " + Quote((dir / "data").string());
        const AppRun imported = RunApp("--import-save " + Quote((dir / "save.json").string()) + data);
        ASSERT_EQ(imported.exitCode, 0) << imported.output;
        const AppRun run = RunApp("--headless --level 1:2:0 --frames " + std::to_string(released + 5) +
                                  " --input " + Quote((dir / "script.txt").string()) + data + " --report " +
                                  Quote((dir / "report.json").string()));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const nlohmann::json report = ReadJson(dir / "report.json");
        EXPECT_EQ(report["pencils"]["equipped"], c.pencil);
        ASSERT_EQ(report["level"]["lines"].size(), 1u);
        const nlohmann::json& d = report["level"]["lines"][0]["decorations"];
        EXPECT_EQ(d["start"].get<bool>(), c.start);
        EXPECT_EQ(d["end"].get<bool>(), c.end);
        EXPECT_EQ(d["travelling"].get<bool>(), c.travelling);
        if (c.decals)
            EXPECT_GE(d["decals"].get<int>(), 3) << "a 3-unit line with hardly a decal";
        else
            EXPECT_EQ(d["decals"], 0);
    }
}

}  // namespace
}  // namespace larkmoor_test
