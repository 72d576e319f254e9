// A downloaded content pack of the current player: its kind, package id and the value kept
// for it across runs. The kinds derive from this record.
#pragma once
#include <string>
#include <vector>

class GLTexture;

enum EMicroModType {
    eMMT_Invalid = 0,
    eMMT_Tarvis = 1,
    eMMT_Application = 2,
    eMMT_Morrik = 3,
    eMMT_Ravlo = 4,
    eMMT_Sembra = 5,
    eMMT_Navilo = 6,
    eMMT_Klemo = 7
};

class MicroMod {
public:
    explicit MicroMod(EMicroModType type) : mModType(type), mValue(0) {}
    virtual ~MicroMod() {}

    EMicroModType mModType;
    std::string mPackageId;
    int mValue;
};

// Templates.
class MicroModTarvis : public MicroMod {
public:
    MicroModTarvis() : MicroMod(eMMT_Tarvis) {}
    std::string mTemplatesFolder;
};

// A whole application with its three menu textures.
class MicroModApplication : public MicroMod {
public:
    MicroModApplication() : MicroMod(eMMT_Application), mTexFontDesc(nullptr), mTexThumbnail(nullptr), mTexAnimation(nullptr) {}
    ~MicroModApplication() override;
    // Loads folder + "TexFontDesc", "TexThumbnail" and "TexAnimation" from the texture cache;
    // false (and no texture held) unless all three load.
    bool LoadMenuTexFrom(const std::string& folder);

    std::string mApplicationPath;
    GLTexture* mTexFontDesc;
    GLTexture* mTexThumbnail;
    GLTexture* mTexAnimation;

private:
    void ReleaseTextures();
};

// Game backgrounds and ships.
class MicroModMorrik : public MicroMod {
public:
    MicroModMorrik() : MicroMod(eMMT_Morrik) {}
    std::string mBackgroundFolder;
    std::string mUserShipFolder;
    std::string mEnemyShipFolder;
};

// Music.
class MicroModRavlo : public MicroMod {
public:
    MicroModRavlo() : MicroMod(eMMT_Ravlo) {}
    std::string mMusicFolder;
    std::vector<std::string> mMusicNames;
};

struct SembraMission {
    int mNumber;
    std::string mName;
};
struct NaviloStory {
    int mNumber;
    std::string mName;
};

// The kinds with a "MicroModsConfig.xml" of their own.
class MicroModWithConfig : public MicroMod {
public:
    explicit MicroModWithConfig(EMicroModType type) : MicroMod(type) {}
    void SetMicroModPath(const std::string& path) { mPath = path; }
    std::string GetMicroModPath() const { return mPath; }
    // 1 when the configuration's root element was found, else 0.
    virtual int LoadMicroModFromFile() = 0;

protected:
    // The pack's configuration document's root element of that name, or null.
    bool LoadConfig(class TiXmlDocument& doc, const char* root, class TiXmlElement*& element) const;
    std::string mPath;
};

// Missions.
class MicroModSembra : public MicroModWithConfig {
public:
    MicroModSembra() : MicroModWithConfig(eMMT_Sembra) {}
    int LoadMicroModFromFile() override;
    std::vector<SembraMission>& GetMissionVec() { return mMissions; }
    int GetMissionNum() const { return (int)mMissions.size(); }

private:
    std::vector<SembraMission> mMissions;
};

// Stories.
class MicroModNavilo : public MicroModWithConfig {
public:
    MicroModNavilo() : MicroModWithConfig(eMMT_Navilo) {}
    int LoadMicroModFromFile() override;
    std::vector<NaviloStory>& GetStoryVec() { return mStories; }
    int GetStoryNum() const { return (int)mStories.size(); }

private:
    std::vector<NaviloStory> mStories;
};

// Brushes, stamps and frames (counts 0 until a configuration gives them).
class MicroModKlemo : public MicroModWithConfig {
public:
    MicroModKlemo() : MicroModWithConfig(eMMT_Klemo), mBrushNum(0), mStampNum(0), mFrameNum(0) {}
    int LoadMicroModFromFile() override;
    int GetBrushNum() const { return mBrushNum; }
    int GetStampNum() const { return mStampNum; }
    int GetFrameNum() const { return mFrameNum; }

private:
    int mBrushNum;
    int mStampNum;
    int mFrameNum;
};
