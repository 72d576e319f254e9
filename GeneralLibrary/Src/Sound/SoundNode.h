// The nodes of a sound cue's tree. Inner nodes decide how their children play (a loop sets the
// loop count, a mixer plays them all, a random node plays one, never the same twice in a row);
// leaves start one wave or Ogg file through the audio device. A node's child slots refer to
// other nodes of the same cue, which owns them all.
#pragma once
#include "Sound/SoundParams.h"

#include <string>
#include <vector>

namespace rapidxml { template <class Ch> class xml_node; }

class SoundCue;

class SoundNodeBase {
public:
    explicit SoundNodeBase(SoundCue& cue);
    virtual ~SoundNodeBase();
    SoundNodeBase(const SoundNodeBase&) = delete;
    SoundNodeBase& operator=(const SoundNodeBase&) = delete;

    // Plays every filled slot in slot order with the same parameters.
    virtual void parse(SoundParams& params);
    // Leaves only; a fatal assertion on an inner node.
    virtual const char* getFileName() const;
    virtual bool isLeafNode() const;

    // Reads the "Children" references of the node's element, then its own attributes.
    void load(rapidxml::xml_node<char>* node);

    void setChild(int index, SoundNodeBase* node);
    SoundNodeBase* getChild(int index) const;
    int getNumChild() const { return static_cast<int>(mChildNodes.size()); }
    std::vector<SoundNodeBase*>& getChildNodes() { return mChildNodes; }
    const std::vector<SoundNodeBase*>& getChildNodes() const { return mChildNodes; }
    SoundCue& getCue() const { return mCue; }

protected:
    virtual void doLoad(rapidxml::xml_node<char>* node) = 0;

    std::vector<SoundNodeBase*> mChildNodes;
    SoundCue& mCue;
};

class SoundNodeLoop : public SoundNodeBase {
public:
    explicit SoundNodeLoop(SoundCue& cue);
    // Sets the loop count for this node's children (and, as the parameters are shared, for the
    // later siblings of this node).
    void parse(SoundParams& params) override;
    int getLoopCount() const { return mLoopCount; }

protected:
    void doLoad(rapidxml::xml_node<char>* node) override;

private:
    int mLoopCount;
};

class SoundNodeMixer : public SoundNodeBase {
public:
    explicit SoundNodeMixer(SoundCue& cue);
    void parse(SoundParams& params) override;

protected:
    void doLoad(rapidxml::xml_node<char>* node) override;
};

class SoundNodeRandom : public SoundNodeBase {
public:
    explicit SoundNodeRandom(SoundCue& cue);
    // Plays one child chosen by the shared generator, never the one chosen last time.
    void parse(SoundParams& params) override;
    const std::vector<float>& getWeights() const { return mWeights; }
    int getLastChoice() const { return mLastChoice; }

protected:
    void doLoad(rapidxml::xml_node<char>* node) override;

private:
    int draw(int n) const;

    std::vector<float> mWeights;   // kept with the node; they do not steer the choice
    int mLastChoice;
};

class SoundNodeOgg : public SoundNodeBase {
public:
    explicit SoundNodeOgg(SoundCue& cue);
    void parse(SoundParams& params) override;
    const char* getFileName() const override { return mFileName.c_str(); }
    bool isLeafNode() const override { return true; }

protected:
    void doLoad(rapidxml::xml_node<char>* node) override;

private:
    std::string mFileName;
};

class SoundNodeWave : public SoundNodeBase {
public:
    explicit SoundNodeWave(SoundCue& cue);
    void parse(SoundParams& params) override;
    const char* getFileName() const override { return mFileName.c_str(); }
    bool isLeafNode() const override { return true; }

protected:
    void doLoad(rapidxml::xml_node<char>* node) override;

private:
    std::string mFileName;
};

// The generator all random nodes share: randomSeed = randomSeed * 214013 + 2531011.
struct SoundRandom {
    unsigned int randomSeed = 0;
    unsigned int step()
    {
        randomSeed = randomSeed * 214013u + 2531011u;
        return randomSeed;
    }
};
extern SoundRandom gRandom;
