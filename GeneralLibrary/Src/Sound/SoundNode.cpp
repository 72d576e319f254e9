#include "Sound/SoundNode.h"

#include "Base/VuAssert.h"
#include "Corvel/colorPrintf.h"
#include "Sound/AudioDevice.h"
#include "Sound/SoundCue.h"
#include "Sound/SoundXml.h"

#include <cstring>

SoundRandom gRandom;

namespace {

// A random node re-draws at most this often to avoid repeating its last choice...
const int MAX_RANDOM_DRAWS = 64;
// ...and gives up after this many choices that fell on empty slots.
const int MAX_RANDOM_CHOICES = 1024;

// The part of a "FileName" value from its last '.' on decides whether a leaf takes it.
std::string LeafFileName(rapidxml::xml_node<char>* node, const char* extension)
{
    const char* value = SoundXml::attribute(node, "FileName");
    if (!value || !*value)
        return std::string();
    std::string name(value);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || name.compare(dot, std::string::npos, extension) != 0)
        return std::string();
    return name;
}

// A leaf's playback: its file through the audio device, or a warning naming the cue when no
// file of the leaf's kind was given.
void PlayLeaf(const SoundCue& cue, const std::string& fileName, SoundParams& params,
              const char* kind)
{
    if (fileName.empty()) {
        colorPrintf(ePC_Yellow, "Sound cue [%s] did not set any %s\n", cue.getName().c_str(), kind);
        return;
    }
    AudioDevice::sInstance()->playSound(fileName, params);
}

// The pieces of a value between its ';' separators, empty ones skipped.
std::vector<std::string> SplitPieces(const char* value)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (const char* p = value;; ++p) {
        if (*p == ';' || *p == '\0') {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
            if (*p == '\0')
                break;
        } else {
            piece += *p;
        }
    }
    return pieces;
}

} // namespace

// ---- SoundNodeBase -------------------------------------------------------------------------

SoundNodeBase::SoundNodeBase(SoundCue& cue) : mCue(cue) {}

SoundNodeBase::~SoundNodeBase() {}

void SoundNodeBase::parse(SoundParams& params)
{
    for (SoundNodeBase* child : mChildNodes)
        if (child)
            child->parse(params);
}

const char* SoundNodeBase::getFileName() const
{
    BaseUtils::Assert("This node is not a leaf node!", __FILE__, __LINE__, __PRETTY_FUNCTION__);
}

bool SoundNodeBase::isLeafNode() const
{
    return false;
}

void SoundNodeBase::load(rapidxml::xml_node<char>* node)
{
    const char* children = SoundXml::attribute(node, "Children");
    if (!children)
        children = "";
    VU_ASSERT((strlen(children) + 1) < 50);

    size_t separators = 0;
    for (const char* p = children; *p; ++p)
        if (*p == ';')
            ++separators;
    if (separators > 0)
        mChildNodes.resize(separators, nullptr);

    std::vector<std::string> pieces = SplitPieces(children);
    for (size_t k = 0; k < mChildNodes.size(); ++k)
        mChildNodes[k] = k < pieces.size() ? mCue.getNodeByIndex(SoundXml::toInt(pieces[k].c_str()))
                                           : nullptr;
    doLoad(node);
}

void SoundNodeBase::setChild(int index, SoundNodeBase* node)
{
    VU_ASSERT(index >= 0 && index < getNumChild());
    mChildNodes[index] = node;
}

SoundNodeBase* SoundNodeBase::getChild(int index) const
{
    VU_ASSERT(index >= 0 && index < getNumChild());
    return mChildNodes[index];
}

// ---- Loop ----------------------------------------------------------------------------------

SoundNodeLoop::SoundNodeLoop(SoundCue& cue) : SoundNodeBase(cue), mLoopCount(-1)
{
    getChildNodes().resize(1, nullptr);
}

void SoundNodeLoop::doLoad(rapidxml::xml_node<char>* node)
{
    mLoopCount = SoundXml::intAttribute(node, "LoopCount", 0);
}

void SoundNodeLoop::parse(SoundParams& params)
{
    params.loopCount = mLoopCount;
    SoundNodeBase::parse(params);
}

// ---- Mixer ---------------------------------------------------------------------------------

SoundNodeMixer::SoundNodeMixer(SoundCue& cue) : SoundNodeBase(cue)
{
    getChildNodes().resize(1, nullptr);
}

void SoundNodeMixer::doLoad(rapidxml::xml_node<char>*) {}

void SoundNodeMixer::parse(SoundParams& params)
{
    SoundNodeBase::parse(params);
}

// ---- Random --------------------------------------------------------------------------------

SoundNodeRandom::SoundNodeRandom(SoundCue& cue) : SoundNodeBase(cue), mLastChoice(-1)
{
    getChildNodes().resize(2, nullptr);
}

void SoundNodeRandom::doLoad(rapidxml::xml_node<char>* node)
{
    const size_t count = mChildNodes.size();
    const char* weights = SoundXml::attribute(node, "Weights");
    if (!weights) {
        mWeights.resize(count, 1.0f);
        return;
    }
    // The whole value is read, however long; the weights do not affect playback. Empty
    // pieces are skipped, as in "Children".
    mWeights.resize(count, 0.0f);
    std::vector<std::string> pieces = SplitPieces(weights);
    for (size_t k = 0; k < count; ++k)
        mWeights[k] = k < pieces.size() ? static_cast<float>(atof(pieces[k].c_str())) : 1.0f;
}

int SoundNodeRandom::draw(int n) const
{
    gRandom.step();
    const float unit = static_cast<float>(gRandom.randomSeed >> 16) * (1.0f / 65536.0f);
    int choice = static_cast<int>(unit * static_cast<float>(n));
    return choice < n ? choice : n - 1;
}

void SoundNodeRandom::parse(SoundParams& params)
{
    const int n = static_cast<int>(mWeights.size());
    if (n <= 0 || n > getNumChild())
        return;
    bool anyFilled = false;
    for (int k = 0; k < n; ++k)
        anyFilled = anyFilled || mChildNodes[k] != nullptr;
    // Nothing to choose from: play nothing rather than draw for ever.
    if (!anyFilled)
        return;
    // One slot cannot avoid repeating: it plays again.
    if (n == 1) {
        mLastChoice = draw(1);
        mChildNodes[0]->parse(params);
        return;
    }
    for (int round = 0; round < MAX_RANDOM_CHOICES; ++round) {
        int choice = draw(n);
        for (int draws = 1; choice == mLastChoice && draws < MAX_RANDOM_DRAWS; ++draws)
            choice = draw(n);
        mLastChoice = choice;
        // An empty slot makes a new choice, which differs from it.
        if (SoundNodeBase* child = getChild(choice)) {
            child->parse(params);
            return;
        }
    }
}

// ---- Ogg and Wave leaves -------------------------------------------------------------------

SoundNodeOgg::SoundNodeOgg(SoundCue& cue) : SoundNodeBase(cue) {}

void SoundNodeOgg::doLoad(rapidxml::xml_node<char>* node)
{
    mFileName = LeafFileName(node, ".ogg");
}

void SoundNodeOgg::parse(SoundParams& params)
{
    PlayLeaf(mCue, mFileName, params, "ogg");
}

SoundNodeWave::SoundNodeWave(SoundCue& cue) : SoundNodeBase(cue) {}

void SoundNodeWave::doLoad(rapidxml::xml_node<char>* node)
{
    mFileName = LeafFileName(node, ".wav");
}

void SoundNodeWave::parse(SoundParams& params)
{
    PlayLeaf(mCue, mFileName, params, "wave");
}
