// What the gallery service tells its idle work (GalleryIdle.cpp), and what the idle work asks
// of the service (GalleryIO.cpp). Host-internal.
#pragma once
#include <cstddef>
#include <cstdint>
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

// The checksum a folder's date index (".thumbs/dates.index") ends with, of the bytes before
// it. Defined in GalleryIO.cpp; the index's fuzz target writes indexes that pass it.
uint64_t GalleryDateIndexChecksum(const uint8_t* data, size_t size);

} // namespace host
