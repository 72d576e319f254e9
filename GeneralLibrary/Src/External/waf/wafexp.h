// Reader of resource ("waf") archives: many resource files packed into one read-only file, each
// entry a chain of zlib-compressed chunks of at most 64 KiB of data, readable sequentially or
// from any position.
//
// Every size, count and offset of the archive is checked against the bytes the file holds
// before use. The entries of one archive share its stream: each chunk load seeks first, so the
// entries can be read in turn (from one thread).
#pragma once

struct waf_archive;
struct waf_file;

// h = h * 131 + byte for each byte, bit 31 cleared.
unsigned waf_strhash(const char* s);

// Opens the archive that starts at `offset` in the file; null when it is missing or corrupt.
waf_archive* waf_archive_open(const char* filename, int offset);
// Closes the archive; 0, or -1 (with a message, nothing closed) while entries are open.
int waf_archive_close(waf_archive* archive);
// The number of entries opened from the archive and not yet closed (0 for null).
int waf_archive_open_entries(const waf_archive* archive);

// Opens an entry by its exact name; null when there is none (or memory is short).
waf_file* waf_open(waf_archive* archive, const char* filename);
void waf_close(waf_file* file);
int waf_size(waf_file* file);
int waf_tell(waf_file* file);
// Copies up to readsize bytes from the current position; fewer when the chain ends, -1 for a
// corrupt chunk or a null entry.
int waf_read(waf_file* file, void* buff, int readsize);
// Positions (clamped to the size); 0, or -1 when the chain cannot reach the position.
int waf_seekabs(waf_file* file, int position);
// whence 0 from the start, 1 from the current position, 2 from the end.
int waf_seek(waf_file* file, int offset, int whence);
