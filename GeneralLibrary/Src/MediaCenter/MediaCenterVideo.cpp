// Video files of the media store: the first compressed frame of an AVI file copied out, and a
// stored video's duration from the AVI main header. Chunks are walked by their sizes, checked
// against the file's end, with RIFF's pad byte after odd-sized chunks.
#include "MediaCenter/MediaCenter.h"
#include "FileSystem/Archive.h"

#include <AtomicFile.h>

#include <cstring>
#include <sys/types.h>

namespace {

// The codes are little-endian words with the first character in the lowest byte, matching what
// ReadWord returns: 'R' 0x52, 'I' 0x49, 'F' 0x46, 'F' 0x46 gives 0x46464952.
const unsigned int kRIFF = 0x46464952;   // "RIFF"
const unsigned int kAVI = 0x20495641;    // "AVI "
const unsigned int kJUNK = 0x4B4E554A;   // "JUNK"
const unsigned int kLIST = 0x5453494C;   // "LIST"
const unsigned int kMovi = 0x69766F6D;   // "movi"
const unsigned int kAvih = 0x68697661;   // "avih"
// Body size of the "avih" chunk, without its code and size words.
const unsigned int kMainHeaderSize = 56;
const unsigned int kCopyPiece = 512;

// Puts the word together low byte first, whatever the host's byte order: 38 00 00 00 gives 56.
// With fewer than four bytes left it returns false and leaves v unchanged.
bool ReadWord(FILE* f, unsigned int& v)
{
    unsigned char b[4];
    if (fread(b, 1, 4, f) != 4)
        return false;
    v = (unsigned)b[0] | ((unsigned)b[1] << 8) | ((unsigned)b[2] << 16) | ((unsigned)b[3] << 24);
    return true;
}

// Looks at the last two characters and ignores the stream number: "00dc" passes, while sound
// ("01wb") and uncompressed frames ("00db") do not.
bool IsVideoFrame(unsigned int id)
{
    return ((id >> 16) & 0xFF) == 'd' && ((id >> 24) & 0xFF) == 'c';
}

// A chunk's body plus its pad byte.
off_t Padded(unsigned int size)
{
    // 7 gives 8, and 8 stays 8. The size is widened to off_t before the pad is added.
    return (off_t)size + (size & 1u);
}

} // namespace

