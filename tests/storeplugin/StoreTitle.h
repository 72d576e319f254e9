// Storing media the way a recording title does it, shared by the store test plug-in and the
// crash tests: the recorder leaves its file, then the title creates the record, writes or moves
// the files and saves the type. Media of types 5, 7 and 8 go into folders the title chooses
// inside the device's data folder.
#pragma once
#include "MediaCenter/MediaCenter.h"

#include <AtomicFile.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace storetitle {

const int kWidth = 320;
const int kHeight = 240;

// The folder (below the device's "Data/") that holds the files of a type.
inline std::string MediaTree(EResType type)
{
    switch (type) {
    case eRT_Photo: return "Shared/Photos/";
    case eRT_Audio: return "Shared/Audio/";
    case eRT_Video: return "Shared/Videos/";
    case eRT_Art: return "Shared/Art/";
    case eRT_UnSharePhoto: return "Unshared/Photos/";
    default: return "Shared/Folder/";
    }
}

inline void MakeDirs(const std::string& path)
{
    for (std::string::size_type i = 1; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '/')
            mkdir(path.substr(0, i).c_str(), 0755);
}

inline std::vector<unsigned char> Picture()
{
    std::vector<unsigned char> rgb((std::size_t)kWidth * kHeight * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = (unsigned char)(i * 7);
    return rgb;
}

// The recorder's file that StoreAudioToDisk or StoreVideoToDisk moves into place.
inline void Record(MediaCenter& store, EResType type)
{
    std::string path;
    if (type == eRT_Audio || type == eRT_SpecificFolderAudio)
        path = store.temporaryAudioName();
    else if (type == eRT_Video)
        path = store.temporaryVideoName();
    else
        return;
    FILE* f = fopen(path.c_str(), "wb");
    if (f) {
        fputs(type == eRT_Video ? "RIFF-video" : "RIFF-audio", f);
        fclose(f);
    }
}

// Stores one resource of the type; its number, or -1 when the store refused.
inline ResID Store(MediaCenter& store, EResType type, const std::string& dataRoot)
{
    std::vector<unsigned char> rgb = Picture();
    ResInfo* r = store.CreateNewRes(type);
    if (!r)
        return -1;
    const ResID id = r->mResID;
    if (type == eRT_UnSharePhoto || type == eRT_SpecificFolderArt || type == eRT_SpecificFolderAudio) {
        MakeDirs(dataRoot + MediaTree(type) + "Thumb");
        r->mName = dataRoot + MediaTree(type) + r->mName;
    }
    switch (type) {
    case eRT_Photo:
    case eRT_Art:
    case eRT_UnSharePhoto:
    case eRT_SpecificFolderArt:
        store.StoreImageToDisk(r, rgb.data(), kWidth, kHeight, 1.0f);
        break;
    case eRT_Audio:
    case eRT_SpecificFolderAudio:
        store.StoreAudioToDisk(type, id);
        break;
    case eRT_Video:
        store.StoreVideoToDisk(id);
        if ((r = store.GetResInfo(eRT_Video, id, false)) != nullptr) {
            store.StoreThumbToDisk(r, rgb.data(), kWidth, kHeight);
            store.StoreCoverToDisk(r, rgb.data(), kWidth, kHeight);
        }
        break;
    case eRT_ScrapBook: {
        MakeDirs(r->mName + "Audio");
        store.StoreStoryBookToDisk(r, rgb.data(), kWidth, kHeight, 0, 1);
        store.StoreStoryBookToDisk(r, rgb.data(), kWidth, kHeight, 0, 2);
        FILE* f = fopenAtomic((r->mName + "/dataFile.json").c_str(), "wb");
        if (f) {
            fputs("{\"pages\": 2}\n", f);
            fcloseAtomic(f);
        }
        break;
    }
    default:
        break;
    }
    store.SaveResInfo(type);
    return store.GetResInfo(type, id, false) ? id : -1;
}

} // namespace storetitle
