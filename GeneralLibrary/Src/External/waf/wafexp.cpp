// Resource-archive reader: the entry table, chunk loading, reads and seeks.
#include "External/waf/wafexp.h"

#include <BaseUtils.h>
#include <zlib.h>

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {

const char kSource[] = "GeneralLibrary/Src/External/waf/wafexp.c";
const int kChunkData = 65536;
// Limit on the packed length of a chunk: 69632, which is 4096 above the unpacked limit, since data
// that does not compress grows slightly.
const int32_t kMaxChunk = 0x11000;
const int kMaxName = 260;
// Four mark bytes, then the version and the entry count at four bytes each.
const int kHeaderBytes = 12;
const int kMinEntryRecord = 13;   // a one-byte name, its length, the size and the offset
const int kMinChunk = 5;          // a length and at least one byte of data

#define WAF_ASSERT(cond, text) \
    ((cond) ? (void)0 : BaseUtils::Assert((text), kSource, __LINE__, __PRETTY_FUNCTION__))

struct Entry {
    // One byte more than the longest name, for the terminator added after reading.
    char name[kMaxName + 1];
    unsigned hash;
    int32_t size;
    long long offset;   // absolute offset of the first chunk
};

// Builds the value from little-endian bytes whatever the machine's own order: 00 00 01 00 gives
// 0x00010000. On a short read out keeps its old value.
bool ReadInt(FILE* stream, int32_t& out)
{
    unsigned char b[4];
    if (std::fread(b, 1, 4, stream) != 4) return false;
    out = (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 |
                    (uint32_t)b[3] << 24);
    return true;
}

bool SeekTo(FILE* stream, long long offset) { return fseeko(stream, (off_t)offset, SEEK_SET) == 0; }

} // namespace

// Open files point into entries, so the vector must not change once waf_archive_open has returned.
// openEntries counts those files and holds off the close.
struct waf_archive {
    FILE* stream = nullptr;
    std::vector<Entry> entries;
    int openEntries = 0;
};

// Reading state of one open entry. position counts unpacked bytes from the entry's start, while
// bufferPos counts within the loaded chunk. Both must move together, or the bytes read no longer
// match what waf_tell reports.
struct waf_file {
    waf_archive* archive;
    const Entry* entry;
    int position = 0;
    long long chunkOffset = -1;      // the chunk in the buffer; -1 when none
    long long nextChunkOffset = 0;
    int nextChunkIndex = 0;          // the index of the chunk at nextChunkOffset
    bool atEnd = false;              // the buffer stands at the chain's end marker
    int bufferPos = 0;
    int bufferLen = 0;
    // File offset of each chunk's length field, by chunk index; 0 stands for one not found yet.
    // Reads and seeks fill it as they go.
    std::vector<long long> chunkTable;
    unsigned char buffer[kChunkData];
};

unsigned waf_strhash(const char* s)
{
    WAF_ASSERT(s != nullptr, "str != __null");
    unsigned h = 0;
    // Bytes are taken as unsigned, so names with bytes above 127 hash alike on every platform.
    // "ab" gives 97 * 131 + 98 = 12805; larger sums wrap.
    for (const unsigned char* p = (const unsigned char*)s; *p; ++p) h = h * 131u + *p;
    return h & 0x7FFFFFFFu;
}

waf_archive* waf_archive_open(const char* filename, int offset)
{
    WAF_ASSERT(filename != nullptr, "filename != __null");
    WAF_ASSERT(offset >= 0, "offset >= 0");
    FILE* stream = std::fopen(filename, "rb");
    if (!stream) return nullptr;
    // Stays -1 when the size cannot be found, and the header check then refuses the file.
    long long fileSize = -1;
    if (fseeko(stream, 0, SEEK_END) == 0) fileSize = (long long)ftello(stream);
    waf_archive* archive = new (std::nothrow) waf_archive;
    // Every failure after the fopen has to leave through here, so that the stream is closed and
    // the archive freed. Deleting a null archive does nothing.
    auto fail = [&](const char* why) -> waf_archive* {
        if (why) std::printf("[waf] %s: %s\n", filename, why);
        std::fclose(stream);
        delete archive;
        return nullptr;
    };
    if (!archive) return fail(nullptr);
    archive->stream = stream;
    unsigned char magic[4];
    int32_t version, count;
    if (fileSize < (long long)offset + kHeaderBytes || !SeekTo(stream, offset) ||
        std::fread(magic, 1, 4, stream) != 4 || !ReadInt(stream, version) ||
        !ReadInt(stream, count))
        return fail("short header");
    // Four bytes are compared, so the literal's closing zero is part of the mark.
    if (std::memcmp(magic, "waf", 4) != 0 || version != 0x00010000) return fail("not a waf archive");
    long long tableBytes = fileSize - offset - kHeaderBytes;
    // Checked before the resize, so a damaged count cannot ask for a huge table: 130 bytes after
    // the header allow at most 130 / 13 = 10 entries.
    if (count < 1 || count > tableBytes / kMinEntryRecord) return fail("bad entry count");
    try {
        archive->entries.resize((size_t)count);
    } catch (const std::exception&) {
        return fail("out of memory");
    }
    for (Entry& entry : archive->entries) {
        int32_t length, size, chunk;
        if (!ReadInt(stream, length) || length < 1 || length > kMaxName ||
            std::fread(entry.name, 1, (size_t)length, stream) != (size_t)length ||
            !ReadInt(stream, size) || !ReadInt(stream, chunk))
            return fail("bad entry table");
        entry.name[length] = 0;
        entry.hash = waf_strhash(entry.name);
        // The stored chunk offset counts from the archive's start, not the file's, which lets an
        // archive sit behind other data.
        entry.offset = (long long)offset + chunk;
        // Each chunk takes at least 5 bytes of the file and gives at most 64 KiB of data.
        long long chainBytes = fileSize - entry.offset;
        // With 100 bytes left in the file there is room for 20 chunks, so a size above 20 * 65536
        // = 1310720 is refused. The 4-byte minimum leaves room for the first length field.
        if (chunk < 0 || size < 0 || chainBytes < 4 ||
            (long long)size > (long long)kChunkData * (chainBytes / kMinChunk))
            return fail("an entry's size or offset does not fit the file");
        entry.size = size;
    }
    return archive;
}

