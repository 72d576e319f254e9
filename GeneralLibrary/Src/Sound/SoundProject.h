// A sound project: the sound cues of a title, read from an XML resource file. Cues are looked
// up by name; the hash of each name is kept as a secondary index.
#pragma once
#include <map>
#include <string>

class SoundCue;

class SoundProject {
public:
    SoundProject();
    ~SoundProject();
    SoundProject(const SoundProject&) = delete;
    SoundProject& operator=(const SoundProject&) = delete;

    // Replaces every cue by those of the file. Throws std::runtime_error when the file cannot
    // be opened or read, and the XML parser's rapidxml::parse_error when it is malformed; the
    // project is then empty.
    void loadFromFile(const std::string& path);

    SoundCue* getSoundCueByName(const std::string& name) const;
    // The name of the first loaded cue whose name has this hash; "" when there is none.
    std::string getSoundCueNameByHashValue(unsigned int hash) const;
    int getNumSoundCues() const { return static_cast<int>(mSoundCues.size()); }

    // The name hash: h = h * 31 + byte, modulo 2^32, from 0.
    static unsigned int hashName(const std::string& name);

private:
    void clear();

    std::map<std::string, SoundCue*> mSoundCues;
    std::multimap<unsigned int, SoundCue*> mHashIndex;
};
