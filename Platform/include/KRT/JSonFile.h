// A JSON file read into a KRT::Value and written back atomically.
#pragma once
#include "Value.h"

namespace KRT {

class CJSonFile {
public:
    // Reads the file at once; a missing or malformed file leaves an empty (null) root.
    CJSonFile(const Glib::ustring& path, int flags = 0);
    ~CJSonFile();

    bool IsValid() const;            // the file was read and parsed
    bool Load();                     // reads again
    bool Save();                     // writes the root atomically
    Value& GetRoot();
    const Glib::ustring& GetPath() const;

private:
    Glib::ustring mPath;
    Value mRoot;
    bool mValid;
};

} // namespace KRT