int waf_archive_close(waf_archive* archive)
{
    if (!archive) return 0;
    // Each open file holds pointers to this archive and its entry table; deleting them now would
    // leave those pointers dangling.
    if (archive->openEntries > 0) {
        std::printf("[waf] archive not closed: %d entries are still open\n", archive->openEntries);
        return -1;
    }
    std::fclose(archive->stream);
    delete archive;
    return 0;
}

int waf_archive_open_entries(const waf_archive* archive) { return archive ? archive->openEntries : 0; }

waf_file* waf_open(waf_archive* archive, const char* filename)
{
    WAF_ASSERT(archive != nullptr, "arc != __null");
    WAF_ASSERT(filename != nullptr, "filename != __null");
    unsigned hash = waf_strhash(filename);
    const Entry* found = nullptr;
    for (const Entry& entry : archive->entries) {
        // The hash spares most string comparisons, but the name decides, as two names can share a
        // hash. With duplicate names the first in the table wins.
        if (entry.hash == hash && std::strcmp(entry.name, filename) == 0) {
            found = &entry;
            break;
        }
    }
    if (!found) return nullptr;
    waf_file* file = new (std::nothrow) waf_file;
    if (!file) return nullptr;
    try {
        // The extra slot serves a position equal to the size: an entry of 65536 bytes gets two
        // slots, because position 65536 falls in chunk 1.
        file->chunkTable.assign((size_t)found->size / kChunkData + 1, 0);
    } catch (const std::exception&) {
        delete file;
        return nullptr;
    }
    file->archive = archive;
    file->entry = found;
    file->chunkTable[0] = found->offset;
    // No chunk is loaded yet. chunkOffset is still -1, so the first read goes through waf_seekabs.
    file->nextChunkOffset = found->offset;
    ++archive->openEntries;
    return file;
}

void waf_close(waf_file* file)
{
    if (!file) return;
    --file->archive->openEntries;
    delete file;
}

int waf_size(waf_file* file) { return file ? file->entry->size : -1; }

int waf_tell(waf_file* file) { return file ? file->position : -1; }

namespace {

// Forgets the buffer but keeps position, from which waf_read finds the right chunk again.
void Invalidate(waf_file* f)
{
    f->chunkOffset = -1;
    f->atEnd = false;
    f->bufferPos = 0;
    f->bufferLen = 0;
}

// Loads the chunk at the next-chunk offset: 0 loaded, 1 error, 2 end of the chain.
int ReadChunk(waf_file* f)
{
    FILE* stream = f->archive->stream;
    int32_t length;
    if (!SeekTo(stream, f->nextChunkOffset) || !ReadInt(stream, length)) {
        Invalidate(f);
        return 1;
    }
    if (length == 0) {
        // The end marker counts as the loaded chunk, with no bytes in it, so a seek to the same
        // spot need not read it again.
        f->chunkOffset = f->nextChunkOffset;
        f->atEnd = true;
        f->bufferPos = 0;
        f->bufferLen = 0;
        return 2;
    }
    if (length < 0 || length > kMaxChunk) {
        Invalidate(f);
        return 1;
    }
    std::vector<unsigned char> packed((size_t)length);
    // Goes in as the buffer's capacity and comes back as the bytes produced. A chunk that would
    // unpack to more than 64 KiB makes uncompress fail.
    uLongf inflated = kChunkData;
    if (std::fread(packed.data(), 1, (size_t)length, stream) != (size_t)length ||
        uncompress(f->buffer, &inflated, packed.data(), (uLong)length) != Z_OK) {
        Invalidate(f);   // the buffer's bytes may have been overwritten
        return 1;
    }
    f->chunkOffset = f->nextChunkOffset;
    f->atEnd = false;
    f->bufferLen = (int)inflated;
    f->bufferPos = 0;
    // Steps over the length field and the packed bytes: a chunk at 100 with length 50 is followed
    // by one at 154.
    f->nextChunkOffset += 4 + length;
    int index = f->nextChunkIndex++;
    // Remembers where the next chunk starts, so later seeks need not walk there. The test matters
    // because a chain can have more chunks than the entry's size calls for.
    if ((size_t)index + 1 < f->chunkTable.size()) f->chunkTable[index + 1] = f->nextChunkOffset;
    return 0;
}

} // namespace

