// The localised audio map: turns a sound identifier ("SFX_BACK") into the sound file for the
// device's locale, read once from the title's audio map, and plays files on the platform's
// audio service. These sounds bypass the sound system.
#pragma once
#include <AudioMPI.h>
#include <DebugMPI.h>
#include <KRT/JSonFile.h>
#include <glibmm/ustring.h>
#include <map>
#include <vector>

class AudioData : public Tovrel::Ondra::CDebugMPI {
public:
    typedef std::map<Glib::ustring, Glib::ustring> AudioMap;

    // The one instance; the first call builds it from mapPath, later calls ignore the path.
    static AudioData* Instance(Glib::ustring mapPath);

    explicit AudioData(Glib::ustring mapPath);

    // The file for id (prefixed with the audio base path when withPath); "" for an unknown id.
    Glib::ustring getAudio(Glib::ustring id, bool withPath);
    // Starts a file (isPath) or a shared platform sound by name; returns the clip id, 0 when
    // the audio service is not usable.
    int PlayAudio(const Glib::ustring& name, bool isPath);
    // Lets the clips started here that are still on play again after a pause of all sounds:
    // the gallery's interface sounds and hints are not the sound player's to hold.
    void ResumeOwnSounds();
    AudioMap getAudioMap();
    void createAudioMap();

    const Glib::ustring& getLocale() const { return mLocale; }
    const Glib::ustring& getAudioPath() const { return mAudioPath; }

    static AudioData* mInstance;

private:
    void DropEnded();

    Tovrel::Ondra::CAudioMPI mAudioMPI;
    KRT::CJSonFile* mJsonFile;
    AudioMap mAudioMap;
    Glib::ustring mLocale;
    Glib::ustring mTitlePath;
    Glib::ustring mAudioPath;
    std::vector<Tovrel::Ondra::tAudioID> mStarted;   // clips started here, ended ones dropped
};
