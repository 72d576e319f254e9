// What the gallery service tells its idle work (GalleryIdle.cpp), and what the idle work asks
// of the service (GalleryIO.cpp). Host-internal.
#pragma once
#include <string>

namespace host {
namespace gallery_idle {

// The plug-in listed the items of the type in the folder (as given to GetAll).
void NoteListing(int type, const std::string& folder);
// The plug-in asked for the item's thumbnail (the idle work's own requests are not noted).
void NoteThumbnailRequest(const std::string& item);
// The item was removed.
void NoteRemoved(const std::string& item);

} // namespace gallery_idle

// Whether the item's picture of the kind ('t' thumbnail, 'p' preview, 'c' cover) is still to
// be made: it is a media file, its picture is missing or older than it, it is not known to fail
// and its ".thumbs" folder is a folder itself or can be made. Defined in GalleryIO.cpp.
bool GalleryPictureToMake(const std::string& item, char kind);

} // namespace host
