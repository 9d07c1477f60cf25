// The content tree read from its JSON files: authored order, and clear start-up errors for
// content that cannot be played.

#include "tests/core/CoreTestSupport.h"

namespace Larkmoor::testing {
namespace {

// The environment variable wins whenever it exists, even with an empty value; otherwise the assets
// folder under the source directory fixed at build time is used.
std::filesystem::path ShippedAssets() {
    if (const char* env = std::getenv("LARKMOOR_ASSETS")) return env;
    return std::filesystem::path(LARKMOOR_SOURCE_DIR) / "assets";
}

// A run of members without the surrounding braces, to be joined into a season's text. It covers
// seven environments, since a season that leaves one out is refused, and mixes the accepted colour
// forms: six hex digits, eight with alpha, and an array.
const char* kAllEnvironments = R"("backgroundColorAssignments": {"Metro": "#101010", "Outdoor": "#202020",
  "Construction": "#303030", "Medieval": "#404040", "Space": [0.5, 0.25, 1, 1], "Winter": "#606060",
  "FourthJuly": "#70707080"})";

// A small valid tree; tests break one piece of it at a time.
class ContentFiles {
public:
    // Writes two seasons: the first with sketchbooks of three and two levels, the second with one
    // sketchbook of one level. Optional members appear in some files and are left out of others,
    // so one tree shows both read values and defaults.
    ContentFiles() {
        Write("content/content.json", R"({"seasons": ["content/s0.json", "content/s1.json"],
            "pencils": "content/pencils.json", "characterArtAssignments": {"Space": "characters/space.json"}})");
        Write("content/s0.json", std::string(R"({"menuTitleColor": "#ff0000", )") + kAllEnvironments +
                                     R"(, "sketchbooks": ["content/b00.json", "content/b01.json"]})");
        Write("content/s1.json",
              std::string("{") + kAllEnvironments + R"(, "sketchbooks": ["content/b10.json"]})");
        // The level files named here are not written, and loading still succeeds: it keeps their
        // paths without needing the files.
        Write("content/b00.json", R"({"levels": ["levels/a.json", "levels/b.json", "levels/c.json"]})");
        Write("content/b01.json",
              R"({"starsRequired": 7, "bgColor": "#00ff00", "levels": ["levels/d.json", "levels/e.json"]})");
        Write("content/b10.json", R"({"levels": ["levels/f.json"]})");
        // Blue stands before grey, so the file's order differs from the owned-first order the game
        // shows.
        Write("content/pencils.json", R"({"pencils": [
            {"nameId": "Blue_Pen", "rarity": "Epic", "coinCost": 10},
            {"nameId": "Grey_Pencil", "initiallyUnlocked": true}]})");
    }
    void Write(const std::string& _file, const std::string& _text) { dir.Write(_file, _text); }
    ContentTree Load() { return LoadContentTree(dir.path()); }
    TempDir dir;
};

TEST(ContentTree, ShippedContentLoadsInAuthoredOrder) {
    ContentTree tree = LoadContentTree(ShippedAssets());
    ASSERT_GE(tree.seasons.size(), 3u);  // the campaign runs over three seasons at least
    const auto& s0 = tree.seasons[0];
    ASSERT_GE(s0.sketchbookDefinitions.size(), 2u);
    EXPECT_EQ(s0.sketchbookDefinitions[0].levelSegments.front().path, "levels/s0_b0_l0.json");
    EXPECT_EQ(s0.sketchbookDefinitions[1].levelSegments.back().path, "levels/s0_b1_l5.json");
    for (const auto& season : tree.seasons) {
        // The star check starts at the second book and compares it with the one before: 0 then 7
        // passes, 7 then 7 fails.
        const auto& books = season.sketchbookDefinitions;
        for (const auto& book : books)
            EXPECT_GE(book.levelSegments.size(), 3u);  // the levels always open in a sketchbook
        // Each sketchbook asks for more stars than the one before it.
        for (size_t i = 1; i < books.size(); ++i)
            EXPECT_GT(books[i].starsRequired, books[i - 1].starsRequired) << "sketchbook " << i;
    }
    EXPECT_TRUE(std::any_of(tree.pencils.begin(), tree.pencils.end(),
                            [](auto& p) { return p.nameId == LocIDs::Grey_Pencil; }));
    // The loader takes an environment without art and leaves its entry empty, so whether the
    // shipped content covers them all is checked here.
    for (const auto& art : tree.characterArtAssignments) EXPECT_FALSE(art.empty());
}

