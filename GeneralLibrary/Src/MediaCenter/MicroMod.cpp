// Content-pack records: the menu textures of application packs and the configuration files of
// mission, story and brush packs.
#include "MediaCenter/MicroMod.h"
#include "External/tinyXml/XmlFileLoader.h"
#include "External/tinyXml/XmlTextElement.h"
#include "RenderSystem/TextureManager.h"

#include <cstdio>
#include <tinyxml.h>

MicroModApplication::~MicroModApplication()
{
    ReleaseTextures();
}

// Goes over the members by address so that each pointer becomes null after its release; a repeated
// call, such as a failed load followed by the destructor, then finds nothing to give back.
void MicroModApplication::ReleaseTextures()
{
    for (GLTexture** texture : {&mTexFontDesc, &mTexThumbnail, &mTexAnimation}) {
        if (*texture)
            GLTextureManager::sInstance().ReleaseTexture(*texture);
        *texture = nullptr;
    }
}

bool MicroModApplication::LoadMenuTexFrom(const std::string& folder)
{
    GLTextureManager& cache = GLTextureManager::sInstance();
    // Textures of an earlier load go back first, since the assignments below overwrite the
    // pointers needed to release them.
    ReleaseTextures();
    unsigned id = 0;
    mTexFontDesc = cache.LoadTextureNoExpand((folder + "TexFontDesc").c_str(), &id);
    mTexThumbnail = cache.LoadTextureNoExpand((folder + "TexThumbnail").c_str(), &id);
    mTexAnimation = cache.LoadTextureNoExpand((folder + "TexAnimation").c_str(), &id);
    if (mTexFontDesc && mTexThumbnail && mTexAnimation)
        return true;
    ReleaseTextures();
    return false;
}

// The document belongs to the caller because element points into it and stays valid just as long
// as doc lives. mPath is joined without a separator, so it has to end in one.
bool MicroModWithConfig::LoadConfig(TiXmlDocument& doc, const char* root, TiXmlElement*& element) const
{
    char path[256];
    // The file name takes 19 characters and the terminator one, so mPath may hold up to 236.
    const int n = snprintf(path, sizeof(path), "%sMicroModsConfig.xml", mPath.c_str());
    element = nullptr;
    if (n < 0 || n >= (int)sizeof(path))
        return false;   // a path that does not fit is not cut to another file's name
    if (!LoadXmlFileBounded(doc, path, TIXML_ENCODING_UNKNOWN))
        return false;
    element = doc.FirstChildElement(root);
    return element != nullptr;
}

int MicroModKlemo::LoadMicroModFromFile()
{
    TiXmlDocument doc;
    TiXmlElement* root = nullptr;
    if (!LoadConfig(doc, "MicroMods", root))
        return 0;
    GetTextElementValue(root, "BrushNumber", mBrushNum);
    GetTextElementValue(root, "StampNumber", mStampNum);
    GetTextElementValue(root, "FrameNumber", mFrameNum);
    return 1;
}

namespace {

// Missions and stories: one child per entry with its name and number elements; an entry
// without a number repeats the one before it.
template <class Entry>
void ReadEntries(TiXmlElement* root, const char* nameKey, const char* numberKey, std::vector<Entry>& out)
{
    // Declared outside the loop to carry over: entries numbered 3, none, 5 are stored as 3, 3, 5,
    // and a first entry without a number gets 0.
    int number = 0;
    for (TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        TiXmlElement* name = e->FirstChildElement(nameKey);
        // GetText gives null for an element without text, and a string must not be built from
        // null.
        const char* text = name ? name->GetText() : nullptr;
        GetTextElementValue(e, numberKey, number);
        out.push_back(Entry{number, text ? text : ""});
    }
}

} // namespace

int MicroModSembra::LoadMicroModFromFile()
{
    // Cleared before the file is tried, so a failed reload leaves an empty list, not the earlier
    // missions.
    mMissions.clear();
    TiXmlDocument doc;
    TiXmlElement* root = nullptr;
    if (!LoadConfig(doc, "MissionList", root))
        return 0;
    ReadEntries(root, "MissionName", "ElementNumber", mMissions);
    return 1;
}

int MicroModNavilo::LoadMicroModFromFile()
{
    mStories.clear();
    TiXmlDocument doc;
    TiXmlElement* root = nullptr;
    if (!LoadConfig(doc, "StoryList", root))
        return 0;
    ReadEntries(root, "StoryName", "PageNumber", mStories);
    return 1;
}
