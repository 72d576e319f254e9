/*
 * Stores a cue's nodes in one owning list, while the first node and the child slots only point
 * into it. Child references are list indexes, so nodes must be added in the order those indexes
 * assume. Playing follows the child slots by recursion, which would not end on a loop; hasCycle
 * finds such loops.
 */
#include "Sound/SoundCue.h"

#include "Base/MemPool.h"
#include "Base/VuAssert.h"
#include "Sound/SoundNode.h"

SoundCue::SoundCue()
    : mVolume(100), mPan(0), mFirstNode(nullptr), mType(0), mIsSpeaking(false)
{
}

SoundCue::~SoundCue()
{
    // Each node is deleted once per list entry, so a node may be added only once and to one cue.
    for (SoundNodeBase* node : mSoundNodes)
        POOL_DELETE(node);
    mSoundNodes.clear();
}

void SoundCue::setVolume(int volume)
{
    mVolume = volume < 0 ? 0 : (volume > 100 ? 100 : volume);
}

SoundNodeBase* SoundCue::getNodeByIndex(int i) const
{
    if (i < 0 || i >= static_cast<int>(mSoundNodes.size()))
        return nullptr;
    return mSoundNodes[i];
}

int SoundCue::getNodeIndex(SoundNodeBase* node) const
{
    for (size_t i = 0; i < mSoundNodes.size(); ++i)
        if (mSoundNodes[i] == node)
            return static_cast<int>(i);
    // Also the answer for a null pointer, which hasCycle uses to skip empty slots.
    return -1;
}

void SoundCue::addSoundNode(SoundNodeBase* node)
{
    mSoundNodes.push_back(node);
}

const char* SoundCue::getFileName() const
{
    for (SoundNodeBase* node : mSoundNodes)
        if (node->isLeafNode())
            return node->getFileName();
    BaseUtils::Assert("This is not a vaild sound cue, please check the sound project!", __FILE__,
                      __LINE__, __PRETTY_FUNCTION__);
}

bool SoundCue::hasCycle() const
{
    // Depth-first walk over the slots of inner nodes (leaf slots are never played).
    enum { eUnseen, eOnPath, eDone };
    std::vector<int> mark(mSoundNodes.size(), eUnseen);
    std::vector<std::pair<int, int>> stack;   // node index, next slot to look at
    // Starting from every node also finds loops that the first node does not lead to.
    for (size_t start = 0; start < mSoundNodes.size(); ++start) {
        if (mark[start] != eUnseen)
            continue;
        mark[start] = eOnPath;
        stack.emplace_back(static_cast<int>(start), 0);
        while (!stack.empty()) {
            int node = stack.back().first;
            // Advanced before the child is visited, so the walk goes on with the next slot when it
            // returns.
            int slot = stack.back().second++;
            const SoundNodeBase* n = mSoundNodes[node];
            if (n->isLeafNode() || slot >= n->getNumChild()) {
                mark[node] = eDone;
                stack.pop_back();
                continue;
            }
            int child = getNodeIndex(n->getChild(slot));
            if (child < 0)
                continue;
            // A child still on the path closes a loop, as in 0 to 1 to 0. A finished child is
            // merely shared by two parents and is not walked again.
            if (mark[child] == eOnPath)
                return true;
            if (mark[child] == eUnseen) {
                mark[child] = eOnPath;
                stack.emplace_back(child, 0);
            }
        }
    }
    return false;
}
