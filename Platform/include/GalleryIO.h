// The platform's gallery service: the child's photos, videos, drawings and story books.
//
// Every object of this class works on the same files, so a removal through one object is seen
// by the lists of every other one.
//
// Media. An item is one file; its full path is the folder asked for followed by its name.
// - Photos (1) and drawings (3): .jpg, .jpeg and .png files directly in the folder.
// - Videos (2): .avi files (Motion JPEG) directly in the folder.
// - Story books (-1): a story book is a folder of page pictures (Page1.jpg, Page2.jpg, ... as
//   the media store writes them, beside its dataFile.json). An item is one page picture; the
//   list holds the pages of every book folder directly inside the folder asked for, and the
//   pictures lying in that folder itself as one more book (so a book's own folder can be asked
//   for). Pictures whose name ends in "_thumb" (the media store's book thumbnails) are not
//   pages.
// Names are matched without regard to case. Hidden entries (names starting with '.'),
// sub-folders (other than story-book folders) and anything that is not a regular file are not
// listed, nor is a link that leads out of the folder asked for.
//
// Default places (folder ""): the shared media folders of the device,
// CSystemData::GetLocalDataPath(-2, "Photos"), (-2, "Videos"), (-2, "Art") and
// (-2, "StoryBooks").
//
// Order: newest first, then by name (byte order). An item's date is the date the picture was
// taken as its file records it (the JPEG's Exif DateTimeOriginal or DateTime, the PNG's tIME
// chunk; for a video the date recorded in its stored cover), otherwise the file's modification
// time. Story pages keep their page order (Page2 before Page10) inside their book; a book's
// date is that of its newest page.
//
// Pictures kept for an item live in a hidden cache folder ".thumbs" beside the item (made on
// first use and made again when the item is newer than them):
// - thumbnail: the item cropped to fill the grid's icon, kThumbnailSize x kThumbnailSize
//   pixels (kLargeThumbnailSize on platform types 3 and 5), small enough to copy whole; kept
//   as a raw picture that CImageIO reads ("<name>.t68x68.rgb": a 16-byte header, then RGB888
//   rows), holding the pixels its JPEG at the cache's quality would show. A damaged one is made
//   again; a fresh JPEG thumbnail of an older cache ("<name>.t68x68.jpg") is still used;
// - preview (JPEG, "<name>.p320x240.jpg"): the item fitted inside kPreviewMaxWidth x
//   kPreviewMaxHeight (never enlarged);
// - cover (videos; JPEG, "<name>.c320x240.jpg"): fitted inside kCoverMaxWidth x
//   kCoverMaxHeight, made from the stored cover picture (the media store's
//   "Cover/<name>_cover_<n>.jpg", or "Cover/<name>.jpg") or else from the video's first frame.
//   A picture beside the video with the video's name is a photo of its own, never its cover.
// An item that cannot be decoded is remembered with its size and modification time (and
// those of its stored cover) and not decoded again until one of them changes.
// The companion folders ("Thumb", "Cover", ".thumbs") are used only where they are folders
// inside the item's folder: one that is a link to another folder is never read, written or
// emptied. A companion that is itself a link loses the link when the item is removed.
// Made ahead: between the plug-in's frames the host's media indexer makes the thumbnails, then
// the previews (covers for videos), of the items listed last, from the items whose thumbnails
// were asked for last outward, one picture per 50 ms of the clock (host::kGalleryIdleStepMs,
// HostControl.h; the unspent time carried over), on a thread of the host while the plug-in's
// thread waits. A picture not yet made when it is asked for is made at once.
// The dates of a folder's items are kept in its ".thumbs/dates.index", each with the item's size
// and modification time (and those of a video's stored cover), so a listing opens only the
// items that changed; a damaged index is ignored and written again, a linked ".thumbs" is
// neither read nor written.
// Previews and covers are full-screen pictures; the gallery's 2 MiB pool holds three pages of
// thumbnails, three previews in two scaled copies each, or three covers at once.
#pragma once
#include <vector>
#include <glibmm/ustring.h>

enum tContentType {
    kContentTypeStoryBook = -1,
    kContentTypePhoto = 1,
    kContentTypeVideo = 2,
    kContentTypeArt = 3
};

class CGalleryIO {
public:
    static const int kThumbnailSize = 68;
    static const int kLargeThumbnailSize = 80;
    static const int kPreviewMaxWidth = 320;
    static const int kPreviewMaxHeight = 240;
    static const int kCoverMaxWidth = 320;
    static const int kCoverMaxHeight = 240;

    CGalleryIO();
    ~CGalleryIO();

    // Full paths of the items of the type in the folder ("" for the type's default place), in
    // display order; empty when there are none, the folder does not exist or the type is not
    // one of the four. The flag is accepted for compatibility and has no effect.
    std::vector<Glib::ustring> GetAll(tContentType type, const Glib::ustring& folder,
                                      bool flag = true);

    // The path of the item's thumbnail, made now when it is missing or older than the item;
    // "" when the item cannot be read or the thumbnail cannot be written.
    Glib::ustring GetThumbnail(const Glib::ustring& path);
    // The path of the item's preview picture; "" when it cannot be made.
    Glib::ustring GetPreviewImage(const Glib::ustring& path);
    // The path of a video's cover picture; "" when it cannot be made.
    Glib::ustring GetCover(const Glib::ustring& path);

    // Deletes the item (a media file of one of the four types) and every picture kept for it
    // (its cached pictures, the media store's thumbnail and cover and a video's stored cover).
    // True when the item was removed; false, with a message, when it is not a media file or
    // could not be deleted.
    bool RemoveFile(const Glib::ustring& path);

    // The fraction of the device's media storage in use: the bytes of every file under the
    // shared and unshared media folders over the device's storage size (device.json
    // "storageBytes"). Never NaN; above 1 when the files exceed the size. The host keeps the
    // total as the folders change (removals, pictures written, files added by anyone), so a
    // call does not walk the folders and gives what a walk would.
    float GetSpaceConsumed();
};
