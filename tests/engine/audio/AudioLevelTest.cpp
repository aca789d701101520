/*
 * Checks how sound clips named in level JSON reach components, from a single field or a list, and
 * how a bad reference fails the whole level. LevelFixture writes one good and one broken sound,
 * connects registry, asset cache and loader, and wraps the given component JSON in a Room/Door
 * hierarchy. Most tests build from that text and inspect the returned roots or error. The last one
 * writes a level file and loads it through the world, so that playback on awake and stepping are
 * covered too.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/audio/AudioComponents.h"
#include "engine/level/AssetCache.h"
#include "engine/level/LevelLoader.h"

using namespace AudioTest;
using Engine::AudioClip;
using Engine::AudioSource;

namespace {

// A game-like component holding a list of clips.
class ClipList : public Engine::Component {
public:
    static void Describe(Engine::FieldList<ClipList>& f) { f.Field("_clips", &ClipList::_clips); }
    std::vector<std::shared_ptr<AudioClip>> _clips;
};

struct LevelFixture {
    // Declared first because the cache and loader take their folders from it, and destroyed last,
    // after the members that use those folders. The world is declared last, so it goes before the
    // loader that a test may have given it as level source.
    TempDir dir{"audio-level"};
    Engine::ComponentRegistry registry;
    Engine::AssetCache assets{(dir.Path() / "assets").string()};
    Engine::LevelLoader loader{registry, (dir.Path() / "levels").string()};
    AudioWorld w;

    LevelFixture() {
        Engine::RegisterAudioComponents(registry);
        registry.Register<ClipList>("ClipList");
        AudioClip::RegisterKind(assets);
        loader.SetAssets(&assets);
        // WriteWav creates the sounds folder; the plain stream on the next line does not create
        // folders, so this call has to come first.
        WriteWav(dir.Path() / "assets" / "sounds" / "door.wav", 8000, 1, Tone(8000, 1, 0.75));
        std::ofstream(dir.Path() / "assets" / "sounds" / "broken.ogg") << "not vorbis";
    }
    // `components` is spliced into a JSON array, so it may hold several objects separated by
    // commas. The file name given to the loader serves as a label in errors; the text does not
    // come from disk.
    Engine::LevelSource::Result Build(const std::string& components) {
        std::string text =
            R"({ "objects": [ { "name": "Room", "children": [ { "name": "Door", "components": [)" +
            components + "] } ] } ] }";
        return loader.BuildFromText(w.world, "levels/test.json", text);
    }
};

}  // namespace

TEST(AudioLevel, AClipFieldLoadsThePathUnderAssetsAndSharesIt) {
    LevelFixture f;
    auto built = f.Build(
        R"({ "type": "AudioSource", "fields": { "_clip": "sounds/door.wav", "_volume": 0.5 } },
                             { "type": "ClipList", "fields": { "_clips": ["sounds/door.wav", null] } })");
    ASSERT_EQ(built.error, "");
    auto* door = built.roots.at(0)->FindByPath("Door");
    auto* source = door->GetComponent<AudioSource>();
    ASSERT_TRUE(source->Clip());
    EXPECT_EQ(source->Clip()->Path(), "sounds/door.wav");
    EXPECT_NEAR(source->Clip()->Length(), 0.75, 1e-9);
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
    auto* list = door->GetComponent<ClipList>();
    ASSERT_EQ(list->_clips.size(), 2u);
    // Equal pointers show that both components share one cached clip instead of decoding the file
    // twice.
    EXPECT_EQ(list->_clips[0], source->Clip());
    // A null in the list keeps its place as an empty pointer, so later indexes do not shift.
    EXPECT_EQ(list->_clips[1], nullptr);
}

TEST(AudioLevel, AMissingOrBrokenClipFailsTheLevelNamingFileObjectFieldAndPath) {
    struct Case {
        const char* components;
        const char* field;
        const char* detail;
    } cases[] = {
        {R"({ "type": "AudioSource", "fields": { "_clip": "sounds/missing.wav" } })",
         "field \"_clip\"", "\"sounds/missing.wav\": no such file"},
        {R"({ "type": "AudioSource", "fields": { "_clip": "sounds/broken.ogg" } })",
         "field \"_clip\"", "\"sounds/broken.ogg\": cannot decode"},
        {R"({ "type": "ClipList", "fields": { "_clips": ["sounds/door.wav", "sounds/gone.ogg"] } })",
         "field \"_clips[1]\"", "\"sounds/gone.ogg\""},
        {R"({ "type": "AudioSource", "fields": { "_clip": 3 } })", "field \"_clip\"",
         "expected the path of a sound clip"},
        {R"({ "type": "AudioSource", "fields": { "_clip": "../levels/test.json" } })",
         "field \"_clip\"", "inside the assets folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        // A new fixture for each case keeps cached clips and built objects from carrying over into
        // the next one.
        LevelFixture f;
        auto built = f.Build(c.components);
        // One bad field fails the whole build: no roots are returned, even where another entry was
        // valid, as with door.wav in the list case.
        EXPECT_TRUE(built.roots.empty());
        for (const char* part : {"levels/test.json", "object \"Room/Door\"", c.field, c.detail})
            EXPECT_NE(built.error.find(part), std::string::npos)
                << part << " not in: " << built.error;
    }
}

TEST(AudioLevel, WithoutAnAssetLoaderAClipFieldIsALevelError) {
    LevelFixture f;
    // Takes away the cache that the fixture installed; the clip exists on disk, so the missing
    // loader is the sole cause of the error.
    f.loader.SetAssets(nullptr);
    auto built = f.Build(R"({ "type": "AudioSource", "fields": { "_clip": "sounds/door.wav" } })");
    EXPECT_NE(built.error.find(
                  "field \"_clip\": cannot load sound clip \"sounds/door.wav\": no asset loader"),
              std::string::npos)
        << built.error;
}

TEST(AudioLevel, ASourceAuthoredToPlayOnAwakeStartsWithItsLevel) {
    LevelFixture f;
    f.w.world.SetLevelSource(&f.loader);
    std::filesystem::create_directories(f.dir.Path() / "levels");
    std::ofstream(f.dir.Path() / "levels" / "Hall.json")
        << R"({ "objects": [ { "name": "Ambience", "components": [
        { "type": "AudioSource", "fields": { "_clip": "sounds/door.wav", "_playOnAwake": true, "_loop": true } } ] } ] })";
    ASSERT_EQ(f.w.world.LoadLevelNow("Hall"), "");
    auto* source = f.w.world.FindComponent<AudioSource>();
    // Playback has begun before the first step, as part of loading the level.
    EXPECT_TRUE(source->IsPlaying());
    // Twenty steps of 0.1 s make 2 s, well past the 0.75 s clip, so still playing means the loop
    // flag was read from the level as well.
    f.w.Step(20);
    EXPECT_TRUE(source->IsPlaying());
}
