/*
 * Loads a title's sound cues from XML into objects owned by mSoundCues, while mHashIndex points at
 * the same cues by name hash. Loading empties the project, reads the whole file into a pool
 * buffer, parses it in place and walks root, groups, cues and nodes. A cue is registered before
 * its nodes are built and taken out again if they form a cycle. The buffer and parse tree last
 * only until loadFromFile ends, by return or by exception.
 */
#include "Sound/SoundProject.h"

#include "Base/MemPool.h"
#include "Base/VuAssert.h"
#include "Sound/SoundCue.h"
#include "Sound/SoundNode.h"
#include "Sound/SoundXml.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace {

// Sound projects are a few kilobytes; anything near the pool's size is not one.
const long MAX_PROJECT_BYTES = 512 * 1024;

void* XmlAlloc(std::size_t size)
{
    return MemPoolMalloc(size, __FILE__, __LINE__);
}

void XmlFree(void* p)
{
    MemPoolFree(p, __FILE__, __LINE__);
}

// The file's bytes and their parse tree, released however loading ends.
struct ParsedFile {
    char* buffer = nullptr;
    rapidxml::xml_document<char>* document = nullptr;
    // rapidxml leaves names and values pointing into buffer, so the buffer must last as long as
    // the tree and is freed after it.
    ~ParsedFile()
    {
        POOL_DELETE(document);
        if (buffer)
            MemPoolFree(buffer, __FILE__, __LINE__);
    }
};

void ReadFile(const std::string& path, ParsedFile& file)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        throw std::runtime_error("cannot open file " + path);
    struct stat st;
    // On POSIX systems fopen can succeed on a directory, and st_size is a dependable content
    // length only for a regular file.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        fclose(f);
        throw std::runtime_error("cannot read file " + path);
    }
    // The buffer comes from the title's pool: a file that could not fit is refused here.
    if (st.st_size > MAX_PROJECT_BYTES) {
        fclose(f);
        throw std::runtime_error("sound project too large: " + path);
    }
    long size = static_cast<long>(st.st_size);
    // The extra byte holds the terminator the parser needs. Storing the pointer in file at once
    // lets ~ParsedFile free it if the read fails below. An empty file becomes a lone terminator,
    // which parses to no root and so to no cues.
    file.buffer = MemPoolMalloc(static_cast<unsigned long>(size) + 1, __FILE__, __LINE__);
    size_t got = size > 0 ? fread(file.buffer, 1, static_cast<size_t>(size), f) : 0;
    bool failed = ferror(f) != 0;
    fclose(f);
    // A short read counts as failure too, for instance when the file shrank after fstat.
    if (failed || got != static_cast<size_t>(size))
        throw std::runtime_error("cannot read file " + path);
    file.buffer[size] = '\0';
}

// Matches the kind exactly, case included; a missing or unknown kind gives null, which the caller
// asserts against.
SoundNodeBase* CreateNode(const char* kind, SoundCue& cue)
{
    if (!kind)
        return nullptr;
    if (strcmp(kind, "Loop") == 0)
        return POOL_NEW(SoundNodeLoop, cue);
    if (strcmp(kind, "Random") == 0)
        return POOL_NEW(SoundNodeRandom, cue);
    if (strcmp(kind, "Wave") == 0)
        return POOL_NEW(SoundNodeWave, cue);
    if (strcmp(kind, "Ogg") == 0)
        return POOL_NEW(SoundNodeOgg, cue);
    if (strcmp(kind, "Mixer") == 0)
        return POOL_NEW(SoundNodeMixer, cue);
    return nullptr;
}

} // namespace

SoundProject::SoundProject() {}

SoundProject::~SoundProject()
{
    clear();
}

void SoundProject::clear()
{
    // Only the map owns cues, so deleting through it frees each one once. Pointers handed out by
    // getSoundCueByName are invalid afterwards.
    for (auto& entry : mSoundCues)
        POOL_DELETE(entry.second);
    mSoundCues.clear();
    mHashIndex.clear();
}

unsigned int SoundProject::hashName(const std::string& name)
{
    unsigned int hash = 0;
    // Bytes are taken as unsigned, so those above 127 add 128 to 255 rather than a negative value.
    // "ab" gives 97 * 31 + 98 = 3105.
    for (unsigned char c : name)
        hash = hash * 31u + c;
    return hash;
}