TEST(ContentTree, FieldsAndDefaultsAreRead) {
    ContentFiles files;
    ContentTree tree = files.Load();
    ASSERT_EQ(tree.seasons.size(), 2u);
    const auto& s0 = tree.seasons[0];
    EXPECT_EQ(s0.menuTitleColor, (lark::Color{1, 0, 0, 1}));
    EXPECT_EQ(s0.backgroundColorAssignments[static_cast<int>(Environment::Space)],
              (lark::Color{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(s0.backgroundColorAssignments[static_cast<int>(Environment::FourthJuly)],
              lark::Color::FromRgba8(0x70, 0x70, 0x70, 0x80));
    const auto& b01 = s0.sketchbookDefinitions[1];
    EXPECT_EQ(b01.starsRequired, 7);
    EXPECT_EQ(b01.bgColor, (lark::Color{0, 1, 0, 1}));
    EXPECT_EQ(b01.frameColor, (lark::Color{1, 1, 1, 1}));  // white unless authored
    EXPECT_EQ(s0.sketchbookDefinitions[0].starsRequired, 0);
    ASSERT_EQ(tree.pencils.size(), 2u);
    // The tree keeps the file's order; the game sorts later and puts grey first.
    EXPECT_EQ(tree.pencils[0].nameId, LocIDs::Blue_Pen);
    EXPECT_EQ(tree.pencils[0].rarity, Rarity::Epic);
    EXPECT_EQ(tree.pencils[1].rarity, Rarity::Common);
    EXPECT_EQ(tree.characterArtAssignments[static_cast<int>(Environment::Space)], "characters/space.json");
    EXPECT_TRUE(tree.characterArtAssignments[static_cast<int>(Environment::Metro)].empty());
}

TEST(ContentTree, UnplayableContentIsAStartUpErrorNamingTheFile) {
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        std::vector<const char*> mentions;
    };
    const Case cases[] = {
        {"season without sketchbooks",
         "content/s1.json",
         std::string("{") + kAllEnvironments + R"(, "sketchbooks": []})",
         {"content/s1.json", "no sketchbooks"}},
        {"sketchbook without levels",
         "content/b01.json",
         R"({"levels": []})",
         {"content/b01.json", "no levels"}},
        {"no grey pencil",
         "content/pencils.json",
         R"({"pencils": [{"nameId": "Blue_Pen"}]})",
         {"content/pencils.json", "Grey_Pencil"}},
        {"no seasons",
         "content/content.json",
         R"({"seasons": [], "pencils": "content/pencils.json"})",
         {"content/content.json", "no seasons"}},
        {"missing file",
         "content/content.json",
         R"({"seasons": ["content/gone.json"], "pencils": "x"})",
         {"content/gone.json", "cannot open"}},
        {"malformed JSON",
         "content/b00.json",
         "{\n  \"levels\": [\n    \"levels/a.json\"\n    \"levels/b.json\"\n  ]\n}",
         {"content/b00.json:4:"}},
        {"missing environment colour",
         "content/s1.json",
         R"({"backgroundColorAssignments": {"Metro": "#000000"},
            "sketchbooks": ["content/b10.json"]})",
         {"content/s1.json", "Outdoor"}},
        {"bad colour",
         "content/b10.json",
         R"({"bgColor": "green", "levels": ["l.json"]})",
         {"content/b10.json", "bgColor"}},
        {"unknown pencil id",
         "content/pencils.json",
         R"({"pencils": [{"nameId": "Grey_Pencil"}, {"nameId": "Quill"}]})",
         {"content/pencils.json", "Quill"}},
        {"unknown rarity",
         "content/pencils.json",
         R"({"pencils": [{"nameId": "Grey_Pencil", "rarity": "Legendary"}]})",
         {"content/pencils.json", "Legendary"}},
        {"level count as text",
         "content/b00.json",
         R"({"starsRequired": "3", "levels": ["l.json"]})",
         {"content/b00.json", "starsRequired"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentFiles files;
        files.Write(c.file, c.text);
        try {
            files.Load();
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below and fails the test too.
            ADD_FAILURE() << "loaded";
        } catch (const ContentTreeError& e) {
            for (auto m : c.mentions) EXPECT_NE(std::string(e.what()).find(m), std::string::npos) << e.what();
        }
    }
}

TEST(ContentTree, DuplicatePencilIdIsLoggedAndTheFirstKept) {
    ContentFiles files;
    files.Write("content/pencils.json", R"({"pencils": [{"nameId": "Grey_Pencil", "initiallyUnlocked": true},
        {"nameId": "Blue_Pen", "coinCost": 10}, {"nameId": "Blue_Pen", "coinCost": 20}]})");
    ::lark::ScopedLogCapture log;
    ContentTree tree = files.Load();
    ASSERT_EQ(tree.pencils.size(), 2u);
    // The price of 10 rather than 20 shows that the earlier blue pencil won.
    EXPECT_EQ(tree.pencils[1].coinCost, 10);
    // Exactly one error also means that the rest of the load logged none.
    EXPECT_EQ(log.Count(::lark::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains("content/pencils.json"));
    EXPECT_TRUE(log.Contains("Blue_Pen"));
}

TEST(ContentTree, UnknownMemberIsWarnedAbout) {
    ContentFiles files;
    // A misspelt key does not stop the load: the 7 is ignored and starsRequired keeps its default
    // 0. A known key with a value of the wrong type throws instead, as the "level count as text"
    // case shows.
    files.Write("content/b01.json", R"({"starsRequierd": 7, "levels": ["levels/d.json"]})");
    ::lark::ScopedLogCapture log;
    ContentTree tree = files.Load();
    EXPECT_EQ(tree.seasons[0].sketchbookDefinitions[1].starsRequired, 0);
    EXPECT_TRUE(log.Contains("content/b01.json: /starsRequierd: unknown member"));
}

class GameContentTest : public CoreFixture {};

TEST_F(GameContentTest, GameManagerLoadsItsContentFromTheAssetRoot) {
    ContentFiles files;
    // The asset root has to be in place before the component is added, because Game loads its
    // content during AddComponent, with no frame run.
    ScopedCoreContext ctx({&store, nullptr, nullptr, files.dir.path().string()});
    Game* game = scene().CreateObject("Game")->AddComponent<Game>();
    ASSERT_EQ(game->seasonDefinitions.size(), 2u);
    EXPECT_EQ(game->seasonDefinitions[0].sketchbookDefinitions[1].levelSegments[1].path, "levels/e.json");
    EXPECT_EQ(game->Pencils.front().nameId, LocIDs::Grey_Pencil);
    // Three stars a level: 3 + 2 levels make 15, and one level makes 3.
    EXPECT_EQ(Game::TotalPossibleStars, (std::vector<int>{15, 3}));
}

TEST_F(GameContentTest, ContentGivenInCodeIsCheckedToo) {
    // The second season has no sketchbooks, which is refused here just as it is in a file.
    EXPECT_THROW(AddGame(MakeSeasons({{3}, {}})), ContentTreeError);
    // A game that fails while it is being added must not stay registered, or the next one would
    // count as a second manager.
    EXPECT_EQ(Game::Inst, nullptr);
    // Restart throws away the scene in which the failed attempt created its object and clears the
    // class state, so the attempts do not affect each other.
    EXPECT_THROW(Restart(MakeSeasons({{3, 0}})), ContentTreeError);
    EXPECT_THROW(Restart(MakeSeasons({{3}}), {MakePencil(LocIDs::Blue_Pen, Rarity::Common, true, false, 0)}),
                 ContentTreeError);
    EXPECT_THROW(Restart(MakeSeasons({})), ContentTreeError);
}

}  // namespace
}  // namespace Larkmoor::testing
