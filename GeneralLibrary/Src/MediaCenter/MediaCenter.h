// The store of the child's media: one list of resource records per resource type, the
// highest resource number handed out per type (kept in "resid.bin") and the media folder of
// each type; it names new resources and their thumbnails and covers.
#pragma once
#include <SystemTypes.h>
#include "Base/BaseTypes.h"

#include <list>
#include <string>

class Archive;
class GameManager;

enum EResType {
    eRT_Invalid = -1,
    eRT_Photo = 0,
    eRT_Audio = 1,
    eRT_Video = 2,
    eRT_Art = 3,
    eRT_ScrapBook = 4,
    eRT_UnSharePhoto = 5,
    eRT_SpecificFolderPhoto = 6,
    eRT_SpecificFolderArt = 7,
    eRT_SpecificFolderAudio = 8,
    eRT_Num = 9
};

// A resource's number within its type; -1 means none.
typedef Tovrel::Ondra::S32 ResID;

enum EMediaErrorCode {
    eMEC_Ok = 1,
    eMEC_NotEnoughSpace = 2
};

// One stored resource. The two pixel buffers (3 bytes a pixel, R, G, B, rows top first) come
// from the memory pool and belong to the record.
struct ResInfo {
    ResInfo();
    ResInfo(EResType type, ResID id, const std::string& name);
    ~ResInfo();
    ResInfo(const ResInfo&) = delete;
    ResInfo& operator=(const ResInfo&) = delete;

    EResType mResType;
    ResID mResID;
    Tovrel::Ondra::U8* mMediaData;
    Tovrel::Ondra::U8* mThumbData;
    Tovrel::Ondra::S32 mMediaWidth;
    Tovrel::Ondra::S32 mMediaHeight;
    Tovrel::Ondra::S32 mThumbWidth;
    Tovrel::Ondra::S32 mThumbHeight;
    Tovrel::Ondra::S32 mImgWidth;
    Tovrel::Ondra::S32 mImgHeight;
    float mLength;
    std::string mName;
    std::string mSrcAudioPath;
    Tovrel::Ondra::S32 mViewMode;   // 0 landscape, 1 portrait
    Tovrel::Ondra::S32 mOrder;      // sort key of story books
};

typedef std::list<ResInfo> ResInfoList;
typedef ResInfoList::iterator ResInfoListIt;

class MediaCenter {
public:
    enum eProtectedOperType {
        ePOT_Invalid = 0,
        ePOT_Store = 1,
        ePOT_Delete = 2,
        ePOT_Num = 3
    };

    explicit MediaCenter(GameManager* manager);
    ~MediaCenter();

    // Takes the archive from the game manager and copies the media folders.
    void Initialize();
    void Destroy();

    int GenerateNewResId(EResType type);
    // Raises the type's highest number to id; negative ids are not numbers and are ignored.
    void RefreshMaxIdIndex(EResType type, int id);
    std::string GenerateResName(EResType type, ResID id);
    std::string GetThumbImageName(const std::string& path);
    std::string GetCoverPhotoName(const std::string& path);
    std::string temporaryVideoName();
    std::string temporaryAudioName();

    // A new record at the end of the type's list; null when there is not enough space.
    ResInfo* CreateNewRes(EResType type);
    ResInfoListIt GetResInfoIt(EResType type, int id);
    ResInfoListIt GetNimboResInfoIt(int order);
    ResInfoListIt GetNimboResInfoItEnd(int order);
    ResInfo* GetResInfo(EResType type, const std::string& name, bool loadThumb);
    ResInfo* GetResInfo(EResType type, ResID id, bool loadThumb);
    ResInfoList& GetResInfoList(EResType type);
    ResInfo* getLastPhotoRes();

    // Write and read the resource-identifier file of the type.
    void SaveResInfo(EResType type);
    void LoadResInfo(EResType type);

    EMediaErrorCode RequestResSpace(EResType type);
    Tovrel::Ondra::U64 availableMediaBytes();

    int GetMaxResId(EResType type) const;
    const std::string& GetResFolder(EResType type) const;
    std::string ResIdFilePath(EResType type) const;

    // ---- picture processing (MediaCenterPicture.cpp, MediaCenterJpeg.cpp) ----
    // Pixel buffers are tightly packed rows, top row first: RGB (3 bytes a pixel) or RGBA (4).
    // Every buffer handed out here is a memory-pool block that the caller frees. BOOL results
    // are 1 for success and 0 for failure; on failure the outputs are left as they were.
    typedef Tovrel::Ondra::U8 uint8;

    // Decodes a JPEG file at 1/scaleDenom (the library's DCT scaling: sizes rounded up, 1/8 at
    // most; 16 halves the 1/8 picture once more). Only 3-component pictures are decoded, and
    // only pictures whose buffers fit the memory pool.
    BOOL ExtractJpgToRGB8(std::string& path, uint8*& data, int& width, int& height, int scaleDenom);
    // The same, delivered as RGBA with alpha 255.
    BOOL ExtractJpgToRGBA8(std::string& path, uint8*& data, int& width, int& height, int scaleDenom);
    // A 32-bit (or 24-bit) TGA file as RGBA.
    BOOL ExtractTgaToRGBA8(std::string& path, uint8*& data, int& width, int& height);
    // Writes RGB pixels as a JPEG file of quality 80; scale (0.5, 1.0 or 2.0) sizes the stored
    // picture relative to the pixels.
    BOOL GenerateJpgFromRGB8(std::string& path, const uint8* rgb, int width, int height, float scale);
    // The stored size of a JPEG file.
    BOOL GetJpgInfo(std::string& path, int& width, int& height);
    // A new buffer with the picture resized bilinearly; format 2 is RGBA, any other RGB.
    uint8* ScaleBuffer(int newWidth, int newHeight, int format, int oldWidth, int oldHeight, uint8* src);
    // Turns the picture by -270, -180, -90, 90, 180 or 270 degrees into dst (width x height
    // pixels of 4 bytes when bytesPerPixel is 4, else 3) and gives the turned size.
    void RotateBuf(uint8* dst, uint8* src, int& outWidth, int& outHeight, int width, int height,
                   int angle, int bytesPerPixel);
    // The cubic B-spline weight.
    float KernelBSpline(float x);
    // Load a record's thumbnail or picture on demand; a buffer that is set is kept.
    ResInfo* ExtractThumb(ResInfo* record);
    ResInfo* ExtractMedia(EResType type, int id);
    void ReturnThumb(ResInfo* record);
    void ReturnThumb(EResType type, int id);
    void ReturnMedia(EResType type, int id);
    // Write a record's 80 x 80 thumbnail or a video's 320 x 240 cover from full-size pixels.
    void StoreThumbToDisk(ResInfo* record, uint8* rgb, int width, int height);
    void StoreCoverToDisk(ResInfo* record, uint8* rgb, int width, int height);
    // ---- end of picture processing ----

private:
    std::string InsertedName(const std::string& path, const char* tag, const char* folder);

    EResType mOperResType;
    GameManager* mGameManager;
    Archive* mArchive;
    Tovrel::Ondra::S32 mMaxResId[eRT_Num];
    ResInfoList mResInfoList[eRT_Num];
    std::string mResFolder[eRT_Num];
};