SoundCue* SoundProject::getSoundCueByName(const std::string& name) const
{
    auto it = mSoundCues.find(name);
    return it == mSoundCues.end() ? nullptr : it->second;
}

std::string SoundProject::getSoundCueNameByHashValue(unsigned int hash) const
{
    auto it = mHashIndex.find(hash);
    return it == mHashIndex.end() ? std::string() : it->second->getName();
}

void SoundProject::loadFromFile(const std::string& path)
{
    // Clearing before the file is touched is what leaves the project empty when reading or parsing
    // throws.
    clear();

    ParsedFile file;
    ReadFile(path, file);
    file.document = POOL_NEW(rapidxml::xml_document<char>);
    // Must precede parse, since rapidxml does not allow its allocator to change once memory has
    // been taken.
    file.document->set_allocator(&XmlAlloc, &XmlFree);
    file.document->parse<0>(file.buffer);

    rapidxml::xml_node<char>* root = SoundXml::firstElement(file.document);
    for (rapidxml::xml_node<char>* group = SoundXml::firstElement(root); group;
         group = SoundXml::nextElement(group)) {
        int groupVolume = SoundXml::intAttribute(group, "Volume", 100);
        // An out-of-range group volume is replaced, not clamped: both 150 and -5 become 100.
        if (groupVolume < 0 || groupVolume > 100)
            groupVolume = 100;

        for (rapidxml::xml_node<char>* cueNode = SoundXml::firstElement(group); cueNode;
             cueNode = SoundXml::nextElement(cueNode)) {
            SoundCue* cue = POOL_NEW(SoundCue);
            const char* name = SoundXml::attribute(cueNode, "Name");
            cue->setName(name ? name : "");
            // The first cue of a name stays; later ones are skipped whole.
            if (mSoundCues.count(cue->getName())) {
                POOL_DELETE(cue);
                continue;
            }
            mSoundCues[cue->getName()] = cue;
            mHashIndex.emplace(hashName(cue->getName()), cue);

            // Group 50 and cue 80 give 40; group 50 and cue 250 give 125, held at 100 below. The
            // product is formed in long long because a cue volume may be as large as INT_MAX.
            long long volume = static_cast<long long>(groupVolume) *
                               SoundXml::intAttribute(cueNode, "Volume", 100) / 100;
            cue->setVolume(volume > 100 ? 100 : (volume < 0 ? 0 : static_cast<int>(volume)));
            cue->setPan(SoundXml::intAttribute(cueNode, "Pan", 0));
            cue->setType(SoundXml::intAttribute(cueNode, "IsMusic", 0) != 0 ? 1 : 0);
            cue->setSpeaking(SoundXml::intAttribute(cueNode, "IsVexSpeaking", 0) != 0);

            std::vector<rapidxml::xml_node<char>*> elements;
            for (rapidxml::xml_node<char>* n = SoundXml::firstElement(cueNode); n;
                 n = SoundXml::nextElement(n)) {
                SoundNodeBase* soundNode = CreateNode(SoundXml::attribute(n, "Name"), *cue);
                VU_ASSERT(soundNode != 0);
                cue->addSoundNode(soundNode);
                elements.push_back(n);
            }
            // Nodes are created in one pass and loaded in a second, so every node of the cue
            // already exists, at its element's index, when the first load runs.
            cue->setFirstNode(cue->getNodeByIndex(SoundXml::intAttribute(cueNode, "FirstNode", 0)));
            for (size_t i = 0; i < elements.size(); ++i)
                cue->getNodeByIndex(static_cast<int>(i))->load(elements[i]);

            // Playing a cue whose nodes lead back to themselves would never end.
            if (cue->hasCycle()) {
                printf("SoundProject: sound cue [%s] refused: its \"Children\" form a cycle\n",
                       cue->getName().c_str());
                fflush(stdout);
                // Different names can share a hash, so the entry is found by its cue pointer
                // rather than by erasing the whole key.
                auto range = mHashIndex.equal_range(hashName(cue->getName()));
                for (auto it = range.first; it != range.second; ++it) {
                    if (it->second == cue) {
                        mHashIndex.erase(it);
                        break;
                    }
                }
                // Both lookups must drop the cue before it is deleted, and the erase still reads
                // its name. A later cue of the same name can then be loaded.
                mSoundCues.erase(cue->getName());
                POOL_DELETE(cue);
            }
        }
    }
}
