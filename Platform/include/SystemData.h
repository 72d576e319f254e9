// System data: paths, player, package and locale of the running title.
// Every folder path is absolute and ends in "/". On the host they all lie in the device folder:
// local data of player N in Data/Player<N>/, of -2 in Data/Shared/, of -3 in Data/Unshared/;
// upload folders in Upload/<name>/; shared sounds in Sounds/; the tutorial folder Tutorials/.
#pragma once
#include "SystemTypes.h"
#include <glibmm/ustring.h>

class CSystemData {
public:
    static CSystemData* Instance();

    Glib::ustring GetCurrentTitlePath();
    Tovrel::Ondra::S32 GetCurrentPlayerID();
    Glib::ustring GetCurrentGamePackageID();
    Glib::ustring GetLocaleCode();
    // The local data folder of a player (-2 shared media, -3 unshared media, 0 to 3 players),
    // optionally a sub-folder of it ("" for the folder itself).
    Glib::ustring GetLocalDataPath(int player, const Glib::ustring& sub = "");
    Glib::ustring GetUploadDataPath(const Glib::ustring& name);
    // Full path of the font file that stands for a system font name: Fonts/<name> of the device,
    // else the device's "fonts" entry (a file or a fontconfig pattern), else a built-in
    // pattern, matched to an installed font; "" when none resolves.
    Glib::ustring FindFont(const Glib::ustring& name);
    // Full path of a shared platform sound; "" when it does not exist.
    Glib::ustring FindAudio(const Glib::ustring& name);
    Glib::ustring GetBaseTutorialPath();

private:
    CSystemData();
};
