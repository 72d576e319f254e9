// The content-folder archive: a table of folder paths with operations on the device's
// storage. The base supplies three small file checks; the device implements the rest.
#pragma once
#include <SystemTypes.h>

#include <string>
#include <vector>

typedef Tovrel::Ondra::S32 tPlayerID;

class Archive {
public:
    enum { FOLDER_TABLE_SIZE = 20 };

    Archive();
    virtual ~Archive();

    virtual void Initialize(int uploadMask);
    virtual void Destroy();
    virtual void CreateScrapBookSubFolder(const std::string& sub) = 0;
    virtual bool GetAllFileNameInPath(const std::string& dir, const std::string& pattern,
                                      std::vector<std::string>& names, int recursive) const = 0;
    // The file's size (low 32 bits); 0 when its status cannot be read.
    virtual unsigned GetFileSize(const std::string& path) const;
    virtual Tovrel::Ondra::U64 GetAvailableDiskSpace() const = 0;
    virtual int ArchiveDeleteFile(const std::string& path) const = 0;
    virtual int GetUserType() const = 0;
    virtual std::string GetCountryLocaleId() const = 0;
    virtual int otherPlayerPrivateSize() = 0;
    virtual tPlayerID getCurrentPlayID() { return mCurrentPlayerID; }

    // The file opens for reading.
    bool IsFileExist(const std::string& path) const;
    // The file `dir` + `name` (joined as they are, no separator added) opens for reading.
    bool IsFileInDirectory(const std::string& name, const std::string& dir) const;

    const std::string& GetFolder(int index) const { return mFolderTable[index]; }

    // The folder table; its entries and their meaning belong to the implementation.
    std::string mFolderTable[FOLDER_TABLE_SIZE];

protected:
    tPlayerID mCurrentPlayerID;
};
