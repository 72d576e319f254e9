// The localised audio map: identifiers to sound files for the device's locale.
#include "GalleryTestDevice.h"

#include "Base/MemPool.h"
#include "QZ/AudioData.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Loads a map of seven identifiers through AudioData and checks which file each locale gets, what
// is reported for identifiers without one, and how full paths are built. Each test writes or omits
// the map in a test device's title folder, then constructs AudioData while a memory pool exists.
// Lookups run after the pool is destroyed, so they must not depend on it.
const char* const kMap =
    "{\"AUDIO\": {\n"
    "  \"SFX_BACK\": {\"en-us\": \"back_us.ogg\", \"en-gb\": \"back_gb.ogg\"},\n"
    "  \"ONLY_GB\": {\"en-gb\": \"gb.ogg\"},\n"
    "  \"ONLY_AU\": {\"en-au\": \"au.ogg\"},\n"
    "  \"ONLY_US\": {\"en-us\": \"us.ogg\"},\n"
    "  \"ONLY_CA\": {\"en-ca\": \"ca.ogg\"},\n"
    "  \"FRENCH\": {\"fr-fr\": \"fr.ogg\", \"en-us\": \"fr_us.ogg\"},\n"
    "  \"EMPTY\": {}\n"
    "}}\n";

// One row of the table below: the device's locale, the identifier asked for and the bare file name
// expected.
struct LocaleCase {
    const char* locale;
    const char* id;
    const char* file;     // "" when no locale serves
};

class AudioMapLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(AudioMapLocale, ChoosesTheFileForTheDevicesLocale)
{
    const LocaleCase& c = GetParam();
    GalleryTestDevice device(c.locale);
    const std::string map = device.title() + "res/UI/Page/AudioMap.json";
    WriteText(map, kMap);
    MemPoolCreate(0x200000);
    // Only construction is captured, so the reports counted below come from loading the map, not
    // from lookups.
    testing::internal::CaptureStdout();
    std::unique_ptr<AudioData> audio(new AudioData(map));
    std::string out = testing::internal::GetCapturedStdout();
    MemPoolDestroy();

    EXPECT_EQ(audio->getAudio(c.id, false), c.file);
    // The locale stays the device's own even when another locale's file was chosen, as for en-au
    // with back_gb.ogg.
    EXPECT_EQ(audio->getLocale(), c.locale);
    // Every identifier without a usable file is reported once, naming the device's locale.
    const std::string line = std::string("[AudioData] ERROR - locale ") + c.locale + " not found in audio json file";
    size_t reports = 0;
    for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
        ++reports;
    int expected = 1;   // EMPTY
    // Only these three can add to the count: the remaining identifiers have an en-us file, which
    // serves any locale in the table as a last resort.
    for (const char* id : {"ONLY_GB", "ONLY_AU", "ONLY_CA"}) {
        std::string l = c.locale;
        // en-gb and en-au stand in for each other, and en-ca falls back to en-us and the reverse.
        bool served = (std::string(id) == "ONLY_GB" && (l == "en-gb" || l == "en-au")) ||
                      (std::string(id) == "ONLY_AU" && (l == "en-au" || l == "en-gb")) ||
                      (std::string(id) == "ONLY_CA" && (l == "en-ca" || l == "en-us"));
        // For fr-fr none of the three is served, giving 4 reports; en-gb misses only ONLY_CA,
        // giving 2; en-us misses ONLY_GB and ONLY_AU, giving 3.
        if (!served)
            ++expected;
    }
    EXPECT_EQ((int)reports, expected) << out;
}

// The rows also fix the order of choice: en-au takes the en-gb file before the en-us one, and
// fr-fr takes its own file first, then en-us, but never en-gb.
INSTANTIATE_TEST_SUITE_P(
    Locales, AudioMapLocale,
    ::testing::Values(LocaleCase{"en-au", "ONLY_GB", "gb.ogg"}, LocaleCase{"en-gb", "ONLY_AU", "au.ogg"},
                      LocaleCase{"en-us", "ONLY_CA", "ca.ogg"}, LocaleCase{"en-ca", "ONLY_US", "us.ogg"},
                      LocaleCase{"en-gb", "SFX_BACK", "back_gb.ogg"}, LocaleCase{"en-au", "SFX_BACK", "back_gb.ogg"},
                      LocaleCase{"en-ca", "SFX_BACK", "back_us.ogg"}, LocaleCase{"fr-fr", "FRENCH", "fr.ogg"},
                      LocaleCase{"fr-fr", "ONLY_US", "us.ogg"}, LocaleCase{"fr-fr", "ONLY_GB", ""},
                      LocaleCase{"en-us", "EMPTY", ""}));

TEST(AudioMap, PathsAreUnderTheTitlesSoundFolder)
{
    GalleryTestDevice device;
    const std::string map = device.title() + "res/UI/Page/AudioMap.json";
    WriteText(map, kMap);
    MemPoolCreate(0x200000);
    std::unique_ptr<AudioData> audio(new AudioData(map));
    MemPoolDestroy();
    EXPECT_EQ(audio->getAudio("SFX_BACK", true), device.title() + "res/Sound/Ogg/ZunoOgg/back_us.ogg");
    // A known identifier without a file gives the bare folder, while an unknown one gives an empty
    // string, so a non-empty path does not prove that a file was found.
    EXPECT_EQ(audio->getAudio("EMPTY", true), device.title() + "res/Sound/Ogg/ZunoOgg/");
    EXPECT_EQ(audio->getAudio("UNKNOWN", true), "");
    // EMPTY counts among the seven: an identifier without a file keeps its entry.
    EXPECT_EQ(audio->getAudioMap().size(), 7u);
}

TEST(AudioMap, MissingFileGivesAnEmptyMap)
{
    GalleryTestDevice device;
    MemPoolCreate(0x200000);
    std::unique_ptr<AudioData> audio(new AudioData(device.title() + "res/UI/Page/none.json"));
    MemPoolDestroy();
    EXPECT_TRUE(audio->getAudioMap().empty());
    EXPECT_EQ(audio->getAudio("SFX_BACK", true), "");
    // An empty name returns 0, here even with no map loaded.
    EXPECT_EQ(audio->PlayAudio("", true), 0);
}

} // namespace