// Walks the top-level blocks to the "movi" list, then its chunks to the first video frame with
// data, and copies that frame's bytes unchanged to output. Returns 1 once the output is committed,
// 0 on any failure.
BOOL MediaCenter::ExtractAVIFrame(const std::string& source, const std::string& output)
{
    printf("[MediaCenter][ExtractAVIFrame]\nSource: %s\nOutput: %s\n", source.c_str(), output.c_str());
    FILE* in = nullptr;
    FILE* out = nullptr;
    // The common way out on failure: it drops the unfinished output and closes the input. Both
    // pointers start as null, so it can be called at any stage.
    auto fail = [&](const char* message) -> BOOL {
        if (out)
            fabortAtomic(out);
        if (in)
            fclose(in);
        printf("[MediaCenter][ExtractAVIFrame] Extract failed: %s\n", message);
        return 0;
    };
    in = fopen(source.c_str(), "rb");
    if (!in)
        return fail("Can't open AVI file.");
    if (fseeko(in, 0, SEEK_END) != 0)
        return fail("Can't open AVI file.");
    // The real length is the bound for the top-level blocks; the size stored in the RIFF header is
    // read but not used.
    const off_t fileSize = ftello(in);
    fseeko(in, 0, SEEK_SET);

    unsigned int word = 0, size = 0;
    if (!ReadWord(in, word) || word != kRIFF)
        return fail("Not a RIFF file.");
    if (!ReadWord(in, size) || !ReadWord(in, word) || word != kAVI)
        return fail("Not an AVI file.");

    // Top level: JUNK and LIST blocks up to the "movi" list.
    off_t moviEnd = 0;
    for (;;) {
        if (!ReadWord(in, word))
            return fail("Can't read block type.");
        if (word == kJUNK) {
            if (!ReadWord(in, size))
                return fail("Error reading JUNK size.");
            const off_t next = ftello(in) + Padded(size);
            if (next > fileSize)
                return fail("Block size beyond the end of the file.");
            fseeko(in, next, SEEK_SET);
        } else if (word == kLIST) {
            if (!ReadWord(in, size))
                return fail("Error reading LIST size.");
            const off_t start = ftello(in);
            if (!ReadWord(in, word))
                return fail("Error reading LIST item type.");
            // A list's size includes its four-byte type word, so less than 4 is invalid, and the
            // end is counted from start, before that word.
            if (size < 4 || start + (off_t)size > fileSize)
                return fail("Block size beyond the end of the file.");
            if (word == kMovi) {
                moviEnd = start + (off_t)size;
                break;
            }
            // Jumps from start, not from the current position, which is already four bytes into
            // the list: start 20 and size 30 lead to 50.
            fseeko(in, start + Padded(size), SEEK_SET);
        } else {
            return fail("Unknown block type. Expect JUNK or LIST.");
        }
    }

    // Inside "movi": chunks (and "rec " lists, entered) up to the first non-empty video frame.
    for (;;) {
        const off_t at = ftello(in);
        // A chunk header takes 8 bytes and has to fit inside the list, so reaching moviEnd without
        // a frame ends here as a failure.
        if (at + 8 > moviEnd || !ReadWord(in, word))
            return fail("Error reading MOVI item type.");
        if (!ReadWord(in, size))
            return fail("Error reading image content size.");
        if (word == kLIST) {
            if (size < 4 || at + 8 + (off_t)size > moviEnd)
                return fail("Block size beyond the end of the file.");
            // Skips the code, size and type words, 12 bytes, so the next pass reads the first
            // chunk inside the list.
            fseeko(in, at + 12, SEEK_SET);
            continue;
        }
        if (at + 8 + (off_t)size > moviEnd)
            return fail("Block size beyond the end of the file.");
        // Empty frame chunks are skipped. On leaving the loop the file stands at the frame's first
        // byte and size holds its length, as the copy below needs.
        if (IsVideoFrame(word) && size > 0)
            break;
        fseeko(in, at + 8 + Padded(size), SEEK_SET);
    }

    out = fopenAtomic(output.c_str(), "wb");
    if (!out)
        return fail("Error creating image file.");
    char piece[kCopyPiece];
    // Copies in pieces: 1300 bytes go as 512, 512 and 276.
    for (unsigned int left = size; left > 0;) {
        const unsigned int n = left < kCopyPiece ? left : kCopyPiece;
        if (fread(piece, 1, n, in) != n)
            return fail("Error reading image content.");
        if (fwrite(piece, 1, n, out) != n)
            return fail("Error writing image file.");
        left -= n;
    }
    FILE* done = out;
    // Cleared before the close, so that fail can't abort a stream already handed to fcloseAtomic.
    out = nullptr;
    if (fcloseAtomic(done) != 0)
        return fail("Error writing image file.");
    fclose(in);
    return 1;
}

// Scans byte by byte from the current position, without regard to chunk borders. On success the
// file stands at the code itself, so the caller reads the code again before the size.
BOOL MediaCenter::DescendToSpecificFourCC(FILE* file, unsigned int fourCC) const
{
    if (!file)
        return 0;
    int c;
    while ((c = fgetc(file)) != EOF) {
        if ((unsigned)c != (fourCC & 0xFF))
            continue;
        unsigned int value = (unsigned)c;
        for (int i = 1; i < 4; ++i) {
            int next = fgetc(file);
            // Past the end, missing bytes count as 0; the outer loop then meets EOF and stops.
            value |= (unsigned)(next == EOF ? 0 : next) << (8 * i);
        }
        if (value == fourCC) {
            fseeko(file, -4, SEEK_CUR);
            return 1;
        }
    }
    return 0;
}

// Returns the duration in seconds, or 0 if the number, record, file or header can't be used.
real MediaCenter::GetVideoLengthByResId(int id)
{
    if (id == -1)
        return 0.0f;
    ResInfo* record = GetResInfo(eRT_Video, (ResID)id, true);
    if (!record)
        return 0.0f;
    const std::string path = mArchive->mFolderTable[5] + record->mName;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return 0.0f;
    real length = 0.0f;
    unsigned int mark = 0, chunk = 0;
    unsigned char header[kMainHeaderSize];
    // mark takes in the code the scan stepped back over, so that the next word read is the chunk
    // size.
    if (DescendToSpecificFourCC(f, kAvih) && ReadWord(f, mark) && mark == kAvih && ReadWord(f, chunk)) {
        if (chunk != kMainHeaderSize) {
            printf("[MediaCenter][GetVideoLengthByResId] Bad main header size %u:%s\n", chunk, path.c_str());
        } else if (fread(header, 1, sizeof(header), f) == sizeof(header)) {
            unsigned int usPerFrame, frames;
            memcpy(&usPerFrame, header, 4);
            memcpy(&frames, header + 16, 4);
            // The main header holds microseconds per frame at offset 0 and the frame count at
            // offset 16: 40000 and 250 give 0.04 times 250, or 10 seconds.
            length = ((float)usPerFrame / 1000000.0f) * (float)frames;
        }
    }
    fclose(f);
    return length;
}
