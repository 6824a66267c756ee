/* Walks the generated file system from FS_ROOT, as the server's file-system
 * module does, and writes every record to standard output for the test driver:
 *
 *   file <name in hex> <flags> <len> <name offset> <rows or ->\n
 *   row <offset> <sum> <len>\n          (once per checksum row)
 *   <len served bytes>\n
 *   ...
 *   end <records walked> <FS_NUMFILES>\n
 *
 * It checks here only what the driver cannot see: the name section's layout and
 * the array alignment. Kept to C89 so that one source serves every language mode.
 */
#include <stdio.h>
#include <string.h>

#include "fsdata.c"

#if FSDATA_FILE_ALIGNMENT == 2
#define ARRAY_ALIGNMENT FSDATA_ALIGNMENT_BYTES
#else
#define ARRAY_ALIGNMENT 1
#endif

static int failures = 0;

static void complain(const unsigned char *name, const char *what)
{
  fprintf(stderr, "fs_dump: %s: %s\n", (const char *)name, what);
  failures++;
}

static void put_flags(unsigned flags)
{
  static const struct {
    unsigned value;
    const char *name;
  } known[] = {
    {FS_FILE_FLAGS_HEADER_INCLUDED, "FS_FILE_FLAGS_HEADER_INCLUDED"},
    {FS_FILE_FLAGS_HEADER_PERSISTENT, "FS_FILE_FLAGS_HEADER_PERSISTENT"},
    {FS_FILE_FLAGS_HEADER_HTTPVER_1_1, "FS_FILE_FLAGS_HEADER_HTTPVER_1_1"},
    {FS_FILE_FLAGS_SSI, "FS_FILE_FLAGS_SSI"},
  };
  const char *sep = "";
  size_t i;

  if (flags == 0) {
    fputs("0", stdout);
    return;
  }
  for (i = 0; i < sizeof(known) / sizeof(known[0]); i++) {
    if (flags & known[i].value) {
      printf("%s%s", sep, known[i].name);
      sep = "|";
      flags &= ~known[i].value;
    }
  }
  if (flags != 0) {
    printf("%s0x%x", sep, flags);
  }
}

static void check_name_section(const struct fsdata_file *f)
{
  size_t name_len = strlen((const char *)f->name);
  size_t offset = (size_t)(f->data - f->name);
  size_t i;

  if (offset % 4 != 0 || offset < name_len + 1 || offset > name_len + 4) {
    complain(f->name, "served bytes do not start at the name rounded up to 4");
    return;
  }
  for (i = name_len; i < offset; i++) {
    if (f->name[i] != 0) {
      complain(f->name, "fill after the name is not zero");
    }
  }
  if ((size_t)f->name % ARRAY_ALIGNMENT != 0) {
    complain(f->name, "data array not aligned");
  }
}

int main(void)
{
  const struct fsdata_file *f;
  int count = 0;

  for (f = FS_ROOT; f != NULL && count <= FS_NUMFILES; f = f->next) {
    const unsigned char *c;

    check_name_section(f);
    fputs("file ", stdout);
    for (c = f->name; *c != 0; c++) {
      printf("%02x", *c);
    }
    putchar(' ');
    put_flags(f->flags);
    printf(" %d %lu ", f->len, (unsigned long)(f->data - f->name));
#if HTTPD_PRECALCULATED_CHECKSUM
    {
      int r;
      printf("%d\n", (int)f->chksum_count);
      for (r = 0; r < (int)f->chksum_count; r++) {
        printf("row %lu %u %u\n", (unsigned long)f->chksum[r].offset,
               (unsigned)f->chksum[r].chksum, (unsigned)f->chksum[r].len);
      }
    }
#else
    puts("-");
#endif
    if (f->len < 0) {
      complain(f->name, "negative length");
    } else if (fwrite(f->data, 1, (size_t)f->len, stdout) != (size_t)f->len) {
      complain(f->name, "short write");
    }
    putchar('\n');
    count++;
  }
  printf("end %d %d\n", count, FS_NUMFILES);
  if (fflush(stdout) != 0) {
    failures++;
  }
  return failures == 0 ? 0 : 1;
}
