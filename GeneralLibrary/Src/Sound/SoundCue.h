// A sound cue: a named tree of sound nodes with a volume, a pan, a kind (voice or music) and a
// speaking flag. The cue owns its nodes; a node's index is its place in the cue's list.
#pragma once
#include <string>
#include <vector>

class SoundNodeBase;

class SoundCue {
public:
    SoundCue();
    ~SoundCue();
    SoundCue(const SoundCue&) = delete;
    SoundCue& operator=(const SoundCue&) = delete;

    const std::string& getName() const { return mName; }
    void setName(const std::string& name) { mName = name; }
    int getVolume() const { return mVolume; }
    void setVolume(int volume);
    int getPan() const { return mPan; }
    void setPan(int pan) { mPan = pan; }
    // 0 voice, 1 music: selects which device volume scales the cue.
    int getType() const { return mType; }
    void setType(int type) { mType = type; }
    bool isSpeaking() const { return mIsSpeaking; }
    void setSpeaking(bool speaking) { mIsSpeaking = speaking; }

    SoundNodeBase* getFirstNode() const { return mFirstNode; }
    void setFirstNode(SoundNodeBase* node) { mFirstNode = node; }
    // The node at index i; null when i is negative or not below the node count.
    SoundNodeBase* getNodeByIndex(int i) const;
    int getNodeIndex(SoundNodeBase* node) const;
    int getNumSoundNodes() const { return static_cast<int>(mSoundNodes.size()); }
    // Appends a node; the cue takes ownership.
    void addSoundNode(SoundNodeBase* node);
    // The file name of the first leaf node in list order; a cue without a leaf is a broken
    // project (fatal assertion).
    const char* getFileName() const;
    // Whether a node reaches itself through the child slots that playing follows.
    bool hasCycle() const;

private:
    std::string mName;
    int mVolume;
    int mPan;
    SoundNodeBase* mFirstNode;
    std::vector<SoundNodeBase*> mSoundNodes;
    int mType;
    bool mIsSpeaking;
};
