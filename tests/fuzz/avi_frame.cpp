// The media store's AVI frame scan: the input is the video file; its first compressed frame is
// copied out (never more bytes than the file holds) or the scan fails cleanly, leaving no file.
// The duration lookup's chunk search runs over the same file.
#include "FuzzSupport.h"
#include "MediaCenter/MediaCenter.h"

#include <sys/stat.h>

#include <string.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string source = fuzz::WriteScratch("clip.avi", data, size);
    const std::string output = fuzz::ScratchDir() + "frame.bin";
    std::remove(output.c_str());
    fuzz::PoolScope pool;
    {
        MediaCenter store(nullptr);   // the scan needs no store folders
        const bool ok = store.ExtractAVIFrame(source, output) != 0;
        struct stat st;
        const bool written = stat(output.c_str(), &st) == 0;
        if (ok != written || (written && (size_t)st.st_size > size)) std::abort();
        // The duration lookup's chunk search over the same file: found means the file holds it.
        if (FILE* f = std::fopen(source.c_str(), "rb")) {
            for (const char* fourCC : {"avih", "strh", "movi"}) {
                unsigned int code;
                memcpy(&code, fourCC, 4);
                std::rewind(f);
                if (store.DescendToSpecificFourCC(f, code) && memmem(data, size, fourCC, 4) == nullptr)
                    std::abort();
            }
            std::fclose(f);
        }
    }
    return 0;
}
