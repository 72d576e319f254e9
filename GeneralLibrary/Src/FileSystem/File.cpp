/*
 * Wraps one C stream. open picks the platform's atomic calls or plain stdio by mode, and mAtomic
 * records the choice so that close uses the matching call. Reads, writes and seeks pass mFile on
 * unchecked, so they need a successful open first; close and getFileSize also accept a closed
 * file. Strings and whole-rest reads go through pool buffers sized with getFileSize.
 */
#include "FileSystem/File.h"

#include "Base/MemPool.h"

#include <AtomicFile.h>

#include <cstring>

namespace {
const char* const kSource = "GeneralLibrary/Src/FileSystem/File.cpp";
}

File::File() : mFile(nullptr), mAtomic(0) {}

File::File(const char* path, const char* mode) : mFile(nullptr), mAtomic(0) { open(path, mode); }

File::~File() { close(); }

bool File::isDeviceWrite(const char* mode)
{
    // Modes are matched exactly, so others that write, such as "ab" or "r+", take the plain
    // fopen64 path.
    return mode && (strcmp(mode, "w") == 0 || strcmp(mode, "wb") == 0 || strcmp(mode, "a") == 0);
}

bool File::open(const char* path, const char* mode)
{
    mAtomic = isDeviceWrite(mode) ? 1 : 0;
    mFile = mAtomic ? fopenAtomic(path, mode) : fopen64(path, mode);
    if (!mFile)
        mAtomic = 0;
    return mFile != nullptr;
}

void File::close()
{
    if (!mFile)
        return;
    if (mAtomic)
        fcloseAtomic(mFile);
    else
        fclose(mFile);
    // Clearing the pointer makes a second close, such as the destructor's, do nothing.
    mFile = nullptr;
    mAtomic = 0;
}

unsigned File::read(void* buf, unsigned size, unsigned count)
{
    // Counts whole items, as fread does: with 10 bytes left, asking for 3 items of 4 bytes returns
    // 2.
    return static_cast<unsigned>(fread(buf, size, count, mFile));
}

unsigned File::write(const void* data, unsigned size, unsigned count)
{
    return static_cast<unsigned>(fwrite(data, size, count, mFile));
}

char* File::gets(char* buf, int size) { return fgets(buf, size, mFile); }

int File::eof() { return feof(mFile); }

int File::seek(long offset, int whence) { return fseek(mFile, offset, whence); }

long File::tell() { return ftell(mFile); }

template <class T>
T File::readValue()
{
    // Starting from 0 and reading single bytes lets a short read keep the bytes there are and
    // leave the rest zero.
    T value = 0;
    fread(&value, 1, sizeof(T), mFile);
    return value;
}

char File::readChar() { return readValue<char>(); }
unsigned char File::readUChar() { return readValue<unsigned char>(); }
short File::readShort() { return readValue<short>(); }
unsigned short File::readUShort() { return readValue<unsigned short>(); }
int File::readInt() { return readValue<int>(); }
unsigned File::readUInt() { return readValue<unsigned>(); }
float File::readFloat() { return readValue<float>(); }

unsigned File::writeInt(int value) { return write(&value, sizeof(value), 1); }

unsigned File::writeUInt(unsigned value) { return write(&value, sizeof(value), 1); }

std::string File::readString()
{
    unsigned n = readUInt();
    // The count comes from the file: never reserve more than the file still holds.
    long here = tell();
    long left = here < 0 ? 0 : static_cast<long>(getFileSize()) - here;
    if (left < 0)
        left = 0;
    // In a 10-byte file whose first four bytes claim 100, here is 4 and left is 6, so n becomes 6.
    if (static_cast<unsigned long>(n) > static_cast<unsigned long>(left))
        n = static_cast<unsigned>(left);

    char* buf = MemPoolMalloc(static_cast<unsigned long>(n) + 1, kSource, 92);
    size_t got = fread(buf, 1, n, mFile);
    // Terminated after the bytes really read, which can be fewer than n.
    buf[got] = '\0';
    std::string text(buf);
    MemPoolFree(buf, kSource, 96);
    return text;
}

void File::writeString(const char* s)
{
    unsigned n = static_cast<unsigned>(strlen(s));
    // The count leaves out the terminator, as readString expects: "abc" takes 4 + 3 bytes.
    writeUInt(n);
    write(s, 1, n);
}

int File::getFileSize()
{
    if (!mFile)
        return 0;
    long here = ftell(mFile);
    fseek(mFile, 0, SEEK_END);
    long size = ftell(mFile);
    // Puts the position back, so callers can ask for the size in the middle of reading.
    fseek(mFile, here, SEEK_SET);
    return static_cast<int>(size);
}

bool File::readFile2Buf(FBuffer* out)
{
    int size = getFileSize();
    if (size == 0)
        return false;
    // Only what follows the current position is read, so a caller can take a header first. When
    // false is returned, out has not been touched.
    long rest = static_cast<long>(size) - tell();
    if (rest < 0)
        return false;
    char* data = MemPoolMalloc(static_cast<unsigned long>(rest), kSource, 17);
    if (!data)
        return false;
    out->data = data;
    // The length is what was really read: a file may hold less than its stated length.
    out->len = static_cast<int>(fread(data, 1, static_cast<size_t>(rest), mFile));
    return true;
}

void File::releaseFileBuf(FBuffer* buf)
{
    if (buf->data)
        MemPoolFree(buf->data, kSource, 25);
    // Cleared so that releasing the same buffer again does nothing.
    buf->data = nullptr;
    buf->len = 0;
}
