// A thin wrapper over a buffered file stream: atomic opens for files being written, typed
// values in the machine's byte order, length-prefixed strings and whole-rest reads into the
// memory pool.
#pragma once
#include <cstdio>
#include <string>

class File {
public:
    // A pool buffer filled by readFile2Buf; the data is not terminated.
    struct FBuffer {
        char* data;
        int len;
    };

    File();
    File(const char* path, const char* mode);
    ~File();

    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // "w", "wb" and "a" open through the platform's atomic open (committed at close).
    bool open(const char* path, const char* mode);
    void close();
    static bool isDeviceWrite(const char* mode);
    bool isOpened() const { return mFile != nullptr; }

    unsigned read(void* buf, unsigned size, unsigned count);
    unsigned write(const void* data, unsigned size, unsigned count);
    char* gets(char* buf, int size);
    int eof();
    int seek(long offset, int whence);
    long tell();

    // Typed reads: bytes the file no longer holds read as 0.
    char readChar();
    unsigned char readUChar();
    short readShort();
    unsigned short readUShort();
    int readInt();
    unsigned readUInt();
    float readFloat();

    unsigned writeInt(int value);
    unsigned writeUInt(unsigned value);

    // A 32-bit byte count, then the bytes; the text ends at the first zero byte.
    std::string readString();
    void writeString(const char* s);

    // 0 when no stream is open.
    int getFileSize();
    // Reads the rest of the file into a pool buffer; false for a closed or empty file.
    bool readFile2Buf(FBuffer* out);
    static void releaseFileBuf(FBuffer* buf);

private:
    template <class T>
    T readValue();

    FILE* mFile;
    int mAtomic;
};
