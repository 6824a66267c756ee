#ifndef VORN_APPS_FS_H
#define VORN_APPS_FS_H

/* The read-only file system of the HTTP server, as the generated fsdata.c sees it. */
#include "vorn/def.h"

#ifndef HTTPD_PRECALCULATED_CHECKSUM
#define HTTPD_PRECALCULATED_CHECKSUM 0
#endif

/* Values chosen apart from the bits 1, 2, 4, 8, so that a record only gets them
   through the flag names. */
#define FS_FILE_FLAGS_HEADER_INCLUDED 0x10
#define FS_FILE_FLAGS_HEADER_PERSISTENT 0x20
#define FS_FILE_FLAGS_HEADER_HTTPVER_1_1 0x40
#define FS_FILE_FLAGS_SSI 0x80

/* One precalculated piece of the bytes sent for a file. */
struct fsdata_chksum {
  u32_t offset; /* from the first byte sent */
  u16_t chksum; /* one's complement sum, not complemented */
  u16_t len;
};

/* One file; the records form a list from FS_ROOT. */
struct fsdata_file {
  const struct fsdata_file *next;
  const unsigned char *name; /* zero-terminated, at the start of the data array */
  const unsigned char *data; /* the bytes to send: header (if included), then the file */
  int len;
  u8_t flags;
#if HTTPD_PRECALCULATED_CHECKSUM
  u16_t chksum_count;
  const struct fsdata_chksum *chksum;
#endif
};

#endif /* VORN_APPS_FS_H */
