#ifndef FS_LOOKUP_H
#define FS_LOOKUP_H

/* The bytes the server sends for the file name (its pre-built HTTP header,
   unless wendrel ran with -e, then the file's bytes) and their number in
   *len; NULL when no file has that name. */
const unsigned char *fs_lookup(const char *name, int *len);

#endif
