// Package meta information: what the platform knows about a title's or a content pack's folder
// (its product, part number, version, package id and type, the device it was made for, and free
// tags such as a pack's kind). It lives in the folder's "meta.json"; docs/meta-files.md gives the
// format. Every setter writes the file at once (atomically), so what is set persists without a
// save call; a folder without a meta file gets one on the first set.
#pragma once
#include "../SystemTypes.h"
#include "Value.h"
#include <glibmm/ustring.h>

namespace KRT {

// The kind of content a package holds: "Photos", "Videos", "Art", "Audio" or "StoryBooks".
class tPackageType {
public:
    explicit tPackageType(const Glib::ustring& name = "");
    const Glib::ustring& GetName() const { return mName; }
    bool IsKnown() const;            // one of the five names above
    bool operator==(const tPackageType& other) const { return mName == other.mName; }

private:
    Glib::ustring mName;
};

class CMetaInfo {
public:
    // The meta information of a folder (with or without a final "/"): reads <folder>meta.json.
    explicit CMetaInfo(const Glib::ustring& folder);
    ~CMetaInfo();

    // The file was read, is a JSON object and holds a product id (0 to 4294967295), a part
    // number, a package version and a non-empty package id.
    bool IsValid() const { return mValid; }
    const Glib::ustring& GetFilePath() const { return mPath; }

    // Missing or mistyped fields read as 0 or "".
    Tovrel::Ondra::U32 GetProductId() const;
    Glib::ustring GetPartNumber() const;
    Glib::ustring GetPackageVersion() const;
    Glib::ustring GetPackageId() const;
    Glib::ustring GetDeviceType() const;
    tPackageType GetPackageType() const;
    Glib::ustring GetTagString(const Glib::ustring& name) const;   // "" when absent

    // Each writes the meta file at once; false (with a message) when it cannot be written, or
    // when the folder holds a meta file that is not a JSON object (it is left untouched).
    bool SetProductId(Tovrel::Ondra::U32 productId);
    bool SetPartNumber(const Glib::ustring& partNumber);
    bool SetPackageVersion(const Glib::ustring& version);
    bool SetPackageId(const Glib::ustring& packageId);
    bool SetDeviceType(const Glib::ustring& deviceType);
    bool SetPackageType(const tPackageType& type);
    bool SetTagString(const Glib::ustring& name, const Glib::ustring& value);

private:
    CMetaInfo(const CMetaInfo&) = delete;
    CMetaInfo& operator=(const CMetaInfo&) = delete;
    Glib::ustring Text(const char* key) const;
    bool Write(const char* key, const Value& value);
    void Validate();

    Glib::ustring mFolder;
    Glib::ustring mPath;
    Value mRoot;
    bool mWritable;    // absent, or read as an object: a set may write the file
    bool mValid;
};

} // namespace KRT