int waf_read(waf_file* f, void* buff, int readsize)
{
    WAF_ASSERT(buff != nullptr, "buff != __null");
    WAF_ASSERT(readsize >= 0, "readsize >= 0");
    if (!f) return -1;
    // No chunk in the buffer (a fresh entry, or one whose load failed): find the position's
    // chunk again, so that the bytes read follow from the current position.
    if (f->chunkOffset < 0 && waf_seekabs(f, f->position) != 0) return -1;
    unsigned char* out = (unsigned char*)buff;
    int copied = 0;
    while (copied < readsize && !f->atEnd) {
        if (f->bufferPos >= f->bufferLen) {
            int loaded = ReadChunk(f);
            // Bytes copied before the bad chunk are already in the caller's buffer and position
            // has moved past them, though the result is only -1.
            if (loaded == 1) return -1;
            if (loaded == 2) break;
        }
        // Takes the smaller of what the buffer still holds and what is still wanted. A chunk that
        // unpacked to nothing gives 0, and the loop goes on to the next.
        int n = f->bufferLen - f->bufferPos;
        if (n > readsize - copied) n = readsize - copied;
        std::memcpy(out + copied, f->buffer + f->bufferPos, (size_t)n);
        f->bufferPos += n;
        f->position += n;
        copied += n;
    }
    return copied;
}

// Finds the chunk that holds the position, loads it unless it is already in the buffer, then sets
// both positions. The division relies on each chunk before the target holding exactly 65536 bytes:
// position 70000 is byte 4464 of chunk 1.
int waf_seekabs(waf_file* f, int position)
{
    WAF_ASSERT(position >= 0, "position >= 0");
    if (!f) return -1;
    if (position > f->entry->size) position = f->entry->size;
    int k = position / kChunkData;
    if (f->chunkTable[k] == 0) {
        FILE* stream = f->archive->stream;
        // Walks the chain by its length fields alone, without unpacking, and skips the steps
        // already in the table.
        for (int i = 0; i < k; ++i) {
            if (f->chunkTable[i + 1] != 0) continue;
            int32_t length;
            // A length of 0 ends the chain before the position: the seek cannot reach it.
            if (!SeekTo(stream, f->chunkTable[i]) || !ReadInt(stream, length) || length <= 0 ||
                length > kMaxChunk)
                return -1;
            f->chunkTable[i + 1] = f->chunkTable[i] + 4 + length;
        }
    }
    // A seek within the loaded chunk touches neither the file nor zlib.
    if (f->chunkOffset != f->chunkTable[k]) {
        long long savedNext = f->nextChunkOffset;
        int savedIndex = f->nextChunkIndex;
        f->nextChunkOffset = f->chunkTable[k];
        f->nextChunkIndex = k;
        // Only 1 is a failure. The end marker (2) is a valid target when the size is a multiple of
        // 65536 and the position is the entry's end. After a failure the old next chunk is put
        // back.
        if (ReadChunk(f) == 1) {
            f->nextChunkOffset = savedNext;
            f->nextChunkIndex = savedIndex;
            return -1;
        }
    }
    int offset = position % kChunkData;
    if (offset > f->bufferLen) {
        // The chunk holds fewer bytes than the entry's size promises.
        Invalidate(f);
        return -1;
    }
    f->bufferPos = offset;
    f->position = position;
    return 0;
}

int waf_seek(waf_file* f, int offset, int whence)
{
    if (!f) return -1;
    long long base;
    switch (whence) {
    case 0: base = 0; break;
    case 1: base = f->position; break;
    case 2: base = f->entry->size; break;
    default: return -1;
    }
    // Summed in 64 bits, so a large offset cannot overflow before the clamping. In an entry of 100
    // bytes, whence 2 with offset -10 gives 90.
    long long target = base + offset;
    if (target > f->entry->size) target = f->entry->size;
    if (target < INT32_MIN) target = INT32_MIN;   // still negative: the position assertion
    return waf_seekabs(f, (int)target);
}
