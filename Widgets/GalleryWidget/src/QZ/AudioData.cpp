/*
 * Builds a map from sound identifiers to file names for the device's locale, and plays clips while
 * remembering their ids. The JSON file is open only during construction; lookups afterwards use
 * mAudioMap alone. PlayAudio records each started clip in mStarted, from which ResumeOwnSounds
 * later picks those to resume.
 */
#include "AudioData.h"
#include <Base/MemPool.h>
#include <SystemData.h>

AudioData* AudioData::mInstance = nullptr;

AudioData* AudioData::Instance(Glib::ustring mapPath)
{
    // Lives until the plug-in is unloaded, on the ordinary heap.
    if (!mInstance)
        mInstance = new AudioData(mapPath);
    return mInstance;
}

AudioData::AudioData(Glib::ustring mapPath)
    : Tovrel::Ondra::CDebugMPI(778), mAudioMPI(nullptr), mJsonFile(nullptr)
{
    mTitlePath = CSystemData::Instance()->GetCurrentTitlePath();
    mAudioPath = mTitlePath + "res/Sound/Ogg/ZunoOgg/";
    // The object is built in pool memory, so its destructor has to be called by hand before the
    // memory goes back to the pool.
    mJsonFile = new (MemPoolMalloc(sizeof(KRT::CJSonFile), __FILE__, 30)) KRT::CJSonFile(mapPath, 0);
    createAudioMap();
    mJsonFile->~CJSonFile();
    MemPoolFree(mJsonFile, __FILE__, 36);
    mJsonFile = nullptr;
}

Glib::ustring AudioData::getAudio(Glib::ustring id, bool withPath)
{
    AudioMap::const_iterator it = mAudioMap.find(id);
    if (it == mAudioMap.end())
        return Glib::ustring();
    return withPath ? mAudioPath + it->second : it->second;
}

int AudioData::PlayAudio(const Glib::ustring& name, bool isPath)
{
    if (!mAudioMPI.IsValid())
        return 0;
    Glib::ustring path = isPath ? name : CSystemData::Instance()->FindAudio(name);
    const Tovrel::Ondra::tAudioID id = mAudioMPI.StartAudio(path, 100, 1, 0, nullptr, 0, 0);
    // Pruning on each start keeps mStarted from growing with every clip played.
    DropEnded();
    if (id != 0)
        mStarted.push_back(id);
    return (int)id;
}

void AudioData::DropEnded()
{
    // Compacts in place, keeping the order: {4, 7, 9} with 7 ended becomes {4, 9}.
    size_t kept = 0;
    for (Tovrel::Ondra::tAudioID id : mStarted)
        if (mAudioMPI.IsAudioPlaying(id))
            mStarted[kept++] = id;
    mStarted.resize(kept);
}

void AudioData::ResumeOwnSounds()
{
    // Relies on a paused clip still counting as playing; otherwise it would be dropped here and
    // never resumed.
    DropEnded();
    for (Tovrel::Ondra::tAudioID id : mStarted)
        mAudioMPI.ResumeAudio(id);
}

AudioData::AudioMap AudioData::getAudioMap()
{
    return mAudioMap;
}

// The locale that stands in for another when an identifier has no file for it.
static const char* FallbackLocale(const std::string& locale)
{
    if (locale == "en-au") return "en-gb";
    if (locale == "en-gb") return "en-au";
    if (locale == "en-ca") return "en-us";
    if (locale == "en-us") return "en-ca";
    return nullptr;
}

void AudioData::createAudioMap()
{
    mAudioMap.clear();
    if (!mJsonFile)
        return;
    KRT::Value::ObjectMembers ids = mJsonFile->GetRoot()["AUDIO"].getMembers();
    for (KRT::Value::ObjectMembers::const_iterator it = ids.begin(); it != ids.end(); ++it) {
        mLocale = CSystemData::Instance()->GetLocaleCode();
        const KRT::Value& files = it->second;
        std::string locale = mLocale.raw();
        std::string file = files[locale].asString();
        if (file.empty()) {
            const char* other = FallbackLocale(locale);
            if (other)
                file = files[other].asString();
        }
        if (file.empty())
            file = files["en-us"].asString();
        if (file.empty())
            DebugOut(1, "[AudioData] ERROR - locale %s not found in audio json file\n", mLocale.c_str());
        // Stored even when no file was found, so getAudio finds the identifier but with an empty
        // file name.
        mAudioMap[it->first] = file;
    }
}
