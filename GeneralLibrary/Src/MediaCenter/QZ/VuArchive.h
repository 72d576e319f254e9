// The device's content-folder archive: asks the platform where the title, the current
// player's data, the shared media folders and the upload folders live and keeps the answers
// in the folder table; also answers the player's user type and locale, the free space, deletes
// files, lists folders and holds the player's content packs.
//
// Folder table: 0 title, 1 the player's data folder of the title, 2 "FileIndex", 3 "Photos",
// 4 "Photos/Thumb", 5 "Videos", 6 "Videos/Cover", 7 "Videos/Thumb", 8 "Audio", 9 "Art",
// 10 "Art/Thumb", 11 and 13/14 scrap-book folders, 12 the player's data root, 15 to 18 upload
// folders (by mask bit), 19 the story-book upload folder.
#pragma once
#include "FileSystem/Archive.h"
#include "MediaCenter/MicroMod.h"

#include <KernelMPI.h>
#include <string>
#include <vector>

class CSystemData;
class BaseUtils;

class VuArchive : public Archive {
public:
    VuArchive();
    ~VuArchive() override;

    void Initialize(int uploadMask) override;
    void Destroy() override;
    void CreateScrapBookSubFolder(const std::string& sub) override;
    // Appends the files of dir (and, when recursive, of its sub-folders) to names, each as its
    // path relative to dir; names held before the call are left as they are. False when
    // nothing was found.
    bool GetAllFileNameInPath(const std::string& dir, const std::string& pattern,
                              std::vector<std::string>& names, int recursive) const override;
    Tovrel::Ondra::U64 GetAvailableDiskSpace() const override;
    int ArchiveDeleteFile(const std::string& path) const override;
    int GetUserType() const override;
    std::string GetCountryLocaleId() const override;
    int otherPlayerPrivateSize() override;

    // Builds the list of the player's content packs (emptied first) from the platform's
    // download list and applies the values of the pack data file.
    void TryToLoadMdl();
    // Writes the pack data file from the list.
    void WriteMdlInformation();
    bool GetMicroModsByType(EMicroModType type, std::vector<MicroMod*>& out);
    bool GetMicroModes(std::vector<MicroMod*>& out);

    // Creates every directory level of relPath under base (text after the last '/' is dropped).
    void RecursiveToCreateDirectory(const std::string& base, const std::string& relPath);

    static int postCalcOtherPlayerPrivateSize();

private:
    // Folder entry 2 + the camera configuration's "Archive" / "ArchiveDataFileName"; "" when
    // the configuration names no file.
    std::string MdlDataPath() const;
    void FreeMicroMods();

    CSystemData* mVuSysData;
    Tovrel::Ondra::CKernelMPI* mKernelMPI;
    BaseUtils* mBaseUtils;
    std::vector<MicroMod*> mMicroMods;
    std::string mLocaleCode;
};
