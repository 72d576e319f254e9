// The store of the child's media: one list of resource records per resource type, the
// highest resource number handed out per type (kept in "resid.bin") and the media folder of
// each type; it names new resources and their thumbnails and covers.
#pragma once
#include <SystemTypes.h>
#include "Base/BaseTypes.h"

#include <cstdio>
#include <list>
#include <string>
#include <utility>
#include <vector>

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

// The store's name for a 32-bit float.
typedef float real;

// The size of the device's media storage, for the used share of it.
extern double MEDIA_DEVICE_DISK_BYTES;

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

    // The next number of the type; -1 when the numbers are used up (the highest is 0x7FFFFFFF).
    int GenerateNewResId(EResType type);
    // Raises the type's highest number to id; negative ids are not numbers and are ignored.
    void RefreshMaxIdIndex(EResType type, int id);
    std::string GenerateResName(EResType type, ResID id);
    std::string GetThumbImageName(const std::string& path);
    std::string GetCoverPhotoName(const std::string& path);
    std::string temporaryVideoName();
    std::string temporaryAudioName();

    // A new record at the end of the type's list; null when there is not enough space. The
    // store of the record is journaled from here until the type's next SaveResInfo.
    ResInfo* CreateNewRes(EResType type);
    ResInfoListIt GetResInfoIt(EResType type, int id);
    ResInfoListIt GetNimboResInfoIt(int order);
    ResInfoListIt GetNimboResInfoItEnd(int order);
    ResInfo* GetResInfo(EResType type, const std::string& name, bool loadThumb);
    ResInfo* GetResInfo(EResType type, ResID id, bool loadThumb);
    ResInfoList& GetResInfoList(EResType type);
    ResInfo* getLastPhotoRes();

    // The binary index and the resource-identifier file of the type. Saving the type ends an
    // open store of that type (its journal is removed once both files are committed).
    void SaveResInfo(EResType type);
    void LoadResInfo(EResType type);

    // ---- index files (MediaCenterIndex.cpp) ----
    void SaveResInfoToBin(EResType type);
    void LoadResInfoFromBin(EResType type);
    // True when a file that the record needs is missing.
    bool IsResCorrupted(const ResInfo& record);
    void SaveResInfoToXml(EResType type);
    void LoadResInfoFromXml(EResType type);
    void SortNimboResInfo();
    // ext ".bin" or ".xml".
    std::string IndexPath(EResType type, const char* ext) const;

    // ---- operation journals and recovery (MediaCenterJournal.cpp) ----
    void StartOperProtected(EResType type, ResID id, eProtectedOperType operType);
    void EndOperProtected(EResType type);
    void CheckResInfo(EResType type);
    void InitResInfo(EResType type, const std::string& folder);
    std::string JournalPath(EResType type) const;
    EResType OpenOperationType() const { return mOperResType; }

    // ---- video files (MediaCenterVideo.cpp) ----
    BOOL ExtractAVIFrame(const std::string& source, const std::string& output);
    BOOL DescendToSpecificFourCC(FILE* file, unsigned int fourCC) const;
    real GetVideoLengthByResId(int id);

    // ---- store and delete operations, space checks, upload lists (MediaCenterStore.cpp) ----
    EMediaErrorCode RequestResSpace(EResType type);
    Tovrel::Ondra::U64 availableMediaBytes();
    float MediaConsumedRatio();
    // The recording room in units of 256 KiB (saturates at the largest unsigned value).
    unsigned int availableVideoDuration();

    bool StoreImageToDisk(ResInfo* record, Tovrel::Ondra::U8* rgb, int width, int height, float scale);
    void StoreStoryBookToDisk(const ResInfo* record, Tovrel::Ondra::U8* rgb, int width, int height, int, int page);
    void StoreStoryBookUploadInfo(const ResInfo* record);
    void StoreAudioToDisk(EResType type, int id);
    void StoreVideoToDisk(int id);
    void DeleteRes(EResType type, ResID id, bool flag);
    void DeleteRes(EResType type, ResInfo* record, bool flag);
    void WriteUploadFileIncreased(const ResInfo* record);
    void UploadFileDeleteItem(EResType type, const std::string& path);
    void WriteUploadPath(const std::string& packageType);
    // The media path of a record (the book's folder for story books) and its upload list ("" for
    // types without one).
    std::string MediaPath(const ResInfo& record) const;
    std::string UploadListPath(EResType type) const;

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
    // The thumbnail answers whether it was written.
    bool StoreThumbToDisk(ResInfo* record, uint8* rgb, int width, int height);
    void StoreCoverToDisk(ResInfo* record, uint8* rgb, int width, int height);
    // ---- end of picture processing ----

private:
    std::string InsertedName(const std::string& path, const char* tag, const char* folder);

    // One resource named by a journal: its number and its media path.
    typedef std::pair<ResID, std::string> JournalEntry;
    enum EFileState { eFS_Present, eFS_Absent, eFS_Unknown };
    static EFileState FileState(const std::string& path);
    // 0 complete, 1 a needed file is missing, 2 a file could not be checked.
    int RecordState(const ResInfo& record);
    // The files a resource of the type owns, derived from its number and media path; false
    // (nothing listed) when the path is not one the store may delete.
    bool OwnedFiles(EResType type, ResID id, const std::string& mediaPath,
                    std::vector<std::string>& files, bool& isFolder);
    // Removes the files and the upload line of a resource; the record is not touched.
    void RemoveResourceFiles(EResType type, ResID id, const std::string& mediaPath);
    std::string StoryBookFolder(ResID id) const;
    bool IsAllowedStoredPath(EResType type, ResID id, const std::string& path) const;
    bool WriteJournal(EResType type);
    bool ReadJournal(EResType type, int& operType, std::vector<JournalEntry>& entries);
    // A store that is open is ended by saving its type (before another protected operation).
    void FinishOpenStore();
    void NoteStorePath(const ResInfo& record);
    void SweepTemporaries(EResType type);
    void SweepTemporariesOf(EResType type, ResID id, const std::string& mediaPath);
    void RemoveTemporaries(const std::string& folder, const std::string& prefix);
    void NameStoryBookUploadFolder(ResID id);
    bool WriteIndexBin(EResType type);
    void ReadResIdFile(EResType type);
    void KeepIndexAside(EResType type);
    void EraseResInfo(EResType type, ResID id);
    // Before an open store is committed: a journaled record without its files is dropped.
    void DropIncompleteStores(EResType type);
    // The index and the resource-identifier file of the type; false when either failed.
    bool CommitType(EResType type);

    eProtectedOperType mOperType;
    std::vector<JournalEntry> mOperEntries;
    bool mIndexUnread[eRT_Num];

    EResType mOperResType;
    GameManager* mGameManager;
    Archive* mArchive;
    Tovrel::Ondra::S32 mMaxResId[eRT_Num];
    ResInfoList mResInfoList[eRT_Num];
    std::string mResFolder[eRT_Num];
};
